/*
 * Builds a three-step registration wizard and sends the new store to the server. The constructor
 * fetches the session and API objects, builds the frame with the steps in it, and then starts a
 * detached load of the data that the second step needs. showStep() puts one step on show, next()
 * moves on only when validateCurrentStep() passes, and on the last step the main button runs
 * submit(), which gathers the fields through registration(). A successful answer leads to the code
 * page or the session gate. Two paths can reach the gate, submit() and refreshFromAuth(), so they
 * share leaving_ to make sure that the screen is left once.
 */
#include "features/auth/screens/RegisterScreen.h"

#include "BuildSettings.h"
#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/config/ColorScheme.h"
#include "core/config/CountryNames.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DirectionalIcon.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "core/widgets/SnackBar.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/RegistrationLocaleOptions.h"
#include "features/auth/RegistrationMetadata.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/auth/widgets/AuthFieldLabel.h"
#include "features/auth/widgets/AuthInfoCard.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/RegisterStepIndicator.h"
#include "features/auth/widgets/RegisterStoreProfileStep.h"
#include "features/auth/widgets/RegisterTextField.h"
#include "features/auth/widgets/SearchablePicker.h"
#include "features/auth/widgets/WizardLook.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same colour as the #64748B written in the style sheets below, so a change here has to be
// made there too.
const QColor kMutedText(0x64, 0x74, 0x8B);

// Blank input counts as missing: three spaces trim to nothing and give "Required". The check does
// not alter the field's text; registration() trims again before sending.
std::optional<QString> required(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

} // namespace

QString RegisterScreen::stepTitle(int step)
{
    switch (step) {
    case 0: return QStringLiteral("Account credentials");
    case 1: return QStringLiteral("Store profile");
    default: return QStringLiteral("Localization & currency");
    }
}

// The text carries the code after the name, so a country named France with code FR reads "France
// (FR)", while the option's value is the bare code, which ends up in country_ and in the
// registration.
std::vector<PickerOption> RegisterScreen::countryOptions()
{
    std::vector<PickerOption> options;
    for (const CountryName& country : countryPickerOptions())
        options.push_back({country.name + QStringLiteral(" (") + country.code + u')', country.code});
    return options;
}

RegisterScreen::RegisterScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("registerScreen"));
    // Without providers auth_ and api_ stay unset, and the page is still built: refreshFromAuth()
    // then treats the screen as idle, loadMetadata() reports an error to the second step, and
    // submit() ends early.
    if (AppProviders* providers = AppProviders::current()) {
        auth_ = providers->auth();
        api_ = providers->api();
    }
    // Has to come before buildWizard(), because buildStepThree() turns this list into the picker's
    // options; the same goes for auth_ above, which buildWizard() copies into the subdomain check.
    timezones_ = RegistrationLocaleOptions::timeZoneNames();

    auto* scaffold = new AuthScaffold(this);
    scaffold->setHeadline(QStringLiteral("Create your account"));
    scaffold->setDescription(QStringLiteral("Start managing your business today."));
    scaffold->setShowHeadline(true);
    scaffold->setMaxWidth(520);
    auto* backToLogin = new QPushButton(QStringLiteral("Back to login"));
    backToLogin->setObjectName(QStringLiteral("registerBackToLogin"));
    backToLogin->setFlat(true);
    backToLogin->setCursor(Qt::PointingHandCursor);
    DirectionalIcon::attach(backToLogin, MaterialIcon::pixmap(WizardLook::glyph("arrow_back"), kMutedText, 18));
    backToLogin->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #334155; font-weight: 600;"
                                              " padding: 6px 8px; } QPushButton:disabled { color: #94A3B8; }"));
    connect(backToLogin, &QPushButton::clicked, this, &RegisterScreen::closeWizard);
    // Stored before buildWizard() runs, since that ends in showStep(0) and so in a first
    // refreshFromAuth(), which enables or disables this button.
    backToLogin_ = backToLogin;
    scaffold->setTrailingAction(backToLogin);
    scaffold->setChild(buildWizard());
    scaffold->setFooter(buildFooter());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RegisterScreen::refreshFromAuth);
    // The first refresh, made while the wizard was being built, came before the footer existed.
    // This one brings the info card in line and catches a sign-in already running or finished, for
    // which no further change signal may come.
    refreshFromAuth();
    loadMetadata();
}

