/*
 * Shows the sign-in page and runs its three ways in: the password form, the demo stores and a
 * provider sign-in in the browser. The form and the demo stores both go through submitForm() to
 * signIn(), while socialSignIn() does no more than open the provider's page. Alongside,
 * loadAuthConfig() asks the server which of these to offer and retries on a timer while the server
 * cannot answer. AuthProvider's change signal drives the busy state and the way home, and leaving_
 * makes sure the page leaves once. The network calls are detached coroutines that may outlive the
 * page, so they check a guarded pointer after waiting.
 */
#include "features/auth/screens/LoginScreen.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/config/LocaleProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DirectionalIcon.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "core/widgets/SnackBar.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/screens/RegisterScreen.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/auth/widgets/AuthFieldLabel.h"
#include "features/auth/widgets/AuthGoogleLogo.h"
#include "features/auth/widgets/AuthInfoCard.h"
#include "features/auth/widgets/AuthOrDivider.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/AuthSocialButton.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/auth/widgets/authInputDecoration.h"
#include "features/landing/screens/LandingScreen.h"
#include "features/settings/screens/ServerSettingsScreen.h"
#include "l10n/AppLocalizations.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char16_t kPersonIcon = 0xe7fd;
constexpr char16_t kLockIcon = 0xe897;
constexpr char16_t kEyeIcon = 0xe8f4;
constexpr char16_t kEyeOffIcon = 0xe8f5;
constexpr char16_t kStorefrontIcon = 0xea12;
constexpr char16_t kChevronIcon = 0xe5cc;
constexpr char16_t kPlayCircleIcon = 0xe1c4;
constexpr char16_t kHomeIcon = 0xe88a;
constexpr char16_t kFacebookIcon = 0xf234;
const QColor kFacebookBlue(QRgb(0xFF1877F2));
const QColor kGoogleText(QRgb(0xFF1F2937));
const QColor kMuted(QRgb(0xFF64748B));
const QColor kHintGrey(QRgb(0xFF94A3B8));

ApiClient* apiClient()
{
    // Looked up at each use and not kept; null when there is no root, in which case the coroutines
    // below end quietly.
    AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

bool isTrue(const json::Object& object, std::string_view key)
{
    const auto it = object.find(key);
    // Nothing but a JSON true counts: a missing key, the number 1 and the text "true" all give
    // false.
    return it != object.end() && it->value().is_bool() && it->value().get_bool();
}

QString textOrEmpty(const json::Object& object, std::string_view key)
{
    const auto it = object.find(key);
    // A missing key and a value without a text form both give an empty string, so callers have one
    // case to test.
    if (it == object.end())
        return {};
    return json::textOf(it->value()).value_or(QString());
}

// Built outside the coroutine below: GCC 12 cannot lower a QStringLiteral inside one.
QString redirectPath(const QString& provider)
{
    // For "google" this gives "/auth/google/redirect".
    return QStringLiteral("/auth/%1/redirect").arg(provider);
}

QString couldNotOpenMessage(const QString& provider)
{
    return QStringLiteral("Could not open browser for %1 sign-in.").arg(provider);
}

QString failedToInitiateMessage(const QString& provider, const QString& error)
{
    // Both values go in with one call, so a "%1" or "%2" inside the error text is not taken for a
    // placeholder.
    return QStringLiteral("Failed to initiate %1 sign-in: %2").arg(provider, error);
}

QPushButton* linkButton(const QString& text, const char* objectName, QWidget* parent)
{
    auto* link = new QPushButton(text, parent);
    link->setObjectName(QString::fromLatin1(objectName));
    link->setProperty("authVariant", QStringLiteral("link"));
    link->setCursor(Qt::PointingHandCursor);
    link->setFlat(true);
    return link;
}

} // namespace

