#include "features/auth/screens/LoginScreen.h"

#include <QLabel>
#include <QVBoxLayout>

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Sign in"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
