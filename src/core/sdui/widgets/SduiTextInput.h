#pragma once
// The "text_input" component: a one-line or multi-line text field bound to the page's form values. It fills
// itself once from the stored value (else "initial_value"), writes the text as typed at every change, and
// checks it with the text rules (required, lengths, the server's pattern, e-mail, number and bounds); the
// message shows as soon as the user has changed the field and at every validation of the page's form. A
// server pattern that cannot be read shows a warning but never stops the user.
//
// The editor is "sduiField_<name>" (a QLineEdit, or a QPlainTextEdit for several lines); the copy button
// "sduiCopy_<name>".

#include "core/sdui/widgets/SduiInputField.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class SduiTextInput : public SduiInputField {
    Q_OBJECT
public:
    SduiTextInput(QWidget* parent, const json::Object& description);

    static QWidget* build(QWidget* context, const json::Object& description);

    QString text() const;
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return multi_; }
    QToolButton* copyButton() const { return copy_; }

private:
    void changed();
    void submitted();
    void copy();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QToolButton* copy_ = nullptr;
    QString startText_;
    bool touched_ = false;
};