LoginScreen::LoginScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new AuthScaffold(this);
    layout->addWidget(scaffold_);

    scaffold_->setTitle(QStringLiteral("Welcome back"));
    scaffold_->setSubtitle(QStringLiteral("Sign in to your account"));
    scaffold_->setShowHeadline(true);
    scaffold_->setMaxWidth(460);
    scaffold_->setOnServerAddress([this] {
        // Both lookups are made at the time of the press, and the settings page is created after
        // they succeed, so a failed lookup leaves no page without an owner.
        AppProviders* providers = AppProviders::current();
        if (!providers || !providers->preferences())
            return;
        AppNavigator* nav = AppNavigator::of(this);
        if (!nav)
            return;
        // Waits until the address page closes; its result changes nothing here.
        startDetached([](QPointer<AppNavigator> navigator, QWidget* page) -> QCoro::Task<void> {
            // The navigator and the page come in as arguments, not captures: arguments are kept in
            // the coroutine's own frame, while captures would be gone with the lambda object once
            // the statement ends. The guarded pointer covers a navigator that has been destroyed.
            if (navigator)
                co_await navigator->pushForResult(page);
        }(nav, new ServerSettingsScreen(*providers->preferences())),
                      "LoginScreen.openServerSettings");
    });
    scaffold_->setChild(buildForm());
    scaffold_->setFooter(buildFooter());
    // Fills the texts that the two builders left empty, so it has to follow them.
    retranslate();

    if (AuthProvider* auth = AppProviders::currentAuth())
        connect(auth, &AuthProvider::changed, this, [this] {
            // The busy state follows each change. The way home is put off to a later turn, because
            // other receivers of this same signal, the gate among them, may not have run yet.
            updateBusy();
            if (AuthProvider* a = AppProviders::currentAuth(); a && a->status() == AuthStatus::authenticated)
                openHomeAfterFrame();
        });
    if (AppProviders* providers = AppProviders::current(); providers && providers->locale())
        connect(providers->locale(), &LocaleProvider::changed, this, &LoginScreen::retranslate);
    updateBusy();
    // The user may be signed in before this page exists; no further change would then come to send
    // it home.
    if (AuthProvider* auth = AppProviders::currentAuth(); auth && auth->status() == AuthStatus::authenticated)
        openHomeAfterFrame();

    // Has to exist before loadAuthConfig() starts: the coroutine runs at once up to its first
    // wait, and later stops or starts this timer.
    configRetry_ = new QTimer(this);
    configRetry_->setSingleShot(true);
    connect(configRetry_, &QTimer::timeout, this, &LoginScreen::askAuthConfigAgain);
    startDetached(loadAuthConfig(), "LoginScreen.loadAuthConfig");
}

LoginScreen::~LoginScreen() = default;

// ---- building -------------------------------------------------------------------------------------------