RegisterScreen::~RegisterScreen() = default;

QWidget* RegisterScreen::buildWizard()
{
    auto* wizard = new QWidget;
    wizard->setObjectName(QStringLiteral("registerWizard"));
    auto* column = new QVBoxLayout(wizard);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    indicator_ = new RegisterStepIndicator(wizard);
    column->addWidget(indicator_);
    column->addSpacing(6);
    stepCount_ = new PlainLabel(wizard);
    stepCount_->setObjectName(QStringLiteral("registerStepCount"));
    stepCount_->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px; font-weight: 600;"));
    column->addWidget(stepCount_);
    title_ = new PlainLabel(wizard);
    title_->setObjectName(QStringLiteral("registerStepTitle"));
    title_->setStyleSheet(QStringLiteral("color: #0F172A; font-size: 18px; font-weight: 700;"));
    column->addWidget(title_);
    column->addSpacing(6);

    // Only the step on show is laid out (the others are hidden), so that the wizard is as tall as that step
    // and the buttons follow its fields; a stacked widget would keep the height of the tallest step.
    steps_ = new QWidget(wizard);
    steps_->setObjectName(QStringLiteral("registerSteps"));
    auto* stepsLayout = new QVBoxLayout(steps_);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    // The position in this layout is the step number: showStep() shows item 0, 1 or 2, and
    // stepTitle() and validateCurrentStep() use the same numbers. Inserting or reordering steps
    // means changing them together.
    stepsLayout->addWidget(buildStepOne());
    // This lambda is no coroutine itself, as it has no co_await or co_return: it passes on the
    // task from checkSubdomain(). With no session holder the exception therefore leaves the call
    // directly, before there is a task to await.
    stepTwo_ = new RegisterStoreProfileStep(
        [auth = auth_](QString slug) -> QCoro::Task<json::Object> {
            if (!auth)
                throw ApiException(QStringLiteral("The session holder is gone."));
            return auth->checkSubdomain(std::move(slug));
        },
        QString::fromUtf8(build::platformHost), steps_);
    stepsLayout->addWidget(stepTwo_);
    stepsLayout->addWidget(buildStepThree());
    column->addWidget(steps_);
    column->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    back_ = new QPushButton(QStringLiteral("Back"), wizard);
    back_->setObjectName(QStringLiteral("registerBack"));
    back_->setMinimumHeight(AuthPrimaryButton::buttonHeight);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #0F172A; border: 1px solid #CBD5E1; border-radius: 14px;"
        " font-weight: 600; } QPushButton:disabled { color: #94A3B8; }"));
    connect(back_, &QPushButton::clicked, this, &RegisterScreen::back);
    primary_ = new AuthPrimaryButton(QStringLiteral("Continue"), wizard);
    primary_->setObjectName(QStringLiteral("registerPrimary"));
    primary_->setOnPressed([this] { next(); });
    buttons->addWidget(back_, 1);
    buttons->addWidget(primary_, 1);
    column->addLayout(buttons);

    // Must stay last, because showStep() uses the indicator, both labels, the steps and both
    // buttons without testing them for null. It also sets the main button's handler again, with
    // the branch for the last step.
    showStep(0);
    return wizard;
}

