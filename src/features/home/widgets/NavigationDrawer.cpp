/*
 * Shows a menu panel over its parent with a barrier behind it, and rebuilds the panel's contents
 * only when something they show has changed. setModel() just stores data and colours; open()
 * compares them with the record of the last build, reuses or remakes the header, tree and footer,
 * and hands over to present() for placing, showing and scrolling. The scroll position is kept
 * across closings. What the user picks leaves as signals, and apart from a press outside the panel
 * or Escape, nothing here closes the drawer by itself.
 */
#include "features/home/widgets/NavigationDrawer.h"

#include "core/config/AppTheme.h"
#include "core/config/ThemeProvider.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TenantLogoAvatar.h"
#include "features/home/widgets/NavEntryRow.h"
#include "features/home/widgets/RetiredWidgets.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char16_t moreGlyph = 0xe5d3;
constexpr char16_t arrowDownGlyph = 0xe5cf;

// Relative luminance, from 0 for black to 1 for white. Each channel is made linear before
// weighting, since stored colour values do not grow in step with perceived light.
qreal luminanceOf(const QColor& colour)
{
    auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The limit is on linear light, so a middle grey of 0x80, with a luminance of about 0.22, counts
// as dark.
bool isLight(const QColor& colour) { return luminanceOf(colour) > 0.5; }

// The fixed size, 2 px larger than the glyph, keeps layouts from stretching or squeezing the icon.
QLabel* icon(char16_t glyph, const QColor& colour, int px, QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(glyph, colour, px));
    label->setFixedSize(px + 2, px + 2);
    return label;
}

} // namespace

// Works out the drawer's whole palette from the user's settings, the tenant's theme and the app
// theme, in that order of preference. Text colours depend on the background chosen, and the header
// on the accent, so the steps cannot be reordered freely.
NavigationDrawer::Colors NavigationDrawer::colorsFor(bool dark, const BootstrapTheme& tenantTheme,
                                                     const std::optional<QString>& coverUrl)
{
    const AppTheme theme = currentTheme();
    ThemeProvider* user = ThemeProvider::current();
    // True for a light colour in light mode or a dark one in dark mode. White with dark set
    // compares true with true and is refused.
    auto suits = [dark](const QColor& c) { return isLight(c) != dark; };

    Colors colors;
    colors.dark = dark;
    std::optional<QColor> background;
    // A background marked as overridden is used even if it clashes with the mode. The user's
    // unmarked colour and then the tenant's are taken only if they suit it; failing these, the app
    // theme decides.
    if (user && user->drawerBgOverridden() && user->drawerBg())
        background = user->drawerBg();
    else if (user && user->drawerBg() && suits(*user->drawerBg()))
        background = user->drawerBg();
    else if (auto tenant = tenantTheme.drawerBgValue(); tenant && suits(*tenant))
        background = tenant;
    else
        background = theme.drawerBackground();
    colors.background = background.value_or(theme.surface());
    colors.gradient = tenantTheme.drawerGradient();
    QColor reference = colors.background;
    // Text has to be readable on what is really painted, so a gradient is judged by its start
    // colour. A radial one is judged by the flat background instead.
    if (colors.gradient && colors.gradient->shape != DrawerGradient::Shape::radial)
        reference = colors.gradient->start;
    const bool light = isLight(reference);
    const std::optional<QColor> textOverride = user ? user->drawerTextColor() : std::nullopt;
    // A text colour set by the user replaces both the normal and the muted tone, so the two are
    // then the same.
    colors.text = textOverride.value_or(light ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0));
    colors.muted = textOverride.value_or(light ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8));
    std::optional<QColor> accent = user ? user->activeLinkColor() : std::nullopt;
    if (!accent)
        accent = tenantTheme.primaryColorValue();
    colors.accent = accent.value_or(theme.colorScheme().primary);
    const bool cover = coverUrl && !coverUrl->isEmpty();
    // The header's labels are white, so a very light accent cannot serve as its background: a
    // white accent, luminance 1, is above 0.85 and gives the dark colour instead. With a cover
    // image the header is black.
    colors.header = cover ? QColor(Qt::black)
                          : (luminanceOf(colors.accent) > 0.85 ? QColor(0x0F, 0x17, 0x2A) : colors.accent);
    // Comes after the header colour is set, so the header keeps the accent as given and only the
    // accent used on the drawer is brightened. A factor of 160 raises a brightness value of 100 to
    // 160.
    if (!light && luminanceOf(colors.accent) < 0.12)
        colors.accent = colors.accent.lighter(160); // a dark accent on a dark drawer would vanish
    return colors;
}