QWidget* LoginScreen::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Demo stores, shown once the server offers some.
    demoSection_ = new QWidget(form);
    demoSection_->setObjectName(QStringLiteral("demoSection"));
    auto* demoLayout = new QVBoxLayout(demoSection_);
    demoLayout->setContentsMargins(0, 0, 0, 12);
    demoLayout->setSpacing(8);
    demoLabel_ = new AuthFieldLabel(QStringLiteral("Try a demo store"), demoSection_);
    demoChips_ = new QWidget(demoSection_);
    demoChips_->setObjectName(QStringLiteral("demoChips"));
    // The layout installs itself on demoChips_, where applyAuthConfig() later finds it through
    // layout().
    new WrapLayout(demoChips_, 8, 8);
    demoLayout->addWidget(demoLabel_);
    demoLayout->addWidget(demoChips_);
    demoSection_->hide();
    v->addWidget(demoSection_);

    // The labels and buttons given an empty text here are filled by retranslate(), now and at each
    // change of language.
    loginLabel_ = new AuthFieldLabel(QString(), form);
    loginField_ = new QLineEdit(form);
    loginField_->setObjectName(QStringLiteral("loginField"));
    authInputDecoration(loginField_, QStringLiteral("Enter your email or username"), kPersonIcon);
    loginField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    loginError_ = authFieldErrorLabel(QStringLiteral("loginFieldError"));
    v->addWidget(loginLabel_);
    v->addSpacing(6);
    v->addWidget(loginField_);
    v->addWidget(loginError_);
    v->addSpacing(14);

    passwordLabel_ = new AuthFieldLabel(QString(), form);
    passwordField_ = new QLineEdit(form);
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setEchoMode(QLineEdit::Password);
    passwordToggle_ = new QAction(MaterialIcon::icon(kEyeIcon, kHintGrey, 20), QString());
    passwordToggle_->setObjectName(QStringLiteral("passwordVisibilityToggle"));
    connect(passwordToggle_, &QAction::triggered, this, [this] {
        // The flag, the echo mode and the icon change together; the flag has to agree with the
        // echo mode set above, or the first press would change nothing.
        passwordHidden_ = !passwordHidden_;
        passwordField_->setEchoMode(passwordHidden_ ? QLineEdit::Password : QLineEdit::Normal);
        // An open eye while the text is hidden, a crossed-out eye while it shows.
        passwordToggle_->setIcon(MaterialIcon::icon(passwordHidden_ ? kEyeIcon : kEyeOffIcon, kHintGrey, 20));
    });
    authInputDecoration(passwordField_, QStringLiteral("Enter your password"), kLockIcon, passwordToggle_);
    connect(passwordField_, &QLineEdit::returnPressed, this, &LoginScreen::submitForm);
    passwordError_ = authFieldErrorLabel(QStringLiteral("passwordFieldError"));
    v->addWidget(passwordLabel_);
    v->addSpacing(6);
    v->addWidget(passwordField_);
    v->addWidget(passwordError_);
    v->addSpacing(4);

    forgotLink_ = linkButton(QString(), "forgotPasswordLink", form);
    recolourForgotLink();
    if (AppProviders* providers = AppProviders::current(); providers && providers->theme())
        connect(providers->theme(), &ThemeProvider::changed, this, &LoginScreen::recolourForgotLink);
    connect(forgotLink_, &QPushButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->push(new ForgotPasswordScreen);
    });
    v->addWidget(forgotLink_, 0, Qt::AlignRight);
    v->addSpacing(10);

    // Hidden until the card at the bottom of the form is tapped. signIn() reads the field whether
    // it is visible or not, so code that hides it again must also clear it, as runDemoSignIn()
    // does.
    accountIdSection_ = new QWidget(form);
    accountIdSection_->setObjectName(QStringLiteral("accountIdSection"));
    auto* accountLayout = new QVBoxLayout(accountIdSection_);
    accountLayout->setContentsMargins(0, 0, 0, 16);
    accountLayout->setSpacing(6);
    accountIdLabel_ = new AuthFieldLabel(QString(), accountIdSection_);
    accountIdField_ = new QLineEdit(accountIdSection_);
    accountIdField_->setObjectName(QStringLiteral("accountIdField"));
    authInputDecoration(accountIdField_, QString(), kStorefrontIcon);
    accountIdField_->setInputMethodHints(Qt::ImhNoPredictiveText);
    accountLayout->addWidget(accountIdLabel_);
    accountLayout->addWidget(accountIdField_);
    accountIdSection_->hide();
    v->addWidget(accountIdSection_);

    signInButton_ = new AuthPrimaryButton(QString(), form);
    signInButton_->setObjectName(QStringLiteral("signInButton"));
    signInButton_->setOnPressed([this] { submitForm(); });
    v->addWidget(signInButton_);

    // The divider and the provider buttons, left out together when no provider is offered.
    socialSection_ = new QWidget(form);
    socialSection_->setObjectName(QStringLiteral("socialSection"));
    auto* social = new QVBoxLayout(socialSection_);
    social->setContentsMargins(0, 14, 0, 0);
    social->setSpacing(10);
    divider_ = new AuthOrDivider(QStringLiteral("Or continue with"), socialSection_);
    divider_->setObjectName(QStringLiteral("authOrDivider"));
    social->addWidget(divider_);
    // The provider buttons get no press handler here; updateBusy() sets and removes it.
    googleButton_ = new AuthSocialButton(QStringLiteral("Continue with Google"), new AuthGoogleLogo(20), kGoogleText,
                                         socialSection_);
    googleButton_->setObjectName(QStringLiteral("googleButton"));
    auto* facebookLogo = new PlainLabel;
    facebookLogo->setPixmap(MaterialIcon::pixmap(kFacebookIcon, kFacebookBlue, 22));
    facebookButton_ = new AuthSocialButton(QStringLiteral("Continue with Facebook"), facebookLogo, kFacebookBlue,
                                           socialSection_);
    facebookButton_->setObjectName(QStringLiteral("facebookButton"));
    social->addWidget(googleButton_);
    social->addWidget(facebookButton_);
    v->addWidget(socialSection_);

    accountIdCard_ = new AuthInfoCard(kStorefrontIcon, QStringLiteral("Have a store account ID?"),
                                      QStringLiteral("Connect your store to get started"),
                                      [] {
                                          auto* chevron = new PlainLabel;
                                          chevron->setObjectName(QStringLiteral("accountIdChevron"));
                                          DirectionalIcon::attach(chevron, MaterialIcon::pixmap(kChevronIcon, kHintGrey, 22));
                                          return chevron;
                                      }(),
                                      form);
    accountIdCard_->setObjectName(QStringLiteral("accountIdCard"));
    // The card and the account section stand in for each other: showing one hides the other.
    accountIdCard_->setOnTap([this] { showAccountIdField(); });
    v->addSpacing(14);
    v->addWidget(accountIdCard_);
    return form;
}

