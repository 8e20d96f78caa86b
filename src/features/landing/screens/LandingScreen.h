#pragma once
#include <QWidget>

// The public landing page of the platform: the way in for visitors who are not signed in.
class LandingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LandingScreen(QWidget* parent = nullptr);
};
