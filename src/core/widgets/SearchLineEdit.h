#pragma once
#include <QLineEdit>

class QAction;

// A search field: a search icon in front, the hint, and a clear button at the end while the field holds text.
// Enter emits submitted(); the clear button empties the field and emits cleared(). Typing alone asks nothing.
class SearchLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // The clear button is named objectName + "Clear".
    SearchLineEdit(const QString& placeholder, const QString& objectName, QWidget* parent = nullptr);

    QAction* clearAction() const { return clear_; }

Q_SIGNALS:
    void submitted();
    void cleared();

private:
    QAction* clear_ = nullptr;
};