QWidget* LoginScreen::buildFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("loginFooter"));
    auto* row = new WrapLayout(footer, 4, 2, true);
    noStoreLabel_ = new PlainLabel(footer);
    noStoreLabel_->setObjectName(QStringLiteral("noStoreYetLabel"));
    noStoreLabel_->setProperty("authRole", QStringLiteral("muted"));
    createOneLink_ = linkButton(QString(), "createOneLink", footer);
    connect(createOneLink_, &QPushButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->push(new RegisterScreen);
    });
    auto* dot = new PlainLabel(QStringLiteral("•"), footer);
    dot->setProperty("authRole", QStringLiteral("muted"));
    backToHomeLink_ = linkButton(QStringLiteral("Back to Home"), "backToHomeLink", footer);
    backToHomeLink_->setIcon(MaterialIcon::icon(kHomeIcon, kMuted, 16));
    backToHomeLink_->setStyleSheet(QStringLiteral("QPushButton { color: #64748B; font-size: 13px; font-weight: 600; }"));
    connect(backToHomeLink_, &QPushButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this)) {
            // Set before the page is replaced, so a sign-in that completes late finds it in
            // openHome() and does not push the landing screen aside.
            leaving_ = true;
            nav->replace(new LandingScreen);
        }
    });
    row->addWidget(noStoreLabel_);
    row->addWidget(createOneLink_);
    row->addWidget(dot);
    row->addWidget(backToHomeLink_);
    return footer;
}

void LoginScreen::recolourForgotLink()
{
    // The application's own primary colour, not the frame's; a brand colour arriving with the bootstrap
    // changes it at once, like the rest of the page.
    AppProviders* providers = AppProviders::current();
    const QColor appPrimary = providers && providers->theme() ? providers->theme()->primaryColor()
                                                              : ThemeProvider::defaultPrimaryColor();
    // name() gives the "#rrggbb" form, which a style sheet accepts.
    forgotLink_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(appPrimary.name()));
}

void LoginScreen::retranslate()
{
    const AppLocalizations l = AppLocalizations::current();
    loginLabel_->setText(l.emailOrLogin());
    passwordLabel_->setText(l.password());
    accountIdLabel_->setText(l.storeAccountIdOptional());
    accountIdField_->setPlaceholderText(l.storeAccountIdOptional());
    signInButton_->setText(l.signIn());
    signInButton_->update();
    noStoreLabel_->setText(l.noStoreYetPrompt());
    createOneLink_->setText(l.createOne());
    forgotLink_->setText(inOwnReadingOrder(l.text(QStringLiteral("Forgot password?")), layoutDirection()));
    // Passes on the label's current text, so it has to come after the new text is set.
    keepOwnReadingOrder(noStoreLabel_, noStoreLabel_->text());
}

// ---- state ----------------------------------------------------------------------------------------------

