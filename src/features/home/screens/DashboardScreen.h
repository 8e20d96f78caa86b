#pragma once
// The home shell shown to a signed-in user: the app bar (store switcher, sync badge, refresh, notification
// bell, account menu), the navigation surfaces that the dock position, the home layout and the window width
// call for (drawer, left or right side rail, top or bottom dock, floating bottom bar), and the home body
// with the dashboard of the chosen layout for a date range. Every surface shows the one compiled menu and
// shares one selection; every entry opens through onDockItemSelected.
//
// Destination numbers: 0 is Home, i (from 1) is entry i - 1 of features().

#include "core/config/DashboardLayout.h"
#include "core/json/Json.h"
#include "core/models/AnalyticsModel.h"
#include "core/models/AnalyticsRange.h"
#include "core/utils/DateRange.h"
#include "core/models/BottomNavConfig.h"
#include "core/models/UserModel.h"
#include "features/home/HomeMenu.h"
#include "features/home/widgets/NavigationDrawer.h"
#include "features/home/widgets/NavigationTree.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AnalyticsRepository;
class HomeChrome;
class HomeDashboardBody;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class StoreProvider;

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget* parent = nullptr);
    ~DashboardScreen() override;

    // The surfaces for a window width (also for tests).
    struct Surfaces {
        bool drawer = false;    // a drawer from the leading edge
        bool endDrawer = false; // a drawer from the trailing edge, opened by the app bar's menu button
        bool leftRail = false;
        bool rightRail = false;
        bool treeRail = false;  // the rail is the tree rail (else the compact one)
        bool topDock = false;
        bool bottomDock = false;
        bool floatingBar = false;
        bool topBarHeader = false; // the app bar's leading slot holds the store header
        bool operator==(const Surfaces&) const = default;
    };
    Surfaces surfaces() const { return surfaces_; }

    // The menu as it is now, and its flat list of entries.
    std::vector<NavSection> sections() const;
    std::vector<FeatureTile> features() const;

    int selectedIndex() const { return selectedIndex_; }
    QString selectedKey() const { return selectedKey_; }
    int unreadCount() const;
    AnalyticsRange analyticsRange() const { return range_; }
    NavigationDrawer* drawer() const { return drawer_; }

    // Selects destination `index` and opens it; an index that names no destination does nothing.
    void onDockItemSelected(int index);
    // What a route name of the floating bar stands for.
    void handleDynamicNavigation(const QString& name, const std::optional<json::Object>& arguments = std::nullopt);
    void openDrawer();
    void openStoreSwitcher();
    void openNotificationFeed();
    void pickDateRange();
    // Sets the home body's range (and the custom dates for `custom`) and reloads it.
    void setAnalyticsRange(AnalyticsRange range, std::optional<DateRange> custom = std::nullopt);
    // The refresh button: analytics, notification figures, session and language list.
    void refresh();
    // Asks before signing out; signs out when confirmed.
    QCoro::Task<void> confirmLogout();

