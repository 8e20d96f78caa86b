#pragma once
#include <QLabel>

// The small bold caption just above a field of the pages before sign-in. It sits on the page's leading
// side whatever language its text is in.
class AuthFieldLabel : public QLabel {
    Q_OBJECT
public:
    explicit AuthFieldLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
};