// Makes the parts that last as long as the drawer: panel, header, scroll area and footer. They
// stay empty, and the drawer hidden, until open() fills them.
NavigationDrawer::NavigationDrawer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationDrawer"));
    // Keeps Qt from clearing the area first, so that paintEvent() lays the barrier over the
    // parent's picture.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("navigationDrawerPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QWidget(panel_);
    header_->setObjectName(QStringLiteral("drawerHeader"));
    header_->setCursor(Qt::PointingHandCursor);
    header_->setAttribute(Qt::WA_StyledBackground);
    // The header is a plain widget without a click signal; eventFilter() turns a release on it
    // into one.
    header_->installEventFilter(this);
    headerLayout_ = new QVBoxLayout(header_);
    headerLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header_);

    scroll_ = new QScrollArea(panel_);
    scroll_->setObjectName(QStringLiteral("pos_main_navigation_drawer_scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("drawerContent"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    tree_ = new NavigationTree(NavigationTree::Style{}, content);
    contentColumn->addWidget(tree_);
    contentColumn->addStretch(1);
    scroll_->setWidget(content);
    // Followed only while the drawer is visible. Rebuilding or laying out the hidden contents can
    // move the bar too, and would otherwise overwrite the position the user left.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (isVisible())
            scrollOffset_ = value;
    });
    column->addWidget(scroll_, 1);

    footer_ = new QWidget(panel_);
    footer_->setObjectName(QStringLiteral("drawerFooter"));
    footerLayout_ = new QVBoxLayout(footer_);
    footerLayout_->setContentsMargins(10, 8, 10, 10);
    footerLayout_->setSpacing(8);
    column->addWidget(footer_);
}

// Changes no widget. Rows, header and footer take up the new data at the next open().
void NavigationDrawer::setModel(const Model& model)
{
    model_ = model;
    colors_ = model.colors;
}

// Tells whether the existing widgets would come out the same if built now; before the first build
// the answer is no. Anything new that the drawer displays must be compared here as well, or open()
// would go on showing its old value.
bool NavigationDrawer::sameAsMade(const Made& next) const
{
    if (!made_)
        return false;
    const Model& a = made_->model;
    const Model& b = next.model;
    return made_->texts == next.texts && made_->direction == next.direction && made_->themeColours == next.themeColours
           && a.header == b.header && a.colors == b.colors
           && a.showChangePassword == b.showChangePassword && a.supportPhone == b.supportPhone
           && a.appVersion == b.appVersion && NavigationTree::sameModels(a.tree, b.tree);
}

// Opens the drawer with the last model set, reusing the widgets when sameAsMade() allows it. The
// side is not part of that comparison, because present() places the panel afresh on both paths.
void NavigationDrawer::open(bool fromRight)
{
    fromRight_ = fromRight;
    const AppLocalizations texts = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    // Copies everything the look depends on, including layout direction and theme colours, so that
    // a later change to any of them forces a rebuild.
    Made next{model_, {}, layoutDirection(), {theme.bodyText(), theme.secondaryText()}};
    // The translated texts are compared too, which makes a change of language rebuild the drawer.
    for (const char* key : {"navHome", "changePassword", "Help & Support", "More"})
        next.texts.append(texts.text(QString::fromLatin1(key)));
    if (sameAsMade(next)) {
        // Nothing it shows changed: the rows made for the last opening serve again, their branches open or
        // closed as a drawer made now would have them.
        tree_->restoreInitialExpansion();
        present();
        return;
    }
    made_ = std::move(next);
    buildHeader();

    // Rebuild the tree with the drawer's colours.
    auto* content = scroll_->widget();
    // The cast relies on the constructor having given this widget a QVBoxLayout.
    auto* contentColumn = static_cast<QVBoxLayout*>(content->layout());
    retireLayoutWidgets(contentColumn);
    NavigationTree::Style style;
    style.text = colors_.text;
    style.muted = colors_.muted;
    style.accent = colors_.accent;
    // Decided by the gradient's start colour, or the flat background without one; colors_.dark is
    // not consulted.
    style.dark = !isLight(colors_.gradient ? colors_.gradient->start : colors_.background);
    tree_ = new NavigationTree(style, content);
    tree_->setModel(model_.tree);
    // The signals belong to the tree object, so each new tree has to be connected again.
    connect(tree_, &NavigationTree::homeActivated, this, &NavigationDrawer::homeActivated);
    connect(tree_, &NavigationTree::tileActivated, this, &NavigationDrawer::tileActivated);
    connect(tree_, &NavigationTree::retryRequested, this, &NavigationDrawer::retryRequested);
    contentColumn->addWidget(tree_);
    // The earlier row went out with the old contents, so the pointer must not keep naming it when
    // no new row is made.
    changePassword_ = nullptr;
    if (model_.showChangePassword) {
        auto* divider = new QWidget(content);
        divider->setFixedHeight(1);
        // The divider is the text colour at 22 percent opacity. The HexArgb form is needed because
        // a plain colour name leaves out the alpha.
        QColor line = colors_.text;
        line.setAlphaF(0.22);
        divider->setStyleSheet(QStringLiteral("background:%1;").arg(line.name(QColor::HexArgb)));
        contentColumn->addWidget(divider);
        NavEntryRow::Look look{colors_.text, colors_.accent, false, style.dark, false, 14, 22, 12, false};
        auto* row = new NavEntryRow(icon(glyph::lock, colors_.muted, 22, content),
                                    AppLocalizations::current().text(QStringLiteral("changePassword")), nullptr, look, content);
        row->setObjectName(QStringLiteral("drawer-item-change-password"));
        connect(row, &NavEntryRow::activated, this, &NavigationDrawer::changePasswordRequested);
        contentColumn->addWidget(row);
        changePassword_ = row;
    }
    contentColumn->addStretch(1);
    buildFooter();

    // paintEvent() draws a gradient on the drawer itself, beneath the panel. The panel must then
    // be transparent or it would cover the gradient; without one it carries the flat colour.
    QString sheet = QStringLiteral("#navigationDrawerPanel{background:%1;} #drawerContent{background:transparent;}"
                                   " QScrollArea#pos_main_navigation_drawer_scroll{background:transparent;}")
                        .arg(colors_.gradient ? QStringLiteral("transparent") : colors_.background.name());
    panel_->setStyleSheet(sheet);
    // Keeps the viewport from painting its own background over the panel's.
    scroll_->viewport()->setAutoFillBackground(false);
    present();
}

