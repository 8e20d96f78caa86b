/*
 * Builds the home page shell (app bar, docks, rails, drawer, floating bar) around a scrolling
 * dashboard body, and loads what they show. Change signals from the session, bootstrap cache,
 * dock, language and theme lead to rebuild(), which works out the surfaces for the current width
 * and then remakes the app bar and the navigation. Both compare a snapshot of their inputs with
 * the one last shown, so repeated signals cost little. Entries are opened through a shared
 * selection, selectedIndex_ and selectedKey_, where index 0 is Home and tile i has index i + 1.
 * Network work runs in detached coroutines that hold the screen through QPointer, and a generation
 * number drops figures from a superseded load.
 */
#include "features/home/screens/DashboardScreen.h"

#include "BuildSettings.h"
#include "core/api/ApiClient.h"
#include "core/config/AppTheme.h"
#include "core/config/BootstrapCache.h"
#include "core/config/LocaleProvider.h"
#include "core/config/NavDockProvider.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/services/DynamicStringService.h"
#include "core/services/UrlLauncher.h"
#include "core/services/sync/widgets/SyncStatusBadge.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ComingSoonScreen.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/HelpSupportSheet.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TenantLogoAvatar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/widgets/showPosDateRangePicker.h"
#include "features/auth/AuthProvider.h"
#include "features/dashboard/AnalyticsRepository.h"
#include "features/home/HomeChrome.h"
#include "features/home/HomeShellRules.h"
#include "features/home/widgets/FloatingBottomBar.h"
#include "features/home/widgets/HomeDashboardBody.h"
#include "features/home/widgets/NavEntryRow.h"
#include "features/home/widgets/NavigationDock.h"
#include "features/home/widgets/NavigationDrawer.h"
#include "features/home/widgets/NavigationTree.h"
#include "features/home/widgets/ProfileMenuPopup.h"
#include "features/home/widgets/RetiredWidgets.h"
#include "features/landing/widgets/LegalInfoModal.h"
#include "features/sales/screens/SalesScreen.h"
#include "features/settings/SettingsRepository.h"
#include "features/stores/screens/StoreSwitcherSheet.h"
#include "l10n/AppLocalizations.h"

#include <algorithm>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr char16_t menuGlyph = 0xe5d2;
constexpr char16_t refreshGlyph = 0xe5d5;
constexpr char16_t bellGlyph = 0xe7f4;
constexpr char16_t arrowDownGlyph = 0xe5cf;
constexpr char16_t checkGlyph = 0xe5ca;

// Shared by the bar itself, the header inside it and the vertical position of the date range menu,
// so the menu opens right under the bar.
constexpr int appBarHeight = 56;
constexpr int maxBodyWidth = 1200;

AppProviders* providers() { return AppProviders::current(); }
AuthProvider* auth() { return providers() ? providers()->auth() : nullptr; }
// Without a provider set this falls back to the shared instance, so callers get a reference and
// need no null check, unlike auth(), which can be null.
BootstrapCache& bootstrap() { return providers() ? providers()->bootstrap() : BootstrapCache::instance(); }
std::optional<CompanyModel> company() { return auth() ? auth()->company() : std::nullopt; }
std::optional<UserModel> user() { return auth() ? auth()->user() : std::nullopt; }

HomeMenu::Resolver registryResolver()
{
    return [](const QString& component, const std::optional<QString>& endpoint, const QString& title) {
        return SduiComponentRegistry::instance().resolve(component, endpoint, title);
    };
}

SduiIconRegistry::Icon homeIcon() { return HomeShellRules::glyph(QStringLiteral("home"), SduiIconRegistry::Style::outlined); }

bool darkTheme() { return currentTheme().brightness() == Brightness::dark; }