void LoginScreen::updateBusy()
{
    // Works out the whole busy state afresh from the sign-in status and socialBusy_, so it can be
    // called at any time and in any order. Whoever changes one of the two must call it. Without an
    // AuthProvider nothing counts as running.
    AuthProvider* auth = AppProviders::currentAuth();
    const bool authenticating = auth && auth->status() == AuthStatus::authenticating;
    signInButton_->setLoading(authenticating);
    for (QPushButton* chip : demoChips_->findChildren<QPushButton*>())
        chip->setEnabled(!authenticating);
    // Both providers share one flag, so starting Google also holds back Facebook until that
    // attempt has ended, and a running password sign-in holds back both.
    const bool socialAvailable = !socialBusy_ && !authenticating;
    const auto google = [this] { startDetached(socialSignIn(QStringLiteral("google")), "LoginScreen.socialSignIn"); };
    const auto facebook = [this] { startDetached(socialSignIn(QStringLiteral("facebook")), "LoginScreen.socialSignIn"); };
    // With an empty handler a press has nothing to call. The explicit std::function gives both
    // branches a common type, which a lambda and nullptr do not have.
    googleButton_->setOnPressed(socialAvailable ? std::function<void()>(google) : nullptr);
    facebookButton_->setOnPressed(socialAvailable ? std::function<void()>(facebook) : nullptr);
    createOneLink_->setEnabled(!authenticating);
}

LoginScreen::AuthConfig LoginScreen::readAuthConfig(const json::Object& answer)
{
    AuthConfig config;
    // Without a "social_login" object the defaults of AuthConfig stay. With one, a provider has to
    // be named: {"google": true} turns Google on and Facebook off.
    if (const json::Object* social = json::asObject(json::find(answer, "social_login"))) {
        config.googleEnabled = isTrue(*social, "google");
        config.facebookEnabled = isTrue(*social, "facebook");
    }
    // The list counts only together with a true "demo_mode"; a value of the wrong type is treated
    // like a missing one.
    const json::Array* accounts = json::asArray(json::find(answer, "demo_accounts"));
    if (isTrue(answer, "demo_mode") && accounts) {
        for (const json::Value& element : *accounts) {
            const json::Object* account = json::asObject(element);
            // An entry that is not an object is passed over, and the rest of the list is still
            // read.
            if (!account)
                continue;
            DemoAccount demo{textOrEmpty(*account, "label"), textOrEmpty(*account, "email"),
                             textOrEmpty(*account, "password")};
            // An entry without an e-mail or password could not pass validate(), so it is left out.
            // A missing label is accepted and gives a chip without text.
            if (!demo.email.isEmpty() && !demo.password.isEmpty())
                config.demoAccounts.append(demo);
        }
    }
    return config;
}

