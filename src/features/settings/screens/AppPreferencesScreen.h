#pragma once
// The appearance preferences of this device as a page of their own.

#include <QWidget>

class AppPreferencesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 640;
    explicit AppPreferencesScreen(QWidget* parent = nullptr);
};
