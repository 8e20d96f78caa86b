/*
 * Switches one column between three states: a spinner, a fallback card and a dashboard. Each show
 * method first clears the column and then builds its widgets anew, so nothing is updated in place
 * and the methods may be called in any order. showData() picks the dashboard for the layout and,
 * except in the redesigned layout, puts shortcuts and banners above it. Taps do not navigate here:
 * they come out as signals carrying a key or tag, and whoever is connected decides what opens.
 */
#include "features/home/widgets/HomeDashboardBody.h"

#include "core/models/DashboardSummaryModel.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/dashboard/widgets/KelmoDashboardHome.h"
#include "features/dashboard/widgets/PoshDashboardHome.h"
#include "features/dashboard/widgets/RedesignedMetricDashboard.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t storefrontGlyph = 0xea12;
constexpr char16_t chevronGlyph = 0xe5cc;

SduiIconRegistry::Icon named(const QString& name) { return HomeShellRules::glyph(name); }

// Gives the colour as #AARRGGBB, the form in which a Qt style sheet takes alpha: #336699 with
// alpha 0.6 becomes #99336699.
QString rgba(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour.name(QColor::HexArgb);
}

} // namespace

HomeDashboardBody::HomeDashboardBody(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeDashboardBody"));
    column_ = new QVBoxLayout(this);
    // Zero is the normal margin; only the redesigned layout changes it, which is why each show
    // method sets the margins again.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
}

void HomeDashboardBody::showLoading()
{
    // The column must be emptied before the spinner goes in, or it would be added below the
    // content of the previous state.
    clearLayout(column_);
    column_->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new LoadingIndicator(this);
    spinner->setObjectName(QStringLiteral("homeLoading"));
    column_->addSpacing(48);
    column_->addWidget(spinner, 0, Qt::AlignHCenter);
    // The stretch takes up the remaining height, so the spinner stays 48 px below the top instead
    // of drifting to the middle.
    column_->addStretch(1);
}

void HomeDashboardBody::showFailed(const QString& companyName)
{
    clearLayout(column_);
    column_->setContentsMargins(0, 0, 0, 0);
    const AppTheme theme = currentTheme();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("homeFallbackCard"));
    // The id selector limits border and background to the card itself. A bare rule would be
    // inherited as a style by the labels and the button inside it.
    card->setStyleSheet(QStringLiteral("#homeFallbackCard{background:%1;border:1px solid %2;border-radius:16px;}")
                            .arg(theme.surface().name(), theme.border().name()));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(24, 28, 24, 28);
    inner->setSpacing(10);
    auto* icon = new PlainLabel(card);
    icon->setPixmap(MaterialIcon::pixmap(storefrontGlyph, theme.colorScheme().primary, 48));
    inner->addWidget(icon, 0, Qt::AlignHCenter);
    auto* name = new PlainLabel(companyName, card);
    name->setObjectName(QStringLiteral("homeFallbackName"));
    name->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;"));
    inner->addWidget(name, 0, Qt::AlignHCenter);
    auto* text = new PlainLabel(QString::fromLatin1(fallbackText), card);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color:%1;").arg(theme.secondaryText().name()));
    inner->addWidget(text);
    auto* retry = new QPushButton(MaterialIcon::themed(glyph::refresh, ThemeInk::primary, 18),
                                  AppLocalizations::current().text(QStringLiteral("refresh")), card);
    retry->setObjectName(QStringLiteral("homeFallbackRefresh"));
    // The button only passes the request on. The card stays until the owner calls another show
    // method.
    connect(retry, &QPushButton::clicked, this, &HomeDashboardBody::refreshRequested);
    inner->addWidget(retry, 0, Qt::AlignHCenter);
    column_->addWidget(card);
    column_->addStretch(1);
}

