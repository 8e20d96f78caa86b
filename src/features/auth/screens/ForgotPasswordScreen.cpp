/*
 * Builds the reset form inside an AuthScaffold and sends the typed address to the server. Both the
 * button and Enter lead to submitForm(), which checks the field and starts send() as a detached
 * coroutine; send() turns the answer or the API failure into the message box. Requests may
 * overlap, so they are counted in sending_, and the button shows its loading state until the count
 * is back at zero. The page can be closed while a request runs, so send() looks whether it still
 * exists before it touches a member again.
 */
#include "features/auth/screens/ForgotPasswordScreen.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DirectionalIcon.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "features/auth/widgets/AuthFieldLabel.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/authInputDecoration.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kMailIcon = 0xe0e1;  // mail_outline
constexpr char16_t kBackIcon = 0xe5c4;  // arrow_back

} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new AuthScaffold(this);
    layout->addWidget(scaffold);

    scaffold->setTitle(QStringLiteral("Forgot password?"));
    scaffold->setSubtitle(QStringLiteral("Enter your account email and we'll send you a link to reset your password."));
    scaffold->setHeadline(QStringLiteral("Reset your password"));
    scaffold->setDescription(QStringLiteral("We'll email you a secure link to set a new one."));
    scaffold->setShowHeadline(true);
    scaffold->setMaxWidth(460);

    auto* back = new QPushButton(QStringLiteral("Back to login"));
    back->setObjectName(QStringLiteral("backToLoginButton"));
    back->setProperty("authVariant", QStringLiteral("link"));
    back->setCursor(Qt::PointingHandCursor);
    DirectionalIcon::attach(back, MaterialIcon::pixmap(kBackIcon, AuthScaffold::primaryColorFor(scaffold), 16));
    back->setStyleSheet(QStringLiteral("QPushButton { font-size: 13px; }"));
    connect(back, &QPushButton::clicked, this, [this] {
        // Does nothing when no page lies beneath this one, so the navigator is never asked to pop
        // its last page.
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop())
            nav->pop();
    });
    scaffold->setTrailingAction(back);

    auto* note = new PlainLabel(QStringLiteral("You can request a new link every few minutes."));
    note->setObjectName(QStringLiteral("resetNote"));
    note->setProperty("authRole", QStringLiteral("muted"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    keepOwnReadingOrder(note, note->text());
    scaffold->setFooter(note);

    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new AuthFieldLabel(QStringLiteral("Email address"), form));
    v->addSpacing(6);
    emailField_ = new QLineEdit(form);
    emailField_->setObjectName(QStringLiteral("emailField"));
    authInputDecoration(emailField_, QStringLiteral("Enter your email address"), kMailIcon);
    // These steer an input method such as an on-screen keyboard; they do not check what is typed.
    emailField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Enter calls submitForm() directly, without looking at the button's state, so it can start a
    // request while another runs.
    connect(emailField_, &QLineEdit::returnPressed, this, &ForgotPasswordScreen::submitForm);
    v->addWidget(emailField_);
    emailError_ = authFieldErrorLabel(QStringLiteral("emailFieldError"));
    v->addWidget(emailError_);
    v->addSpacing(14);

    messageBox_ = new PlainLabel(form);
    messageBox_->setObjectName(QStringLiteral("resetMessage"));
    messageBox_->setWordWrap(true);
    messageBox_->hide();
    v->addWidget(messageBox_);
    v->addSpacing(14);

    sendButton_ = new AuthPrimaryButton(QStringLiteral("Send reset link"), form);
    sendButton_->setObjectName(QStringLiteral("sendResetLinkButton"));
    sendButton_->setOnPressed([this] { submitForm(); });
    v->addWidget(sendButton_);
    scaffold->setChild(form);
}

void ForgotPasswordScreen::submitForm()
{
    // An entry of nothing but spaces counts as empty. The form of the address is not checked here.
    const QString email = emailField_->text().trimmed();
    if (email.isEmpty()) {
        showAuthFieldError(emailField_, emailError_, AppLocalizations::current().required());
        return;
    }
    // Takes away the mark that an earlier empty submit left on the field.
    showAuthFieldError(emailField_, emailError_, std::nullopt);
    startDetached(send(email), "ForgotPasswordScreen.send");
}

// The address is taken by value, because the coroutine outlives the call in submitForm() that
// started it.
QCoro::Task<void> ForgotPasswordScreen::send(QString email)
{
    QPointer<ForgotPasswordScreen> self(this);
    AppProviders* providers = AppProviders::current();
    ApiClient* api = providers ? providers->api() : nullptr;
    // Ends before the count is raised, so the button does not get stuck loading; requestSettled()
    // is not emitted in this case.
    if (!api)
        co_return;
    // With two requests running the count is 2; the first answer lowers it to 1 and the button
    // stays loading, the second brings it to 0.
    ++sending_;
    sendButton_->setLoading(true);
    // Hides the previous outcome, which would otherwise look like the answer to this request.
    showMessage(std::nullopt, false);

    // The outcome is collected here and shown after the try block, so success and failure share
    // the same steps at the end.
    std::optional<QString> message;
    bool isError = false;
    std::exception_ptr unexpected;
    try {
        json::Object body{{"email", json::str(email)}};
        const json::Object answer = co_await api->postAbsolute(QStringLiteral("/api/tenant/password/email"),
                                                               json::Value(std::move(body)));
        // The server's own text wins. The fallback is worded to hold whether or not the address
        // belongs to an account.
        message = json::readOptString(answer, "message").value_or(QString::fromUtf8(sentFallbackMessage));
    } catch (const ApiException& e) {
        message = e.message;
        isError = true;
    } catch (...) {
        // Shows nothing; the failure goes to the handler of uncaught errors once the page is settled.
        unexpected = std::current_exception();
    }
    // Nothing below may run on a deleted page. An unexpected failure is dropped here too, as the
    // rethrow comes later.
    if (!self)
        co_return;
    --sending_;
    sendButton_->setLoading(sending_ > 0);
    // Without a message, which is the case after an unexpected failure, the box stays hidden as it
    // was left before the request.
    if (message)
        showMessage(message, isError);
    // Comes before the rethrow, so listeners hear of the end in that case as well. No member is
    // used after it, so a listener may delete the page.
    Q_EMIT requestSettled();
    if (unexpected)
        std::rethrow_exception(unexpected);
}

void ForgotPasswordScreen::showMessage(const std::optional<QString>& message, bool isError)
{
    // No message hides the box and empties it, so no old text is left behind.
    messageBox_->setVisible(message.has_value());
    messageBox_->setText(message.value_or(QString()));
    // Records the kind of message on the widget; the colours do not depend on it, as they come
    // from the style sheet set next.
    messageBox_->setProperty("isError", isError);
    messageBox_->setStyleSheet(isError ? QStringLiteral("QLabel { background-color: #FFEBEE; color: #C62828; "
                                                        "border-radius: 12px; padding: 12px 14px; font-size: 14px; }")
                                       : QStringLiteral("QLabel { background-color: #E8F5E9; color: #2E7D32; "
                                                        "border-radius: 12px; padding: 12px 14px; font-size: 14px; }"));
}
