/*
 * Builds the preferences page as a column of titled groups and keeps their marks in step with the
 * shared holders. A click on a layout, theme, transition, dock or surface choice only writes to a
 * holder; the holder's changed signal then runs refresh(), which calls the functions the builders
 * left in refreshers_, and these read the current values back. The brand colour takes a longer
 * path: typed text moves the preview and waits in typed_ until the saver reports it sent, while a
 * swatch, Return or Reset applies it straight away. The holders and the saver must be set before
 * the groups are built, since the builders capture or connect to them.
 */
#include "features/settings/widgets/AppPreferencesBody.h"

#include "core/config/AppPageTransition.h"
#include "core/config/BootstrapCache.h"
#include "core/config/DashboardLayout.h"
#include "core/config/NavDockPosition.h"
#include "core/config/NavDockProvider.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeMode.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/utils/ColorHex.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/settings/BrandColorSaver.h"
#include "features/settings/widgets/ColorSwatchRow.h"
#include "features/settings/widgets/SettingsPageParts.h"
#include "l10n/AppLocalizations.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr char16_t kRadioOn = 0xe837;
constexpr char16_t kRadioOff = 0xe836;
constexpr char16_t kRestart = 0xf053; // restart_alt

// Sets the alpha byte, so 0x2563EB becomes the opaque 0xFF2563EB. ColorSwatchRow compares alpha as
// well when it looks for the swatch to mark.
QColor rgb(unsigned value) { return QColor(QRgb(0xFF000000u | value)); }

// The card look is requested through a dynamic property, so no colours are fixed here.
QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("role", QStringLiteral("card"));
    return frame;
}

// Draws at twice the resolution for sharp edges on dense screens: size 36 gives 72 by 72 device
// pixels, while the painter goes on working in 36 logical units.
QPixmap dot(const QColor& colour, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    // Must be set before the painter is opened, or the circle would be drawn in device pixels and
    // fill only a quarter of the pixmap.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(currentTheme().border(), 1));
    p.setBrush(colour);
    // The half-unit inset leaves room for the one-unit outline, which is centred on the edge: for
    // size 36 the ellipse runs from 0.5 to 35.5 and the outline reaches exactly 0 and 36.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return pixmap;
}

} // namespace

const QList<QColor>& AppPreferencesBody::brandPresets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<QColor> colours{rgb(0x2563EB), rgb(0x7C3AED), rgb(0x0D9488), rgb(0x16A34A), rgb(0x65A30D),
                                       rgb(0xCA8A04), rgb(0xEA580C), rgb(0xDC2626), rgb(0xDB2777), rgb(0x0F172A)};
    return colours;
}

// One palette serves all four surface rows. It has near-white and dark tones besides the accents,
// because the rows colour backgrounds as well as text.
const QList<QColor>& AppPreferencesBody::surfacePresets()
{
    static const QList<QColor> colours{rgb(0x0F172A), rgb(0x1E293B), rgb(0x334155), rgb(0x475569),
                                       rgb(0xF8FAFC), rgb(0xFFFFFF), rgb(0x2563EB), rgb(0x7C3AED),
                                       rgb(0x0D9488), rgb(0x16A34A), rgb(0xCA8A04), rgb(0xDC2626)};
    return colours;
}

