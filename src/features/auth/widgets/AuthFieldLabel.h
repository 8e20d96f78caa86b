#pragma once
#include "core/widgets/PlainLabel.h"

// The small bold caption just above a field of the pages before sign-in. It sits on the page's leading
// side whatever language its text is in.
class AuthFieldLabel : public PlainLabel {
    Q_OBJECT
public:
    explicit AuthFieldLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
};