QWidget* RegisterScreen::buildStepOne()
{
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("registerStepOne"));
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    name_ = new RegisterTextField(QStringLiteral("nameField"), QStringLiteral("Enter your full name"),
                                  WizardLook::glyph("person"), required, step);
    // The format check is deliberately loose: it only asks for an "@", so "ann@shop" passes and
    // "ann.shop" does not. Blank input is caught first to give the message for a missing value.
    email_ = new RegisterTextField(QStringLiteral("emailField"), QStringLiteral("Enter your email address"),
                                   WizardLook::glyph("mail"),
                                   [](const QString& text) -> std::optional<QString> {
                                       if (text.trimmed().isEmpty())
                                           return QStringLiteral("Required");
                                       if (!text.contains(u'@'))
                                           return QStringLiteral("Enter a valid email");
                                       return std::nullopt;
                                   },
                                   step);
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    // The length is taken from the raw text, spaces included, which matches registration() sending
    // the password untrimmed. QString::size() counts UTF-16 units, so "abc12" fails with 5,
    // "abc123" passes with 6, and an emoji outside the basic plane counts as 2.
    password_ = new RegisterTextField(QStringLiteral("passwordField"), QStringLiteral("Create a password"),
                                      WizardLook::glyph("lock"),
                                      [](const QString& text) -> std::optional<QString> {
                                          if (text.size() < 6)
                                              return QStringLiteral("At least 6 characters");
                                          return std::nullopt;
                                      },
                                      step);
    password_->input()->setEchoMode(QLineEdit::Password);
    eye_ = new QPushButton;
    eye_->setObjectName(QStringLiteral("passwordVisibility"));
    eye_->setFlat(true);
    eye_->setCursor(Qt::PointingHandCursor);
    // Clicking the eye leaves the keyboard focus in the password field, so typing can go on, and
    // Tab does not stop at the button.
    eye_->setFocusPolicy(Qt::NoFocus);
    eye_->setFixedSize(28, 28);
    eye_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Captures only this, so the click handler can hold its own copy after this function returns.
    // Icon and tooltip describe what the next click does: while the password is hidden they offer
    // to show it.
    auto refreshEye = [this] {
        password_->input()->setEchoMode(obscurePassword_ ? QLineEdit::Password : QLineEdit::Normal);
        eye_->setIcon(MaterialIcon::icon(WizardLook::glyph(obscurePassword_ ? "visibility" : "visibility_off"),
                                         QColor(0x94, 0xA3, 0xB8), 20));
        eye_->setToolTip(obscurePassword_ ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    };
    connect(eye_, &QPushButton::clicked, this, [this, refreshEye] {
        obscurePassword_ = !obscurePassword_;
        refreshEye();
    });
    refreshEye();
    password_->setTrailing(eye_);
    // No validator is passed, as the phone number is optional; registration() sends whatever is
    // left after trimming, which may be an empty string.
    phone_ = new RegisterTextField(QStringLiteral("phoneField"), QStringLiteral("Enter your phone (optional)"),
                                   WizardLook::glyph("phone"), {}, step);
    phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    // The array copies the pointers, so the four fields must have been created by now. Its order
    // is the order on the page.
    const std::pair<const char*, RegisterTextField*> rows[] = {
        {"Your name", name_}, {"Email address", email_}, {"Password", password_}, {"Phone number", phone_}};
    for (const auto& [caption, field] : rows) {
        column->addWidget(new AuthFieldLabel(QString::fromLatin1(caption), step));
        column->addWidget(field);
        column->addSpacing(6);
    }
    // The keyboard's "next" on the first three fields.
    connect(name_->input(), &QLineEdit::returnPressed, this, [this] { email_->input()->setFocus(); });
    connect(email_->input(), &QLineEdit::returnPressed, this, [this] { password_->input()->setFocus(); });
    connect(password_->input(), &QLineEdit::returnPressed, this, [this] { phone_->input()->setFocus(); });
    column->addStretch();
    return step;
}

