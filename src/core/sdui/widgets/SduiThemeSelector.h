#pragma once
// The app-bar button of a server page that picks the theme mode: its icon shows the current mode, and its
// menu offers "Match device", "Light" and "Dark" with the current one marked. It follows the theme holder.

#include <QToolButton>

class ThemeProvider;

class SduiThemeSelector : public QToolButton {
    Q_OBJECT
public:
    explicit SduiThemeSelector(QWidget* parent = nullptr);

private:
    void refresh();
};