void HomeDashboardBody::showData(const AnalyticsModel& data, DashboardLayout layout, const CurrencyFormatter& formatter,
                                 const std::vector<HomeShellRules::Shortcut>& shortcuts, const QString& displayName,
                                 bool demoMode)
{
    clearLayout(column_);
    column_->setContentsMargins(0, 0, 0, 0);
    // Every part is made inside the widget that shows it: moving a finished tree to another parent has the
    // style sheets worked out again for each of its widgets, a long part of the page's first turn.
    if (layout == DashboardLayout::redesigned) {
        // This layout fills the body by itself: shortcuts and banners are left out, and the early
        // return keeps the code below to the posh and kelmo layouts.
        column_->setContentsMargins(12, 12, 12, 12);
        column_->addWidget(dashboard(data, layout, formatter, displayName, demoMode, this), 1);
        return;
    }
    // Here dark means the kelmo layout, not the theme's brightness. Its panel has fixed dark
    // colours, so the parts on it must use fixed colours too, while the posh layout follows the
    // theme.
    const bool dark = layout == DashboardLayout::kelmo;
    const StatusPalette palette = currentTheme().statusPalette();
    const AppLocalizations texts = AppLocalizations::current();

    // host is the parent for new widgets and target the layout they go into. The two must change
    // together, so that each widget is created directly in the widget whose layout holds it.
    QWidget* host = this;
    QVBoxLayout* target = column_;
    if (dark) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("kelmoPanel"));
        panel->setStyleSheet(QStringLiteral("#kelmoPanel{background:#0B0B10;border:1px solid #262636;border-radius:22px;}"));
        // A new child keeps Qt's small default size until its layout first runs. Taking over the
        // body's size lets the parts be built in a panel that is already about as large as it will
        // be.
        panel->resize(width(), height());
        target = new QVBoxLayout(panel);
        target->setContentsMargins(16, 16, 16, 16);
        target->setSpacing(12);
        column_->addWidget(panel, 1);
        host = panel;
    }
    target->addWidget(shortcutRow(shortcuts, dark, host));
    // No banner for zero. A count of 3 replaces {n} in the translated text with "3", and a tap
    // opens the same key as the dashboards' inventory action.
    if (data.lowStockCount > 0) {
        const QString title =
            texts.text(QStringLiteral("lowStockWarning")).replace(QStringLiteral("{n}"), QString::number(data.lowStockCount));
        target->addWidget(dark ? banner(QStringLiteral("lowStockBanner"), QStringLiteral("warning_amber"), title, QString(),
                                        QColor(0x1E, 0x17, 0x10), QColor(0xFE, 0xF3, 0xC7), QColor(0xFB, 0xBF, 0x24),
                                        QColor::fromRgbF(0xF5 / 255.0, 0x9E / 255.0, 0x0B / 255.0, 0.35), QStringLiteral("inventory"), host)
                               : banner(QStringLiteral("lowStockBanner"), QStringLiteral("warning_amber"), title, QString(),
                                        palette.warningContainer, palette.onWarningContainer, palette.warningAccent,
                                        std::nullopt, QStringLiteral("inventory"), host));
    }
    // Only a positive sum is shown; zero or a negative balance gives no banner. Unlike the low
    // stock banner this one has a second line, which holds the formatted amount.
    if (data.totalReceivables > 0) {
        const QString title = texts.text(QStringLiteral("featureDueReceivables"));
        const QString subtitle = formatter.format(data.totalReceivables) + QStringLiteral(" outstanding");
        QColor accent(0x38, 0xBD, 0xF8);
        QColor border = accent;
        border.setAlphaF(0.35);
        target->addWidget(dark ? banner(QStringLiteral("receivablesBanner"), QStringLiteral("request_page"), title, subtitle,
                                        QColor(0x10, 0x19, 0x28), QColor(0xE0, 0xF2, 0xFE), accent, border,
                                        QStringLiteral("due_receivables"), host)
                               : banner(QStringLiteral("receivablesBanner"), QStringLiteral("request_page"), title, subtitle,
                                        palette.infoContainer, palette.onInfoContainer, palette.infoAccent, std::nullopt,
                                        QStringLiteral("due_receivables"), host));
    }
    target->addSpacing(4);
    // The stretch factor of 1 hands the height left over by the shortcuts and banners to the
    // dashboard.
    target->addWidget(dashboard(data, layout, formatter, displayName, demoMode, host), 1);
}

// Builds one button per shortcut, in the given order. With an empty list the row still exists but
// holds only its closing stretch, so the caller needs no special case.
QWidget* HomeDashboardBody::shortcutRow(const std::vector<HomeShellRules::Shortcut>& shortcuts, bool dark, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    const QColor primary = theme.colorScheme().primary;
    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("homeShortcutRow"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const HomeShellRules::Shortcut& shortcut : shortcuts) {
        // QPushButton reads "&" as the mark of a shortcut letter, so a label such as "Sales &
        // Stock" would lose the sign if it were not escaped.
        auto* button = new QPushButton(MaterialIcon::icon(named(shortcut.glyph), dark ? QColor(0x81, 0x8C, 0xF8) : primary, 18),
                                       escapeMnemonic(shortcut.label), content);
        button->setObjectName(QStringLiteral("shortcut-") + shortcut.key);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(40);
        const QString look =
            dark ? QStringLiteral("QPushButton{background:#15151F;color:white;border:1px solid #262636;border-radius:10px;"
                                  "padding:6px 14px;font-weight:600;}"
                                  "QPushButton:hover{background:#26263A;border-color:#7C5CFF;}")
                 : QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:10px;padding:6px 14px;"
                                  "font-weight:600;}"
                                  "QPushButton:hover{background:%4;border-color:%5;}")
                       .arg(theme.surface().name(), theme.strongText().name(), theme.border().name(), rgba(primary, 0.12),
                            primary.name());
        button->setStyleSheet(look);
        // The lambda keeps its own copy of the key, as the shortcut belongs to the caller's list
        // and the click comes long after this loop.
        const QString key = shortcut.key;
        connect(button, &QPushButton::clicked, this, [this, key] { Q_EMIT openRequested(key); });
        row->addWidget(button);
    }
    row->addStretch(1);
    return content;
}

