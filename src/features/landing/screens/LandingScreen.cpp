/*
 * Shows the public landing page and leaves it for the sign-in page or the dashboard. Changes of
 * content, theme, locale and size lead to rebuild(), which resolves the colours, compares a
 * signature of the inputs with the last one built and, when they differ, makes the top bar, drawer
 * and sections anew. The contact form is carried over from build to build. Once handOver() sets
 * handingOver_, rebuilds are ignored and the page is replaced a turn of the event loop later.
 * Discarded widgets are deleted late, because a signal from one of them may have started the
 * rebuild.
 */
#include "features/landing/screens/LandingScreen.h"

#include "core/api/ApiClient.h"
#include "core/config/LocaleProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/landing/LandingProvider.h"
#include "features/landing/widgets/InteractiveContactForm.h"
#include "features/landing/widgets/LandingSectionBuilder.h"
#include "l10n/AppLocale.h"
#include "l10n/LandingTranslations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr char16_t kStorefront = 0xea12;
constexpr char16_t kLogin = 0xea77;
constexpr char16_t kMenu = 0xe5d2;
constexpr char16_t kSun = 0xe518;  // light_mode
constexpr char16_t kMoon = 0xe51c; // dark_mode
constexpr char16_t kStars = 0xe8d0;
constexpr char16_t kGrid = 0xe9b0;
constexpr char16_t kDevices = 0xe1b1;
constexpr char16_t kPayments = 0xef63;
constexpr char16_t kHelp = 0xe887;
constexpr char16_t kContactSupport = 0xe94c;

// Positions in stack_. The constructor inserts the pages in this order, so the values match their
// indexes.
enum LandingPage { ContentPage, SpinnerPage };

// Keeps the alpha, which a plain "#RRGGBB" would lose: #10B981 tinted to alpha 36 is written
// "#2410b981".
QString css(const QColor& colour) { return colour.name(QColor::HexArgb); }

// Sets the alpha outright; an alpha the colour already had is replaced, not scaled.
QColor tint(const QColor& colour, int alpha)
{
    QColor c = colour;
    c.setAlpha(alpha);
    return c;
}

// Judges by contrast: a window background darker than its text means a dark system. Equal
// lightness counts as light.
bool systemPrefersDark()
{
    const QPalette palette = QApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// The label is the English text and so also the key for t(). The name is not translated; it ends
// the object names of the link buttons, which therefore stay the same in all languages. The glyph
// is used by the drawer alone.
struct LinkEntry {
    const char* label;
    LandingScreen::Section section;
    char16_t glyph;
    const char* name;
};

// The top bar and the drawer both walk this table, so its order is the order of the links in both.
const LinkEntry kLinks[] = {
    {"Features", LandingScreen::Section::features, kStars, "features"},
    {"Solutions", LandingScreen::Section::solutions, kGrid, "solutions"},
    {"Hardware", LandingScreen::Section::hardware, kDevices, "hardware"},
    {"Pricing", LandingScreen::Section::pricing, kPayments, "pricing"},
    {"FAQs", LandingScreen::Section::faq, kHelp, "faqs"},
    {"Contact", LandingScreen::Section::contact, kContactSupport, "contact"},
};

} // namespace

// The codes are read as Latin-1 and the labels and flags as UTF-8. The first entry matters:
// languageBox() selects it when the current language is not in the list.
const std::vector<LandingScreen::LanguageEntry>& LandingScreen::languageEntries()
{
    static const std::vector<LanguageEntry> entries{
        {"en", "English", "🇺🇸"},      {"ar", "العربية", "🇸🇦"}, {"es", "Español", "🇪🇸"},
        {"hi", "हिन्दी", "🇮🇳"},         {"fr", "Français", "🇫🇷"}, {"pt", "Português", "🇧🇷"},
        {"de", "Deutsch", "🇩🇪"},      {"zh", "中文", "🇨🇳"},     {"ja", "日本語", "🇯🇵"},
        {"ru", "Русский", "🇷🇺"},      {"it", "Italiano", "🇮🇹"}, {"id", "Bahasa Indonesia", "🇮🇩"},
        {"tr", "Türkçe", "🇹🇷"},
    };
    return entries;
}