// The fixed 40 px button and 22 px icon are the base sizes buildBell starts from when it makes
// room for its badge.
QToolButton* iconButton(char16_t glyph, const QString& tip, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(MaterialIcon::themed(glyph, ThemeInk::strongText, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A widget that runs a callback when clicked.
class Tappable : public QWidget {
public:
    explicit Tappable(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // A plain QWidget subclass does not paint a style sheet background or border by itself;
        // this attribute makes it do so, which the header's right border relies on.
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    // The tap counts on release and inside the widget, so a press that is dragged off before
    // letting go does nothing. An empty callback is allowed.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// The arguments are guarded pointers taken by value: the coroutine keeps its own copies, and a
// provider that is already gone ends it before anything is dereferenced. The repository lives in
// the coroutine frame, so it lasts as long as the refresh that uses it.
QCoro::Task<void> refreshTheme(QPointer<ThemeProvider> theme, QPointer<ApiClient> api)
{
    if (!theme || !api)
        co_return;
    SettingsRepository repository(*api);
    co_await theme->refreshFromServer(repository);
}

QCoro::Task<void> showSwitcher(QPointer<QWidget> context)
{
    if (context)
        co_await StoreSwitcherSheet::show(context);
}

QCoro::Task<void> showHelp(QPointer<QWidget> context, QString email, QString phone)
{
    if (!context)
        co_return;
    // An empty number is passed on as no number at all, so the sheet can tell "none" from a value.
    const std::optional<QString> number = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    AdaptiveSheetBuilder builder = [email, number](QWidget* frame) { return new HelpSupportSheet(email, number, frame); };
    const std::optional<QColor> transparent = QColor(Qt::transparent);
    co_await showAdaptiveSheet(context, builder, transparent);
}

QCoro::Task<void> runBell(QPointer<QWidget> context, json::Object action, std::function<void()> reload)
{
    if (!context)
        co_return;
    // The map is shared between formValues and the setValue callback, so a value written by one
    // step of the action is there for the steps that read the form.
    auto values = std::make_shared<json::Object>();
    SduiActionDispatcher::Fields fields;
    // The client is looked up when the action asks for it and not captured here, so the callback
    // holds no pointer that could go stale during the wait.
    fields.apiClientGetter = [] { return providers() ? providers()->api() : nullptr; };
    fields.formKey = std::make_shared<SduiFormKey>();
    fields.formValues = values;
    fields.setValue = [values](const QString& name, const json::Value& value) { (*values)[name.toStdString()] = value; };
    fields.reload = reload;
    // A toast can arrive after the page has closed; the guarded pointer turns it into nothing.
    fields.showToast = [context](const QString& message, bool isError) {
        if (context)
            showSnackBar(context, message, isError ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x38, 0x8E, 0x3C));
    };
    // The dispatcher is a local of the coroutine and so stays alive across the wait below. Moving
    // it out to the caller would end it while the action is still running.
    SduiActionDispatcher dispatcher(fields);
    co_await dispatcher.dispatch(context, std::move(action));
}

QCoro::Task<void> pickCustomRange(QPointer<DashboardScreen> screen, std::optional<DateRange> current)
{
    if (!screen)
        co_return;
    const QDate today = QDate::currentDate();
    // The picker opens on the range in use, or on the last week if there is none: on 10 March it
    // proposes 3 March to 10 March. The choice is bounded by 1 January five years back and by
    // today, so a future day is out of range.
    const std::optional<DateRange> initial = current ? current : std::optional<DateRange>(DateRange(today.addDays(-7), today));
    const std::optional<QDate> first = QDate(today.year() - 5, 1, 1);
    const std::optional<QDate> last = today;
    const std::optional<DateRange> picked = co_await showPosDateRangePicker(screen, initial, first, last);
    // The screen may have been closed while the picker was open, and a dismissed picker gives no
    // range. In both cases the range in use stays as it was.
    if (screen && picked)
        screen->setAnalyticsRange(AnalyticsRange::custom, picked);
}

} // namespace

// The order matters here: chrome_, the host layouts, the body and the drawer must exist before the
// first rebuild(), which reads or fills them. Signals are connected before that too, so a provider
// that changes later finds a complete screen.
DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    chrome_ = new HomeChrome(this);
    if (providers() && providers()->api())
        analytics_ = std::make_unique<AnalyticsRepository>(*providers()->api());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Makes an empty box for one place in the page and stores its layout in the member passed by
    // reference. Later rebuilds swap the contents of these boxes and leave the outer layout alone,
    // so the order of the places is fixed once, here.
    auto host = [this](QVBoxLayout*& layout) {
        auto* box = new QWidget(this);
        layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        return box;
    };
    root->addWidget(host(appBarHost_));
    root->addWidget(host(topHost_));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    leftSlot_ = host(leftHost_);
    leftSlot_->setObjectName(QStringLiteral("leftRailSlot"));
    rightSlot_ = host(rightHost_);
    rightSlot_->setObjectName(QStringLiteral("rightRailSlot"));
    bodyScroll_ = new QScrollArea(this);
    bodyScroll_->setObjectName(QStringLiteral("homeBodyScroll"));
    bodyScroll_->setFrameShape(QFrame::NoFrame);
    bodyScroll_->setWidgetResizable(true);
    bodyScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bodyInset_ = new QWidget(bodyScroll_);
    bodyInset_->setObjectName(QStringLiteral("homeBodyInset"));
    auto* centre = new QHBoxLayout(bodyInset_);
    centre->setContentsMargins(16, 16, 16, 16);
    body_ = new HomeDashboardBody(bodyInset_);
    // The cap keeps the cards from stretching across a very wide window; the surrounding inset
    // still fills the scroll area.
    body_->setMaximumWidth(maxBodyWidth);
    centre->addWidget(body_, 1);
    bodyScroll_->setWidget(bodyInset_);
    middle->addWidget(leftSlot_);
    middle->addWidget(bodyScroll_, 1);
    middle->addWidget(rightSlot_);
    root->addLayout(middle, 1);
    root->addWidget(host(bottomHost_));

    // The drawer is a child of the screen but in no layout, because it lies over the page. Its
    // geometry is therefore set by hand, on each resize and before it opens.
    drawer_ = new NavigationDrawer(this);
    connect(drawer_, &NavigationDrawer::homeActivated, this, [this] {
        drawer_->close();
        onDockItemSelected(0);
    });
    connect(drawer_, &NavigationDrawer::tileActivated, this, &DashboardScreen::openTileByKey);
    connect(drawer_, &NavigationDrawer::retryRequested, this, &DashboardScreen::retryNavigation);
    connect(drawer_, &NavigationDrawer::storeSwitcherRequested, this, &DashboardScreen::openStoreSwitcher);
    // The drawer is closed first, so it is not left open above the home page when the pushed page
    // is closed again.
    connect(drawer_, &NavigationDrawer::changePasswordRequested, this, [this] {
        drawer_->close();
        push(SduiComponentRegistry::instance().resolve(QStringLiteral("change_password"))(this));
    });
    connect(drawer_, &NavigationDrawer::helpRequested, this, &DashboardScreen::launchHelpSupport);
    connect(drawer_, &NavigationDrawer::moreRequested, this, [this] {
        drawer_->close();
        startDetached(LegalInfoModal::show(this), "DashboardScreen.legalInfo");
    });

    connect(body_, &HomeDashboardBody::openRequested, this,
            [this](const QString& key) { push(SduiComponentRegistry::instance().resolve(key)(this)); });
    connect(body_, &HomeDashboardBody::rangeRequested, this, &DashboardScreen::pickDateRange);
    connect(body_, &HomeDashboardBody::tagRequested, this,
            [this](const QString& tag) { push(new SalesScreen(tag, std::nullopt)); });
    connect(body_, &HomeDashboardBody::refreshRequested, this, [this] {
        loadAnalytics();
        loadChrome();
    });
    connect(chrome_, &HomeChrome::changed, this, &DashboardScreen::rebuildAppBar);

    if (AppProviders* p = providers()) {
        if (p->auth())
            connect(p->auth(), &AuthProvider::changed, this, &DashboardScreen::rebuild);
        connect(&p->bootstrap(), &BootstrapCache::changed, this, &DashboardScreen::rebuild);
        // rebuild() handles a moved dock and the surfaces of the new layout, but does not touch
        // the body. followLayout() then redraws the figures if the dashboard layout is a different
        // one.
        if (p->navDock())
            connect(p->navDock(), &NavDockProvider::changed, this, [this] {
                rebuild();
                followLayout();
            });
        if (p->locale())
            connect(p->locale(), &LocaleProvider::changed, this, &DashboardScreen::restyle);
        if (p->theme())
            connect(p->theme(), &ThemeProvider::changed, this, &DashboardScreen::restyle);
    }

    // Made at the size it is shown at, so the surfaces built first are the ones shown: at the default size
    // of a new widget they would be built for a narrow window, then again for the real one.
    if (parent)
        resize(parent->size());
    // Qt holds back the resize event of a widget that is not shown yet, so the width is noted here
    // by hand. When the event arrives with the same width, resizeEvent finds nothing changed and
    // builds nothing again.
    lastWidth_ = width();
    surfaces_ = surfacesFor(width());
    rebuild();
    // Figures asked for before a store is chosen would have to be asked for again afterwards. When
    // stores can be loaded and none is current, the body shows its loading state and loadStores()
    // starts the first load; otherwise the figures are loaded at once.
    if (AppProviders* p = providers(); p && p->api() && p->preferences() && !p->stores().currentStore()) {
        analyticsAwaitStore_ = true;
        body_->showLoading();
    } else {
        loadAnalytics();
    }
    loadChrome();
    if (providers() && providers()->theme() && providers()->api())
        startDetached(refreshTheme(providers()->theme(), providers()->api()), "DashboardScreen.refreshTheme");

    // After the first frame: the stores, and the language list.
    QTimer::singleShot(0, this, [this] {
        AppProviders* p = providers();
        if (!p || !p->api() || !p->preferences())
            return;
        stores_ = &p->stores();
        // The current store is noted before the signal is connected. Otherwise the first change
        // signal would look like a switch from no store to this one and load the figures a second
        // time.
        if (stores_->currentStore())
            lastStoreId_ = stores_->currentStore()->id;
        connect(stores_, &StoreProvider::changed, this, &DashboardScreen::storeChanged);
        startDetached(loadStores(), "DashboardScreen.loadStores");
        if (p->locale())
            startDetached(p->locale()->refreshFromServer(), "DashboardScreen.refreshLanguages");
    });
}

DashboardScreen::~DashboardScreen() = default;

int DashboardScreen::unreadCount() const { return chrome_->unreadCount(); }

// The menu is compiled from the bootstrap cache on each call and filtered for the company and user
// of the moment. Nothing is kept here, so code that needs the menu several times, such as
// rebuildNavigation, should compile it once and pass it on.
std::vector<NavSection> DashboardScreen::sections() const
{
    return HomeMenu::sectionsFor(HomeMenu::fromCache(bootstrap(), registryResolver()), company(), user());
}

// The order of this list defines the dock numbers: the tile at position i is dock entry i + 1,
// because Home takes 0. openTileByKey, onDockItemSelected and rebuildNavigation depend on that
// same offset.
std::vector<FeatureTile> DashboardScreen::features() const { return HomeMenu::features(sections()); }

// Decides from the dock position, the dashboard layout and the width which surfaces the page has.
// Without a dock provider it assumes a left dock and the redesigned layout. On a wide window that
// gives a left rail, a drawer and the floating bar; on a narrow one the rail is dropped and the
// drawer and floating bar stay.
DashboardScreen::Surfaces DashboardScreen::surfacesFor(int width) const
{
    const NavDockPosition position = providers() && providers()->navDock() ? providers()->navDock()->position() : NavDockPosition::left;
    const DashboardLayout layout =
        providers() && providers()->navDock() ? providers()->navDock()->dashboardLayout() : DashboardLayout::redesigned;
    const bool wide = width >= HomeShellRules::wideWidth;
    Surfaces s;
    switch (position) {
    // The conditional picks a field, not a value, and the assignment sets it: a side dock is a
    // rail when there is room and a drawer when there is not.
    case NavDockPosition::left: (wide ? s.leftRail : s.drawer) = true; break;
    case NavDockPosition::right: (wide ? s.rightRail : s.endDrawer) = true; break;
    case NavDockPosition::top: s.topDock = true; break;
    case NavDockPosition::bottom: s.bottomDock = true; break;
    }
    // The redesigned layout puts the floating bar where a bottom dock would be, so that dock is
    // switched off. It also adds a drawer, unless a narrow right dock has already set endDrawer,
    // so the two drawers are not on together.
    if (layout == DashboardLayout::redesigned) {
        if (!s.endDrawer)
            s.drawer = true;
        s.bottomDock = false;
        s.floatingBar = true;
    }
    // treeRail depends on the width alone and can be true with no rail on the page; it has a
    // meaning only together with leftRail or rightRail. The header over the rail needs a left rail
    // that is wide enough for the tree.
    s.treeRail = width >= HomeShellRules::treeRailWidth;
    s.topBarHeader = s.leftRail && s.treeRail;
    return s;
}

// Dragging a window edge sends many of these events, so the surfaces are rebuilt only when the set
// of them or the rail width differs from before. The old width must be compared before lastWidth_
// is overwritten. A field added to Surfaces has to be added to both lists below, or a change in it
// will not trigger a rebuild.
void DashboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    drawer_->setGeometry(rect());
    const int width = event->size().width();
    const Surfaces next = surfacesFor(width);
    const bool railWidthChanged = (next.leftRail || next.rightRail)
                                  && HomeShellRules::dockRailWidth(width) != HomeShellRules::dockRailWidth(lastWidth_);
    lastWidth_ = width;
    if (std::tie(next.drawer, next.endDrawer, next.leftRail, next.rightRail, next.treeRail, next.topDock, next.bottomDock,
                 next.floatingBar, next.topBarHeader)
            != std::tie(surfaces_.drawer, surfaces_.endDrawer, surfaces_.leftRail, surfaces_.rightRail, surfaces_.treeRail,
                        surfaces_.topDock, surfaces_.bottomDock, surfaces_.floatingBar, surfaces_.topBarHeader)
        || railWidthChanged)
        rebuild();
}

// The navigator is found through the widget's surroundings, so the search waits until the page is
// first shown. started_ makes this a one-time step: without it, each return to the page would
// connect the signal again.
void DashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        // Back on the home page from a page a menu entry opened: the menu shows Home, the page now shown.
        if (AppNavigator* navigator = AppNavigator::of(this)) {
            connect(navigator, &AppNavigator::pagePopped, this, [this, navigator] {
                QWidget* top = navigator->top();
                // Closing one page may reveal another and not the home page. Home is selected only
                // if the page now on top is this screen or contains it, the navigator is visible,
                // and some other entry is still marked.
                if (selectedIndex_ != 0 && navigator->isVisible() && top && (top == this || top->isAncestorOf(this)))
                    onDockItemSelected(0);
            });
        }
        rebuild();
    }
}

