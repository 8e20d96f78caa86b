/*
 * Takes an e-mailed code from the user, has the shared AuthProvider check it, and leaves for
 * AuthGate once a sign-in is reported. The constructor builds the form, starts the resend cooldown
 * and watches the provider. Checking a code and asking for another are coroutines that run
 * detached and hold guarded pointers, because the page can be destroyed while they wait. The
 * resend button's look follows from cooldown_ and resending_, so code that changes either must
 * call updateResendButton afterwards.
 */
#include "features/auth/screens/VerifyOtpScreen.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "core/widgets/SnackBar.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthCodeField.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/authInputDecoration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kEnvelopeCheckIcon = 0xf18c; // mark_email_read
const QColor kGreen(QRgb(0xFF15803D));

} // namespace

VerifyOtpScreen::VerifyOtpScreen(QString email, QWidget* parent)
    : QWidget(parent)
    , email_(std::move(email))
{
    setObjectName(QStringLiteral("verifyOtpScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new AuthScaffold(this);
    layout->addWidget(scaffold);

    scaffold->setTitle(QStringLiteral("Verify Your Email"));
    // Reads email_ and not the parameter, which was moved from in the initialiser list.
    scaffold->setSubtitle(QStringLiteral("Enter the 6-digit verification code sent to ") + email_);
    scaffold->setTitleIcon(kEnvelopeCheckIcon);
    scaffold->setShowHeadline(false);
    scaffold->setMaxWidth(460);

    auto* back = new QPushButton(QStringLiteral("Change email / Back to sign in"));
    back->setObjectName(QStringLiteral("changeEmailButton"));
    back->setProperty("authVariant", QStringLiteral("link"));
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop())
            nav->pop();
    });
    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addStretch(1);
    footerRow->addWidget(back);
    footerRow->addStretch(1);
    scaffold->setFooter(footer);

    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    codeField_ = new AuthCodeField(form);
    codeField_->setObjectName(QStringLiteral("codeField"));
    // The limit counts blanks too, so submitForm can still find fewer than six characters after
    // trimming.
    codeField_->setMaxLength(codeLength);
    codeField_->setAlignment(Qt::AlignCenter);
    codeField_->setInputMethodHints(Qt::ImhDigitsOnly);
    codeField_->setPlaceholderText(QStringLiteral("••••••"));
    codeField_->setProperty("authInput", true);
    codeField_->setProperty("error", false);
    codeField_->setMinimumHeight(64);
    QFont codeFont = codeField_->font();
    codeFont.setPixelSize(28);
    codeFont.setBold(true);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 12);
    codeField_->setFont(codeFont);
    // The size and spacing of the code need the font above; the style sheet would override it.
    codeField_->setStyleSheet(QStringLiteral("QLineEdit { font-size: 28px; font-weight: 700; padding: 8px 12px; }"
                                             "QLineEdit:focus { padding: 7px 11px; }"));
    connect(codeField_, &QLineEdit::returnPressed, this, &VerifyOtpScreen::submitForm);
    v->addWidget(codeField_);
    codeError_ = authFieldErrorLabel(QStringLiteral("codeFieldError"));
    v->addWidget(codeError_);
    v->addSpacing(18);

    verifyButton_ = new AuthPrimaryButton(QStringLiteral("Verify & Activate Account"), form);
    verifyButton_->setObjectName(QStringLiteral("verifyButton"));
    verifyButton_->setColor(kGreen);
    verifyButton_->setOnPressed([this] { submitForm(); });
    v->addWidget(verifyButton_);
    v->addSpacing(16);

    auto* resendRow = new QWidget(form);
    auto* resendLayout = new QHBoxLayout(resendRow);
    resendLayout->setContentsMargins(0, 0, 0, 0);
    resendLayout->setSpacing(0);
    auto* prompt = new PlainLabel(QStringLiteral("Didn't receive the code? "), resendRow);
    prompt->setObjectName(QStringLiteral("resendPrompt"));
    prompt->setProperty("authRole", QStringLiteral("muted"));
    keepOwnReadingOrder(prompt, prompt->text());
    resendButton_ = new QPushButton(resendRow);
    resendButton_->setObjectName(QStringLiteral("resendButton"));
    resendButton_->setProperty("authVariant", QStringLiteral("link"));
    resendButton_->setCursor(Qt::PointingHandCursor);
    connect(resendButton_, &QPushButton::clicked, this, &VerifyOtpScreen::requestNewCode);
    resendLayout->addStretch(1);
    resendLayout->addWidget(prompt);
    resendLayout->addWidget(resendButton_);
    resendLayout->addStretch(1);
    v->addWidget(resendRow);
    scaffold->setChild(form);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &VerifyOtpScreen::stepCooldown);

    if (AuthProvider* auth = AppProviders::currentAuth())
        connect(auth, &AuthProvider::changed, this, [this] {
            // Replacing the page stack waits for the event loop, so the code that emitted changed
            // can finish first. Several calls may be queued this way; leaving_ lets one of them
            // act.
            if (AuthProvider* a = AppProviders::currentAuth(); a && a->status() == AuthStatus::authenticated)
                QTimer::singleShot(0, this, [this] { openHome(); });
        });
    // A sign-in that happened before the connection above was made sends no further signal, so the
    // state is checked once here.
    if (AuthProvider* auth = AppProviders::currentAuth(); auth && auth->status() == AuthStatus::authenticated)
        QTimer::singleShot(0, this, [this] { openHome(); });

    // Needs resendButton_ and the timer's interval and connection in place, since it relabels the
    // button and starts ticking at once. The page therefore opens with the button locked.
    startCooldown();
    QTimer::singleShot(0, codeField_, [field = codeField_] { field->setFocus(); });
}