LandingScreen::LandingScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("landingScreen"));
    setAutoFillBackground(true);
    // Without providers the page still shows the content of its LandingProvider. Later uses of
    // auth_, theme_ and locale_ allow for null.
    const AppProviders* providers = AppProviders::current();
    if (providers) {
        auth_ = providers->auth();
        theme_ = providers->theme();
        locale_ = providers->locale();
    }
    provider_ = new LandingProvider(providers ? providers->preferences() : nullptr, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);

    page_ = new QWidget(stack_);
    auto* pageColumn = new QVBoxLayout(page_);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    topBar_ = new QFrame(page_);
    topBar_->setObjectName(QStringLiteral("landingTopBar"));
    topBar_->setFixedHeight(68);
    pageColumn->addWidget(topBar_);
    scroll_ = new QScrollArea(page_);
    scroll_->setObjectName(QStringLiteral("landingScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageColumn->addWidget(scroll_, 1);
    stack_->insertWidget(ContentPage, page_);
    stack_->insertWidget(SpinnerPage, new LoadingIndicator(stack_));

    // The top bar rises slightly while content scrolls under it.
    // Restyling repolishes the whole bar: only do it when the bar's look flips at the top, not at every step.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The property holds the state styled last, and an unset one reads as false. Scrolling
        // from 0 to 12 restyles the bar, from 12 to 300 does not.
        if ((value > 0) != topBar_->property("raised").toBool())
            styleTopBar();
    });

    auto* pull = new PullToRefresh(scroll_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, [this] {
        // The client is looked up at each pull instead of being kept; without one the pull asks
        // for nothing.
        const AppProviders* p = AppProviders::current();
        if (ApiClient* api = p ? p->api() : nullptr)
            startDetached(provider_->refresh(*api), "LandingScreen.pullToRefresh");
    });

    // The scrim and the drawer are children of the screen and belong to no layout, so they can lie
    // over the page. placeDrawer() gives them their geometry.
    scrim_ = new QFrame(this);
    scrim_->setObjectName(QStringLiteral("landingScrim"));
    scrim_->setStyleSheet(QStringLiteral("#landingScrim { background: rgba(0, 0, 0, 90); }"));
    // Lets eventFilter() close the drawer on a press beside it.
    scrim_->installEventFilter(this);
    scrim_->hide();
    drawer_ = new QFrame(this);
    drawer_->setObjectName(QStringLiteral("landingDrawer"));
    drawer_->hide();

    // Made once and owned by the screen. rebuildContent() lends it to each new page and takes it
    // back before the old page goes.
    contactForm_ = new InteractiveContactForm(this);
    contactForm_->hide();

    scrollAnimation_ = new QVariantAnimation(this);
    scrollAnimation_->setDuration(500);
    scrollAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
    // The animation runs over scroll bar values, so a step is simply a new scroll position.
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });

    connect(provider_, &LandingProvider::changed, this, &LandingScreen::rebuild);
    if (theme_)
        connect(theme_, &ThemeProvider::changed, this, &LandingScreen::rebuild);
    if (locale_)
        connect(locale_, &LocaleProvider::changed, this, &LandingScreen::rebuild);
    // This reports later changes; a user who is already signed in is caught by the direct call
    // that ends the constructor. That call may reach handOver(), which uses stack_, drawer_ and
    // scrim_, so it must come after they are made.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &LandingScreen::onAuthChanged);

    // The page is laid out when it first gets its size.
    onAuthChanged();
}

LandingScreen::~LandingScreen()
{
    // The child widgets are destroyed after this body, so the animation stops while the scroll bar
    // it moves still exists.
    scrollAnimation_->stop();
}

// Gives "en" without a locale holder or with an empty code, so callers get a usable code in both
// cases.
QString LandingScreen::language() const
{
    if (!locale_)
        return QStringLiteral("en");
    const QString code = locale_->languageCode();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

QString LandingScreen::t(const QString& text) const { return LandingTranslations::tr(text, language()); }

void LandingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the page again, for example after a page above it was closed, does not ask the
    // server again.
    if (!firstShow_)
        return;
    firstShow_ = false;
    // The first refresh starts after the first frame.
    QPointer<LandingScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        // Checked when the timer fires, not when it is set: the sign-in state may have changed in
        // between, and a page about to be replaced needs no content.
        if (!self || self->handingOver_)
            return;
        const AppProviders* p = AppProviders::current();
        if (ApiClient* api = p ? p->api() : nullptr)
            startDetached(self->provider_->refresh(*api), "LandingScreen.refresh");
    });
}

