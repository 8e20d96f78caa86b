#pragma once
#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// Asks for the phone number or e-mail address a document goes to.
class RecipientEditDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { phone, email };

    RecipientEditDialog(Kind kind, const QString& current, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }

    // Opens the dialog over `parent`'s window; the text trimmed when confirmed (possibly empty), none when
    // cancelled or closed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* parent, Kind kind, QString current);

private:
    QLineEdit* field_ = nullptr;
};