VerifyOtpScreen::~VerifyOtpScreen()
{
    timer_.stop();
}

// ---- cooldown -------------------------------------------------------------------------------------------

void VerifyOtpScreen::startCooldown()
{
    timer_.stop();
    cooldown_ = cooldownSeconds;
    updateResendButton();
    timer_.start();
}

// From 60, the first 59 ticks count down to 1; the sixtieth stops the timer and sets 0, which
// unlocks the button. A further step by hand leaves it at 0.
void VerifyOtpScreen::stepCooldown()
{
    if (cooldown_ > 1) {
        --cooldown_;
    } else {
        timer_.stop();
        cooldown_ = 0;
    }
    updateResendButton();
}

void VerifyOtpScreen::updateResendButton()
{
    // Both conditions must clear before a click is accepted. The pending request is tested first
    // for the label, because cooldown_ is 0 during it and the button would otherwise read "Resend
    // Code".
    resendButton_->setEnabled(cooldown_ == 0 && !resending_);
    if (resending_) {
        // A small spinner: a turning arc glyph would need a timer of its own; the ellipsis says enough.
        resendButton_->setText(QStringLiteral("…"));
        resendButton_->setStyleSheet(QStringLiteral("QPushButton { color: #64748B; }"));
    } else if (cooldown_ == 0) {
        resendButton_->setText(QStringLiteral("Resend Code"));
        resendButton_->setStyleSheet(QStringLiteral("QPushButton { color: #15803D; }"));
    } else {
        resendButton_->setText(QStringLiteral("Resend (%1s)").arg(cooldown_));
        resendButton_->setStyleSheet(QStringLiteral("QPushButton, QPushButton:disabled { color: #94A3B8; }"));
    }
}

// ---- verify ---------------------------------------------------------------------------------------------

void VerifyOtpScreen::submitForm()
{
    // Blanks around the code are cut before the tests: a leading blank and five digits fill the
    // field, yet give a size of 5 and the length message.
    const QString code = codeField_->text().trimmed();
    if (code.isEmpty()) {
        showAuthFieldError(codeField_, codeError_, QStringLiteral("Enter the 6-digit code"));
        return;
    }
    if (code.size() != codeLength) {
        showAuthFieldError(codeField_, codeError_, QStringLiteral("Code must be 6 digits"));
        return;
    }
    showAuthFieldError(codeField_, codeError_, std::nullopt);
    startDetached(verify(code), "VerifyOtpScreen.verify");
}

// The code is taken by value because the coroutine outlives submitForm's local string.
// verifySettled follows both an accepted and a refused code, but is not sent when there is no
// provider or the page was destroyed during the wait.
QCoro::Task<void> VerifyOtpScreen::verify(QString code)
{
    QPointer<VerifyOtpScreen> self(this);
    QPointer<AuthProvider> auth = AppProviders::currentAuth();
    if (!auth)
        co_return;
    verifying_ = true;
    verifyButton_->setLoading(true);
    const bool signedIn = co_await auth->verifyOtp(email_, code);
    if (!self)
        co_return;
    if (signedIn) {
        showSnackBar(this, QStringLiteral("Email verified! Opening your store..."), kGreen, 4000);
        openHome();
    } else if (auth && auth->error()) {
        showSnackBar(this, *auth->error());
    }
    // openHome replaces the page stack, which may take this page with it, so the pointer is tested
    // a second time before members are touched.
    if (!self)
        co_return;
    verifying_ = false;
    verifyButton_->setLoading(false);
    Q_EMIT verifySettled();
}

// ---- resend ---------------------------------------------------------------------------------------------

void VerifyOtpScreen::requestNewCode()
{
    // Repeats the button's lock for callers that reach this public method without a click.
    if (cooldown_ != 0 || resending_)
        return;
    startDetached(resend(), "VerifyOtpScreen.resend");
}

QCoro::Task<void> VerifyOtpScreen::resend()
{
    QPointer<VerifyOtpScreen> self(this);
    QPointer<AuthProvider> auth = AppProviders::currentAuth();
    if (!auth)
        co_return;
    resending_ = true;
    updateResendButton();
    // The failure is kept as text so that both outcomes share the page check and the reset of
    // resending_ below.
    std::optional<QString> failure;
    try {
        co_await auth->resendOtp(email_);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // Cleared before either branch redraws the button, which would otherwise stay on the ellipsis.
    // After a failure cooldown_ is still 0, so another request can be made at once; a success
    // begins a new wait.
    resending_ = false;
    if (failure) {
        showSnackBar(this, QStringLiteral("Failed to resend code: ") + *failure);
        updateResendButton();
    } else {
        showSnackBar(this, QStringLiteral("A new 6-digit code has been sent to ") + email_ + QStringLiteral("."), kGreen);
        startCooldown();
    }
    Q_EMIT resendSettled();
}

// Reached from verify, from the provider's signal and from the constructor's check, in no fixed
// order.
void VerifyOtpScreen::openHome()
{
    if (leaving_)
        return;
    AppNavigator* nav = AppNavigator::of(this);
    if (!nav)
        return;
    // Set after the navigator is found, so that a call that finds none leaves a later one free to
    // try again.
    leaving_ = true;
    timer_.stop();
    nav->resetTo(new AuthGate);
}
