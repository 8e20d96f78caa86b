#pragma once
#include <QWidget>

// The home shell shown to a signed-in user.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget* parent = nullptr);
};