// surfaces_ must be set first, since the app bar and the navigation both read it. Calling this too
// often is harmless for the widgets: the two steps below return early when their inputs are the
// same.
void DashboardScreen::rebuild()
{
    surfaces_ = surfacesFor(width());
    rebuildAppBar();
    rebuildNavigation();
}

// The trade name goes before the registered name, and a company with neither, or no company at
// all, gets the fallback. The result is therefore not an empty string because of a missing
// company.
QString DashboardScreen::companyName() const
{
    const std::optional<CompanyModel> c = company();
    if (c && !c->tradeName.isEmpty())
        return c->tradeName;
    if (c && !c->name.isEmpty())
        return c->name;
    return QString::fromLatin1(HomeShellRules::fallbackName);
}

QString DashboardScreen::supportPhone() const
{
    const PlatformBrandingProvider* branding = providers() ? providers()->branding() : nullptr;
    return HomeShellRules::supportPhone(bootstrap(), branding ? branding->supportPhone() : QString());
}

// ---- app bar ----

DashboardScreen::AppBarInputs DashboardScreen::appBarInputs() const
{
    // A snapshot of what the bar draws: texts, user, logo, surfaces, direction and colours.
    // rebuildAppBar skips its work when two snapshots are equal, so anything new the bar shows
    // must be added here, or the bar will keep the old value on screen.
    const std::optional<CompanyModel> c = company();
    const std::optional<StoreBranch> store = stores_ ? stores_->currentStore() : std::nullopt;
    const BootstrapCache& cache = bootstrap();
    AppBarInputs inputs;
    inputs.drawer = surfaces_.drawer;
    inputs.endDrawer = surfaces_.endDrawer;
    inputs.topBarHeader = surfaces_.topBarHeader;
    if (surfaces_.topBarHeader) {
        // The width counts only while the header is shown, because that header is sized to the
        // rail. Without it, resizing the window leaves the snapshot equal.
        inputs.headerWidth = int(HomeShellRules::dockRailWidth(width()));
        inputs.names = {HomeShellRules::headerTitle(store, c, cache), HomeShellRules::tenantBadge(c, cache)};
    } else {
        inputs.names = {HomeShellRules::storeLabel(store, c), c ? (c->tradeName.isEmpty() ? c->name : c->tradeName) : QString()};
    }
    inputs.user = user();
    inputs.logo = c && c->logoUrl ? c->logoUrl : cache.logoUrl();
    const AppLocalizations texts = AppLocalizations::current();
    inputs.texts = {texts.text(QStringLiteral("menu")), texts.text(QStringLiteral("refresh"))};
    // The badge text is compared and not the raw count, so two counts that are written the same
    // way do not cause a rebuild.
    inputs.unread = HomeChrome::badgeText(chrome_->unreadCount());
    inputs.direction = layoutDirection();
    const AppTheme theme = currentTheme();
    inputs.colours = {theme.surface(), theme.border(), theme.strongText(), theme.secondaryText(),
                      theme.colorScheme().onPrimaryContainer, theme.colorScheme().primaryContainer, theme.colorScheme().primary};
    return inputs;
}