// Builds a clickable strip of icon, title, optional subtitle and chevron, which emits
// openRequested(key) when clicked. An absent border gives "border:none". The name serves as object
// name, as style sheet selector and as prefix for the label names, so it has to be a plain
// identifier without spaces.
QWidget* HomeDashboardBody::banner(const QString& name, const QString& glyph, const QString& title, const QString& subtitle,
                                   const QColor& background, const QColor& foreground, const QColor& accent,
                                   std::optional<QColor> border, const QString& key, QWidget* parent)
{
    auto* frame = new ClickableFrame(parent);
    frame->setObjectName(name);
    frame->setCursor(Qt::PointingHandCursor);
    frame->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:12px;border:%3;}")
                             .arg(name, background.name(), border ? QStringLiteral("1px solid ") + border->name(QColor::HexArgb)
                                                                  : QStringLiteral("none")));
    frame->onClick = [this, key] { Q_EMIT openRequested(key); };
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new PlainLabel(frame);
    // named() returns a copy, so switching it to the outlined style affects this banner alone.
    SduiIconRegistry::Icon glyphIcon = named(glyph);
    glyphIcon.style = SduiIconRegistry::Style::outlined;
    icon->setPixmap(MaterialIcon::pixmap(glyphIcon, accent, 24));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = new PlainLabel(title, frame);
    head->setObjectName(name + QStringLiteral("Title"));
    head->setStyleSheet(QStringLiteral("color:%1;font-weight:600;background:transparent;").arg(foreground.name()));
    texts->addWidget(head);
    // Without a subtitle no second label is made, so the title stays centred beside the icon and
    // no empty line adds to the height.
    if (!subtitle.isEmpty()) {
        auto* sub = new PlainLabel(subtitle, frame);
        sub->setObjectName(name + QStringLiteral("Subtitle"));
        sub->setStyleSheet(QStringLiteral("color:%1;font-size:12.5px;background:transparent;").arg(rgba(foreground, 0.85)));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    auto* chevron = new PlainLabel(frame);
    // The chevron is the text colour at 0.7 alpha, which keeps it weaker than the title on any of
    // the backgrounds passed in.
    chevron->setPixmap(MaterialIcon::pixmap(chevronGlyph, QColor::fromRgbF(foreground.redF(), foreground.greenF(), foreground.blueF(), 0.7), 20));
    row->addWidget(chevron);
    return frame;
}

// Creates the board for the layout and connects its callbacks to this body's signals. Posh and
// kelmo are tested by name; any other value ends in the redesigned board.
QWidget* HomeDashboardBody::dashboard(const AnalyticsModel& data, DashboardLayout layout,
                                     const CurrencyFormatter& formatter, const QString& displayName, bool demoMode,
                                     QWidget* parent)
{
    // The callbacks are handed to other widgets as plain functions, which Qt does not disconnect
    // when this body is destroyed. The QPointer turns null then, and a late call does nothing.
    QPointer<HomeDashboardBody> self(this);
    // Makes a callback for one key: open("sales") returns a function that emits
    // openRequested("sales"). Only the pointer to the key is kept, so pass string literals, which
    // live as long as the program.
    auto open = [self](const char* key) {
        return [self, key] {
            if (self)
                Q_EMIT self->openRequested(QString::fromLatin1(key));
        };
    };
    auto range = [self] {
        if (self)
            Q_EMIT self->rangeRequested();
    };
    QWidget* board = nullptr;
    if (layout == DashboardLayout::posh) {
        board = new PoshDashboardHome(data, formatter, open("inventory"), open("sales"), open("customers"), range,
                                      [self](const QString& tag) {
                                          if (self)
                                              Q_EMIT self->tagRequested(tag);
                                      },
                                      parent);
    } else if (layout == DashboardLayout::kelmo) {
        board = new KelmoDashboardHome(data, formatter, open("inventory"), range, true, parent);
    } else {
        RedesignedMetricDashboard::Callbacks callbacks;
        callbacks.onAddProduct = open("inventory");
        callbacks.onCreateOrder = open("pos");
        callbacks.onAddCustomer = open("customers");
        callbacks.onViewReports = open("reports");
        callbacks.onViewAllTransactions = open("sales");
        // This board takes a prepared summary instead of the raw analytics. The formatter is
        // captured by value, so the function does not depend on the caller's reference.
        const DashboardSummaryModel summary = DashboardSummaryModel::fromAnalytics(
            data, [formatter](double v) { return formatter.format(v); }, displayName);
        board = new RedesignedMetricDashboard(summary, callbacks, demoMode, parent);
    }
    // The same property is set on whichever board was made, so it can be found without knowing its
    // class.
    board->setProperty("homeDashboard", true);
    return board;
}
