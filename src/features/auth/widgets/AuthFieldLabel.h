#pragma once
#include <QLabel>

// The small bold caption just above a field of the pages before sign-in.
class AuthFieldLabel : public QLabel {
    Q_OBJECT
public:
    explicit AuthFieldLabel(const QString& text, QWidget* parent = nullptr);
};
