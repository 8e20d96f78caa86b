#pragma once
#include <QWidget>

class QLabel;

// A full-width row of a thin rule, a light grey caption and a second rule of the same width.
class AuthOrDivider : public QWidget {
    Q_OBJECT
public:
    explicit AuthOrDivider(const QString& text = QStringLiteral("Or continue with"), QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* caption_ = nullptr;
};
