/*
 * Shows a form with three hidden-text fields and sends a password change to the server. A click
 * runs submit, which checks the fields and starts send as a detached task; send holds the busy
 * state for the length of the request and then reports the outcome. The busy flag and the button
 * change together in setSubmitting, and the flag keeps a second request from starting. After a
 * success the fields are emptied and the page closes if it is still on top.
 */
#include "features/settings/screens/ChangePasswordScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/inputs/FormTextField.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

ChangePasswordScreen::ChangePasswordScreen(QWidget* parent) : ChangePasswordScreen(AppProviders::currentApi(), parent) {}

ChangePasswordScreen::ChangePasswordScreen(ApiClient* api, QWidget* parent) : QWidget(parent), api_(api)
{
    setObjectName(QStringLiteral("changePasswordScreen"));
    DesktopInputRules::setFormPage(this);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(AppLocalizations::current().changePassword(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(24, 24, 24, 24);
    auto* form = new QWidget(body);
    form->setMaximumWidth(520);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    centre->addStretch(1);
    // The weight of 100 against 1 gives the form nearly the whole width until it reaches its
    // maximum of 520; what is left over then goes to the two side stretches in equal parts, which
    // centres it.
    centre->addWidget(form, 100);
    centre->addStretch(1);

    // Captures locals by reference, which holds because it is called only while the constructor
    // runs. The fields appear in the order of the calls.
    auto field = [&](const char* name, const QString& label, FormTextField::Rule rule) {
        auto* f = new FormTextField(QString::fromLatin1(name), label, std::move(rule), form);
        f->input()->setEchoMode(QLineEdit::Password);
        column->addWidget(f);
        return f;
    };
    current_ = field("currentPassword", QStringLiteral("Current Password"), [](const QString& text) {
        return text.isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
    });
    next_ = field("newPassword", QStringLiteral("New Password"), [](const QString& text) {
        return text.size() < 6 ? std::optional<QString>(QStringLiteral("At least 6 characters")) : std::nullopt;
    });
    // Reads the new password when the rule runs, not when it is made, so it compares with what the
    // field holds at that moment. It needs next_ to be set before the first validation.
    confirmation_ = field("confirmPassword", QStringLiteral("Confirm New Password"), [this](const QString& text) {
        return text != next_->text() ? std::optional<QString>(QStringLiteral("Passwords do not match"))
                                     : std::nullopt;
    });

    button_ = new ProgressButton(QStringLiteral("Update Password"), form);
    button_->setObjectName(QStringLiteral("updatePasswordButton"));
    button_->setFixedHeight(50);
    connect(button_, &QPushButton::clicked, this, &ChangePasswordScreen::submit);
    column->addWidget(button_);
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}

void ChangePasswordScreen::submit()
{
    if (submitting_)
        return;
    // Every field shows its own message, not only the first that fails.
    const bool currentOk = current_->validate();
    const bool nextOk = next_->validate();
    const bool confirmationOk = confirmation_->validate();
    if (!currentOk || !nextOk || !confirmationOk)
        return;
    // The texts are handed over as copies, so edits made during the request do not change what is
    // sent.
    startDetached(send(current_->text(), next_->text(), confirmation_->text()), "ChangePasswordScreen.submit");
}

QCoro::Task<void> ChangePasswordScreen::send(QString current, QString next, QString confirmation)
{
    // The page can be destroyed while the request is out; the guarded pointer then becomes null,
    // and nothing of the page may be touched after the await before it is checked.
    QPointer<ChangePasswordScreen> self(this);
    if (!api_)
        co_return;
    // Set before the first await: the task runs up to there within the click, so a following click
    // already finds the flag.
    setSubmitting(true);
    json::Object body;
    body["current_password"] = json::str(current);
    body["new_password"] = json::str(next);
    body["new_password_confirmation"] = json::str(confirmation);
    std::optional<json::Object> answer;
    std::optional<QString> failure;
    try {
        answer = co_await api_->postAbsolute(QString::fromLatin1(path), json::Value(std::move(body)));
    } catch (const std::exception& e) {
        // Not a server answer (an unusable server address): still reported, and the button usable again.
        failure = errorText(e);
    }
    if (!self)
        co_return;
    setSubmitting(false);
    // On a failure the fields keep their text and the page stays open, so the user can correct one
    // entry and send again. Past this block the answer is known to be present.
    if (failure) {
        showSnackBar(this, *failure);
        co_return;
    }
    const QString message = json::readOptString(*answer, "message").value_or(QStringLiteral("Password changed."));
    // The window's message bar stays when the page goes.
    showSnackBar(window(), message);
    current_->setText(QString());
    next_->setText(QString());
    confirmation_->setText(QString());
    // The user may have opened another page or the page may be the first one; popping is limited
    // to the case where this page is on top and has one below it.
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop() && nav->top() == this)
        nav->pop();
}

// The one place that writes the flag, so that the button's look and the guard in submit cannot
// drift apart.
void ChangePasswordScreen::setSubmitting(bool submitting)
{
    submitting_ = submitting;
    button_->setBusy(submitting);
}