// The common end of both paths through open().
void NavigationDrawer::present()
{
    // The drawer covers its whole parent, and this must come before placePanel(), which measures
    // the drawer's own width and height.
    if (QWidget* host = parentWidget())
        setGeometry(host->rect());
    placePanel();
    show();
    raise();
    // Gives the drawer the keyboard, so that Escape reaches keyPressEvent().
    setFocus();
    // Where it was left, then the selected row brought into view.
    scroll_->verticalScrollBar()->setValue(scrollOffset_);
    // Put off to the next turn of the event loop, when new rows have had a chance to be laid out;
    // row positions and the bar's range may not be right before that. The guard covers a drawer
    // destroyed in between.
    QTimer::singleShot(0, this, [self = QPointer<NavigationDrawer>(this)] {
        if (self)
            self->scrollToActive();
    });
}

// The position is stored before hiding, for the next present(). Closing a hidden drawer does
// nothing and so leaves the stored value alone.
void NavigationDrawer::close()
{
    if (!isVisible())
        return;
    scrollOffset_ = scroll_->verticalScrollBar()->value();
    hide();
}

// Centres the active row in the viewport as far as the range allows; without such a row the
// position stays as it was.
void NavigationDrawer::scrollToActive()
{
    QWidget* row = tree_ ? tree_->activeRow() : nullptr;
    if (!row || !isVisible())
        return;
    const QPoint at = row->mapTo(scroll_->widget(), QPoint(0, row->height() / 2));
    QScrollBar* bar = scroll_->verticalScrollBar();
    // A 40 px row at 600 has its middle at 620, so a 400 px viewport scrolls to 420. A row with
    // its middle at 70 would give -130 and is held at the minimum.
    bar->setValue(std::clamp(at.y() - scroll_->viewport()->height() / 2, bar->minimum(), bar->maximum()));
}

// The panel takes its normal width but at most 85 percent of the drawer, which leaves a strip of
// barrier to press for closing: a drawer 300 px wide allows at most 255. On the right, the left
// edge is the drawer's width less the panel's.
void NavigationDrawer::placePanel()
{
    const int width = std::min(panelWidth, int(this->width() * 0.85));
    panel_->setGeometry(fromRight_ ? this->width() - width : 0, 0, width, height());
}