AppPreferencesBody::AppPreferencesBody(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appPreferencesBody"));
    const AppProviders* providers = AppProviders::current();
    // The theme falls back to the global holder when the providers are absent or have none. The
    // dock holder has no such fallback, so dock_ may stay null and its users check for it.
    theme_ = providers && providers->theme() ? providers->theme() : ThemeProvider::current();
    dock_ = providers ? providers->navDock() : nullptr;
    saver_ = new BrandColorSaver(providers ? providers->api() : nullptr, providers ? providers->auth() : nullptr, this);

    const AppLocalizations l10n = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    column->addWidget(group(QStringLiteral("Brand colour"),
                            QStringLiteral("Applied to buttons, active menu items, badges and focus rings — takes "
                                           "effect immediately."),
                            buildBrandGroup()));
    column->addWidget(group(QStringLiteral("Drawer & surfaces"),
                            QStringLiteral("Fine-tune the sidebar and canvas. Leave any row on \"Default\" to follow "
                                           "the theme. Changes apply instantly."),
                            buildSurfaceGroup()));

    // Each option is a stored name, an icon, a title and a subtitle. The name is the key: nameOf()
    // makes it, the row hands it back on a click, and the matching FromName function turns it into
    // the enum value again.
    std::vector<std::tuple<QString, char16_t, QString, QString>> layouts;
    // Icons pair with the layouts by index, without a bounds check. A layout added to
    // allDashboardLayouts needs its icon at the same position here.
    const std::array<char16_t, 3> layoutIcons{0xe871, 0xe1b1, 0xe6e1};
    for (std::size_t i = 0; i < allDashboardLayouts.size(); ++i) {
        const DashboardLayout value = allDashboardLayouts[i];
        layouts.emplace_back(nameOf(value), layoutIcons[i], titleOf(value), subtitleOf(value));
    }
    // The lambdas below capture this pointer by value. With no dock holder, the "current" function
    // returns an empty name and a click does nothing.
    NavDockProvider* dock = dock_;
    column->addWidget(group(
        QStringLiteral("Dashboard layout"),
        QStringLiteral("Pick which design the home dashboard uses. All layouts show live store data."),
        choiceCard(
            QStringLiteral("layout"), layouts,
            [dock] { return dock ? nameOf(dock->dashboardLayout()) : QString(); },
            [dock](const QString& v) {
                if (dock)
                    dock->setDashboardLayout(dashboardLayoutFromName(v));
            })));

    ThemeProvider* theme = theme_;
    // The three modes are spelled out here rather than looped over, and their empty subtitles make
    // choiceCard leave out the second text line.
    column->addWidget(group(
        QStringLiteral("Theme"), QStringLiteral("Choose how the app looks on this device."),
        choiceCard(
            QStringLiteral("theme"),
            {{nameOf(ThemeMode::system), 0xe1ab, QStringLiteral("Match device"), QString()},
             {nameOf(ThemeMode::light), 0xe518, QStringLiteral("Light"), QString()},
             {nameOf(ThemeMode::dark), 0xe51c, QStringLiteral("Dark"), QString()}},
            [theme] { return theme ? nameOf(theme->themeMode()) : QString(); },
            [theme](const QString& v) {
                if (theme)
                    theme->setThemeMode(themeModeFromName(v));
            })));

    std::vector<std::tuple<QString, char16_t, QString, QString>> transitions;
    // Paired by index with allPageTransitions, so both must keep the same order and length.
    const std::array<char16_t, 4> transitionIcons{0xe8d4, 0xe3e9, 0xe56b, 0xe3e7};
    for (std::size_t i = 0; i < allPageTransitions.size(); ++i) {
        const AppPageTransition value = allPageTransitions[i];
        transitions.emplace_back(nameOf(value), transitionIcons[i], titleOf(value), subtitleOf(value));
    }
    column->addWidget(group(
        QStringLiteral("Page transition"), QStringLiteral("How screens move when you open a link or menu item."),
        choiceCard(
            QStringLiteral("transition"), transitions,
            [dock] { return dock ? nameOf(dock->transition()) : QString(); },
            [dock](const QString& v) {
                if (dock)
                    dock->setTransition(pageTransitionFromName(v));
            })));

    std::vector<std::tuple<QString, char16_t, QString, QString>> positions;
    // One arrow for each position in the order of allNavDockPositions; reordering that list
    // without this one would put the wrong arrow beside a label.
    const std::array<char16_t, 4> arrows{0xe5c4, 0xe5d8, 0xe5c8, 0xe5db};
    for (std::size_t i = 0; i < allNavDockPositions.size(); ++i) {
        const NavDockPosition value = allNavDockPositions[i];
        positions.emplace_back(nameOf(value), arrows[i], l10n.text(labelKeyOf(value)), QString());
    }
    column->addWidget(group(
        l10n.navDockTitle(), l10n.navDockDescription(),
        choiceCard(
            QStringLiteral("dock"), positions, [dock] { return dock ? nameOf(dock->position()) : QString(); },
            [dock](const QString& v) {
                if (dock)
                    dock->setPosition(navDockPositionFromName(v));
            })));
    column->addStretch(1);

    // Both holders lead to the same full refresh, so a change made elsewhere in the application
    // also shows here while the page is open.
    if (theme_)
        connect(theme_.data(), &ThemeProvider::changed, this, &AppPreferencesBody::refresh);
    if (dock_)
        connect(dock_, &NavDockProvider::changed, this, &AppPreferencesBody::refresh);
    // The builders only register their refreshers; the radio icons, swatch marks and brand preview
    // are first filled in by this call.
    refresh();
}