void DashboardScreen::rebuildAppBar()
{
    AppBarInputs inputs = appBarInputs();
    // An empty appBarShown_ means nothing has been built yet, so the first call always goes
    // through. The snapshot is stored before the widgets are made and describes the bar built
    // below.
    if (appBarShown_ && *appBarShown_ == inputs)
        return;
    appBarShown_ = std::move(inputs);
    clearLayout(appBarHost_);
    const AppTheme theme = currentTheme();
    auto* bar = new QWidget(appBarHost_->parentWidget());
    bar->setObjectName(QStringLiteral("homeAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(appBarHeight);
    bar->setStyleSheet(QStringLiteral("#homeAppBar{background:%1;border-bottom:1px solid %2;}")
                           .arg(theme.surface().name(), theme.border().name()));
    auto* row = new QHBoxLayout(bar);
    // With the header the left margin is 0, so that the header, which has the width of the rail,
    // lines up with the rail's edge underneath.
    row->setContentsMargins(surfaces_.topBarHeader ? 0 : 8, 0, 8, 0);
    row->setSpacing(4);

    // The header takes the place of both the menu button and the store title. A drawer that exists
    // in this state has no button in the bar, but the "drawer" route of handleDynamicNavigation
    // still opens it.
    if (surfaces_.topBarHeader) {
        row->addWidget(buildTopBarHeader(int(HomeShellRules::dockRailWidth(width())), bar));
        row->addSpacing(8);
    } else {
        if (surfaces_.drawer) {
            QToolButton* menu = iconButton(menuGlyph, AppLocalizations::current().text(QStringLiteral("menu")),
                                           QStringLiteral("openDrawerButton"), bar);
            connect(menu, &QToolButton::clicked, this, [this] { openDrawerFrom(false); });
            row->addWidget(menu);
        }
        row->addWidget(buildStoreSwitcherTitle(bar));
    }
    row->addStretch(1);

    row->addWidget(new SyncStatusBadge(bar));
    QToolButton* refreshButton = iconButton(refreshGlyph, AppLocalizations::current().text(QStringLiteral("refresh")),
                                            QStringLiteral("homeRefreshButton"), bar);
    connect(refreshButton, &QToolButton::clicked, this, &DashboardScreen::refresh);
    row->addWidget(refreshButton);
    row->addWidget(buildBell(bar));
    auto* account = new ProfileMenuPopup(user(), [this] { startDetached(confirmLogout(), "DashboardScreen.confirmLogout"); }, bar);
    row->addWidget(account);
    // The button for the right-hand drawer is the last in the row, on the side the drawer comes
    // from.
    if (surfaces_.endDrawer) {
        QToolButton* menu = iconButton(menuGlyph, AppLocalizations::current().text(QStringLiteral("menu")),
                                       QStringLiteral("openEndDrawerButton"), bar);
        connect(menu, &QToolButton::clicked, this, [this] { openDrawerFrom(true); });
        row->addWidget(menu);
    }
    appBarHost_->addWidget(bar);
}

QWidget* DashboardScreen::buildStoreSwitcherTitle(QWidget* parent)
{
    const std::optional<CompanyModel> c = company();
    const std::optional<StoreBranch> store = stores_ ? stores_->currentStore() : std::nullopt;
    auto* title = new Tappable([this] { openStoreSwitcher(); }, parent);
    title->setObjectName(QStringLiteral("storeSwitcherTitle"));
    title->setToolTip(AppLocalizations::current().switchStore());
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(4, 4, 8, 4);
    row->setSpacing(8);
    // The company's own logo wins, and the one in the bootstrap cache fills in while the company
    // is missing or has none. appBarInputs and drawerModel use the same order; a change here
    // belongs there as well.
    const std::optional<QString> logo = c && c->logoUrl ? c->logoUrl : bootstrap().logoUrl();
    const QString name = c ? (c->tradeName.isEmpty() ? c->name : c->tradeName) : QString();
    row->addWidget(new TenantLogoAvatar(logo, std::nullopt, name, 32, 8, title));
    auto* label = new PlainLabel(HomeShellRules::storeLabel(store, c), title);
    label->setObjectName(QStringLiteral("storeLabel"));
    label->setStyleSheet(QStringLiteral("font-size:17px;font-weight:bold;"));
    row->addWidget(label);
    auto* arrow = new PlainLabel(title);
    arrow->setPixmap(MaterialIcon::pixmap(arrowDownGlyph, currentTheme().strongText(), 20));
    row->addWidget(arrow);
    return title;
}

QWidget* DashboardScreen::buildTopBarHeader(int width, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    const std::optional<CompanyModel> c = company();
    const std::optional<StoreBranch> store = stores_ ? stores_->currentStore() : std::nullopt;
    auto* header = new Tappable([this] { openStoreSwitcher(); }, parent);
    header->setObjectName(QStringLiteral("topBarHeader"));
    header->setFixedSize(width, appBarHeight);
    header->setStyleSheet(QStringLiteral("#topBarHeader{border-right:1px solid %1;}").arg(theme.border().name()));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(10);
    const std::optional<QString> logo = c && c->logoUrl ? c->logoUrl : bootstrap().logoUrl();
    const QString title = HomeShellRules::headerTitle(store, c, bootstrap());
    row->addWidget(new TenantLogoAvatar(logo, std::nullopt, title, 32, 8, header));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* name = new PlainLabel(title, header);
    name->setObjectName(QStringLiteral("topBarHeaderTitle"));
    name->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;"));
    // Ignored makes the layout disregard the title's natural width. The badge gets its space first
    // and a long name is cut to what remains, instead of pushing against the fixed width of the
    // header; the tooltip gives the whole name.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(plainToolTip(title));
    titleRow->addWidget(name, 1);
    const QString badge = HomeShellRules::tenantBadge(c, bootstrap());
    if (!badge.isEmpty()) {
        auto* pill = new PlainLabel(badge, header);
        pill->setObjectName(QStringLiteral("topBarHeaderBadge"));
        pill->setStyleSheet(QStringLiteral("font-size:9px;font-weight:bold;color:%1;background:%2;border-radius:7px;padding:1px 6px;")
                                .arg(theme.colorScheme().onPrimaryContainer.name(), theme.colorScheme().primaryContainer.name()));
        titleRow->addWidget(pill);
    }
    texts->addLayout(titleRow);
    auto* hint = new PlainLabel(AppLocalizations::current().switchStore(), header);
    hint->setStyleSheet(QStringLiteral("font-size:11px;color:%1;").arg(theme.secondaryText().name()));
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    auto* arrow = new PlainLabel(header);
    arrow->setPixmap(MaterialIcon::pixmap(arrowDownGlyph, theme.secondaryText(), 20));
    row->addWidget(arrow);
    return header;
}

QToolButton* DashboardScreen::buildBell(QWidget* parent)
{
    QToolButton* bell = iconButton(bellGlyph, QStringLiteral("Alerts & Reminders"), QStringLiteral("notificationBell"), parent);
    connect(bell, &QToolButton::clicked, this, &DashboardScreen::openNotificationFeed);
    const QString text = HomeChrome::badgeText(chrome_->unreadCount());
    if (!text.isEmpty()) {
        auto* badge = new PlainLabel(text, bell);
        badge->setObjectName(QStringLiteral("notificationBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background:#DC2626;color:white;border-radius:8px;font-size:10px;font-weight:bold;padding:0 4px;"));
        badge->adjustSize();
        // At least 16 px wide, so that a single digit sits in a round badge and not in a narrow
        // one.
        badge->setFixedSize(std::max(16, badge->width()), 16);
        // The badge overlaps only the bell's shoulder (9 px of the glyph); a long count ("99+") widens the
        // button, whose glyph stays centred, so the count never hides the bell.
        constexpr int shoulder = 9;
        // With a 22 px glyph and a 28 px badge, the width is max(40, 22 + 2 * (28 - 9) + 2) = 62
        // and x is (62 + 22) / 2 - 9 = 33, so the badge ends at 61, inside the button. A 16 px
        // badge needs just 38, so the button stays at 40 and x is 22. The extra room is added on
        // both sides because the glyph is centred.
        const int glyph = bell->iconSize().width();
        const int width = std::max(bell->width(), glyph + 2 * (badge->width() - shoulder) + 2);
        bell->setFixedWidth(width);
        const int x = (width + glyph) / 2 - shoulder;
        // In a right-to-left layout the position is mirrored: 62 - 33 - 28 = 1 for the 28 px badge
        // above.
        badge->move(bell->isRightToLeft() ? width - x - badge->width() : x, 1);
    }
    return bell;
}

// ---- navigation surfaces ----

bool DashboardScreen::NavigationInputs::operator==(const NavigationInputs& other) const
{
    // The comparison stops at the first difference, so the menus, which have to be walked entry by
    // entry, are compared only when all the plain fields agree. A field added to the snapshot must
    // be added here too, or changes in it go unnoticed.
    return surfaces == other.surfaces && railWidth == other.railWidth && nav == other.nav
           && selectedIndex == other.selectedIndex && selectedKey == other.selectedKey && loading == other.loading
           && unavailableMessage == other.unavailableMessage && texts == other.texts && direction == other.direction
           && dark == other.dark && colours == other.colours && chosenColours == other.chosenColours && bottomNav == other.bottomNav
           && restaurant == other.restaurant && supportPhone == other.supportPhone && HomeMenu::sameMenus(menu, other.menu);
}

DashboardScreen::NavigationInputs DashboardScreen::navigationInputs() const
{
    const BootstrapCache& cache = bootstrap();
    NavigationInputs inputs;
    inputs.surfaces = surfaces_;
    // Without a rail the width stays at its default, so resizing a page that has no rail does not
    // count as a change.
    if (surfaces_.leftRail || surfaces_.rightRail)
        inputs.railWidth = int(HomeShellRules::dockRailWidth(width()));
    inputs.menu = sections();
    inputs.nav = cache.nav();
    inputs.selectedIndex = selectedIndex_;
    inputs.selectedKey = selectedKey_;
    // Loading and error states enter the snapshot only while there is no menu to show. A reload
    // behind an existing menu therefore does not remake the navigation unless the menu itself
    // comes back different.
    if (inputs.menu.empty()) {
        inputs.loading = cache.isNavigationLoading();
        inputs.unavailableMessage = cache.navigationError().value_or(QString());
    }
    const AppLocalizations texts = AppLocalizations::current();
    // The translated words are part of the snapshot, so a change of language shows up as a
    // difference even when the menu is the same.
    for (const char* key : {"navHome", "Help & Support", "More", "changePassword"})
        inputs.texts.append(texts.text(QString::fromLatin1(key)));
    for (const char* key : {"Home", "Sales", "Orders"})
        inputs.texts.append(DynamicStringService::t(QString::fromLatin1(key)));
    inputs.bottomNav = cache.bottomNav();
    if (inputs.bottomNav) {
        for (const BottomNavItemConfig& item : inputs.bottomNav->items)
            inputs.texts.append(DynamicStringService::t(item.label));
    }
    inputs.direction = layoutDirection();
    const AppTheme theme = currentTheme();
    inputs.dark = theme.brightness() == Brightness::dark;
    inputs.colours = {theme.surface(),  theme.border(),           theme.secondaryText(),
                      theme.strongText(), theme.bodyText(), theme.drawerBackground(), theme.colorScheme().primary};
    // The colours chosen in the theme provider are compared next to those of the theme, since the
    // rail text and the floating bar take theirs straight from the provider.
    if (const ThemeProvider* chosen = ThemeProvider::current())
        inputs.chosenColours = {chosen->primaryColor(), chosen->drawerTextColor(), chosen->activeLinkColor(),
                                chosen->drawerBg(), chosen->accentColor()};
    inputs.restaurant = HomeShellRules::isRestaurant(cache, company());
    inputs.supportPhone = supportPhone();
    return inputs;
}

void DashboardScreen::rebuildNavigation()
{
    NavigationInputs inputs = navigationInputs();
    if (navigationShown_ && *navigationShown_ == inputs) {
        // The drawer holds the store's header too, which changes without the menu: it is only a model
        // until the drawer opens, and an open drawer is made again only when its header or colours changed.
        if (surfaces_.drawer || surfaces_.endDrawer) {
            NavigationDrawer::Model model = drawerModel(inputs.menu);
            const NavigationDrawer::Model& shown = drawer_->model();
            // The tree is left out of this check because the snapshots have just shown the menu to
            // be equal. What is compared is what the snapshot does not fully cover, mainly the
            // header, whose name follows the current store.
            const bool sameLook = shown.header == model.header && shown.colors == model.colors
                                  && shown.supportPhone == model.supportPhone && shown.appVersion == model.appVersion;
            drawer_->setModel(model);
            if (!sameLook && drawer_->isOpen())
                drawer_->open(drawer_->opensFromRight());
        }
        return;
    }

    // Choosing Home leads here directly from the signal of a dock or rail that lives in one of
    // these hosts, so the sender can still be on the call stack. That widget must not be deleted
    // on the spot.
    retireLayoutWidgets(topHost_);
    retireLayoutWidgets(leftHost_);
    retireLayoutWidgets(rightHost_);
    retireLayoutWidgets(bottomHost_);

    // One compilation serves every surface of this rebuild. Each widget is made in the parent it stays in:
    // moving a made tree of widgets under another parent styles every widget in it again.
    const std::vector<NavSection>& menu = inputs.menu;
    const std::vector<FeatureTile> all = HomeMenu::features(menu);
    // Home is put in front, which is what shifts the tiles by one: with three tiles the
    // destinations are 0 to 3.
    std::vector<NavigationDock::Destination> destinations{{homeIcon(), AppLocalizations::current().text(QStringLiteral("navHome"))}};
    for (const FeatureTile& tile : all)
        destinations.push_back({tile.icon, tile.label});
    // The menu can shrink while an entry is selected. With four destinations a selection of 5 no
    // longer exists, and the dock is given -1, no selection.
    const int selected = selectedIndex_ < int(destinations.size()) ? selectedIndex_ : -1;

    auto dock = [&](NavigationDock::Kind kind, QWidget* parent) {
        auto* strip = new NavigationDock(kind, parent);
        strip->setDestinations(destinations, selected);
        connect(strip, &NavigationDock::destinationChosen, this, &DashboardScreen::onDockItemSelected);
        // The number is read at the moment of the tap, so the dock passes on the one valid then.
        connect(strip, &NavigationDock::helpRequested, this, [this] { launchHelpSupport(supportPhone()); });
        return strip;
    };
    if (surfaces_.topDock)
        topHost_->addWidget(dock(NavigationDock::Kind::top, topHost_->parentWidget()));
    if (surfaces_.bottomDock)
        bottomHost_->addWidget(dock(NavigationDock::Kind::bottom, bottomHost_->parentWidget()));
    if (surfaces_.floatingBar)
        bottomHost_->addWidget(buildFloatingBar(bottomHost_->parentWidget()));

    const int railWidth = int(HomeShellRules::dockRailWidth(width()));
    leftSlot_->setVisible(surfaces_.leftRail);
    rightSlot_->setVisible(surfaces_.rightRail);
    if (surfaces_.leftRail || surfaces_.rightRail) {
        QWidget* slot = surfaces_.leftRail ? leftSlot_ : rightSlot_;
        QVBoxLayout* host = surfaces_.leftRail ? leftHost_ : rightHost_;
        // One pixel more than the rail, for the divider. The rail gets exactly railWidth, the same
        // figure the header in the app bar uses, so the two edges meet.
        slot->setFixedWidth(railWidth + 1);
        auto* box = new QWidget(slot);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* divider = new QWidget(box);
        divider->setObjectName(QStringLiteral("railDivider"));
        divider->setFixedWidth(1);
        divider->setStyleSheet(QStringLiteral("background:%1;").arg(currentTheme().border().name()));
        QWidget* rail = surfaces_.treeRail ? buildRail(menu, box) : dock(NavigationDock::Kind::rail, box);
        rail->setFixedWidth(railWidth);
        // The divider always lies between the rail and the body, so its place in the row depends
        // on the side.
        if (surfaces_.leftRail) {
            row->addWidget(rail);
            row->addWidget(divider);
        } else {
            row->addWidget(divider);
            row->addWidget(rail);
        }
        host->addWidget(box);
    }
    // The body keeps 8 px from a rail.
    bodyInset_->layout()->setContentsMargins(surfaces_.leftRail ? 24 : 16, 16, surfaces_.rightRail ? 24 : 16, 16);

    // After a change of surfaces an open drawer may have no place any more; it is closed instead
    // of staying over a page that no longer offers it.
    if (surfaces_.drawer || surfaces_.endDrawer)
        updateDrawerModel(menu);
    else
        drawer_->close();
    // This has to stay last: menu is a reference into inputs, and moving earlier would empty the
    // menu the surfaces are still being built from.
    navigationShown_ = std::move(inputs);
}

QWidget* DashboardScreen::buildRail(const std::vector<NavSection>& menu, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    const bool dark = darkTheme();
    auto* rail = new QWidget(parent);
    rail->setObjectName(QStringLiteral("treeRail"));
    rail->setAttribute(Qt::WA_StyledBackground);
    rail->setStyleSheet(QStringLiteral("#treeRail{background:%1;}").arg(theme.surface().name()));
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new QScrollArea(rail);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    NavigationTree::Style style;
    style.prefix = QStringLiteral("rail");
    style.indentBase = 12;
    style.indentStep = 20;
    ThemeProvider* themeProvider = ThemeProvider::current();
    // A text colour chosen for the drawer applies to the rail too, and then to the muted text as
    // well. Without one, the text colour depends on light or dark mode and the muted text uses the
    // theme's secondary colour.
    const std::optional<QColor> textOverride = themeProvider ? themeProvider->drawerTextColor() : std::nullopt;
    style.text = textOverride.value_or(dark ? QColor(0xE2, 0xE8, 0xF0) : QColor(0x33, 0x41, 0x55));
    style.muted = textOverride.value_or(theme.secondaryText());
    style.accent = theme.colorScheme().primary;
    style.dark = dark;
    style.showTrailing = false;
    style.expandAll = true;
    // Filled once it sits in the scroll area, which would otherwise style every row again.
    auto* tree = new NavigationTree(style, scroll);
    scroll->setWidget(tree);
    tree->setModel(treeModel(menu));
    connect(tree, &NavigationTree::homeActivated, this, [this] { onDockItemSelected(0); });
    connect(tree, &NavigationTree::tileActivated, this, &DashboardScreen::openTileByKey);
    connect(tree, &NavigationTree::retryRequested, this, &DashboardScreen::retryNavigation);
    column->addWidget(scroll, 1);
    // The rail is rebuilt on every selection: it keeps its scroll position.
    scroll->setObjectName(QStringLiteral("treeRailScroll"));
    // The scroll range depends on the laid-out tree, so the offset is put back one turn later. It
    // is copied into the callback because the handler below may overwrite railScrollOffset_ in the
    // meantime. The scroll area is the context object, so nothing runs if the rail is replaced
    // first.
    QTimer::singleShot(0, scroll, [scroll, offset = railScrollOffset_] { scroll->verticalScrollBar()->setValue(offset); });
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { railScrollOffset_ = value; });

    auto* footer = new QWidget(rail);
    footer->setObjectName(QStringLiteral("railFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    QColor line = theme.border();
    line.setAlphaF(0.5);
    footer->setStyleSheet(QStringLiteral("#railFooter{border-top:1px solid %1;}").arg(line.name(QColor::HexArgb)));
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(4, 6, 4, 6);
    NavEntryRow::Look look{style.text, style.accent, false, dark, true, 14, 8, 8, true};
    const QString phone = supportPhone();
    auto* help = NavEntryRow::helpSupport(AppLocalizations::current().text(QStringLiteral("Help & Support")), phone, look, footer);
    help->setObjectName(QStringLiteral("railHelpSupport"));
    // The number is fixed when the rail is built. That is enough because supportPhone is part of
    // the navigation snapshot: a new number brings a new rail.
    connect(help, &NavEntryRow::activated, this, [this, phone] { launchHelpSupport(phone); });
    footerColumn->addWidget(help);
    auto* number = new PlainLabel(phone, footer);
    number->setContentsMargins(50, 0, 0, 0);
    number->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(style.muted.name()));
    footerColumn->addWidget(number);
    // The footer is added beside the scroll area and not inside it, so help stays in view however
    // long the menu is.
    column->addWidget(footer);
    return rail;
}

QWidget* DashboardScreen::buildFloatingBar(QWidget* parent)
{
    const BootstrapCache& cache = bootstrap();
    const bool restaurant = HomeShellRules::isRestaurant(cache, company());
    const QColor primary = ThemeProvider::current() ? ThemeProvider::current()->primaryColor() : currentTheme().colorScheme().primary;
    auto tr = [](const QString& key) { return DynamicStringService::t(key); };
    std::vector<FloatingBottomBar::Item> left;
    std::vector<FloatingBottomBar::Item> right;
    SduiIconRegistry::Icon centreIcon;
    std::function<void()> onCentre;
    const std::optional<BottomNavConfig>& config = cache.bottomNav();
    auto glyph = [](const char* name, SduiIconRegistry::Style style) {
        return HomeShellRules::glyph(QString::fromLatin1(name), style);
    };
    QPointer<DashboardScreen> self(this);
    // Makes the tap handler for a route. Route and arguments are copied into it, because the bar
    // outlives this function and the cache they come from can be replaced before the tap.
    auto go = [self](const QString& route, const std::optional<json::Object>& arguments) {
        return [self, route, arguments] {
            if (self)
                self->handleDynamicNavigation(route, arguments);
        };
    };
    // A bar needs at least one item on each side of the centre button. With no configuration, or
    // one with fewer than two items, the built-in four are used: Home and Sales on the left,
    // Orders and More on the right.
    if (!config || config->items.size() < 2) {
        using Style = SduiIconRegistry::Style;
        left.push_back({glyph("home", Style::rounded), tr(QStringLiteral("Home")), selectedIndex_ == 0, [self] {
                            if (self)
                                self->onDockItemSelected(0);
                        }});
        left.push_back({glyph("receipt_long", Style::outlined), tr(QStringLiteral("Sales")), false, go(QStringLiteral("sales"), std::nullopt)});
        right.push_back({restaurant ? glyph("restaurant_menu", Style::rounded) : glyph("shopping_bag", Style::outlined),
                         tr(QStringLiteral("Orders")), false, go(QStringLiteral("orders"), std::nullopt)});
        right.push_back({glyph("grid_view", Style::rounded), AppLocalizations::current().text(QStringLiteral("More")), false, go(QStringLiteral("drawer"), std::nullopt)});
        centreIcon = glyph("add", Style::rounded);
    } else {
        const size_t n = config->items.size();
        // Rounds up, so an odd item goes to the left: five items are split 3 and 2, four are split
        // 2 and 2.
        const size_t leftCount = (n + 1) / 2;
        for (size_t i = 0; i < n; ++i) {
            const BottomNavItemConfig& item = config->items[i];
            const bool onLeft = i < leftCount;
            const bool homeRoute = item.route == u"/dashboard" || item.route == u"home" || item.route == u"/home";
            // Only a home route on the left side can be marked, and only while Home is selected.
            // The other entries open pages and are not marked.
            FloatingBottomBar::Item entry{HomeShellRules::navIcon(item.icon), tr(item.label),
                                          onLeft && homeRoute && selectedIndex_ == 0, go(item.route, item.arguments)};
            (onLeft ? left : right).push_back(std::move(entry));
        }
        centreIcon = HomeShellRules::navIcon(config->centerAction.icon);
    }
    // A copy and not a reference, since the handler below may run long after the cache has
    // changed. The centre action is taken from the configuration even if its items were too few to
    // be used above.
    const std::optional<CenterActionConfig> centre = config ? std::optional<CenterActionConfig>(config->centerAction) : std::nullopt;
    onCentre = [self, centre, restaurant] {
        if (!self)
            return;
        // An empty target falls back to the point of sale that suits the company, a restaurant
        // terminal or the standard one.
        if (centre && !centre->targetRoute.isEmpty())
            self->handleDynamicNavigation(centre->targetRoute, centre->arguments);
        else
            self->handleDynamicNavigation(restaurant ? QStringLiteral("/restaurant-pos-terminal") : QStringLiteral("/pos"));
    };
    return new FloatingBottomBar(left, right, centreIcon, onCentre, primary, parent);
}

NavigationDrawer::Model DashboardScreen::drawerModel(const std::vector<NavSection>& menu) const
{
    const std::optional<CompanyModel> c = company();
    const std::optional<StoreBranch> store = stores_ ? stores_->currentStore() : std::nullopt;
    const BootstrapCache& cache = bootstrap();
    NavigationDrawer::Model model;
    model.header.logoUrl = c && c->logoUrl ? c->logoUrl : cache.logoUrl();
    model.header.coverUrl = c && c->drawerCoverUrl ? c->drawerCoverUrl : cache.drawerCoverUrl();
    model.header.name = HomeShellRules::headerTitle(store, c, cache);
    model.header.badge = HomeShellRules::tenantBadge(c, cache);
    model.colors = NavigationDrawer::colorsFor(darkTheme(), cache.theme(), model.header.coverUrl);
    model.tree = treeModel(menu);
    // The drawer offers its own password entry only when the menu has none, in either spelling of
    // the key. Otherwise the same page would be listed twice.
    bool hasChangePassword = false;
    for (const NavSection& section : model.tree.sections) {
        for (const FeatureTile& tile : section.tiles)
            hasChangePassword = hasChangePassword || tile.key == u"change_password" || tile.key == u"change-password";
    }
    model.showChangePassword = !hasChangePassword;
    model.supportPhone = supportPhone();
    // The version stays empty unless there is a branding provider and it asks for the version to
    // be shown.
    if (const PlatformBrandingProvider* branding = providers() ? providers()->branding() : nullptr;
        branding && branding->showAppVersion())
        model.appVersion = branding->appVersion();
    return model;
}

// Setting the model alone does not refresh an open drawer, so it is opened again from the side it
// is already on. A closed one just keeps the model until it is opened.
void DashboardScreen::updateDrawerModel(const std::vector<NavSection>& menu)
{
    drawer_->setModel(drawerModel(menu));
    if (drawer_->isOpen())
        drawer_->open(drawer_->opensFromRight());
}

// Used by the rail and the drawer alike, so both show the same sections, selection and loading or
// error state.
NavigationTree::Model DashboardScreen::treeModel(const std::vector<NavSection>& menu) const
{
    const BootstrapCache& cache = bootstrap();
    NavigationTree::Model model;
    model.sections = menu;
    model.nav = cache.nav();
    model.selectedKey = selectedKey_;
    model.loading = cache.isNavigationLoading();
    model.unavailableMessage = cache.navigationError().value_or(QString());
    return model;
}

void DashboardScreen::retryNavigation()
{
    // The tenant configuration again, in the current language.
    if (providers() && providers()->locale())
        startDetached(providers()->locale()->refreshFromServer(), "DashboardScreen.retryNavigation");
}

// The menu is compiled afresh before opening, so the drawer starts from the current state and not
// from the last rebuild. The geometry is set again because no layout does it.
void DashboardScreen::openDrawerFrom(bool fromRight)
{
    updateDrawerModel(sections());
    drawer_->setGeometry(rect());
    drawer_->open(fromRight);
}

// Does nothing when the page has no drawer, as with a top dock outside the redesigned layout.
void DashboardScreen::openDrawer()
{
    if (surfaces_.endDrawer)
        openDrawerFrom(true);
    else if (surfaces_.drawer)
        openDrawerFrom(false);
}

// ---- opening entries ----

void DashboardScreen::openTileByKey(const QString& key)
{
    // The header of a group is not a page, so a tap on it leaves the drawer and the selection as
    // they are.
    if (HomeMenu::isStorefrontGroupHeader(key))
        return;
    const std::vector<FeatureTile> all = features();
    // The dock number and not the position: a match at position 2 gives 3. The loop does not stop
    // at a match, so if a key occurs twice the last one counts. An unknown key, for instance from
    // a menu that has just changed, leaves -1 and opens nothing.
    int number = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].key == key)
            number = int(i) + 1;
    }
    if (number < 0)
        return;
    const FeatureTile& tile = all[size_t(number - 1)];
    // External entries and the live store open in the browser, so the home page stays in view. The
    // function returns before onDockItemSelected and the selection does not move.
    if (tile.isExternal || key == u"nav_view_live_store") {
        drawer_->close();
        UrlLauncher::current().openWebAddress(HomeShellRules::liveStoreUrl(tile.url, company(), bootstrap()));
        return;
    }
    drawer_->close();
    onDockItemSelected(number);
}

