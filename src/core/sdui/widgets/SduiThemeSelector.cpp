/*
 * Offers the theme modes in a menu and mirrors the mode in force. A choice only sets the mode on
 * the theme provider; the icon and the check mark follow when the provider's changed() calls
 * refresh(), so changes made elsewhere show up the same way.
 */
#include "core/sdui/widgets/SduiThemeSelector.h"

#include "core/config/ThemeProvider.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

constexpr char16_t kDarkMode = 0xe51c;
constexpr char16_t kLightMode = 0xe518;
constexpr char16_t kAutoBrightness = 0xe1ab;

struct Entry {
    const char* label;
    ThemeMode mode;
};
constexpr Entry kEntries[] = {{"Match device", ThemeMode::system}, {"Light", ThemeMode::light}, {"Dark", ThemeMode::dark}};

} // namespace

SduiThemeSelector::SduiThemeSelector(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("sduiThemeSelector"));
    setToolTip(QStringLiteral("Theme"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(22, 22));
    setCursor(Qt::PointingHandCursor);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sduiThemeMenu"));
    auto* group = new QActionGroup(menu);
    for (const Entry& entry : kEntries) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.label));
        action->setCheckable(true);
        // The mode travels with the action as a number, which refresh() compares to find the one
        // to check.
        action->setData(int(entry.mode));
        group->addAction(action);
        const ThemeMode mode = entry.mode;
        connect(action, &QAction::triggered, this, [mode] {
            if (ThemeProvider* theme = ThemeProvider::current())
                theme->setThemeMode(mode);
        });
    }
    setMenu(menu);
    if (ThemeProvider* theme = ThemeProvider::current())
        connect(theme, &ThemeProvider::changed, this, &SduiThemeSelector::refresh);
    // Must follow setMenu(), since refresh() walks the actions of menu().
    refresh();
}

void SduiThemeSelector::refresh()
{
    const ThemeProvider* theme = ThemeProvider::current();
    // Without a provider the button shows the device mode.
    const ThemeMode mode = theme ? theme->themeMode() : ThemeMode::system;
    const char16_t glyph = mode == ThemeMode::dark ? kDarkMode : mode == ThemeMode::light ? kLightMode : kAutoBrightness;
    setIcon(MaterialIcon::themed(glyph, ThemeInk::strongText, 22));
    // setChecked() emits toggled, not triggered, so marking the current mode does not set it
    // again.
    for (QAction* action : menu()->actions())
        action->setChecked(action->data().toInt() == int(mode));
}