AppPreferencesBody::~AppPreferencesBody()
{
    // The saver is a child, so it is deleted by the base class destructor, after this class's own
    // members are gone. If it still reported flushed then, the handler would touch a destroyed
    // typed_.
    disconnect(saver_, nullptr, this, nullptr);
    // applyTheme() below changes the theme, and that signal must not run refresh() on a page that
    // is being torn down.
    if (theme_)
        disconnect(theme_.data(), nullptr, this, nullptr);
    // A colour typed just before the page closed is this device's as well: the saver sends it as it goes.
    if (typed_)
        applyTheme(*typed_);
}

// Wraps a finished control under its heading. The builders create the control with the page as
// parent; it is moved into the box here, so the box owns it and deletes it.
QWidget* AppPreferencesBody::group(const QString& title, const QString& description, QWidget* control)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(SettingsPageParts::title(title, box));
    column->addWidget(SettingsPageParts::description(description, box));
    control->setParent(box);
    column->addSpacing(4);
    column->addWidget(control);
    return box;
}

// The swatches, the hex field and Reset all end in applyBrandColour() with immediate saving,
// except for typing, which goes through previewBrandColour().
QWidget* AppPreferencesBody::buildBrandGroup()
{
    QFrame* frame = card(this);
    frame->setObjectName(QStringLiteral("brandColourGroup"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    brandSwatches_ = new ColorSwatchRow(QStringLiteral("presetSwatch"), brandPresets(), 32, frame);
    connect(brandSwatches_, &ColorSwatchRow::picked, this, [this](const QColor& c) { applyBrandColour(c, true); });
    column->addWidget(brandSwatches_);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    brandPreview_ = new PlainLabel(frame);
    brandPreview_->setObjectName(QStringLiteral("brandPreview"));
    brandPreview_->setFixedSize(36, 36);
    row->addWidget(brandPreview_);
    hex_ = new QLineEdit(frame);
    hex_->setObjectName(QStringLiteral("customHex"));
    hex_->setPlaceholderText(QStringLiteral("Custom hex"));
    hex_->setToolTip(QStringLiteral("Custom hex"));
    hex_->setMaximumWidth(220);
    // The field is filled once here and afterwards only by applyBrandColour(). The refresher
    // leaves it alone, so a theme change from elsewhere cannot overwrite text in the middle of
    // typing.
    if (theme_)
        hex_->setText(toHexColor(theme_->primaryColor()));
    // textEdited fires for the user's keys but not for setText(), so the text written by
    // applyBrandColour() does not come back as a new typed colour. Text that does not parse
    // changes nothing: the last colour that did parse stays pending.
    connect(hex_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<QColor> colour = parseHexColor(text))
            previewBrandColour(*colour);
    });
    // Completes a typed colour once its save has gone out. The comparison drops reports for any
    // other colour: if A is reported after B was typed, typed_ holds B and the theme is left as it
    // is.
    connect(saver_, &BrandColorSaver::flushed, this, [this](const QColor& colour) {
        if (typed_ && *typed_ == colour) {
            // Cleared before the theme changes, because the refresh set off by that change shows
            // typed_ in preference to the theme's colour.
            typed_.reset();
            applyTheme(colour);
            refresh();
        }
    });
    // Return skips the pause and applies the whole text at once; text that does not parse is
    // ignored.
    connect(hex_, &QLineEdit::returnPressed, this, [this] {
        if (const std::optional<QColor> colour = parseHexColor(hex_->text()))
            applyBrandColour(*colour, true);
    });
    row->addWidget(hex_, 1);
    auto* reset = new QPushButton(QStringLiteral("Reset"), frame);
    reset->setObjectName(QStringLiteral("resetBrandColour"));
    reset->setProperty("variant", QStringLiteral("text"));
    connect(reset, &QPushButton::clicked, this,
            [this] { applyBrandColour(ThemeProvider::defaultPrimaryColor(), true); });
    row->addWidget(reset);
    row->addStretch(1);
    column->addLayout(row);
    // While a colour is being typed the two marks differ on purpose: with the theme at 2563EB and
    // 16A34A typed, the blue swatch stays marked and the preview dot is green. Without a theme
    // neither is touched.
    refreshers_.emplace_back([this] {
        if (!theme_)
            return;
        brandSwatches_->setSelected(theme_->primaryColor());
        brandPreview_->setPixmap(dot(typed_.value_or(theme_->primaryColor()), 36));
    });
    return frame;
}

