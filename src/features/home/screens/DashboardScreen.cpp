#include "features/home/screens/DashboardScreen.h"

#include <QLabel>
#include <QVBoxLayout>

DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Home"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