QWidget* RegisterScreen::buildStepThree()
{
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("registerStepThree"));
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Each picker starts from the member's present value, and its changed signal writes the choice
    // back there. registration() reads those members and not the pickers, so a picker without this
    // connection would send its starting value.
    countryPicker_ = new SearchablePicker(WizardLook::glyph("public"), QStringLiteral("Country"), countryOptions(),
                                          country_,
                                          [](const QString& value) -> std::optional<QString> {
                                              if (value.isEmpty())
                                                  return QStringLiteral("Select a country");
                                              return std::nullopt;
                                          },
                                          step);
    connect(countryPicker_, &SearchablePicker::changed, this, [this](const QString& v) { country_ = v; });
    currencyPicker_ = new SearchablePicker(WizardLook::glyph("payments"), QStringLiteral("Currency"),
                                           RegistrationLocaleOptions::currencies(), currency_, {}, step);
    connect(currencyPicker_, &SearchablePicker::changed, this, [this](const QString& v) { currency_ = v; });
    std::vector<PickerOption> zones;
    // The list's size is signed and reserve() takes an unsigned count, hence the cast. A zone's
    // name serves as both text and value.
    zones.reserve(std::size_t(timezones_.size()));
    for (const QString& zone : timezones_)
        zones.push_back({zone, zone});
    timezonePicker_ = new SearchablePicker(WizardLook::glyph("schedule"), QStringLiteral("Timezone"),
                                           std::move(zones), timezone_, {}, step);
    connect(timezonePicker_, &SearchablePicker::changed, this, [this](const QString& v) { timezone_ = v; });

    const std::pair<const char*, SearchablePicker*> rows[] = {
        {"Country", countryPicker_}, {"Currency", currencyPicker_}, {"Timezone", timezonePicker_}};
    for (const auto& [caption, picker] : rows) {
        column->addWidget(new AuthFieldLabel(QString::fromLatin1(caption), step));
        column->addWidget(picker);
        column->addSpacing(6);
    }
    column->addStretch();
    return step;
}

QWidget* RegisterScreen::buildFooter()
{
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* arrow = new PlainLabel;
    DirectionalIcon::attach(arrow, MaterialIcon::pixmap(WizardLook::glyph("arrow_forward"), kMutedText, 18));
    auto* card = new AuthInfoCard(WizardLook::glyph("person_add"), QStringLiteral("Already have an account?"),
                                  QStringLiteral("Sign in to your existing workspace"), arrow, footer);
    card->setObjectName(QStringLiteral("registerSignInCard"));
    card->setOnTap([this] { closeWizard(); });
    infoCard_ = card;
    column->addWidget(card);
    auto* line = new PlainLabel(QStringLiteral("Together, we build better businesses."), footer);
    line->setObjectName(QStringLiteral("registerTagline"));
    line->setAlignment(Qt::AlignCenter);
    keepOwnReadingOrder(line, line->text());
    line->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    column->addWidget(line);
    return footer;
}

// The colours are taken at each show, not once in the constructor, so they are worked out again
// when the page comes back into view.
void RegisterScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyColors();
}

// Steps still ahead get the light scheme's outline colour at half opacity, derived from the same
// primary colour that the indicator and the second step receive.
void RegisterScreen::applyColors()
{
    // The colours of the frame's own light theme.
    const QColor primary = AuthScaffold::primaryColorFor(indicator_);
    QColor ahead = ColorScheme::fromSeed(primary, Brightness::light).outlineVariant;
    ahead.setAlphaF(0.5f);
    indicator_->setColors(primary, ahead);
    stepTwo_->setPrimary(primary);
}

void RegisterScreen::loadMetadata()
{
    // With no client to ask, the second step gets metadata that holds only an error, through the
    // same applyMetadata() call as a real answer, so it needs no separate case for this.
    if (!api_) {
        RegistrationMetadata none;
        none.error = RegistrationMetadata::unavailableMessage;
        stepTwo_->applyMetadata(none);
        return;
    }
    startDetached(fetchMetadata(api_), "RegisterScreen.loadMetadata");
}

