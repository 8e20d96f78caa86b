#pragma once
#include <QWidget>

// The sign-in page shown while nobody is signed in.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);
};
