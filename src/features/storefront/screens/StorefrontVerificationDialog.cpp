/*
 * Asks the shopper for the code that releases a held order and submits the order again with it.
 * verify() passes the code to the provider and hands the outcome to
 * StorefrontScreen::handleOrderOutcome(), which closes this dialog, shows a message or calls
 * showHeldAgain(). resend() asks for a new code and reports the answer here. Both are coroutines,
 * each with a flag against a second start, and they check that the dialog still exists after
 * waiting.
 */
#include "features/storefront/screens/StorefrontVerificationDialog.h"

#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TextLabel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/storefront/widgets/StorefrontGlyphs.h"
#include "features/storefront/widgets/StorefrontLook.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the constructor and showHeldAgain(), so a repeated hold keeps the wording and changes
// only the channel. A label of "SMS" gives "your active SMS gateway".
QString sentenceFor(const QString& channels)
{
    return QStringLiteral("To protect your store account and verify your order, a 6-digit verification code has been "
                          "dispatched to your active %1 gateway.")
        .arg(channels);
}

} // namespace

StorefrontVerificationDialog::StorefrontVerificationDialog(StorefrontScreen* screen, StorefrontProvider* provider,
                                                           const StorefrontOrderOutcome& held, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider)
{
    setObjectName(QStringLiteral("storefrontVerificationDialog"));
    const AppTheme theme = currentTheme();
    const QColor accent = theme.colorScheme().primary;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* shield = new PlainLabel(this);
    shield->setPixmap(MaterialIcon::pixmap(storefrontGlyph::shield, accent, 44));
    shield->setAlignment(Qt::AlignCenter);
    column->addWidget(shield);
    auto* title = makeTextLabel(QStringLiteral("Account Verification Required"), 18, QFont::Bold, theme.strongText(), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    sentence_ = makeTextLabel(sentenceFor(held.channelLabel), 13, QFont::Normal, theme.secondaryText(), this);
    sentence_->setObjectName(QStringLiteral("storefrontVerificationSentence"));
    sentence_->setWordWrap(true);
    sentence_->setAlignment(Qt::AlignCenter);
    column->addWidget(sentence_);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("storefrontVerificationCode"));
    // Six digits; room is left for spaces pasted around them, which are trimmed before the code is sent.
    code_->setMaxLength(10);
    code_->setAlignment(Qt::AlignCenter);
    code_->setPlaceholderText(QStringLiteral("• • • • • •"));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setMinimumHeight(46);
    code_->setStyleSheet(QStringLiteral("font-size: 20px; letter-spacing: 4px;"));
    column->addWidget(code_);
    messageBox_ = new QWidget(this);
    messageBox_->setAttribute(Qt::WA_StyledBackground);
    messageBox_->setStyleSheet(QStringLiteral("background: rgba(239,68,68,0.12); border-radius: 8px;"));
    auto* messageRow = new QHBoxLayout(messageBox_);
    auto* icon = new PlainLabel(messageBox_);
    icon->setPixmap(MaterialIcon::pixmap(storefrontGlyph::error, snackColors::failure(), 18));
    messageRow->addWidget(icon);
    message_ = makeTextLabel(QString(), 13, QFont::Normal, snackColors::failure(), messageBox_);
    message_->setObjectName(QStringLiteral("storefrontVerificationMessage"));
    message_->setWordWrap(true);
    messageRow->addWidget(message_, 1);
    column->addWidget(messageBox_);
    // The doubled "&&" shows as one ampersand; a single one would be taken as a shortcut mark.
    verify_ = StorefrontLook::primaryButton(QStringLiteral("Verify && Complete Order"), QStringLiteral("storefrontVerifyOrder"), this);
    connect(verify_, &QPushButton::clicked, this, [this] { startDetached(verify(), "StorefrontVerificationDialog.verify"); });
    // Enter in the code field verifies it.
    verify_->setDefault(true);
    column->addWidget(verify_);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("storefrontVerificationCancel"));
    cancel->setFlat(true);
    // Closes the sheet without a call to the provider, so nothing is submitted.
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    row->addWidget(cancel);
    row->addStretch(1);
    resend_ = new QPushButton(MaterialIcon::icon(storefrontGlyph::refresh, accent, 18), QStringLiteral("Resend Code"), this);
    resend_->setObjectName(QStringLiteral("storefrontResendCode"));
    resend_->setFlat(true);
    connect(resend_, &QPushButton::clicked, this, [this] { startDetached(resend(), "StorefrontVerificationDialog.resend"); });
    row->addWidget(resend_);
    column->addLayout(row);
    // Comes last because it needs message_ and messageBox_. With no message it hides the box,
    // which would otherwise show up empty.
    setMessage(held.message);
}