// The page can be closed while the answer is on its way. The QPointer is made before the wait and
// tested after it, and no member may be touched between resuming and that test. The client is used
// by reference, so it must outlive the load.
QCoro::Task<void> RegisterScreen::fetchMetadata(ApiClient* api)
{
    QPointer<RegisterScreen> self(this);
    RegistrationMetadata metadata = co_await RegistrationMetadata::load(*api);
    if (!self)
        co_return;
    stepTwo_->applyMetadata(metadata);
}

void RegisterScreen::showStep(int step)
{
    // Has to be worked out before the two members are overwritten, or it would be false each time.
    // It decides only about the fade; the rest of the function also runs when the same step is
    // shown again.
    const bool changed = step != step_ || pageOnShow_ != step;
    pageOnShow_ = step;
    step_ = step;
    indicator_->setStep(step);
    // Steps count from 0 inside and from 1 on the page, so step 0 reads "Step 1 of 3". The total
    // is fixed text and does not follow the number of widgets in the layout.
    stepCount_->setText(QStringLiteral("Step %1 of 3").arg(step + 1));
    title_->setText(stepTitle(step));
    // Fixed English texts: on the leading side of the page, like the translated labels under them.
    alignToPage(stepCount_);
    alignToPage(title_);
    // Each item must be a widget, since widget() is used without a null test; a spacer or stretch
    // added to this layout would break the loop.
    for (int i = 0; i < steps_->layout()->count(); ++i)
        steps_->layout()->itemAt(i)->widget()->setVisible(i == step);
    back_->setVisible(step > 0);
    primary_->setText(step == 2 ? QStringLiteral("Create store") : QStringLiteral("Continue"));
    // The handler reads step_ when the button is pressed, not when it is set, so it follows the
    // current step. Submission is a coroutine and is started detached, as a button press cannot
    // wait for it.
    primary_->setOnPressed([this] {
        if (step_ == 2)
            startDetached(submit(), "RegisterScreen.submit");
        else
            next();
    });
    refreshFromAuth();
    if (!changed)
        return;
    // The new step fades in.
    QWidget* page = steps_->layout()->itemAt(step)->widget();
    // The page owns its effect and the effect owns the animation. If the step is shown anew in
    // mid-fade, setGraphicsEffect() deletes the old effect and the old animation goes with it, so
    // two fades do not compete.
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    fade->start();
}

// Validation comes first, so its messages appear even when there is no further step. From step 0 a
// valid form leads to 1 and from 1 to 2; at 2 the bound stops it, and the button calls submit()
// instead.
void RegisterScreen::next()
{
    if (validateCurrentStep() && step_ < 2)
        showStep(step_ + 1);
}

// Going back needs no valid fields. Steps are only hidden, not rebuilt, so what was typed is still
// there on return.
void RegisterScreen::back()
{
    if (step_ > 0)
        showStep(step_ - 1);
}

bool RegisterScreen::validateCurrentStep()
{
    switch (step_) {
    case 0: {
        bool ok = true;
        // validate() stands left of && so that it runs for each field even after one has failed,
        // and the user sees the errors together. With "ok && field->validate()" the loop would
        // stop checking at the first bad field.
        for (RegisterTextField* field : {name_, email_, password_, phone_})
            ok = field->validate() && ok;
        return ok;
    }
    case 1:
        if (!stepTwo_->validateForm())
            return false;
        // The order of these tests picks the message. While types are loading, or after loading
        // failed, the store type may be empty as well, and asking the user to select one then
        // would be no help.
        if (stepTwo_->loadingStoreTypes()) {
            snack(QStringLiteral("Store types are still loading \u2014 try again in a moment."));
            return false;
        }
        if (stepTwo_->storeTypesError()) {
            snack(*stepTwo_->storeTypesError());
            return false;
        }
        if (stepTwo_->storeType().isEmpty()) {
            snack(QStringLiteral("Select a store type before continuing."));
            return false;
        }
        return true;
    default: {
        bool ok = true;
        for (SearchablePicker* picker : {countryPicker_, currencyPicker_, timezonePicker_})
            ok = picker->validate() && ok;
        return ok;
    }
    }
}

