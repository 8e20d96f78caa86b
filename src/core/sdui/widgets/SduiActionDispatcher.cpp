/*
 * Carries out the actions that server-described screens attach to their components. dispatch()
 * first offers an action to the host's beforeDispatch callback, then finds a behaviour by the
 * action's canonical type and awaits it with a Run that bundles dispatcher, page, action and API
 * client. The behaviours are coroutines, so the page can close while one is waiting; they hold it
 * through a QPointer and test it again before they navigate. Toasts, reloads and form values go
 * through the host's Fields, while sheets and dialogs that belong to native screens are reached
 * through NativeScreenHooks. Writes keep the failure of the request apart from trouble in handling
 * its answer, because only the former may be queued offline.
 */
#include "core/sdui/widgets/SduiActionDispatcher.h"

#include "core/api/ApiClient.h"
#include "core/documents/InvoiceActionsData.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiOfflineRule.h"
#include "core/sdui/SduiRequest.h"
#include "core/sdui/SduiTabAdvancer.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiComponentSheet.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiItemDetailSheet.h"
#include "core/utils/Detached.h"
#include "core/services/UrlLauncher.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/KeptFieldFocus.h"
#include "core/widgets/NativeScreenHooks.h"

#include <QDebug>
#include <QHash>
#include <QUrl>
#include <QWidget>

#include <limits>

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
    // The whole action goes along as the route's arguments, and the page is pushed, so the current
    // one stays underneath for going back.
    SduiActionDispatcher::openRoute(run.context, route, run.action, false);
}

// Unlike a plain navigation this replaces the current page, so going back does not return to it.
// Without a route only the toast is shown, which is not treated as an error.
QCoro::Task<void> toastAndNavigate(Run& run)
{
    run.dispatcher.toast(SduiAction::textOr(run.action, {"message", "success_toast"}, QStringLiteral("Success")));
    const QString route = SduiAction::textOr(run.action, {"route", "endpoint", "target_endpoint"});
    if (!route.isEmpty())
        SduiActionDispatcher::openRoute(run.context, route, run.action, true);
    co_return;
}

// Replaces the page when the action names a route. With no route, or when openRoute() finds no
// page or navigator to work on, it falls back to the host's reload.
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
        // The navigator's first page has nothing beneath it, so the pop is skipped there and the
        // action does nothing.
        if (AppNavigator* navigator = AppNavigator::of(run.context); navigator && navigator->canPop())
            navigator->pop();
    }
    co_return;
}

// Closes pages until the navigator's first page is on top.
void backToFirstPage(const QPointer<QWidget>& context)
{
    if (!context)
        return;
    if (AppNavigator* navigator = AppNavigator::of(context)) {
        while (navigator->canPop())
            navigator->pop();
    }
}

// Runs a tab directive; true when it was handled (a final step always is).
bool handleAdvanceTab(const QPointer<QWidget>& context, const json::Object& directive)
{
    // A final step is handled before any tab index is looked at, so a directive with both goes
    // back to the first page and switches no tab.
    if (SduiAction::flag(directive, "is_final")) {
        backToFirstPage(context);
        return true;
    }
    const std::optional<int> index = SduiAction::tabTargetIndex(directive);
    // False when the directive names no tab or the advancer does not take the index; formSubmit()
    // then carries on with the other follow-ups of the answer.
    return index && SduiTabAdvancer::advanceTo(*index);
}

// The invoice actions sheet for a post-sale record; completes when it closes.
QCoro::Task<void> showPostSaleSheet(QPointer<QWidget> context, json::Value record)
{
    InvoiceActionsData data = InvoiceActionsData::fromJson(record);
    const NativeScreenHooks::InvoiceActionsSheet& sheet = NativeScreenHooks::current().invoiceActionsSheet;
    // Without a page or a registered sheet the record is dropped quietly. formSubmit() ends after
    // this call in either case, so a redirect in the same answer is not followed.
    if (context && sheet)
        co_await sheet(context, std::move(data));
}