// Runs once from the constructor and then on each notification of auth_. States other than
// authenticated leave the page as it is.
void LandingScreen::onAuthChanged()
{
    if (auth_ && auth_->status() == AuthStatus::authenticated)
        handOver(true);
}

void LandingScreen::handOver(bool toHome)
{
    if (handingOver_)
        return;
    // Set before anything else, so that a resize or notification arriving before the timer fires
    // does not rebuild a page that is about to go. It also makes a second call return at once.
    handingOver_ = true;
    stack_->setCurrentIndex(SpinnerPage);
    closeDrawer();
    QPointer<LandingScreen> self(this);
    // The navigation waits a turn because the call can come from the constructor, before the new
    // screen has been put on a navigator.
    QTimer::singleShot(0, this, [self, toHome] {
        if (!self)
            return;
        AppNavigator* nav = AppNavigator::of(self);
        // Another page on top (the sign-in page that led here) makes its own way home.
        if (!nav || nav->top() != self) {
            // Clearing the flag lets a later notification rebuild the page or hand over again.
            self->handingOver_ = false;
            return;
        }
        // Both branches replace the landing page, so it does not stay below the new one.
        // navigateToAuth() pushes the sign-in page instead.
        if (toHome)
            nav->replace(new DashboardScreen);
        else
            nav->replace(new LoginScreen);
    });
}

void LandingScreen::navigateToAuth()
{
    AppNavigator* nav = AppNavigator::of(this);
    if (!nav)
        return;
    // A signed-in user skips the sign-in page. For others it is pushed on top, so the landing page
    // remains underneath to return to.
    if (auth_ && auth_->status() == AuthStatus::authenticated)
        nav->replace(new DashboardScreen);
    else
        nav->push(new LoginScreen);
}

void LandingScreen::launchExternalUrl(const QString& address)
{
    // The landing content may leave an address blank; then nothing is opened.
    if (address.trimmed().isEmpty())
        return;
    UrlLauncher::current().openWebAddress(address.trimmed());
}

int LandingScreen::layoutKey() const
{
    // Every width rule of the page, folded into one number: a change of any of them lays the page out again.
    const int window = width();
    // The viewport has no width before the first layout, and the window's width stands in.
    // rebuildContent() uses the same rule, so the key and the built page agree.
    const int viewport = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : window;
    const int wide = LandingSectionBuilder::availableWidth(viewport, 1200);
    const int stats = LandingSectionBuilder::availableWidth(viewport, 1100);
    const int contact = LandingSectionBuilder::availableWidth(viewport, 1000);
    // Each rule adds one digit in its own base, so different combinations give different numbers.
    // With all rules met and three feature columns the key goes 1, 3, 11, 23, 47; with none met
    // and one column it stays 0. Base 3 has room for one to three columns, and a fourth would
    // collide with another layout. A new width rule needs its own digit, or crossing it does not
    // rebuild the page.
    int key = window >= wideBreakpoint ? 1 : 0;
    key = key * 2 + (stats >= 720);
    key = key * 3 + LandingSectionBuilder::featureColumns(wide) - 1;
    key = key * 2 + (wide >= 900);
    key = key * 2 + (contact >= 600);
    return key;
}

void LandingScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The drawer is placed at each new size, because rebuild() returns early when no width rule
    // changed.
    placeDrawer();
    if (!handingOver_)
        rebuild();
}

void LandingScreen::rebuild()
{
    if (handingOver_)
        return;
    // Content that is switched off sends the visitor straight to the sign-in page.
    if (!provider_->data().enabled) {
        handOver(false);
        return;
    }
    tokens_ = LandingThemeTokens::resolve(provider_->data().branding, theme_, systemPrefersDark());
    // A notification that changes nothing the page shows (a refresh starting) costs nothing.
    const QString built = QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(provider_->revision())
                              .arg(language())
                              .arg(tokens_.isDark)
                              .arg(tokens_.primary.name(QColor::HexArgb))
                              .arg(layoutKey());
    // The signature joins revision, language, dark flag, primary colour and layout key, such as
    // "3|ar|1|#ff10b981|47". The accent needs no part of its own, since it comes from the content
    // that the revision covers. A new input to the build must be added, or its change goes unseen.
    if (built == builtSignature_)
        return;
    builtSignature_ = built;
    // Must come before rebuildDrawer(), which ends in placeDrawer() and picks the side from this
    // direction.
    setLayoutDirection(locale_ ? locale_->layoutDirection() : Qt::LeftToRight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, tokens_.pageBackground);
    setPalette(palette);
    // Brings the page back when the spinner was showing.
    stack_->setCurrentIndex(ContentPage);
    rebuildTopBar();
    rebuildDrawer();
    rebuildContent();
    // Sent last, when the new widgets and the section anchors are in place.
    Q_EMIT rebuilt();
}