// Home is a selection on this page and needs just a rebuild; any other index opens a feature. Dock
// index 3 is all[2], and the valid range is 1 to the number of tiles. The list is compiled again
// here, so an index from an older menu can be out of range and is ignored.
void DashboardScreen::onDockItemSelected(int index)
{
    if (index == 0) {
        selectedIndex_ = 0;
        selectedKey_ = QStringLiteral("home");
        rebuildNavigation();
        return;
    }
    const std::vector<FeatureTile> all = features();
    if (index < 0 || index > int(all.size()))
        return;
    const FeatureTile tile = all[size_t(index - 1)];
    // The selection is set before the page opens, so that the handler for closed pages in
    // showEvent sees a value other than 0 and can go back to Home.
    selectedIndex_ = index;
    selectedKey_ = tile.key;
    openFeature(tile);
    // A page that covers the home page hides the menu until it closes, and its closing selects Home again
    // (see showEvent): the menu is not made again for a selection nobody sees, in the turns the page takes
    // to open. Where it is still seen, it shows the new selection from the next turn, after the page opens.
    if (isVisible())
        QMetaObject::invokeMethod(this, &DashboardScreen::rebuildNavigation, Qt::QueuedConnection);
}

void DashboardScreen::openFeature(const FeatureTile& tile)
{
    if (HomeMenu::isStorefrontGroupHeader(tile.key))
        return;
    if (tile.isExternal || tile.key == u"nav_view_live_store") {
        UrlLauncher::current().openWebAddress(HomeShellRules::liveStoreUrl(tile.url, company(), bootstrap()));
        return;
    }
    // An entry the app has no page for still opens something: a placeholder with the entry's label
    // and icon.
    QWidget* page = tile.builder ? tile.builder(this) : new ComingSoonScreen(tile.label, char16_t(tile.icon.codePoint));
    push(page);
}