// The repair ticket sheet a submission's answer asks for with "show_ticket_share_sheet".
QCoro::Task<void> showTicketSheet(QPointer<QWidget> context, json::Object answer)
{
    const json::Object* ticket = json::asObject(json::find(answer, "ticket"));
    const json::Object* share = json::asObject(json::find(answer, "share"));
    // The sheet's data starts from "share", or from "ticket" when there is no share. The id is the
    // "ticket_id" found there, or else the ticket's own "id".
    json::Object map = share ? *share : ticket ? *ticket : json::Object{};
    QString ticketId = SduiAction::textOr(map, "ticket_id");
    if (ticketId.isEmpty() && ticket)
        ticketId = SduiAction::textOr(*ticket, "id");
    const NativeScreenHooks& hooks = NativeScreenHooks::current();
    // With no id to work on, the plain share sheet gets the data as it stands; the dispatch sheet
    // further down is opened only for a known ticket.
    if (ticketId.isEmpty()) {
        if (hooks.ticketShareSheet)
            co_await hooks.ticketShareSheet(context, std::move(map));
        co_return;
    }
    // Members of the ticket overwrite those of the share. A share {"ticket_id": "42", "status":
    // "new"} and a ticket {"status": "ready"} give ticket_id 42 and status ready.
    if (ticket) {
        for (const auto& member : *ticket)
            map[member.key()] = member.value();
    }
    // This fills the gap when the id came from the ticket's "id": a ticket {"id": "42"} ends up
    // with "ticket_id" 42 beside it.
    if (!json::find(map, "ticket_id"))
        map["ticket_id"] = json::str(ticketId);
    // The nested customer is copied to flat names, but a name already in the map wins, so a
    // customer_phone given by the share or ticket is not replaced by the customer's "phone".
    if (const json::Object* customer = ticket ? json::asObject(json::find(*ticket, "customer")) : nullptr) {
        for (const auto& [to, from] : {std::pair{"customer_name", "name"}, std::pair{"customer_phone", "phone"},
                                       std::pair{"customer_email", "email"}}) {
            if (json::find(map, to))
                continue;
            if (const json::Value* value = json::find(*customer, from))
                map[to] = *value;
        }
    }
    if (hooks.repairDispatchSheet)
        co_await hooks.repairDispatchSheet(context, std::move(map));
}

// ---- links ------------------------------------------------------------------------------------------------