void LoginScreen::applyAuthConfig(const AuthConfig& config)
{
    googleEnabled_ = config.googleEnabled;
    facebookEnabled_ = config.facebookEnabled;
    demoAccounts_ = config.demoAccounts;

    googleButton_->setVisible(googleEnabled_);
    facebookButton_->setVisible(facebookEnabled_);
    // One provider is enough to keep the divider; with none, the whole section goes, including its
    // top margin.
    divider_->setVisible(googleEnabled_ || facebookEnabled_);
    socialSection_->setVisible(googleEnabled_ || facebookEnabled_);

    QLayout* chips = demoChips_->layout();
    // takeAt() hands over the layout item, which does not own its widget, so the two are deleted
    // separately.
    while (QLayoutItem* item = chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor accent = AuthScaffold::primaryColorFor(this);
    for (const DemoAccount& account : std::as_const(demoAccounts_)) {
        auto* chip = new QPushButton(account.label, demoChips_);
        chip->setObjectName(QStringLiteral("demoChip"));
        chip->setProperty("authVariant", QStringLiteral("chip"));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setIcon(MaterialIcon::icon(kPlayCircleIcon, accent, 18));
        // The account is captured by value, so the chip does not depend on demoAccounts_ staying
        // unchanged.
        connect(chip, &QPushButton::clicked, this, [this, account] { runDemoSignIn(account); });
        chips->addWidget(chip);
        // A child made after its parent is already on screen starts out hidden.
        chip->show();
    }
    demoSection_->setVisible(!demoAccounts_.isEmpty());
    // New chips start out enabled; this disables them again if the answer arrives during a
    // sign-in.
    updateBusy();
}

QCoro::Task<void> LoginScreen::loadAuthConfig()
{
    QPointer<LoginScreen> self(this);
    ApiClient* api = apiClient();
    // Ends with configKnown_ untouched, so the next submit can ask again.
    if (!api)
        co_return;
    // Keeps askAuthConfigAgain() from sending a second request while this one waits.
    configLoading_ = true;
    std::optional<AuthConfig> config;
    bool askAgain = false;
    try {
        const json::Object answer = co_await api->get(QStringLiteral("/auth/auth-config"));
        config = readAuthConfig(answer);
    } catch (const ApiException& e) {
        // No answer, or a server that is starting or overloaded: it may answer later. A refusal stands.
        const std::optional<int> status = e.statusCode;
        // A missing status, 503, 408 (request timeout) and 429 (too many requests) lead to another
        // try; 404 or 403 do not.
        askAgain = !status || *status >= 500 || *status == 408 || *status == 429;
    } catch (...) {
        // An odd configuration leaves both providers on and no demo stores.
    }
    if (!self)
        co_return;
    // Cleared for each outcome, before a retry is planned, as askAuthConfigAgain() does nothing
    // while it is set.
    configLoading_ = false;
    if (config) {
        configKnown_ = true;
        configRetry_->stop();
        applyAuthConfig(*config);
    } else if (askAgain) {
        // Meanwhile both providers stay on and no demo store is offered, as for a configuration never read.
        const int delay = std::min<qint64>(qint64(bounds_.firstRetryMs) << std::min(configRetries_, 20),
                                           bounds_.maxRetryMs);
        // Each failure doubles the next wait up to the upper bound. With a first wait of 1000 ms
        // and a bound of 60000 ms, a count of 3 gives 8000 and a count of 6 gives 64000, cut to
        // 60000. The shift stops at 20 places and is done in 64 bits, so a long outage cannot
        // overflow it.
        ++configRetries_;
        configRetry_->start(delay);
    } else {
        // A configuration that failed to be read for another reason than an API failure also ends
        // here and is not asked for again.
        configKnown_ = true; // what the server refused it will refuse again
    }
    // Also emitted when a retry has just been planned, so it marks the end of one request and not
    // that the configuration is known.
    Q_EMIT authConfigSettled();
}

void LoginScreen::askAuthConfigAgain()
{
    // Called by the timer and by each submit, so it has to be harmless when the answer is known or
    // on its way.
    if (configKnown_ || configLoading_)
        return;
    // A submit may come while the timer still runs; this request takes the place of the planned
    // one.
    configRetry_->stop();
    startDetached(loadAuthConfig(), "LoginScreen.loadAuthConfig");
}

void LoginScreen::showAccountIdField()
{
    accountIdShown_ = true;
    accountIdSection_->show();
    accountIdCard_->hide();
    // Comes after the section is shown, so the field is visible when it gets the focus.
    accountIdField_->setFocus();
}

// ---- sign-in --------------------------------------------------------------------------------------------

bool LoginScreen::validate()
{
    // Both fields are judged before either is marked, so two empty fields show two errors at once.
    // A field that is filled in gets its old error cleared.
    const QString required = AppLocalizations::current().required();
    const bool loginOk = !loginField_->text().trimmed().isEmpty();
    // Spaces count in a password.
    const bool passwordOk = !passwordField_->text().isEmpty();
    showAuthFieldError(loginField_, loginError_, loginOk ? std::nullopt : std::optional<QString>(required));
    showAuthFieldError(passwordField_, passwordError_, passwordOk ? std::nullopt : std::optional<QString>(required));
    return loginOk && passwordOk;
}

void LoginScreen::submitForm()
{
    // The user acts: a server that was not up when the page opened may be now.
    askAuthConfigAgain();
    if (!validate())
        return;
    startDetached(signIn(), "LoginScreen.signIn");
}

QCoro::Task<void> LoginScreen::signIn()
{
    // Both the page and the provider may be destroyed while the login runs, so both are watched.
    QPointer<LoginScreen> self(this);
    QPointer<AuthProvider> auth = AppProviders::currentAuth();
    if (!auth)
        co_return;
    // The three values are read before the wait, so later typing does not affect the attempt. The
    // account ID and the login lose outer spaces; the password goes out exactly as typed.
    const QString accountId = accountIdField_->text().trimmed();
    const QString login = loginField_->text().trimmed();
    const QString password = passwordField_->text();
    const bool signedIn = co_await auth->login(accountId, login, password);
    // The page may be gone after a success, because the gate can drop its sign-in page on the same
    // change of status. The gate then shows the home screen itself.
    if (!self || !auth)
        co_return;
    if (signedIn) {
        // The change signal has usually queued the same step already; leaving_ lets one of the two
        // through.
        openHome();
        co_return;
    }
    if (const auto& pending = auth->pendingVerification()) {
        // Looked at before the error, so a sign-in that awaits a code leads to the code page and
        // not to a message. Without an e-mail from the server, what was typed as login is used.
        const QString email = pending->email.value_or(login);
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->push(new VerifyOtpScreen(email));
        co_return;
    }
    if (auth->error())
        showSnackBar(this, *auth->error());
}

void LoginScreen::runDemoSignIn(const DemoAccount& account)
{
    // Fills the visible form and submits it, so a demo store takes the same path as typed
    // credentials, checks included.
    loginField_->setText(account.email);
    passwordField_->setText(account.password);
    // An account ID typed earlier would otherwise be sent along with the demo login from the
    // hidden field.
    accountIdField_->clear();
    accountIdShown_ = false;
    accountIdSection_->hide();
    accountIdCard_->show();
    submitForm();
}

// Asks the server for the provider's address and opens it in the browser. The provider name is
// taken by value because the coroutine outlives its caller's string.
QCoro::Task<void> LoginScreen::socialSignIn(QString provider)
{
    QPointer<LoginScreen> self(this);
    ApiClient* api = apiClient();
    if (!api)
        co_return;
    // Raised before updateBusy(), which reads it to take the handlers off both provider buttons.
    socialBusy_ = true;
    updateBusy();
    // Kept until after the check that the page still exists, since the message is shown on it.
    std::optional<QString> failure;
    try {
        const QString path = redirectPath(provider);
        // Built with fromLatin1() for the same reason that the helper functions above exist: no
        // QStringLiteral inside a coroutine.
        ApiClient::Query query{{QString::fromLatin1("mobile"), QString::fromLatin1("1")}};
        const json::Object answer = co_await api->get(path, std::move(query));
        QString address = json::readString(answer, "url");
        // Without an address from the server, one is put together from the base address, the same
        // path and the "mobile" flag that the query carried, ending for Google in
        // "/auth/google/redirect?mobile=1".
        if (address.isEmpty()) {
            const QString base = co_await api->currentBaseUrl();
            address = base + path + QString::fromLatin1("?mobile=1");
        }
        // Only web addresses leave the client: anything else counts as a browser that cannot be opened.
        if (!UrlLauncher::current().openWebAddress(address))
            throw ApiException(couldNotOpenMessage(provider));
    } catch (const std::exception& e) {
        failure = errorText(e, failedToInitiateMessage(provider, QString::fromUtf8(e.what())));
    }
    if (!self)
        co_return;
    if (failure)
        showSnackBar(this, *failure);
    // Cleared after success as well as failure, so the user can start again after coming back from
    // the browser.
    socialBusy_ = false;
    updateBusy();
}

// ---- leaving --------------------------------------------------------------------------------------------

void LoginScreen::openHomeAfterFrame()
{
    // Runs in a later turn of the event loop, once the signal that led here has reached its other
    // receivers. With the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { openHome(); });
}

void LoginScreen::openHome()
{
    // One sign-in can lead here twice, directly from signIn() and through openHomeAfterFrame();
    // the second call ends here. The link to the landing screen sets the flag too.
    if (leaving_)
        return;
    AppNavigator* nav = AppNavigator::of(this);
    // Returns before the flag is set, so a later call can still leave the page.
    if (!nav)
        return;
    leaving_ = true;
    // The gate this page sits in has already turned to the home shell on the same sign-in: a fresh gate would
    // only build that shell a second time, and the stack would end as it is now.
    if (auto* gate = qobject_cast<AuthGate*>(nav->top());
        gate && nav->depth() == 1 && gate->isAncestorOf(this) && gate->view() == AuthGate::View::home)
        return;
    // Reached when the gate does not already show home around this page, for example when the
    // sign-in page was pushed over another one and the depth is 2. The fresh gate reads the
    // session itself and replaces the whole stack.
    nav->resetTo(new AuthGate);
}
