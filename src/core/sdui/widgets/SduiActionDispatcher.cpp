#include "core/sdui/widgets/SduiActionDispatcher.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiOfflineRule.h"
#include "core/sdui/SduiRequest.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/services/UrlLauncher.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppNavigator.h"

#include <QDebug>
#include <QHash>
#include <QUrl>
#include <QWidget>

namespace {

using Run = SduiActionDispatcher::Run;
using Behaviour = SduiActionDispatcher::Behaviour;

// ---- navigation -------------------------------------------------------------------------------------------

QCoro::Task<void> navigate(Run& run)
{
    const QString route = SduiAction::textOr(run.action, {"endpoint", "target_endpoint", "route"});
    if (route.isEmpty()) {
        run.dispatcher.toast(QStringLiteral("Navigation action is missing an endpoint."), true);
        co_return;
    }
    SduiActionDispatcher::openRoute(run.context, route, run.action, false);
}

QCoro::Task<void> toastAndNavigate(Run& run)
{
    run.dispatcher.toast(SduiAction::textOr(run.action, {"message", "success_toast"}, QStringLiteral("Success")));
    const QString route = SduiAction::textOr(run.action, {"route", "endpoint", "target_endpoint"});
    if (!route.isEmpty())
        SduiActionDispatcher::openRoute(run.context, route, run.action, true);
    co_return;
}

QCoro::Task<void> reloadOrReplace(Run& run)
{
    const QString route = SduiAction::textOr(run.action, {"endpoint", "target"});
    if (route.isEmpty() || !SduiActionDispatcher::openRoute(run.context, route, run.action, true))
        run.dispatcher.reload();
    co_return;
}

QCoro::Task<void> reloadHost(Run& run)
{
    run.dispatcher.reload();
    co_return;
}

QCoro::Task<void> goBack(Run& run)
{
    if (run.context) {
        if (AppNavigator* navigator = AppNavigator::of(run.context); navigator && navigator->canPop())
            navigator->pop();
    }
    co_return;
}

// ---- links ------------------------------------------------------------------------------------------------

QCoro::Task<void> openUrl(Run& run)
{
    QString address = SduiAction::textOr(run.action, "url");
    if (address.isEmpty())
        co_return;
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://"))) {
        QString base = AppPreferences::platformServerAddress();
        const QPointer<ApiClient> client = run.dispatcher.fields().apiClientGetter
                                               ? run.dispatcher.fields().apiClientGetter()
                                               : nullptr;
        if (client)
            base = co_await client->currentBaseUrl();
        while (base.endsWith(u'/'))
            base.chop(1);
        while (address.startsWith(u'/'))
            address.remove(0, 1);
        address = base + u'/' + address;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        co_return;
    UrlLauncher& launcher = UrlLauncher::current();
    if (!launcher.canOpen(url) || !launcher.open(url))
        run.dispatcher.toast(QStringLiteral("Failed to open link: ") + address, true);
}

// ---- writes -----------------------------------------------------------------------------------------------

// The failure of a write request, kept outside the catch block so that the offline rule can be awaited.
struct WriteFailure {
    std::optional<ApiException> api;
    QString text;
};

// Shows the outcome of a failed write: queued (plain, then `onSaved`), refused, or the failure itself.
QCoro::Task<void> reportFailedWrite(Run& run, QString endpoint, WriteFailure failure, QString method, json::Object body,
                                    QString prefix, std::function<void()> onSaved)
{
    const std::optional<QString> message =
        co_await SduiOfflineRule::queueOfflineOrNull(endpoint, failure.api, method, std::move(body));
    if (message) {
        const bool saved = SduiOfflineRule::isSavedOffline(*message);
        run.dispatcher.toast(*message, !saved);
        if (saved && onSaved)
            onSaved();
        co_return;
    }
    run.dispatcher.toast(failure.api ? failure.api->message : prefix + failure.text, true);
}

QCoro::Task<void> formSubmit(Run& run)
{
    const json::Object& action = run.action;
    const QString endpoint = SduiAction::textOr(action, "endpoint");
    const QString method = SduiAction::textOr(action, "method", QStringLiteral("POST"));
    const bool goBackAfter = SduiAction::flag(action, "navigate_back");
    const bool reloadAfter = SduiAction::flag(action, "reload");

    if (!run.dispatcher.validateForm()) {
        run.dispatcher.toast(QStringLiteral("Please correct the highlighted fields."), true);
        co_return;
    }
    if (endpoint.isEmpty() || !run.client) {
        run.dispatcher.toast(QStringLiteral("Unable to submit this form: API client is unavailable."), true);
        co_return;
    }

    json::Object body;
    if (const json::Object* base = json::asObject(json::find(action, {"payload", "data"})))
        body = *base;
    for (const auto& member : run.dispatcher.formValues())
        body[member.key()] = member.value();

    // Only a failure of the request itself goes to the offline rule: a write the server took must not be
    // queued again because something went wrong afterwards.
    std::optional<json::Object> answer;
    WriteFailure failure;
    try {
        answer = co_await run.dispatcher.request(endpoint, method, body);
    } catch (const ApiException& e) {
        failure.api = e;
    } catch (const std::exception& e) {
        failure.text = errorText(e);
    }
    if (!answer) {
        QPointer<QWidget> context = run.context;
        SduiActionDispatcher* dispatcher = &run.dispatcher;
        std::function<void()> onSaved = [dispatcher, context, reloadAfter, goBackAfter] {
            if (reloadAfter)
                dispatcher->reload();
            if (goBackAfter && context) {
                if (AppNavigator* nav = AppNavigator::of(context); nav && nav->canPop())
                    nav->pop();
            }
        };
        QString prefix = QStringLiteral("Submission failed: ");
        co_await reportFailedWrite(run, endpoint, std::move(failure), method, std::move(body), std::move(prefix),
                                   std::move(onSaved));
        co_return;
    }

    try {
        const QString message = SduiAction::text(*answer, "message")
                                    .value_or(SduiAction::textOr(action, "success_toast", QStringLiteral("Saved successfully")));
        if (const json::Object* theme = json::asObject(json::find(*answer, "theme"))) {
            AppProviders* providers = AppProviders::current();
            BootstrapCache::instance().applyThemeJson(*theme, providers ? providers->preferences() : nullptr);
        }
        const QString redirect = SduiAction::text(*answer, {"route", "redirect_route"})
                                     .value_or(SduiAction::textOr(action, {"redirect_route", "route"}));
        SduiActionDispatcher::openAnswerAddress(*answer);
        run.dispatcher.toast(message);
        if (reloadAfter)
            run.dispatcher.reload();
        if (SduiAction::textOr(*answer, "action") == QLatin1String("toast_and_navigate") || !redirect.isEmpty()) {
            if (!redirect.isEmpty())
                SduiActionDispatcher::openRoute(run.context, redirect, *answer, true);
        } else if (goBackAfter && run.context) {
            if (AppNavigator* nav = AppNavigator::of(run.context); nav && nav->canPop())
                nav->pop();
        }
    } catch (const std::exception& e) {
        run.dispatcher.toast(QStringLiteral("Submission failed: ") + errorText(e), true);
    }
}

QCoro::Task<void> apiPost(Run& run)
{
    const json::Object& action = run.action;
    const QString endpoint = SduiAction::textOr(action, "endpoint");
    json::Object body;
    if (const json::Value* payload = json::find(action, "payload")) {
        if (!payload->is_object())
            co_return; // not a body this action can send
        body = payload->get_object();
    }
    const bool reloadAfter = SduiAction::flag(action, "reload");
    if (!run.client || endpoint.isEmpty()) {
        run.dispatcher.toast(QStringLiteral("Unable to perform this action: API client is unavailable."), true);
        co_return;
    }

    std::optional<json::Object> answer;
    WriteFailure failure;
    try {
        QString post = QStringLiteral("POST");
        answer = co_await run.dispatcher.request(endpoint, std::move(post), body);
    } catch (const ApiException& e) {
        failure.api = e;
    } catch (const std::exception& e) {
        failure.text = errorText(e);
    }
    if (!answer) {
        SduiActionDispatcher* dispatcher = &run.dispatcher;
        std::function<void()> onSaved = [dispatcher, reloadAfter] {
            if (reloadAfter)
                dispatcher->reload();
        };
        QString method = QStringLiteral("POST");
        QString prefix = QStringLiteral("Action failed: ");
        co_await reportFailedWrite(run, endpoint, std::move(failure), std::move(method), std::move(body), std::move(prefix),
                                   std::move(onSaved));
        co_return;
    }

    try {
        run.dispatcher.toast(SduiAction::text(*answer, "message")
                                 .value_or(SduiAction::textOr(action, "success_toast", QStringLiteral("Completed"))));
        SduiActionDispatcher::openAnswerAddress(*answer);
        if (reloadAfter)
            run.dispatcher.reload();
    } catch (const std::exception& e) {
        run.dispatcher.toast(QStringLiteral("Action failed: ") + errorText(e), true);
    }
}

// The behaviours by canonical type.
const QHash<QString, Behaviour>& behaviours()
{
    static const QHash<QString, Behaviour> table{
        {QStringLiteral("navigate"), navigate},
        {QStringLiteral("toast_and_navigate"), toastAndNavigate},
        {QStringLiteral("form_submit"), formSubmit},
        {QStringLiteral("api_post"), apiPost},
        {QStringLiteral("open_url"), openUrl},
        {QStringLiteral("refresh_sheet"), reloadHost},
        {QStringLiteral("refresh_dashboard"), reloadHost},
        {QStringLiteral("pop"), goBack},
        {QStringLiteral("navigate_back"), goBack},
        {QStringLiteral("reload"), reloadOrReplace},
        {QStringLiteral("refresh"), reloadOrReplace},
    };
    return table;
}

} // namespace

