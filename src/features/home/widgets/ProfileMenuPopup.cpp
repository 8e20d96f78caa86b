#include "features/home/widgets/ProfileMenuPopup.h"

#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/sdui/widgets/SduiSwitch.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "features/home/HomeShellRules.h"
#include "features/settings/screens/ServerSettingsScreen.h"
#include "l10n/AppLocalizations.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr char16_t languageGlyph = 0xe894;
constexpr char16_t tuneGlyph = 0xe429;
constexpr char16_t dnsGlyph = 0xe875;
constexpr char16_t darkModeGlyph = 0xe51c;
constexpr char16_t lightModeGlyph = 0xe518;
constexpr char16_t logoutGlyph = 0xe9ba;

bool darkInEffect() { return currentTheme().brightness() == Brightness::dark; }

// A menu row drawn by the menu itself cannot take a colour of its own or a switch at its end (the style
// draws every item alike), so the sign-out row and the theme row are widgets: icon, text, an optional
// switch, a hover tint, and a click that closes the menu and runs the entry.
class ProfileMenuWidgetRow : public QWidget {
public:
    ProfileMenuWidgetRow(const QIcon& icon, const QString& text, const QColor& textColour, QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(36);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 4, 14, 4); // the icons line up with the header's name
        row->setSpacing(12);
        auto* glyph = new PlainLabel(this);
        glyph->setPixmap(icon.pixmap(20, 20));
        row->addWidget(glyph);
        label_ = new PlainLabel(text, this);
        label_->setObjectName(QStringLiteral("profileMenuRowText"));
        label_->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(textColour.name()));
        alignToPage(label_); // beside its icon on either page, whatever the text's script
        row->addWidget(label_, 1);
    }
    void addTrailing(QWidget* widget) { static_cast<QHBoxLayout*>(layout())->addWidget(widget); }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Tinted under the pointer, and when the keyboard makes it the menu's current entry.
        const auto* menu = qobject_cast<const QMenu*>(parentWidget());
        const auto* current = menu ? qobject_cast<const QWidgetAction*>(menu->activeAction()) : nullptr;
        const bool chosen = current && current->defaultWidget() == this;
        if (!underMouse() && !chosen)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = currentTheme().strongText();
        tint.setAlphaF(0.07);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }

private:
    QLabel* label_ = nullptr;
};

} // namespace

ProfileMenuPopup::ProfileMenuPopup(std::optional<UserModel> user, std::function<void()> onLogout, QWidget* parent)
    : QToolButton(parent), user_(std::move(user)), onLogout_(std::move(onLogout))
{
    setObjectName(QStringLiteral("profileMenuButton"));
    initials_ = HomeShellRules::initials(user_ ? std::optional<QString>(user_->name) : std::nullopt);
    setToolTip(AppLocalizations::current().text(QStringLiteral("Account & Settings")));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &ProfileMenuPopup::openMenu);
}

void ProfileMenuPopup::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32);
    painter.setBrush(theme.colorScheme().primaryContainer);
    painter.setPen(underMouse() ? QPen(theme.colorScheme().primary, 1.5) : Qt::NoPen);
    painter.drawEllipse(circle);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(theme.colorScheme().onPrimaryContainer);
    painter.drawText(circle, Qt::AlignCenter, initials_);
}