QCoro::Task<void> openUrl(Run& run)
{
    QString address = SduiAction::textOr(run.action, "url");
    if (address.isEmpty())
        co_return;
    // A path of the server is joined to its address; an address with its own scheme (mailto:, tel:, sms:,
    // whatsapp:) is opened as it is, or refused, but never turned into a path of the server.
    const QUrl given(address, QUrl::StrictMode);
    const bool hasScheme = given.isValid() && !given.scheme().isEmpty();
    // An address that begins with http but fails the strict parse has no scheme by the test above.
    // The prefix tests keep it from being joined to the server's address, and the validity check
    // below then ends the action without a toast.
    if (!hasScheme && !address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://"))) {
        QString base = AppPreferences::platformServerAddress();
        const QPointer<ApiClient> client = run.dispatcher.fields().apiClientGetter
                                               ? run.dispatcher.fields().apiClientGetter()
                                               : nullptr;
        // The client's current base address takes the place of the platform address, which serves
        // only when there is no client.
        if (client)
            base = co_await client->currentBaseUrl();
        // Slashes are trimmed on both sides so that exactly one joins the parts: a base ending in
        // "/" and the address "/invoices/5" end in "/invoices/5", not "//invoices/5".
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
    // Set when the request failed with an ApiException. It is handed to the offline rule as it is,
    // and is empty for other exceptions.
    std::optional<ApiException> api;
    // The text of an exception that is not an ApiException; it is shown after the caller's prefix.
    QString text;
};

// Shows the outcome of a failed write: queued (plain, then `onSaved`), refused, or the failure itself.
QCoro::Task<void> reportFailedWrite(Run& run, QString endpoint, WriteFailure failure, QString method, json::Object body,
                                    QString prefix, std::function<void()> onSaved)
{
    // An empty result means that the offline rule has nothing to say about this failure, and the
    // failure itself is then shown. A message means that the rule dealt with the write, either by
    // saving it or by refusing it.
    const std::optional<QString> message =
        co_await SduiOfflineRule::queueOfflineOrNull(endpoint, failure.api, method, std::move(body));
    if (message) {
        // Being saved for later counts as success for the user: the toast is plain and the
        // caller's follow-up runs. A refusal is shown as an error and the page stays as it is.
        const bool saved = SduiOfflineRule::isSavedOffline(*message);
        run.dispatcher.toast(*message, !saved);
        if (saved && onSaved)
            onSaved();
        co_return;
    }
    run.dispatcher.toast(failure.api ? failure.api->message : prefix + failure.text, true);
}

// Sends the form's values and then works through what the answer asks for. The follow-ups come in
// a fixed order, and several of them end the action: a ticket sheet, a handled tab directive and a
// post-sale record each return before the redirect or the step back at the end is considered.
QCoro::Task<void> formSubmit(Run& run)
{
    const json::Object& action = run.action;
    const QString endpoint = SduiAction::textOr(action, "endpoint");
    const QString method = SduiAction::textOr(action, "method", QStringLiteral("POST"));
    const bool goBackAfter = SduiAction::flag(action, "navigate_back");
    const bool reloadAfter = SduiAction::flag(action, "reload");

    // The form is checked before the endpoint and the client, so mistakes the user can correct are
    // reported first and nothing is sent while any remain.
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
    // Form values are laid over the action's fixed payload. A payload {"kind": "a", "qty": 1} with
    // a form value qty 3 sends kind a and qty 3.
    for (const auto& member : run.dispatcher.formValues())
        body[member.key()] = member.value();

    // Only a failure of the request itself goes to the offline rule: a write the server took must not be
    // queued again because something went wrong afterwards.
    std::optional<json::Object> answer;
    WriteFailure failure;
    try {
        // The body is passed as a copy, because the failure path below still needs it for the
        // offline queue.
        answer = co_await run.dispatcher.request(endpoint, method, body);
    } catch (const ApiException& e) {
        failure.api = e;
    } catch (const std::exception& e) {
        failure.text = errorText(e);
    }
    if (!answer) {
        QPointer<QWidget> context = run.context;
        SduiActionDispatcher* dispatcher = &run.dispatcher;
        // A write saved offline has no answer, so only the follow-ups named by the action itself
        // can run: the reload and the step back. The page is held by a QPointer because it may
        // close while the offline rule is awaited.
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

    // The server has accepted the write by now. An exception from here on is reported to the user
    // but never reaches the offline rule, which would otherwise send the same write twice.
    try {
        const QString message = SduiAction::text(*answer, "message")
                                    .value_or(SduiAction::textOr(action, "success_toast", QStringLiteral("Saved successfully")));
        if (const json::Object* theme = json::asObject(json::find(*answer, "theme"))) {
            AppProviders* providers = AppProviders::current();
            // The providers may not exist, and the theme is then applied with null preferences.
            BootstrapCache::instance().applyThemeJson(*theme, providers ? providers->preferences() : nullptr);
        }
        // A route in the answer takes precedence over the one written in the action, so the server
        // can send the user elsewhere depending on the outcome.
        const QString redirect = SduiAction::text(*answer, {"route", "redirect_route"})
                                     .value_or(SduiAction::textOr(action, {"redirect_route", "route"}));
        // This branch returns before the answer's address, the reload and the tab directive are
        // looked at. The redirect waits until the sheet closes, and the page may be gone by then,
        // hence the second test of the context.
        if (SduiAction::textOr(*answer, "action") == QLatin1String("show_ticket_share_sheet")) {
            run.dispatcher.toast(message);
            if (run.context)
                co_await showTicketSheet(run.context, *answer);
            if (run.context && !redirect.isEmpty())
                SduiActionDispatcher::openRoute(run.context, redirect, *answer, true);
            co_return;
        }
        SduiActionDispatcher::openAnswerAddress(*answer);
        run.dispatcher.toast(message);
        if (reloadAfter)
            run.dispatcher.reload();
        // A directive that could not be carried out does not end the action; the post-sale sheet,
        // the redirect and the step back still get their turn.
        if (const std::optional<json::Object> directive = SduiAction::tabDirective(*answer, action);
            directive && handleAdvanceTab(run.context, *directive))
            co_return;
        if (run.context) {
            if (std::optional<json::Object> record = SduiAction::postSaleData(*answer)) {
                json::Value data(std::move(*record));
                co_await showPostSaleSheet(run.context, std::move(data));
                co_return;
            }
        }
        // A redirect rules out the step back, as both would change the page. An answer of
        // "toast_and_navigate" without a route stays on the current page even when the action asks
        // to go back.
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

// Sends the action's own payload with POST. Unlike formSubmit() it neither validates the form nor
// adds its values, and its follow-ups are limited to the toast, the answer's address, a reload and
// the post-sale sheet.
QCoro::Task<void> apiPost(Run& run)
{
    const json::Object& action = run.action;
    const QString endpoint = SduiAction::textOr(action, "endpoint");
    json::Object body;
    if (const json::Value* payload = json::find(action, "payload")) {
        // A missing payload is sent as an empty object, while one that is a list or a plain value
        // ends the action without a toast.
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
        // Only the reload can follow a write saved offline, since there is no answer to take an
        // address or a record from.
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
        if (run.context) {
            if (std::optional<json::Object> record = SduiAction::postSaleData(*answer)) {
                json::Value data(std::move(*record));
                co_await showPostSaleSheet(run.context, std::move(data));
            }
        }
    } catch (const std::exception& e) {
        run.dispatcher.toast(QStringLiteral("Action failed: ") + errorText(e), true);
    }
}

// ---- sheets -----------------------------------------------------------------------------------------------

QCoro::Task<void> openRemoteSheet(Run& run)
{
    co_await SduiComponentSheet::open(run.context, run.action, run.dispatcher.fields());
}

// Shows components that the action itself carries, so nothing is fetched to find them. The sheet
// runs detached, which lets the action finish while the sheet is still open; a "components" member
// that is not a list opens nothing.
QCoro::Task<void> openModal(Run& run)
{
    const json::Value* components = json::find(run.action, "components");
    if (!run.context || (components && !components->is_array()))
        co_return;
    // Returns once the sheet is open.
    startDetached(SduiComponentSheet::show(run.context, run.dispatcher.fields(), SduiAction::textOr(run.action, "title"),
                                           json::readArray(run.action, "components")),
                  "SduiActionDispatcher open_modal");
    co_return;
}

QCoro::Task<void> openFormSheet(Run& run)
{
    const QString endpoint = SduiAction::textOr(run.action, {"target", "endpoint", "sheet_endpoint", "url"});
    if (endpoint.isEmpty() || !run.context)
        co_return;
    SduiActionDispatcher* dispatcher = &run.dispatcher;
    SduiDynamicFormSheet::Inputs inputs;
    inputs.endpoint = endpoint;
    inputs.apiClient = run.client;
    // Handed to the sheet so that it can refresh the host's data itself.
    inputs.onSaved = [dispatcher] { dispatcher->reload(); };
    const QVariant saved = co_await SduiDynamicFormSheet::show(run.context, std::move(inputs));
    if (saved.toBool() || run.context)
        run.dispatcher.reload();
}

QCoro::Task<void> openItemDetail(Run& run)
{
    // The record is the action's "item" when that is an object; otherwise the action itself serves
    // as the record. It is copied, because the sheet takes ownership of what it is given.
    const json::Object* given = json::asObject(json::find(run.action, "item"));
    json::Object record = given ? *given : run.action;
    if (!run.context)
        co_return;
    SduiActionDispatcher* dispatcher = &run.dispatcher;
    std::function<void()> refresh = [dispatcher] { dispatcher->reload(); };
    const QVariant changed = co_await SduiItemDetailSheet::show(run.context, std::move(record), std::move(refresh));
    // The host is reloaded after closing only when the sheet reports a change; the refresh
    // callback is for reloads that the sheet asks for itself.
    if (changed.toBool())
        run.dispatcher.reload();
}

QCoro::Task<void> postSaleSheet(Run& run)
{
    const json::Value* given = json::find(run.action, "data");
    // An action without "data" passes on a null value, so the decision what to make of it stays
    // with InvoiceActionsData.
    json::Value record = given ? *given : json::Value();
    co_await showPostSaleSheet(run.context, std::move(record));
}

// ---- hand-offs and filters --------------------------------------------------------------------------------

QCoro::Task<void> loadToPos(Run& run, const QString& kind)
{
    // The hand-off comes before the page is pushed, so the payload has been delivered by the time
    // the counter page is made. The payload pointer is null when the action has none, and it
    // points into the action, so a receiver that needs the data later must copy it.
    if (const NativeScreenHooks::CounterSaleHandoff& handoff = NativeScreenHooks::current().counterSaleHandoff)
        handoff(json::find(run.action, "payload"), kind);
    if (run.context) {
        if (AppNavigator* navigator = AppNavigator::of(run.context))
            navigator->push(SduiComponentRegistry::resolveRoute(QStringLiteral("pos")));
    }
    co_return;
}

QCoro::Task<void> loadRxToPos(Run& run)
{
    // loadToPos() takes the kind by reference, so the string has to live until the awaited call
    // ends; a local in this coroutine's frame does.
    const QString kind = QStringLiteral("rx");
    co_await loadToPos(run, kind);
}

QCoro::Task<void> loadRepairToPos(Run& run)
{
    const QString kind = QStringLiteral("repair");
    co_await loadToPos(run, kind);
}

// Builds an address from the action, the form's current values and the host's masked names, then
// replaces the page with it. Repeated searches therefore do not pile up under the back button.
QCoro::Task<void> filterView(Run& run)
{
    if (SduiAction::textOr(run.action, "endpoint").isEmpty()) {
        run.dispatcher.toast(QStringLiteral("This search action is missing an endpoint."), true);
        co_return;
    }
    const QString address = SduiAction::filteredAddress(run.action, run.dispatcher.formValues(), run.dispatcher.maskedNames());
    SduiActionDispatcher::openRoute(run.context, address, run.action, true);
}

// ---- dialogs and chat -------------------------------------------------------------------------------------

QCoro::Task<void> attendanceDialog(Run& run)
{
    const QString name = SduiAction::textOr(run.action, {"target", "endpoint", "dialog"});
    // Only attendance dialogs are known here. A name such as "clock_in" or "pos_pin_entry" passes,
    // and another name ends the action without a toast.
    if (!name.contains(QLatin1String("pos_pin")) && !name.contains(QLatin1String("clock")))
        co_return;
    QPointer<ApiClient> client = run.dispatcher.fields().apiClientGetter ? run.dispatcher.fields().apiClientGetter() : nullptr;
    const NativeScreenHooks::ClockInDialog& dialog = NativeScreenHooks::current().clockInDialog;
    if (!run.context || !dialog)
        co_return;
    co_await dialog(run.context, client);
    // The dialog's result is not looked at: the host is reloaded once the dialog has closed, even
    // if it was cancelled.
    run.dispatcher.reload();
}

// A conversation id as the server or the action gives it: an integer, or a text that holds one.
std::optional<qint64> conversationIdOf(const json::Value* value)
{
    if (!value)
        return std::nullopt;
    qint64 id = 0;
    if (value->is_int64()) {
        id = value->get_int64();
    } else {
        bool ok = false;
        // The text " 17 " gives 17, while "17a" or an empty text gives no id.
        id = json::textForm(*value).trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The chat screen counts conversations in an int.
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        return std::nullopt;
    return id;
}

// Opens a conversation by its id, or asks the server for one first when no usable id is given.
// Values in the action's "params" come before those of the same name on the action itself.
QCoro::Task<void> openChat(Run& run)
{
    const json::Object* given = json::asObject(json::find(run.action, "params"));
    const json::Object params = given ? *given : json::Object{};
    const QString kind = SduiAction::text(params, "type").value_or(SduiAction::textOr(run.action, "type"));
    const bool support = SduiAction::textOr(run.action, "target") == u"support" || kind == u"support";
    const json::Value* idValue = json::find(params, "conversation_id");
    if (!idValue)
        idValue = json::find(run.action, "conversation_id");
    const json::Value* userId = json::find(params, "user_id");
    if (!userId)
        userId = json::find(run.action, "user_id");
    const QString title = SduiAction::text(params, "name")
                              .value_or(SduiAction::text(run.action, "name")
                                            .value_or(support ? QStringLiteral("Help & Support Live Desk")
                                                              : QStringLiteral("Staff Chat")));

    QPointer<ApiClient> client = run.dispatcher.fields().apiClientGetter ? run.dispatcher.fields().apiClientGetter() : nullptr;
    // Without a conversation page to open, no conversation is started either.
    const NativeScreenHooks::ChatConversation& conversation = NativeScreenHooks::current().chatConversation;
    if (!client || !conversation)
        co_return;
    std::optional<qint64> id = conversationIdOf(idValue);
    try {
        if (!id) {
            json::Object body;
            // Support comes first: a support request that also has a user_id still opens a support
            // conversation. With neither there is nobody to talk to, and the action ends before
            // anything is sent.
            if (support)
                body = json::Object{{"type", "support"}};
            else if (userId)
                body = json::Object{{"type", "direct"}, {"user_id", *userId}};
            else
                co_return;
            QString path = QStringLiteral("/chat/conversations");
            json::Value sent(std::move(body));
            const json::Object answer = co_await client->post(std::move(path), std::move(sent));
            const json::Value wrapped(answer);
            const json::Object* fields = json::unwrapData(wrapped).if_object();
            id = conversationIdOf(fields ? json::find(*fields, "conversation_id") : nullptr);
            // Never a guess: conversation 1 belongs to someone else.
            if (!id) {
                run.dispatcher.toast(QStringLiteral("Could not open conversation: the server did not name the conversation."),
                                     true);
                co_return;
            }
        }
        // The request above may have taken a while, so the page is tested again before the
        // conversation is pushed. The cast to int loses nothing, because conversationIdOf()
        // refuses ids outside that range.
        if (run.context) {
            if (AppNavigator* navigator = AppNavigator::of(run.context))
                navigator->push(conversation(static_cast<int>(*id), title));
        }
    } catch (const std::exception& e) {
        run.dispatcher.toast(QStringLiteral("Could not open conversation: ") + errorText(e), true);
    }
}

// The behaviours by canonical type.
const QHash<QString, Behaviour>& behaviours()
{
    // Built on the first call and shared by all dispatchers. The keys have to be spelled as
    // SduiAction::canonicalType() returns them, because dispatch() ignores a type it does not find
    // here.
    static const QHash<QString, Behaviour> table{
        {QStringLiteral("navigate"), navigate},
        {QStringLiteral("toast_and_navigate"), toastAndNavigate},
        {QStringLiteral("form_submit"), formSubmit},
        {QStringLiteral("api_post"), apiPost},
        {QStringLiteral("open_url"), openUrl},
        {QStringLiteral("show_post_sale_sheet"), postSaleSheet},
        {QStringLiteral("load_rx_to_pos"), loadRxToPos},
        {QStringLiteral("load_repair_to_pos"), loadRepairToPos},
        {QStringLiteral("filter_view"), filterView},
        {QStringLiteral("dialog"), attendanceDialog},
        {QStringLiteral("open_chat"), openChat},
        {QStringLiteral("refresh_sheet"), reloadHost},
        {QStringLiteral("refresh_dashboard"), reloadHost},
        {QStringLiteral("pop"), goBack},
        {QStringLiteral("navigate_back"), goBack},
        {QStringLiteral("reload"), reloadOrReplace},
        {QStringLiteral("refresh"), reloadOrReplace},
        {QStringLiteral("open_remote_sheet"), openRemoteSheet},
        {QStringLiteral("open_quotation_modal"), openRemoteSheet},
        {QStringLiteral("open_modal"), openModal},
        {QStringLiteral("action_sheet"), openFormSheet},
        {QStringLiteral("modal_form"), openFormSheet},
        {QStringLiteral("item_detail"), openItemDetail},
        {QStringLiteral("view_detail"), openItemDetail},
    };
    return table;
}

} // namespace

SduiActionDispatcher::SduiActionDispatcher(Fields fields) : fields_(std::move(fields))
{
    // A host without a form still gets an empty value object, so the behaviours can read form
    // values without testing for null.
    if (!fields_.formValues)
        fields_.formValues = std::make_shared<json::Object>();
}

// Runs one action to its end, including any sheet or dialog its behaviour waits for. An action
// without a type, or with one that has no behaviour, is ignored quietly. A std::exception that a
// behaviour lets through is only logged, so messages for the user have to be shown by the
// behaviour itself.
QCoro::Task<void> SduiActionDispatcher::dispatch(QWidget* context, json::Object action)
{
    // The callback below can suspend, and the page may be destroyed meanwhile. The behaviours get
    // this guarded pointer, which turns null, rather than the raw one.
    QPointer<QWidget> guard(context);
    try {
        // The host sees the action before its type is worked out, so it can also take over types
        // that have no behaviour here. Returning true ends the dispatch.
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
        // The behaviours take the Run by reference. It lives in this coroutine's frame, which
        // stays until the awaited behaviour ends, so they can keep using it across their own
        // suspensions.
        Run run{*this, guard, std::move(action), client};
        co_await (*found)(run);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SduiActionDispatcher.dispatch error:" << e.what();
    }
}

QCoro::Task<json::Object> SduiActionDispatcher::request(QString endpoint, QString method, std::optional<json::Value> data)
{
    // The client is asked for anew with each request rather than stored, so a host that changes
    // its client is followed. Without a getter a null client is passed on to SduiRequest.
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

// A host without a form key, or whose form has no current state, counts as valid, so form_submit
// also works on screens that have nothing to check.
bool SduiActionDispatcher::validateForm() const
{
    SduiFormState* form = fields_.formKey ? fields_.formKey->currentState() : nullptr;
    return !form || form->validate();
}

// Makes the page for a route and pushes it, or puts it in place of the top page. False means that
// there was no page or navigator to work on; nothing has been made then, and reloadOrReplace()
// uses that to reload instead.
bool SduiActionDispatcher::openRoute(const QPointer<QWidget>& context, const QString& route, const json::Object& arguments,
                                     bool replace)
{
    if (!context)
        return false;
    AppNavigator* navigator = AppNavigator::of(context);
    if (!navigator)
        return false;
    QWidget* screen = SduiComponentRegistry::resolveRoute(route, arguments);
    if (replace) {
        // A search answered with a new page: the search field on it takes the keyboard back.
        std::optional<KeptFieldFocus::Field> typing = KeptFieldFocus::take(navigator->top());
        navigator->replace(screen);
        if (typing)
            KeptFieldFocus::keep(std::move(*typing), screen);
    } else {
        navigator->push(screen);
    }
    return true;
}

// Opens a link that came with an answer, such as a print view. It is an extra to a write that has
// already succeeded, so a missing, malformed or unsupported address is passed over without a
// toast. Unlike openUrl() it does not join a path to the server's address: an address without a
// scheme is skipped.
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