// Four rows of the same shape are driven by a table of getter and setter pairs. An empty optional
// means "follow the theme" in both directions: the getter returns it when nothing is overridden,
// and the setter takes it to remove the override.
QWidget* AppPreferencesBody::buildSurfaceGroup()
{
    QFrame* frame = card(this);
    frame->setObjectName(QStringLiteral("surfaceColoursGroup"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    ThemeProvider* theme = theme_;
    using Getter = std::function<std::optional<QColor>()>;
    using Setter = std::function<void(std::optional<QColor>)>;
    // The key also forms the object names: "drawerBg" gives the button "drawerBgDefault" and
    // swatches starting with "drawerBg-".
    struct Row {
        const char* key;
        QString title;
        Getter get;
        Setter set;
    };
    // The getters cope with a missing theme but the setters do not, so a setter may be connected
    // only where the theme is known to exist. The drawer background reports a value only when it
    // is overridden; otherwise its Default button would show with nothing to undo.
    const std::vector<Row> rows{
        {"drawerBg", QStringLiteral("Drawer background"),
         [theme] { return theme && theme->drawerBgOverridden() ? theme->drawerBg() : std::nullopt; },
         [theme](std::optional<QColor> c) { theme->setDrawerBgOrNull(c); }},
        {"drawerText", QStringLiteral("Drawer text & icons"), [theme] { return theme ? theme->drawerTextColor() : std::nullopt; },
         [theme](std::optional<QColor> c) { theme->setDrawerTextColor(c); }},
        {"activeLink", QStringLiteral("Active link / selected"),
         [theme] { return theme ? theme->activeLinkColor() : std::nullopt; },
         [theme](std::optional<QColor> c) { theme->setActiveLinkColor(c); }},
        {"canvas", QStringLiteral("Canvas / scaffold background"),
         [theme] { return theme ? theme->canvasColor() : std::nullopt; },
         [theme](std::optional<QColor> c) { theme->setCanvasColor(c); }},
    };
    for (const Row& r : rows) {
        auto* header = new QHBoxLayout;
        auto* title = new PlainLabel(r.title, frame);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        header->addWidget(title, 1);
        auto* reset = new QPushButton(QStringLiteral("Default"), frame);
        reset->setObjectName(QString::fromLatin1(r.key) + QStringLiteral("Default"));
        reset->setProperty("variant", QStringLiteral("text"));
        header->addWidget(reset);
        column->addLayout(header);
        auto* swatches = new ColorSwatchRow(QString::fromLatin1(r.key), surfacePresets(), 24, frame);
        column->addWidget(swatches);
        // Copied because `rows` is a local that ends with this function, while the connected
        // lambdas live as long as the page.
        const Setter set = r.set;
        // Guards the setters, which use the theme pointer unchecked. Without a theme the row is
        // still shown, but its clicks do nothing.
        if (theme) {
            connect(reset, &QPushButton::clicked, this, [set] { set(std::nullopt); });
            connect(swatches, &ColorSwatchRow::picked, this, [set](const QColor& c) { set(c); });
        }
        const Getter get = r.get;
        // With no override the Default button is hidden and no swatch is marked. An override that
        // is not among the presets shows the button but still marks no swatch.
        refreshers_.emplace_back([get, reset, swatches] {
            const std::optional<QColor> value = get();
            reset->setVisible(value.has_value());
            swatches->setSelected(value);
        });
    }
    auto* resetAll = new QPushButton(QStringLiteral("Reset all to default"), frame);
    resetAll->setObjectName(QStringLiteral("resetSurfaces"));
    resetAll->setProperty("variant", QStringLiteral("text"));
    resetAll->setIcon(MaterialIcon::themed(kRestart, ThemeInk::primary, 18));
    // The rows are not updated from here; their marks follow when the theme reports the change.
    if (theme)
        connect(resetAll, &QPushButton::clicked, this, [theme] { theme->resetSurfaceOverrides(); });
    column->addWidget(resetAll, 0, Qt::AlignRight);
    return frame;
}

// The rows form a single choice without a button group: each radio compares its own name with the
// one name `current` returns, so with distinct names at most one is on, and an unknown name turns
// them all off.
QWidget* AppPreferencesBody::choiceCard(const QString& prefix,
                                        const std::vector<std::tuple<QString, char16_t, QString, QString>>& options,
                                        std::function<QString()> current, std::function<void(const QString&)> choose)
{
    QFrame* frame = card(this);
    frame->setObjectName(prefix + QStringLiteral("Choices"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    const AppTheme theme = currentTheme();
    for (const auto& [value, icon, title, subtitle] : options) {
        auto* row = new ClickableFrame(frame);
        row->setObjectName(prefix + QLatin1Char('-') + value);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 8, 10, 8);
        line->setSpacing(12);
        auto* radio = new PlainLabel(row);
        line->addWidget(radio);
        auto* glyph = new PlainLabel(row);
        glyph->setPixmap(MaterialIcon::pixmap(icon, theme.secondaryText(), 22));
        line->addWidget(glyph);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(new PlainLabel(title, row));
        // An option without a subtitle gets no second label, which would otherwise add an empty
        // line to the row.
        if (!subtitle.isEmpty()) {
            auto* sub = new PlainLabel(subtitle, row);
            sub->setWordWrap(true);
            sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
            texts->addWidget(sub);
        }
        line->addLayout(texts, 1);
        // A copy for the lambdas to keep: `value` refers into `options`, and for the theme card
        // that list is a temporary which is gone after the call.
        const QString chosen = value;
        // The click does not touch the radio. The mark moves when the holder reports the change
        // and the refresher below runs, so it shows what the holder has and not what was asked
        // for.
        row->onClick = [choose, chosen] { choose(chosen); };
        // The theme is asked for again on each run instead of reusing the one read while building,
        // so the marks take the new colours after a change of brand colour or mode.
        refreshers_.emplace_back([radio, current, chosen] {
            const bool on = current() == chosen;
            radio->setProperty("checked", on);
            radio->setPixmap(MaterialIcon::pixmap(on ? kRadioOn : kRadioOff,
                                                  on ? currentTheme().colorScheme().primary
                                                     : currentTheme().secondaryText(),
                                                  22));
        });
        column->addWidget(row);
    }
    return frame;
}

// Runs the functions in the order they were registered. They hold plain pointers to widgets of
// this page, which live as long as the page does. They must only read from the holders: a write
// could emit changed and start another refresh inside this one.
void AppPreferencesBody::refresh()
{
    for (const auto& refresher : refreshers_)
        refresher();
}

void AppPreferencesBody::applyBrandColour(const QColor& colour, bool immediate)
{
    // A colour applied here replaces one still being typed. Clearing it first makes the preview
    // follow the theme again, and a later flushed report finds nothing pending and does not apply
    // the theme a second time.
    typed_.reset();
    // The save first: the theme below redraws every window before it returns.
    if (immediate)
        saver_->sendNow(colour);
    else
        saver_->schedule(colour);
    applyTheme(colour);
    // Writes the hex text in its standard form, also after a swatch or Reset where nothing was
    // typed.
    hex_->setText(toHexColor(colour));
    refresh();
}

void AppPreferencesBody::previewBrandColour(const QColor& colour)
{
    // Theme, branding and cache are not touched here; the flushed handler passes the colour to
    // them, or the destructor if the page closes first.
    saver_->schedule(colour);
    typed_ = colour;
    brandPreview_->setPixmap(dot(colour, 36));
}

// Updates the theme holder, the branding holder and the bootstrap cache in turn, skipping either
// holder if it is absent. It does not send anything to the server; its callers leave that to the
// saver.
void AppPreferencesBody::applyTheme(const QColor& colour)
{
    const QString text = toHexColor(colour);
    if (theme_)
        theme_->setColor(colour);
    const AppProviders* providers = AppProviders::current();
    if (PlatformBrandingProvider* branding = providers ? providers->branding() : nullptr)
        branding->updateBrandColor(colour);
    // A failure to write the cache is only logged, as the running theme already has the colour. It
    // also must not escape, because the destructor calls this method and an exception leaving a
    // destructor ends the program.
    try {
        BootstrapCache& bootstrap = providers ? providers->bootstrap() : BootstrapCache::instance();
        // The same hex text goes under all three keys, so a reader of any one of them gets the
        // same colour.
        bootstrap.applyThemeJson(json::Object{{"primary_color", json::str(text)},
                                              {"brand_color", json::str(text)},
                                              {"seed_color", json::str(text)}},
                                 providers ? providers->preferences() : nullptr);
    } catch (const std::exception& e) {
        qDebug() << "AppPreferencesBody.applyTheme error:" << e.what();
    }
}
