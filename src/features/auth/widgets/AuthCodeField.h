#pragma once
#include <QLineEdit>

// The field of an e-mail code. Qt hides the hint of a centred line edit while it has focus, and this field
// is centred and focused as soon as its page opens; so the hint is drawn here while the field is empty.
class AuthCodeField : public QLineEdit {
    Q_OBJECT
public:
    explicit AuthCodeField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