Q_SIGNALS:
    // The home body's analytics request ended (data or failure).
    void analyticsSettled();
    // The notification figures were loaded (whatever they brought).
    void chromeLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Everything the navigation surfaces are made from. Providers notify far more often than any of it
    // changes (a sign-in, a navigator reset, each refresh's start and end, a language refresh), and a
    // rebuild of a large menu takes long enough to freeze the window: equal inputs rebuild nothing.
    struct NavigationInputs {
        Surfaces surfaces;
        int railWidth = 0;
        std::vector<NavSection> menu;
        NavConfig nav;
        int selectedIndex = 0;
        QString selectedKey;
        // Shown only while the menu is empty.
        bool loading = false;
        QString unavailableMessage;
        // The shell's own texts, the page's direction and the colours the surfaces are drawn in.
        QStringList texts;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool dark = false;
        std::vector<QColor> colours;
        std::vector<std::optional<QColor>> chosenColours;
        std::optional<BottomNavConfig> bottomNav;
        bool restaurant = false;
        QString supportPhone;

        bool operator==(const NavigationInputs& other) const;
    };

    // Everything the app bar shows. It is asked to follow every notification the menu follows, and far
    // more of them leave it as it is.
    struct AppBarInputs {
        bool drawer = false;
        bool endDrawer = false;
        bool topBarHeader = false;
        int headerWidth = 0;
        std::optional<UserModel> user;
        std::optional<QString> logo;
        // The store switcher's title, or the header's title, badge and the name its logo falls back on.
        QStringList names;
        QStringList texts;
        QString unread;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        std::vector<QColor> colours;

        bool operator==(const AppBarInputs&) const = default;
    };

    Surfaces surfacesFor(int width) const;
    NavigationInputs navigationInputs() const;
    AppBarInputs appBarInputs() const;
    void rebuild();
    void rebuildAppBar();
    void rebuildNavigation();
    QWidget* buildTopBarHeader(int width, QWidget* parent);
    QWidget* buildStoreSwitcherTitle(QWidget* parent);
    QWidget* buildRail(const std::vector<NavSection>& menu, QWidget* parent);
    QWidget* buildFloatingBar(QWidget* parent);
    QToolButton* buildBell(QWidget* parent);
    void openDrawerFrom(bool fromRight);
    NavigationDrawer::Model drawerModel(const std::vector<NavSection>& menu) const;
    void updateDrawerModel(const std::vector<NavSection>& menu);
    NavigationTree::Model treeModel(const std::vector<NavSection>& menu) const;
    void retryNavigation();
    void openTileByKey(const QString& key);
    void openFeature(const FeatureTile& tile);
    void launchHelpSupport(const QString& phone);
    void push(QWidget* page);
    void loadAnalytics();
    QCoro::Task<void> runAnalytics(int generation);
    // Shows the last analytics (or their failure) in the current home layout, theme and language.
    void showAnalytics();
    // A new theme or language: the shell and the body drawn again, without asking the server again.
    void restyle();
    // The home layout changed: the figures already loaded are shown in it, not asked for again.
    void followLayout();
    QCoro::Task<void> loadStores();
    void loadChrome();
    QCoro::Task<void> runChrome();
    void storeChanged();
    QString supportPhone() const;
    QString companyName() const;

    Surfaces surfaces_;
    int lastWidth_ = -1;
    int selectedIndex_ = 0;
    QString selectedKey_ = QStringLiteral("home");
    AnalyticsRange range_ = AnalyticsRange::thisMonth;
    std::optional<DateRange> customRange_;
    std::optional<int> lastStoreId_;
    int analyticsGeneration_ = 0;
    bool analyticsRunning_ = false;
    // Signed in without a known store: the first figures wait for the store list, so that they are asked
    // for once, for the store they show, rather than once without a store and again with it.
    bool analyticsAwaitStore_ = false;
    std::optional<AnalyticsModel> lastAnalytics_;
    std::optional<DashboardLayout> shownLayout_;
    int railScrollOffset_ = 0;
    // What the navigation now shown was made from; none before the first build.
    std::optional<NavigationInputs> navigationShown_;
    // What the app bar now shown was made from; none before the first build.
    std::optional<AppBarInputs> appBarShown_;
    bool started_ = false;

    std::unique_ptr<AnalyticsRepository> analytics_;
    HomeChrome* chrome_ = nullptr;
    QPointer<StoreProvider> stores_;

    QVBoxLayout* appBarHost_ = nullptr;
    QVBoxLayout* topHost_ = nullptr;
    QVBoxLayout* leftHost_ = nullptr;
    QVBoxLayout* rightHost_ = nullptr;
    QVBoxLayout* bottomHost_ = nullptr;
    QWidget* leftSlot_ = nullptr;
    QWidget* rightSlot_ = nullptr;
    QScrollArea* bodyScroll_ = nullptr;
    QWidget* bodyInset_ = nullptr;
    HomeDashboardBody* body_ = nullptr;
    NavigationDrawer* drawer_ = nullptr;
};