// Makes one language picker. The bar and the drawer each get their own, told apart by the object
// name.
QComboBox* LandingScreen::languageBox(QWidget* parent, const QString& objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setCursor(Qt::PointingHandCursor);
    const QString current = language();
    int selected = 0;
    int index = 0;
    for (const LanguageEntry& entry : languageEntries()) {
        // The code travels as item data, so the handler does not depend on the position in the
        // list.
        box->addItem(QString::fromUtf8(entry.flag) + u' ' + QString::fromUtf8(entry.label), QString::fromLatin1(entry.code));
        if (current == QLatin1String(entry.code))
            selected = index;
        ++index;
    }
    box->setCurrentIndex(selected);
    box->setStyleSheet(QStringLiteral("QComboBox { background: transparent; color: %1; border: none; padding: 4px 8px; }"
                                      "QComboBox QAbstractItemView { background: %2; color: %1; }")
                           .arg(css(tokens_.textPrimary), css(tokens_.surface)));
    // activated comes from a choice by the user, not from the setCurrentIndex() above, so building
    // the box cannot change the locale. A change of locale leads to rebuild(), which discards this
    // box.
    connect(box, &QComboBox::activated, this, [this, box](int chosen) {
        const QString code = box->itemData(chosen).toString();
        if (locale_ && code != language()) {
            const AppLocale chosen(code);
            startDetached(locale_->setLocale(chosen), "LandingScreen.setLocale");
        }
    });
    return box;
}

QToolButton* LandingScreen::themeToggle(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("landingThemeToggle"));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The icon shows the mode a click leads to, not the current one: a sun while the page is dark.
    button->setIcon(MaterialIcon::icon(tokens_.isDark ? kSun : kMoon, tokens_.textPrimary, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tokens_.isDark ? QStringLiteral("Switch to Light Mode") : QStringLiteral("Switch to Dark Mode"));
    connect(button, &QToolButton::clicked, this, &LandingScreen::toggleTheme);
    return button;
}

void LandingScreen::toggleTheme()
{
    // Turns around what is shown, not the stored mode. When the mode follows a dark system, a
    // click sets light explicitly and the page stops following the system.
    if (theme_)
        theme_->setThemeMode(tokens_.isDark ? ThemeMode::light : ThemeMode::dark);
}