// Replaces the header's contents from the stored model. The texts are white whatever the theme,
// which is why colorsFor() avoids very light header colours.
void NavigationDrawer::buildHeader()
{
    clearLayout(headerLayout_);
    header_->setStyleSheet(QStringLiteral("#drawerHeader{background:%1;}").arg(colors_.header.name()));
    auto* row = new QWidget(header_);
    row->setMinimumHeight(64);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 12, 12, 12);
    line->setSpacing(12);
    auto* logo = new TenantLogoAvatar(model_.header.logoUrl, std::nullopt, model_.header.name, 38, 8, row);
    logo->setObjectName(QStringLiteral("drawerLogo"));
    line->addWidget(logo);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto* name = new PlainLabel(model_.header.name, row);
    name->setObjectName(QStringLiteral("drawerStoreName"));
    name->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:15px;"));
    // The name's own width is ignored by the layout, so a long one cannot widen the header or push
    // out the badge.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameRow->addWidget(name, 1);
    // An empty badge gets no label, as even an empty one would show its border and padding.
    if (!model_.header.badge.isEmpty()) {
        auto* badge = new PlainLabel(model_.header.badge, row);
        badge->setObjectName(QStringLiteral("drawerTenantBadge"));
        badge->setStyleSheet(QStringLiteral("color:white;background:rgba(255,255,255,0.18);border:1px solid rgba(255,255,255,0.35);"
                                            "border-radius:8px;padding:1px 6px;font-size:10px;font-weight:bold;"));
        nameRow->addWidget(badge);
    }
    texts->addLayout(nameRow);
    auto* hint = new PlainLabel(AppLocalizations::current().switchStore(), row);
    hint->setStyleSheet(QStringLiteral("color:rgba(255,255,255,0.8);font-size:12px;"));
    texts->addWidget(hint);
    line->addLayout(texts, 1);
    line->addWidget(icon(arrowDownGlyph, Qt::white, 20, row));
    headerLayout_->addWidget(row);
}

// Replaces the footer's contents from the stored model: help row, phone number, More button and,
// if there is one, the version.
void NavigationDrawer::buildFooter()
{
    clearLayout(footerLayout_);
    // The top border is the text colour at 18 percent opacity, written with its alpha as for the
    // divider in open().
    QColor line = colors_.text;
    line.setAlphaF(0.18);
    footer_->setStyleSheet(QStringLiteral("#drawerFooter{border-top:1px solid %1;}").arg(line.name(QColor::HexArgb)));

    NavEntryRow::Look look{colors_.text, colors_.accent, false, colors_.dark, true, 14, 8, 8, true};
    auto* help = NavEntryRow::helpSupport(AppLocalizations::current().text(QStringLiteral("Help & Support")), model_.supportPhone, look, footer_);
    help->setObjectName(QStringLiteral("drawerHelpSupport"));
    // Copied into the handler, so a later setModel() does not change the number sent by a row that
    // still shows the old one.
    const QString phone = model_.supportPhone;
    connect(help, &NavEntryRow::activated, this, [this, phone] { Q_EMIT helpRequested(phone); });
    footerLayout_->addWidget(help);
    auto* number = new PlainLabel(model_.supportPhone, footer_);
    number->setObjectName(QStringLiteral("drawerSupportPhone"));
    number->setContentsMargins(50, 0, 0, 0);
    number->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(colors_.muted.name()));
    footerLayout_->addWidget(number);

    auto* more = new QPushButton(MaterialIcon::icon(moreGlyph, Qt::white, 18),
                                 AppLocalizations::current().text(QStringLiteral("More")), footer_);
    more->setObjectName(QStringLiteral("drawerMoreButton"));
    more->setFixedHeight(48);
    more->setCursor(Qt::PointingHandCursor);
    more->setStyleSheet(QStringLiteral("QPushButton{background:#0F172A;color:white;border:1px solid #14B8A6;border-radius:12px;"
                                       "font-weight:bold;text-align:left;padding-left:14px;}"
                                       "QPushButton:hover{background:#1E293B;}"));
    connect(more, &QPushButton::clicked, this, &NavigationDrawer::moreRequested);
    footerLayout_->addWidget(more);

    // A version made only of spaces counts as none and gets no label.
    if (!model_.appVersion.trimmed().isEmpty()) {
        auto* version = new PlainLabel(model_.appVersion, footer_);
        version->setObjectName(QStringLiteral("drawerAppVersion"));
        version->setAlignment(Qt::AlignCenter);
        version->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:11px;"));
        footerLayout_->addWidget(version);
    }
}

// Returns true so that the release goes no further. A release that the labels inside the header
// leave unaccepted travels up to it, so pressing them works as well.
bool NavigationDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT storeSwitcherRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The barrier covers the whole drawer, then the gradient goes over the panel's area only. Child
// widgets paint after their parent, so the panel's contents end up on top.
void NavigationDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::barrierColor());
    if (colors_.gradient)
        painter.fillRect(panel_->geometry(), colors_.gradient->brushFor(QRectF(panel_->geometry())));
}

// Presses inside the panel that none of its widgets accept arrive here too, so the position is
// tested before closing.
void NavigationDrawer::mousePressEvent(QMouseEvent* event)
{
    if (!panel_->geometry().contains(event->position().toPoint()))
        close();
}

// Escape is used up here; other keys go on to the base class.
void NavigationDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