SduiActionDispatcher::SduiActionDispatcher(Fields fields) : fields_(std::move(fields))
{
    if (!fields_.formValues)
        fields_.formValues = std::make_shared<json::Object>();
}

QCoro::Task<void> SduiActionDispatcher::dispatch(QWidget* context, json::Object action)
{
    QPointer<QWidget> guard(context);
    try {
        if (fields_.beforeDispatch) {
            const bool handled = co_await fields_.beforeDispatch(context, action);
            if (handled)
                co_return;
        }
        const std::optional<QString> type = SduiAction::canonicalType(action);
        QPointer<ApiClient> client = fields_.apiClientGetter ? fields_.apiClientGetter() : nullptr;
        if (!type)
            co_return;
        const auto found = behaviours().constFind(*type);
        if (found == behaviours().constEnd())
            co_return;
        Run run{*this, guard, std::move(action), client};
        co_await (*found)(run);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SduiActionDispatcher.dispatch error:" << e.what();
    }
}

QCoro::Task<json::Object> SduiActionDispatcher::request(QString endpoint, QString method, std::optional<json::Value> data)
{
    QPointer<ApiClient> client = fields_.apiClientGetter ? fields_.apiClientGetter() : nullptr;
    co_return co_await SduiRequest::send(client, std::move(endpoint), std::move(method), std::move(data));
}

void SduiActionDispatcher::toast(const QString& message, bool isError) const
{
    if (fields_.showToast)
        fields_.showToast(message, isError);
}

void SduiActionDispatcher::reload() const
{
    if (fields_.reload)
        fields_.reload();
}

bool SduiActionDispatcher::validateForm() const
{
    SduiFormState* form = fields_.formKey ? fields_.formKey->currentState() : nullptr;
    return !form || form->validate();
}

bool SduiActionDispatcher::openRoute(const QPointer<QWidget>& context, const QString& route, const json::Object& arguments,
                                     bool replace)
{
    if (!context)
        return false;
    AppNavigator* navigator = AppNavigator::of(context);
    if (!navigator)
        return false;
    QWidget* screen = SduiComponentRegistry::resolveRoute(route, arguments);
    if (replace)
        navigator->replace(screen);
    else
        navigator->push(screen);
    return true;
}

void SduiActionDispatcher::openAnswerAddress(const json::Object& answer)
{
    const QString address = SduiAction::textOr(answer, {"url", "print_url", "whatsapp_url"});
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    UrlLauncher& launcher = UrlLauncher::current();
    if (launcher.canOpen(url))
        launcher.open(url);
}