// isVisibleTo(this) asks whether the box would show once the dialog does, so the message can be
// read before the dialog is on screen; isVisible() would be false until then.
QString StorefrontVerificationDialog::message() const { return messageBox_->isVisibleTo(this) ? message_->text() : QString(); }

QString StorefrontVerificationDialog::sentence() const { return sentence_->text(); }

// No message and an empty message are treated alike: both hide the whole box, icon included.
void StorefrontVerificationDialog::setMessage(const std::optional<QString>& message)
{
    message_->setText(message.value_or(QString()));
    messageBox_->setVisible(message && !message->isEmpty());
}

void StorefrontVerificationDialog::showHeldAgain(const StorefrontOrderOutcome& held)
{
    sentence_->setText(sentenceFor(held.channelLabel));
    setMessage(held.message);
}

QCoro::Task<void> StorefrontVerificationDialog::verify()
{
    if (verifying_ || !provider_)
        co_return;
    const QString code = code_->text().trimmed();
    // Only the length after trimming is tested here. " 12 " becomes "12" and brings the prompt,
    // while four or more characters go to the provider, which gives the real answer.
    if (code.size() < 4) {
        setMessage(QStringLiteral("Please enter the verification code."));
        co_return;
    }
    // The dialog or the screen can be destroyed while the order is awaited, so both are watched
    // through QPointers in the coroutine's frame, and members are not touched after the wait
    // without a check.
    QPointer<StorefrontVerificationDialog> self(this);
    QPointer<StorefrontScreen> screen = screen_;
    verifying_ = true;
    verify_->setBusy(true);
    setMessage(std::nullopt);
    const std::optional<QString> typed = code;
    const StorefrontOrderOutcome outcome = co_await provider_->submitOrder(typed);
    // The busy state is cleared before the outcome is handed on, since an accepted order closes
    // this dialog and a held one leaves it open for another try.
    if (self) {
        verifying_ = false;
        verify_->setBusy(false);
    }
    // The outcome reaches the screen even if the dialog has gone; messages then appear on the
    // screen instead. The cast gives both branches of the conditional a common type.
    if (screen)
        screen->handleOrderOutcome(outcome, self ? static_cast<QWidget*>(self.data()) : screen.data());
}

QCoro::Task<void> StorefrontVerificationDialog::resend()
{
    if (resending_ || !provider_)
        co_return;
    QPointer<StorefrontVerificationDialog> self(this);
    resending_ = true;
    resend_->setEnabled(false);
    const StorefrontProvider::Notice notice = co_await provider_->resendVerificationCode();
    // After the wait nothing of the dialog may be used if it was destroyed meanwhile, so this
    // check precedes the flag and the button.
    if (!self)
        co_return;
    resending_ = false;
    resend_->setEnabled(true);
    // Success clears an older error and shows a passing notice; any other tone goes into the
    // message box, where it stays until the next message replaces it.
    if (notice.tone == StorefrontProvider::Notice::Tone::success) {
        setMessage(std::nullopt);
        showSnackBar(this, notice.text, snackColors::success());
    } else {
        setMessage(notice.text);
    }
}