// Empties the top bar or the drawer for a new build. The old layout has to be deleted first,
// because Qt refuses a second layout on a widget that still has one.
void LandingScreen::discardChildren(QWidget* holder)
{
    // A control may be the one whose signal led here: it goes after its handler returned, and it leaves
    // the page at once.
    delete holder->layout();
    // Direct children are enough, since deeper widgets go with their parents. Detaching them keeps
    // the holder free of old widgets that share object names with the new ones.
    for (QWidget* child : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

void LandingScreen::styleTopBar()
{
    // Flat at rest, a line below while content scrolls under it.
    const bool raised = scroll_->verticalScrollBar()->value() > 0;
    // Remembered for the scroll handler, which compares against it to decide whether to restyle.
    topBar_->setProperty("raised", raised);
    // The border stays one pixel wide in both states and merely changes colour, so the bar's
    // contents do not jump. The id selector keeps the rule off the child widgets.
    topBar_->setStyleSheet(QStringLiteral("#landingTopBar { background: %1; border-bottom: 1px solid %2; }")
                               .arg(css(tint(tokens_.pageBackground, 245)),
                                    raised ? css(tokens_.border) : QStringLiteral("transparent")));
}

void LandingScreen::rebuildTopBar()
{
    discardChildren(topBar_);
    styleTopBar();
    auto* row = new QHBoxLayout(topBar_);
    row->setContentsMargins(20, 10, 16, 10);
    row->setSpacing(8);

    const LandingBranding& branding = provider_->data().branding;
    // A missing or empty logo address gives the drawn storefront mark of the same size, 36 by 36.
    if (branding.logoUrl && !branding.logoUrl->isEmpty()) {
        auto* logo = new AppNetworkImage(*branding.logoUrl, QString(), 36, 36, ImageFit::contain, kStorefront);
        logo->setObjectName(QStringLiteral("landingLogo"));
        logo->setParent(topBar_);
        row->addWidget(logo);
    } else {
        auto* mark = new PlainLabel(topBar_);
        mark->setObjectName(QStringLiteral("landingMark"));
        mark->setFixedSize(36, 36);
        mark->setAlignment(Qt::AlignCenter);
        mark->setPixmap(MaterialIcon::pixmap(kStorefront, tokens_.primary, 22));
        mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(css(tint(tokens_.primary, 36))));
        row->addWidget(mark);
    }
    auto* name = new PlainLabel(topBar_);
    name->setObjectName(QStringLiteral("landingPlatformName"));
    QFont font = name->font();
    font.setPixelSize(18);
    font.setBold(true);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(tokens_.textPrimary)));
    name->setMinimumWidth(60);
    // With Ignored the label's size hint does not count, so a long name takes the room left over
    // instead of pushing the buttons out.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const bool wide = width() >= wideBreakpoint;
    // In a narrow window the name gets what remains after 330 pixels, but at least 60: a width of
    // 400 gives 70, and 360 gives 60 instead of 30.
    const int nameRoom = wide ? 260 : std::max(60, width() - 330);
    name->setText(name->fontMetrics().elidedText(branding.platformName, Qt::ElideRight, nameRoom));
    // A shortened text 120 pixels wide asks for 124, while one of 200 is held at 180 so the row
    // can still shrink. The tooltip has the full name.
    name->setMinimumWidth(std::min(name->fontMetrics().horizontalAdvance(name->text()) + 4, 180));
    name->setToolTip(plainToolTip(branding.platformName));
    row->addWidget(name, 1);

    if (wide) {
        for (const LinkEntry& link : kLinks) {
            // Escaping keeps an "&" in a translation visible instead of turning it into a keyboard
            // shortcut.
            auto* button = new QPushButton(escapeMnemonic(t(QString::fromUtf8(link.label))), topBar_);
            button->setObjectName(QStringLiteral("landingLink_") + QString::fromLatin1(link.name));
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                                 " padding: 6px 8px; font-weight: 600; }"
                                                 "QPushButton:hover { color: %2; }")
                                      .arg(css(tokens_.textMuted), css(tokens_.primary)));
            const Section section = link.section;
            connect(button, &QPushButton::clicked, this, [this, section] { scrollToSection(section); });
            row->addWidget(button);
        }
    }
    row->addWidget(languageBox(topBar_, QStringLiteral("landingLanguage")));
    row->addWidget(themeToggle(topBar_));
    // A wide bar ends with a labelled sign-in button. A narrow one, which has no links, gets a
    // sign-in icon and the menu that opens the drawer holding them.
    if (wide) {
        auto* signIn = new QPushButton(t(QStringLiteral("Sign In / POS")), topBar_);
        signIn->setObjectName(QStringLiteral("landingSignIn"));
        signIn->setCursor(Qt::PointingHandCursor);
        signIn->setIcon(MaterialIcon::icon(kLogin, Qt::white, 18));
        signIn->setMinimumHeight(40);
        signIn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 10px; padding: 0 16px; font-weight: 700; }")
                                  .arg(css(tokens_.primary)));
        connect(signIn, &QPushButton::clicked, this, &LandingScreen::navigateToAuth);
        row->addWidget(signIn);
    } else {
        auto* signIn = new QToolButton(topBar_);
        signIn->setObjectName(QStringLiteral("landingSignInIcon"));
        signIn->setAutoRaise(true);
        signIn->setIcon(MaterialIcon::icon(kLogin, tokens_.primary, 22));
        signIn->setIconSize(QSize(22, 22));
        signIn->setToolTip(plainToolTip(t(QStringLiteral("Sign In"))));
        connect(signIn, &QToolButton::clicked, this, &LandingScreen::navigateToAuth);
        row->addWidget(signIn);
        auto* menu = new QToolButton(topBar_);
        menu->setObjectName(QStringLiteral("landingMenu"));
        menu->setAutoRaise(true);
        menu->setIcon(MaterialIcon::icon(kMenu, tokens_.textPrimary, 24));
        menu->setIconSize(QSize(24, 24));
        connect(menu, &QToolButton::clicked, this, &LandingScreen::openDrawer);
        row->addWidget(menu);
    }
}