// Takes over the page in every case. A null page is ignored, and with no navigator to receive it
// the page is deleted here, so callers must not use the pointer afterwards.
void DashboardScreen::push(QWidget* page)
{
    if (!page)
        return;
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->push(page);
    else
        delete page;
}

void DashboardScreen::handleDynamicNavigation(const QString& name, const std::optional<json::Object>& arguments)
{
    // Trimming and lower case are for the comparison only: " /POS " matches "/pos". A route that
    // matches nothing below is passed on in its original spelling.
    const QString key = name.trimmed().toLower();
    auto is = [&key](std::initializer_list<const char*> names) {
        for (const char* candidate : names) {
            if (key == QLatin1String(candidate))
                return true;
        }
        return false;
    };
    const SduiComponentRegistry& registry = SduiComponentRegistry::instance();
    if (is({"/restaurant-pos-terminal", "restaurant_pos_terminal", "restaurant_terminal", "restaurant_pos",
            "restaurant_order_launcher"})) {
        push(registry.resolve(QStringLiteral("restaurant_pos"))(this));
    } else if (is({"/pos", "pos", "pos_grid", "standard_pos"})) {
        // The general names "pos" and "/pos" follow the kind of company and may open the
        // restaurant terminal, whereas "pos_grid" and "standard_pos" ask for the standard one and
        // get it even in a restaurant.
        const bool restaurant = (key == u"pos" || key == u"/pos") && HomeShellRules::isRestaurant(bootstrap(), company());
        push(registry.resolve(restaurant ? QStringLiteral("restaurant_pos") : QStringLiteral("pos"))(this));
    } else if (is({"/sales", "sales", "/orders", "orders"})) {
        push(registry.resolve(QStringLiteral("sales"))(this));
    } else if (is({"drawer", "/drawer", "menu"})) {
        openDrawer();
    } else if (is({"/home", "home", "/dashboard", "dashboard"})) {
        selectedIndex_ = 0;
        rebuildNavigation();
    } else {
        // Other names go to the registry with their arguments. If it returns no page, push()
        // ignores the null pointer.
        push(SduiComponentRegistry::resolveRoute(name, arguments));
    }
}

