#pragma once
// The account button at the end of the home shell's app bar: a round avatar with the user's initials that
// opens a menu of personal settings (languages, preferences, password, server address, light or dark
// theme) and "Log Out". It never signs out itself: it runs the callback it was given.

#include "core/models/UserModel.h"

#include <QToolButton>

#include <functional>
#include <optional>

class QMenu;

class ProfileMenuPopup : public QToolButton {
    Q_OBJECT
public:
    ProfileMenuPopup(std::optional<UserModel> user, std::function<void()> onLogout, QWidget* parent = nullptr);

    // Builds the menu as it opens now (also for tests); entries carry the values "languages", "preferences",
    // "change_password", "server", "theme_toggle", "logout" as their object names.
    QMenu* buildMenu();
    // Runs the entry of that value.
    void choose(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();
    void push(QWidget* page);

    std::optional<UserModel> user_;
    std::function<void()> onLogout_;
    QString initials_;
};