void LandingScreen::rebuildDrawer()
{
    // The content goes but the frame and its visibility stay, so a drawer that is open during a
    // change of language or theme remains open.
    discardChildren(drawer_);
    drawer_->setStyleSheet(QStringLiteral("#landingDrawer { background: %1; border: none; }"
                                          "#landingDrawer QLabel { color: %2; background: transparent; }")
                               .arg(css(tokens_.surface), css(tokens_.textPrimary)));
    auto* column = new QVBoxLayout(drawer_);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    auto* mark = new PlainLabel(drawer_);
    mark->setFixedSize(40, 40);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(MaterialIcon::pixmap(kStorefront, tokens_.primary, 22));
    mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(css(tint(tokens_.primary, 36))));
    head->addWidget(mark);
    auto* name = new PlainLabel(provider_->data().branding.platformName, drawer_);
    name->setWordWrap(true);
    QFont font = name->font();
    font.setPixelSize(16);
    font.setBold(true);
    name->setFont(font);
    head->addWidget(name, 1);
    column->addLayout(head);

    auto divider = [this, column] {
        auto* line = new QFrame(drawer_);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(css(tokens_.border)));
        column->addSpacing(8);
        column->addWidget(line);
        column->addSpacing(8);
    };
    divider();
    for (const LinkEntry& link : kLinks) {
        auto* button = new QPushButton(escapeMnemonic(t(QString::fromUtf8(link.label))), drawer_);
        button->setObjectName(QStringLiteral("landingDrawerLink_") + QString::fromLatin1(link.name));
        button->setIcon(MaterialIcon::icon(link.glyph, tokens_.textMuted, 20));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                             " text-align: left; padding: 10px 8px; font-size: 15px; }")
                                  .arg(css(tokens_.textPrimary)));
        const Section section = link.section;
        // The drawer closes first, so it does not cover the section the page scrolls to.
        connect(button, &QPushButton::clicked, this, [this, section] {
            closeDrawer();
            scrollToSection(section);
        });
        column->addWidget(button);
    }
    divider();
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(new PlainLabel(t(QStringLiteral("Language")), drawer_), 1);
    languageRow->addWidget(languageBox(drawer_, QStringLiteral("landingDrawerLanguage")));
    column->addLayout(languageRow);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(new PlainLabel(t(tokens_.isDark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode")), drawer_), 1);
    auto* modeSwitch = new QCheckBox(drawer_);
    modeSwitch->setObjectName(QStringLiteral("landingDrawerDarkSwitch"));
    // Set before the signal is connected; otherwise building the switch in dark mode would itself
    // set the theme mode, even while it follows the system.
    modeSwitch->setChecked(tokens_.isDark);
    connect(modeSwitch, &QCheckBox::toggled, this, [this](bool dark) {
        if (theme_)
            theme_->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    });
    modeRow->addWidget(modeSwitch);
    column->addLayout(modeRow);
    column->addSpacing(12);
    auto* signIn = new QPushButton(t(QStringLiteral("Sign In to POS")), drawer_);
    signIn->setObjectName(QStringLiteral("landingDrawerSignIn"));
    signIn->setIcon(MaterialIcon::icon(kLogin, Qt::white, 18));
    signIn->setMinimumHeight(44);
    signIn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " font-weight: 700; }")
                              .arg(css(tokens_.primary)));
    connect(signIn, &QPushButton::clicked, this, [this] {
        closeDrawer();
        navigateToAuth();
    });
    column->addWidget(signIn);
    column->addStretch(1);
    // The layout direction may have changed with the language, which moves the drawer to the other
    // side.
    placeDrawer();
}

