/*
 * Has a code sent to a customer, lets the cashier type it and answers whether the server took it.
 * verifyCustomer() requests the code first and opens the dialog in an adaptive sheet only once
 * that succeeded. Inside the dialog, verify() and resend() decide whether they may run, then start
 * runVerify() or runResend() as detached coroutines; busy_ keeps both from starting while a code
 * is being checked. A countdown hides the resend button until it reaches 0. Each of the two
 * coroutines holds a QPointer to the dialog and tests it after its server call, before using a
 * member again.
 */
#include "features/pos/widgets/LoyaltyOtpDialog.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/Ticker.h"
#include "core/widgets/AdaptiveDialog.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/widgets/PaymentTones.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char16_t kShield = 0xe32a; // security

// Qt hides a centred placeholder while the field has focus, and this field is focused from the start: the
// hint is drawn here, centred, whenever the field is empty.
class CodeField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The field paints itself first, so that the hint lands on top of its background.
        QLineEdit::paintEvent(event);
        if (!text().isEmpty())
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, hint);
    }

public:
    QString hint;
};

// The outcome of one request: with a failure set, route is still the one passed in; without, it is
// the server's.
struct CodeRequest {
    LoyaltyOtpRoute route;
    std::optional<QString> failure; // ready to show
};

// Asks for a code; a failure other than the server's own message is worded with `failurePrefix`.
QCoro::Task<CodeRequest> requestCode(LoyaltyRepository repo, QString customerId, QString purpose,
                                     LoyaltyOtpRoute route, QString failurePrefix)
{
    CodeRequest out{route, std::nullopt};
    try {
        out.route = co_await repo.requestOtp(customerId, purpose, route);
    } catch (const std::exception& e) {
        // The exception ends here and becomes a text, so callers test failure after the await
        // instead of catching. The first request shows it in the message bar, a resend in the
        // dialog.
        out.failure = errorText(e, failurePrefix + QString::fromUtf8(e.what()));
    }
    co_return out;
}

} // namespace

LoyaltyOtpDialog::LoyaltyOtpDialog(LoyaltyRepository repo, CustomerModel customer, QString purpose,
                                   LoyaltyOtpRoute route, QWidget* parent)
    : QWidget(parent), repo_(repo), customer_(std::move(customer)), purpose_(std::move(purpose)), route_(std::move(route))
{
    setObjectName(QStringLiteral("loyaltyOtpDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 16);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* shield = new PlainLabel(this);
    shield->setFixedSize(40, 40);
    shield->setAlignment(Qt::AlignCenter);
    shield->setPixmap(MaterialIcon::pixmap(kShield, paymentTones::amber(), 24));
    shield->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                              .arg(paymentTones::css(paymentTones::tint(paymentTones::amber(), 40))));
    auto* title = new PlainLabel(QStringLiteral("Customer Authorization"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    titleRow->addWidget(shield);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    sentence_ = new PlainLabel(this);
    sentence_->setObjectName(QStringLiteral("otpSentence"));
    sentence_->setWordWrap(true);
    sentence_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    column->addWidget(sentence_);

    // Kept as CodeField until the hint is set, because code_ is a plain QLineEdit pointer without
    // that member.
    auto* code = new CodeField(this);
    code->hint = QStringLiteral("••••••");
    code_ = code;
    code_->setObjectName(QStringLiteral("otpCodeField"));
    code_->setMaxLength(6);
    // The code is digits: letters, spaces and signs are not taken.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), code_));
    code_->setAlignment(Qt::AlignCenter);
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setMinimumHeight(52);
    QFont big = code_->font();
    big.setPointSize(20);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    code_->setFont(big);
    column->addWidget(code_);

    error_ = new PlainLabel(this);
    error_->setObjectName(QStringLiteral("otpError"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(paymentTones::rose().name()));
    error_->hide();
    column->addWidget(error_);

    countdownLabel_ = new PlainLabel(this);
    countdownLabel_->setObjectName(QStringLiteral("otpCountdown"));
    countdownLabel_->setAlignment(Qt::AlignCenter);
    countdownLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    column->addWidget(countdownLabel_);
    resend_ = new QPushButton(QStringLiteral("Resend Code"), this);
    resend_->setObjectName(QStringLiteral("otpResend"));
    resend_->setProperty("variant", QStringLiteral("text"));
    resend_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(paymentTones::amber().name()));
    column->addWidget(resend_, 0, Qt::AlignHCenter);
    connect(resend_, &QPushButton::clicked, this, &LoyaltyOtpDialog::resend);

    auto* actions = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("otpCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // The doubled ampersand shows as a single one; alone it would be taken as a keyboard shortcut
    // marker.
    verify_ = new ProgressButton(QStringLiteral("Verify && Unlock"), this, 18);
    verify_->setObjectName(QStringLiteral("otpVerify"));
    // Enter in the code field verifies it.
    verify_->setDefault(true);
    verify_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(paymentTones::amber().name()));
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(verify_);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, false); });
    connect(verify_, &QPushButton::clicked, this, &LoyaltyOtpDialog::verify);

    // Focus given to the dialog goes on to the code field.
    setFocusProxy(code_);
    startCountdown();
    refresh();
}

// Defined here, where Ticker is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
LoyaltyOtpDialog::~LoyaltyOtpDialog() = default;

