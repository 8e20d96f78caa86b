#pragma once
// "Order Notes & Remarks": the sale's notes in a three-line field; "Save Note" stores the trimmed text (a
// blank text clears the notes), "Cancel" changes nothing.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PosProvider;
class QPlainTextEdit;
class QPushButton;

class OrderNotesDialog : public QWidget {
    Q_OBJECT
public:
    explicit OrderNotesDialog(PosProvider& pos, QWidget* parent = nullptr);
    static QCoro::Task<void> open(QWidget* context, PosProvider& pos);

    QPlainTextEdit* field() const { return field_; }
    QPushButton* saveButton() const { return save_; }

private:
    QPointer<PosProvider> pos_;
    QPlainTextEdit* field_ = nullptr;
    QPushButton* save_ = nullptr;
};