QMenu* ProfileMenuPopup::buildMenu()
{
    const AppTheme theme = currentTheme();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("profileMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor iconColour = theme.secondaryText();

    if (user_) {
        auto* header = new QWidget(menu);
        header->setObjectName(QStringLiteral("profileMenuHeader"));
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(14, 10, 14, 8);
        column->setSpacing(2);
        auto* name = new PlainLabel(user_->name, header);
        name->setObjectName(QStringLiteral("profileMenuName"));
        name->setStyleSheet(QStringLiteral("font-weight:bold;color:%1;").arg(theme.strongText().name()));
        alignToPage(name);
        column->addWidget(name);
        auto* email = new PlainLabel(user_->email, header);
        email->setStyleSheet(QStringLiteral("font-size:11px;color:%1;").arg(theme.secondaryText().name()));
        alignToPage(email);
        column->addWidget(email);
        if (!user_->role.isEmpty()) {
            auto* role = new PlainLabel(AppLocalizations::current().roleName(user_->role).toUpper(), header);
            role->setObjectName(QStringLiteral("profileMenuRole"));
            role->setStyleSheet(QStringLiteral("font-size:10px;font-weight:bold;color:%1;background:%2;border-radius:8px;padding:1px 8px;")
                                    .arg(theme.colorScheme().onPrimaryContainer.name(), theme.colorScheme().primaryContainer.name()));
            column->addWidget(role, 0, Qt::AlignLeft);
        }
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(header);
        action->setEnabled(false);
        menu->addAction(action);
        menu->addSeparator();
    }

    const AppLocalizations texts = AppLocalizations::current();
    QPointer<QMenu> shown(menu);
    // Every entry is a widget row, so all icons and texts stand in one column (the style's own items place
    // their icons elsewhere than a widget can know).
    auto widgetRow = [&](const char* value, char16_t glyph, const QString& text, const QColor& iconTint,
                         const QColor& textColour) {
        auto* action = new QWidgetAction(menu);
        action->setObjectName(QString::fromLatin1(value));
        action->setText(escapeMnemonic(text));
        auto* row = new ProfileMenuWidgetRow(MaterialIcon::icon(glyph, iconTint, 20), text, textColour, menu);
        row->setObjectName(QStringLiteral("profileMenuRow-") + QString::fromLatin1(value));
        action->setDefaultWidget(row);
        const QString chosen = QString::fromLatin1(value);
        // The row and the menu's own trigger (keyboard) run the entry the same way.
        row->onClick = [action] { action->trigger(); };
        connect(action, &QAction::triggered, this, [this, chosen, shown] {
            if (shown)
                shown->close();
            choose(chosen);
        });
        menu->addAction(action);
        return std::pair{action, row};
    };
    const QColor textColour = theme.strongText();
    // Every entry in the user's language: its English text is the key of its translation.
    const auto inLanguage = [&texts](const QString& english) { return texts.text(english, english); };
    widgetRow("languages", languageGlyph, inLanguage(QStringLiteral("Languages & Translations")), iconColour, textColour);
    widgetRow("preferences", tuneGlyph, inLanguage(QStringLiteral("Preferences")), iconColour, textColour);
    widgetRow("change_password", glyph::lock, texts.changePassword(), iconColour, textColour);
    widgetRow("server", dnsGlyph, texts.text(QStringLiteral("serverAddress")), iconColour, textColour);
    const bool dark = darkInEffect();
    auto [themeAction, themeRow] = widgetRow("theme_toggle", dark ? darkModeGlyph : lightModeGlyph,
                                             inLanguage(dark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode")),
                                             iconColour, textColour);
    themeAction->setCheckable(true);
    themeAction->setChecked(dark);
    auto* themeSwitch = new SduiSwitch(themeRow);
    themeSwitch->setObjectName(QStringLiteral("profileMenuThemeSwitch"));
    themeSwitch->setChecked(dark);
    themeRow->addTrailing(themeSwitch);
    // The switch sets the mode it shows; the row itself flips the theme in effect.
    connect(themeSwitch, &QAbstractButton::toggled, this, [shown](bool on) {
        if (shown)
            shown->close();
        if (ThemeProvider* provider = ThemeProvider::current())
            provider->setThemeMode(on ? ThemeMode::dark : ThemeMode::light);
    });
    menu->addSeparator();
    const QColor red(0xD3, 0x2F, 0x2F);
    widgetRow("logout", logoutGlyph, inLanguage(QStringLiteral("Log Out")), red, red);
    menu->setStyleSheet(QStringLiteral("QMenu{border-radius:12px;padding:6px;}"));
    return menu;
}

void ProfileMenuPopup::openMenu()
{
    QMenu* menu = buildMenu();
    // The menu hangs under the avatar, lined up with its outer edge, and is kept inside the window on either
    // side (the avatar sits at the left or the right of the bar depending on the page's direction).
    const int menuWidth = menu->sizeHint().width();
    const QRect avatar(mapToGlobal(QPoint(0, 0)), size());
    const QWidget* frame = window();
    const QRect bounds(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    int left = avatar.right() + 1 - menuWidth;
    if (left < bounds.left())
        left = avatar.left();
    left = std::max(bounds.left(), std::min(left, bounds.right() + 1 - menuWidth));
    // A right-to-left menu is placed by its right edge.
    const QPoint at(menu->isRightToLeft() ? left + menuWidth : left, avatar.top() + 48);
    menu->popup(at);
}

void ProfileMenuPopup::push(QWidget* page)
{
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->push(page);
    else
        delete page;
}

void ProfileMenuPopup::choose(const QString& value)
{
    const SduiComponentRegistry& registry = SduiComponentRegistry::instance();
    if (value == u"languages") {
        push(registry.resolve(QStringLiteral("languages"))(this));
    } else if (value == u"preferences") {
        push(registry.resolve(QStringLiteral("app_preferences"))(this));
    } else if (value == u"change_password") {
        push(registry.resolve(QStringLiteral("change_password"))(this));
    } else if (value == u"server") {
        AppProviders* providers = AppProviders::current();
        if (providers && providers->preferences())
            push(new ServerSettingsScreen(*providers->preferences()));
    } else if (value == u"theme_toggle") {
        if (ThemeProvider* theme = ThemeProvider::current())
            theme->setThemeMode(darkInEffect() ? ThemeMode::light : ThemeMode::dark);
    } else if (value == u"logout") {
        if (onLogout_)
            onLogout_();
    }
}