void LandingScreen::rebuildContent()
{
    // Read before the old page is taken out, which resets the scroll range; the timer below puts
    // the position back.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // The form lives on with what was typed; only the sections around it are made anew.
    contactForm_->setParent(this);
    // Out of sight while it belongs to the screen itself. It had to leave the old page, because a
    // widget deletes its children along with itself.
    contactForm_->hide();
    contactForm_->setLanguage(language());
    contactForm_->setColours({tokens_.isDark, tokens_.surface, tokens_.border, tokens_.textPrimary, tokens_.textMuted,
                              tokens_.primary});

    LandingSectionBuilder::Context context;
    // Points into the provider instead of copying, so the content must not be replaced while the
    // builder runs.
    context.data = &provider_->data();
    context.tokens = tokens_;
    context.t = [this](const QString& text) { return t(text); };
    context.windowWidth = width();
    context.viewportWidth = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : width();
    context.onAuth = [this] { navigateToAuth(); };
    // The handler looks the section up when pressed, so it can be set before the anchors of the
    // new page are known.
    context.onExplorePricing = [this] { scrollToSection(Section::pricing); };
    context.onDownload = [](const QString& address) { launchExternalUrl(address); };
    context.contactForm = contactForm_;
    // The page is built without a parent; setWidget() below hands it to the scroll area.
    const LandingSectionBuilder::Built built = LandingSectionBuilder(context).build(nullptr);

    // A running animation aims at a position in the old page and would pull the new one there.
    scrollAnimation_->stop();
    // takeWidget() gives the old page up without deleting it, while setWidget() would delete it at
    // once. One of its buttons may still be inside the signal that led here.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    scroll_->setWidget(built.page);
    content_ = built.page;
    // The anchors of the old page point at widgets about to be deleted, so all six are replaced. A
    // null one makes scrollToSection() return false for that section.
    anchors_[int(Section::features)] = built.features;
    anchors_[int(Section::solutions)] = built.solutions;
    anchors_[int(Section::hardware)] = built.hardware;
    anchors_[int(Section::pricing)] = built.pricing;
    anchors_[int(Section::faq)] = built.faq;
    anchors_[int(Section::contact)] = built.contact;
    QPointer<LandingScreen> self(this);
    // The scroll bar learns its new range when the page is laid out. Set at once, a position of
    // 800 could be cut to a range that is still 0. On a page that became shorter, the value ends
    // at its maximum.
    QTimer::singleShot(0, this, [self, scrolled] {
        if (self)
            self->scroll_->verticalScrollBar()->setValue(scrolled);
    });
}

// Returns whether a scroll was started; the button handlers ignore the answer.
bool LandingScreen::scrollToSection(Section section)
{
    QWidget* target = anchors_[int(section)];
    if (!target || !content_)
        return false;
    // Brings pending layout changes into effect, so the position read next is current.
    if (content_->layout())
        content_->layout()->activate();
    // The last sections may not reach the top: with a section at 3000 and a maximum of 2600 the
    // animation ends at 2600, instead of running on without visible movement.
    const int to = std::min(target->mapTo(content_, QPoint(0, 0)).y(), scroll_->verticalScrollBar()->maximum());
    // A second click during a scroll starts again from where the page is now, so it does not jump.
    scrollAnimation_->stop();
    scrollAnimation_->setStartValue(scroll_->verticalScrollBar()->value());
    scrollAnimation_->setEndValue(to);
    scrollAnimation_->start();
    return true;
}

// Also false while the screen itself is hidden, since isVisible() takes the parents into account.
bool LandingScreen::isDrawerOpen() const { return drawer_->isVisible(); }

void LandingScreen::openDrawer()
{
    placeDrawer();
    scrim_->show();
    // The order matters: the drawer is raised after the scrim, or the scrim would cover it and a
    // press on a link would just close it.
    scrim_->raise();
    drawer_->show();
    drawer_->raise();
}

// May be called with the drawer already closed, as handOver() does.
void LandingScreen::closeDrawer()
{
    drawer_->hide();
    scrim_->hide();
}

void LandingScreen::placeDrawer()
{
    // At least 56 pixels of scrim stay free to press on. A width of 400 gives a drawer of 304
    // starting at 96; a width of 320 gives 264 starting at 56.
    const int w = std::min(304, width() - 56);
    scrim_->setGeometry(rect());
    // The end side: right for left-to-right pages, left for right-to-left ones.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - w;
    drawer_->setGeometry(x, 0, w, height());
}

bool LandingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrim_ && event->type() == QEvent::MouseButtonPress) {
        // The press is used up here, so it closes the drawer without reaching anything else. Other
        // events of the scrim take the normal way.
        closeDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