void DashboardScreen::launchHelpSupport(const QString& phone)
{
    const PlatformBrandingProvider* branding = providers() ? providers()->branding() : nullptr;
    QString email = branding ? branding->supportEmail() : QString();
    // The address built into the app is used when the branding has none or has not been set up, so
    // the help sheet is not given an empty one for that reason.
    if (email.isEmpty())
        email = QString::fromUtf8(build::supportEmail);
    startDetached(showHelp(this, email, phone), "DashboardScreen.helpSupport");
}

// ---- app bar actions ----

void DashboardScreen::openStoreSwitcher() { startDetached(showSwitcher(this), "DashboardScreen.storeSwitcher"); }

void DashboardScreen::openNotificationFeed()
{
    QPointer<DashboardScreen> self(this);
    // The action may finish after the page has closed, so the reload goes through a guarded
    // pointer. It reloads the figures and the chrome, since an action can change both.
    std::function<void()> reload = [self] {
        if (self) {
            self->loadAnalytics();
            self->loadChrome();
        }
    };
    startDetached(runBell(this, chrome_->bellAction(), reload), "DashboardScreen.bell");
}

void DashboardScreen::pickDateRange()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("dateRangeMenu"));
    // A new menu is made for each request; this attribute frees it on closing, or they would pile
    // up as children of the screen.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AnalyticsRange range : kAnalyticsRanges) {
        QAction* action = menu->addAction(analyticsRangeLabel(range));
        action->setObjectName(QStringLiteral("range-") + analyticsRangeCode(range));
        if (range == range_)
            action->setIcon(MaterialIcon::themed(checkGlyph, ThemeInk::primary, 18));
        QPointer<DashboardScreen> self(this);
        connect(action, &QAction::triggered, this, [self, range] {
            if (!self)
                return;
            // Choosing the custom range does not change range_ yet. That happens in
            // pickCustomRange once dates are picked, so cancelling keeps the previous range and
            // its check mark.
            if (range == AnalyticsRange::custom)
                startDetached(pickCustomRange(self, self->customRange_), "DashboardScreen.customRange");
            else
                self->setAnalyticsRange(range);
        });
    }
    // Right-aligned with a 16 px gap, just below the app bar: on a page 1200 px wide, a menu of
    // 200 px starts at x = 984.
    menu->popup(mapToGlobal(QPoint(width() - menu->sizeHint().width() - 16, appBarHeight)));
}