void RegisterScreen::snack(const QString& text) { showSnackBar(this, text); }

// The typed texts are trimmed except the password, where leading and trailing spaces belong to
// what the user chose. The subdomain comes from the second step in the form meant for sending.
AuthRepository::Registration RegisterScreen::registration() const
{
    AuthRepository::Registration form;
    form.country = country_;
    form.currency = currency_;
    form.email = email_->text().trimmed();
    form.name = name_->text().trimmed();
    form.password = password_->text();
    form.phone = phone_->text().trimmed();
    form.businessMode = stepTwo_->storeType();
    form.storeName = stepTwo_->storeName().trimmed();
    form.subdomain = stepTwo_->subdomainToSend();
    form.timezone = timezone_;
    return form;
}

// Validates only the step on show, the last one; the first two were checked by next() on the way
// here. The e-mail and the form are locals of the coroutine, so they stay valid across the wait,
// even if the page does not.
QCoro::Task<void> RegisterScreen::submit()
{
    if (!validateCurrentStep() || !auth_)
        co_return;
    QPointer<RegisterScreen> self(this);
    const QString typedEmail = email_->text().trimmed();
    const AuthRepository::Registration form = registration();
    const std::optional<RegisterResult> result = co_await auth_->registerStore(form);
    // Two things can happen during the wait: the page is destroyed, or refreshFromAuth() sees the
    // new session and has already left for the gate. In both cases there is nothing more to do
    // here.
    if (!self || self->leaving_)
        co_return;
    if (!result) {
        if (auth_ && auth_->error())
            snack(*auth_->error());
        co_return;
    }
    if (result->requiresVerification) {
        // Set before navigating, so that a session change arriving from now on does not send the
        // user to the gate over the code page. The address in the answer wins, and the typed one
        // is used when the answer has none.
        leaving_ = true;
        AppNavigator::of(this)->replace(codePage(result->email.value_or(typedEmail)));
        co_return;
    }
    leaveForGate();
}

// Reached from submit() and from the timer in refreshFromAuth(), in either order; the first call
// sets leaving_ and the second returns at once.
void RegisterScreen::leaveForGate()
{
    if (leaving_)
        return;
    leaving_ = true;
    AppNavigator::of(this)->resetTo(gatePage());
}

QWidget* RegisterScreen::gatePage()
{
    return new AuthGate;
}

QWidget* RegisterScreen::codePage(const QString& email)
{
    return new VerifyOtpScreen(email);
}

// Serves both the button at the top and the card in the footer. It pops only while this page is on
// top, so a second click, or one made after another page took over, does not remove the wrong
// page.
void RegisterScreen::closeWizard()
{
    AppNavigator* navigator = AppNavigator::of(this);
    if (navigator && navigator->canPop() && navigator->top() == this)
        navigator->pop();
}

// Runs on each session change, on each showStep() and once more from the constructor. The null
// tests matter for the earliest call, made while the wizard is still being built and the footer
// card does not exist yet.
void RegisterScreen::refreshFromAuth()
{
    const bool busy = auth_ && auth_->status() == AuthStatus::authenticating;
    if (primary_)
        primary_->setLoading(busy);
    if (back_)
        back_->setEnabled(!busy);
    if (backToLogin_)
        backToLogin_->setEnabled(!busy);
    if (infoCard_)
        infoCard_->setEnabled(!busy);
    if (auth_ && auth_->status() == AuthStatus::authenticated && !leaving_) {
        QPointer<RegisterScreen> self(this);
        // Leaving waits for the event loop because this may run inside the session's change signal
        // or the constructor, where resetting the page stack would be too early. Several changes
        // can queue several timers, so the state is tested again when one fires: the first to
        // leave sets leaving_, and a page not visible at that moment stays put.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->leaving_ && self->isVisible())
                self->leaveForGate();
        });
    }
}