QCoro::Task<bool> LoyaltyOtpDialog::verifyCustomer(QWidget* context, LoyaltyRepository repo, CustomerModel customer,
                                                   QString purpose)
{
    QPointer<QWidget> screen(context);
    LoyaltyOtpRoute start;
    // The request starts from the customer's own phone number; the dialog then shows the route
    // that came back, not this one.
    start.phoneTip = customer.phone;
    const QString prefix = QStringLiteral("Failed to send OTP: ");
    const CodeRequest request = co_await requestCode(repo, customer.id, purpose, start, prefix);
    // The screen may have been closed while the request ran; there is then nowhere to show a
    // message or a dialog, and the customer counts as not verified.
    if (!screen)
        co_return false;
    if (request.failure) {
        showSnackBar(screen, *request.failure, snackColors::failure());
        co_return false;
    }
    const LoyaltyOtpRoute route = request.route;
    const AdaptiveSheetBuilder builder = [repo, customer, purpose, route](QWidget* frame) -> QWidget* {
        return new LoyaltyOtpDialog(repo, customer, purpose, route, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(screen, builder, std::nullopt, std::nullopt, 460);
    // A sheet closed without a result gives an invalid QVariant, which counts as not verified, the
    // same as Cancel's false.
    co_return result.isValid() && result.toBool();
}

void LoyaltyOtpDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (AdaptiveSheetHost* host = AdaptiveSheetHost::of(this)) {
        // Only an AdaptiveDialog frame has this switch; in any other frame the cast gives null and
        // nothing is set.
        if (auto* dialog = qobject_cast<AdaptiveDialog*>(host->frame()))
            dialog->setDismissOnOutsidePress(false);
    }
    // Focus is set once the event loop runs again, after this show event is done. With code_ as
    // the context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, code_, [code = code_] { code->setFocus(); });
}

void LoyaltyOtpDialog::keyPressEvent(QKeyEvent* event)
{
    // The step ends with an answer: Cancel or Verify, never a stray Escape.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key stops it here; an ignored key event would go on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString LoyaltyOtpDialog::sentence() const { return sentence_->text(); }

// isHidden() looks at the label's own flag, so an error counts even while the dialog itself is not
// on screen.
QString LoyaltyOtpDialog::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

void LoyaltyOtpDialog::setError(const std::optional<QString>& message)
{
    error_->setText(message ? QStringLiteral("⚠️ ") + *message : QString());
    error_->setVisible(message.has_value());
}

void LoyaltyOtpDialog::startCountdown()
{
    // Used for the first code and for each resent one. It does not touch the labels, so the caller
    // follows it with refresh(). Assigning the new ticker destroys the previous one, so two never
    // count down together.
    countdown_ = resendSeconds;
    ticker_ = Ticker::create();
    connect(ticker_.get(), &Ticker::tick, this, &LoyaltyOtpDialog::onTick);
    ticker_->start(1000);
}

void LoyaltyOtpDialog::onTick()
{
    // From 60, the 60th tick brings the count to 0 and shows the resend button; the 61st finds it
    // below 1 and stops the ticker.
    if (countdown_ < 1) {
        ticker_->stop();
        return;
    }
    --countdown_;
    refresh();
}

void LoyaltyOtpDialog::refresh()
{
    sentence_->setText(route_.sentence());
    countdownLabel_->setText(QStringLiteral("Resend code in %1s").arg(countdown_));
    // Countdown and resend button take turns: at 1 the label still shows, at 0 only the button
    // does.
    countdownLabel_->setVisible(countdown_ > 0);
    resend_->setVisible(countdown_ <= 0);
}

void LoyaltyOtpDialog::verify()
{
    if (busy_)
        return;
    const QString code = code_->text().trimmed();
    if (code.size() < 4) {
        setError(QStringLiteral("Please enter the 6-digit verification code."));
        return;
    }
    startDetached(runVerify(code), "LoyaltyOtpDialog verify");
}

QCoro::Task<void> LoyaltyOtpDialog::runVerify(QString code)
{
    QPointer<LoyaltyOtpDialog> self(this);
    busy_ = true;
    verify_->setBusy(true);
    setError(std::nullopt);
    // Kept in a local, not in the dialog, until the check below has shown that the dialog still
    // exists.
    std::optional<QString> failure;
    try {
        co_await repo_.verifyOtp(customer_.id, code, purpose_);
    } catch (const std::exception& e) {
        // The leading :: is needed: inside the class, the member errorText() hides the free
        // function of that name.
        failure = ::errorText(e, QStringLiteral("Invalid or expired OTP code."));
    }
    if (!self)
        co_return;
    // busy_ stays true on success, so another click before the dialog is gone cannot send the code
    // again.
    if (!failure) {
        AdaptiveSheetHost::close(self, true);
        co_return;
    }
    // After a refusal the button works again and the typed code stays in the field to be
    // corrected.
    self->busy_ = false;
    self->verify_->setBusy(false);
    self->setError(failure);
}

void LoyaltyOtpDialog::resend()
{
    if (countdown_ > 0 || busy_)
        return;
    startDetached(runResend(), "LoyaltyOtpDialog resend");
}

QCoro::Task<void> LoyaltyOtpDialog::runResend()
{
    QPointer<LoyaltyOtpDialog> self(this);
    setError(std::nullopt);
    const QString prefix = QStringLiteral("Failed to resend OTP: ");
    const CodeRequest request = co_await requestCode(repo_, customer_.id, purpose_, route_, prefix);
    if (!self)
        co_return;
    // The countdown is left at 0 and the route as it was, so the resend button stays visible for
    // another try.
    if (request.failure) {
        self->setError(request.failure);
        co_return;
    }
    // The new route goes in before refresh(), which builds the sentence from it; the countdown
    // begins again at resendSeconds.
    self->route_ = request.route;
    self->startCountdown();
    self->refresh();
    showSnackBar(self, QStringLiteral("OTP verification code resent successfully."));
}