void DashboardScreen::setAnalyticsRange(AnalyticsRange range, std::optional<DateRange> custom)
{
    range_ = range;
    // Dates are kept only with the custom range, so choosing a preset forgets them and the picker
    // starts from its default week next time. Both members must be set before loadAnalytics(),
    // which reads them as it starts.
    customRange_ = range == AnalyticsRange::custom ? custom : std::nullopt;
    loadAnalytics();
}

void DashboardScreen::refresh()
{
    // These requests are independent and none waits for another. The parts of the page are updated
    // as each answer arrives, in whatever order.
    loadAnalytics();
    loadChrome();
    if (AuthProvider* a = auth())
        startDetached(a->reloadSession(), "DashboardScreen.reloadSession");
    if (providers() && providers()->locale())
        startDetached(providers()->locale()->refreshFromServer(), "DashboardScreen.refreshLanguages");
}

QCoro::Task<void> DashboardScreen::confirmLogout()
{
    QPointer<DashboardScreen> self(this);
    // In the user's language, as the account menu it is asked from.
    const AppLocalizations texts = AppLocalizations::current();
    // The English sentence serves as both key and fallback, so a language without a translation
    // shows the English text.
    const auto inLanguage = [&texts](const QString& english) { return texts.text(english, english); };
    const QString logOut = inLanguage(QStringLiteral("Log Out"));
    const bool confirmed =
        co_await ConfirmDialog::ask(this, logOut, inLanguage(QStringLiteral("Are you sure you want to exit your session?")),
                                    logOut, true, std::nullopt, texts.cancel());
    // The screen can disappear while the dialog is open, for example when the session ends by
    // other means, so both the answer and the screen are checked before signing out.
    if (!confirmed || !self)
        co_return;
    // Signing out is local: unsynced items stay in the outbox for the next sign-in of this account.
    if (AuthProvider* a = auth())
        co_await a->logout();
}

// ---- loading ----

void DashboardScreen::loadAnalytics()
{
    // The number identifies this load. If load 4 is running and the range changes, load 5 starts;
    // when 4 ends it sees that the current number is 5 and leaves the page alone.
    // analyticsRunning_ stays true meanwhile, as it now belongs to load 5.
    const int generation = ++analyticsGeneration_;
    // Any load ends the wait for a first store, so loadStores() does not ask for the same figures
    // again when it finishes.
    analyticsAwaitStore_ = false;
    analyticsRunning_ = true;
    body_->showLoading();
    startDetached(runAnalytics(generation), "DashboardScreen.analytics");
}

QCoro::Task<void> DashboardScreen::loadStores()
{
    QPointer<DashboardScreen> self(this);
    QPointer<StoreProvider> stores = stores_;
    if (stores)
        co_await stores->load();
    // If the user refreshed or chose a range while the stores were loading, the figures have
    // already been asked for and the wait is over.
    if (!self || !analyticsAwaitStore_)
        co_return;
    // Noted before loading, so that a later change signal for this same store is not taken for a
    // switch.
    lastStoreId_ = stores && stores->currentStore() ? std::optional<int>(stores->currentStore()->id) : std::nullopt;
    loadAnalytics();
}

void DashboardScreen::followLayout()
{
    const DashboardLayout layout =
        providers() && providers()->navDock() ? providers()->navDock()->dashboardLayout() : DashboardLayout::redesigned;
    // A load under way shows in the layout of its end; nothing shown yet has nothing to follow.
    if (analyticsRunning_ || analyticsAwaitStore_ || !lastAnalytics_ || shownLayout_ == layout)
        return;
    showAnalytics();
}

QCoro::Task<void> DashboardScreen::runAnalytics(int generation)
{
    QPointer<DashboardScreen> self(this);
    std::optional<AnalyticsModel> data;
    if (analytics_) {
        try {
            // Both dates stay unset for a preset range, which the range value describes by itself.
            std::optional<QDate> from;
            std::optional<QDate> to;
            if (range_ == AnalyticsRange::custom && customRange_) {
                from = customRange_->start;
                to = customRange_->end;
            }
            data = co_await analytics_->fetchAnalytics(range_, from, to);
        } catch (const std::exception& error) {
            // A failure is logged and leaves data empty, which the code below shows as the failed
            // state. Having no repository ends the same way.
            qDebug().noquote() << "DashboardScreen: analytics failed:" << error.what();
        }
    }
    // Everything after the wait depends on this check: the screen must still exist before a member
    // is read, and the number tells whether a newer load has taken over. The first condition must
    // stay in front of the second.
    if (!self || generation != analyticsGeneration_)
        co_return;
    analyticsRunning_ = false;
    // The result replaces the previous one even when it is empty, so after a failed load the page
    // shows the failure and not figures from an earlier range or store.
    lastAnalytics_ = std::move(data);
    showAnalytics();
    Q_EMIT analyticsSettled();
}

void DashboardScreen::showAnalytics()
{
    // Cleared first, so that it names a layout only while figures are on screen; the failed state
    // leaves it empty.
    shownLayout_.reset();
    if (const std::optional<AnalyticsModel>& data = lastAnalytics_) {
        const std::optional<CompanyModel> c = company();
        const CurrencyFormatter formatter(c && !c->currencySymbol.isEmpty() ? c->currencySymbol : QStringLiteral("$"));
        const DashboardLayout layout =
            providers() && providers()->navDock() ? providers()->navDock()->dashboardLayout() : DashboardLayout::redesigned;
        const std::optional<UserModel> u = user();
        const QString name = u && !u->name.trimmed().isEmpty() ? u->name : QStringLiteral("Store Manager");
        const json::Value* demoFlag = json::find(bootstrap().config(), "demo_mode");
        const std::optional<CompanyModel> signedIn = company();
        // The demo state needs two agreeing signs: the configuration has demo_mode as a true
        // boolean, and the signed-in company is marked as a demo. A missing flag, or one of
        // another type such as the text "true", counts as off.
        const bool demo = demoFlag && demoFlag->is_bool() && demoFlag->get_bool() && signedIn && signedIn->isDemo;
        body_->showData(*data, layout, formatter, HomeShellRules::shortcuts(bootstrap()), name, demo);
        shownLayout_ = layout;
    } else {
        body_->showFailed(companyName());
    }
}

void DashboardScreen::restyle()
{
    rebuild();
    // The body's cards, shortcuts and banners take their colours and texts when they are made; a load under
    // way draws them when it ends, and nothing is drawn before the first load.
    if (!analyticsRunning_ && !analyticsAwaitStore_ && analyticsGeneration_ > 0)
        showAnalytics();
}

void DashboardScreen::loadChrome() { startDetached(runChrome(), "DashboardScreen.chrome"); }

QCoro::Task<void> DashboardScreen::runChrome()
{
    QPointer<DashboardScreen> self(this);
    QPointer<HomeChrome> chrome(chrome_);
    co_await chrome->load(providers() ? providers()->api() : nullptr);
    // The load may outlast the page; without this check the signal would be sent from a destroyed
    // object.
    if (self)
        Q_EMIT chromeLoaded();
}

void DashboardScreen::storeChanged()
{
    if (!stores_)
        return;
    // The store list signals other changes too, so the id is compared with the last one seen. No
    // store counts as a value of its own: going from none to store 3 is a switch, a second signal
    // for store 3 is not.
    const std::optional<int> id = stores_->currentStore() ? std::optional<int>(stores_->currentStore()->id) : std::nullopt;
    if (id == lastStoreId_)
        return;
    lastStoreId_ = id;
    rebuildAppBar();
    // The first store of a sign-in: the store list's load asks for the figures once it ends.
    if (!analyticsAwaitStore_)
        loadAnalytics();
    // Runs even while the figures wait for the store list, since the wait concerns the figures
    // alone.
    loadChrome();
}
