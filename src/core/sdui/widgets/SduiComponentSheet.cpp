/*
 * Builds and runs a sheet from a server's JSON description. A remote sheet starts in open(), which
 * fetches the answer and routes it to a post-sale action, a native hook or show(); show() creates
 * the widget, and rebuild() turns the stored components into child widgets. Component actions come
 * back through the DynamicSchemaContext to handleAction(), which submits, reloads, stacks another
 * sheet, or closes this one and dispatches through the host. Form values live in a map shared with
 * the host. The sheet can close during an await, so code after one works through a QPointer or on
 * copies.
 */
#include "core/sdui/widgets/SduiComponentSheet.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/AppProviders.h"
#include "core/providers/SignedInCompany.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiFormState.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/NativeScreenHooks.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

const QString SduiComponentSheet::missingEndpointMessage = QStringLiteral("This action is missing a sheet endpoint.");
const QString SduiComponentSheet::notASchemaMessage = QStringLiteral("The server did not return a sheet schema.");

namespace {


void toast(const SduiActionDispatcher::Fields& fields, const QString& message, bool isError)
{
    // The toast callback is optional; without one the message is dropped.
    if (fields.showToast)
        fields.showToast(message, isError);
}

const json::Value* sheetDescription(const json::Object& answer)
{
    // The keys are tried in this order. Null means that neither wrapper is present and the answer
    // itself is the description, which callers keep apart from a wrapper that is present but not
    // an object.
    if (const json::Value* inner = json::find(answer, {"schema", "cart_sheet"}))
        return inner;
    return nullptr;
}

// Hands an action to the host's dispatcher in `context` and waits for it.
QCoro::Task<void> runOnHost(SduiActionDispatcher::Fields fields, QPointer<QWidget> context, json::Object action)
{
    // The dispatcher is a local of this coroutine, so it stays alive in the coroutine frame until
    // the dispatched action has finished. The parameters are taken by value for the same reason.
    SduiActionDispatcher dispatcher(std::move(fields));
    co_await dispatcher.dispatch(context, std::move(action));
}

// The post-sale sheet a sheet answer asks for, as the action that opens it; none when it asks for none.
std::optional<json::Object> postSaleAction(const json::Object& answer)
{
    // An explicit "native_action" is looked at first, and it counts only with the matching type
    // and an object under "data". Anything less falls through to the test of the answer as a
    // whole.
    if (const json::Object* native = json::asObject(json::find(answer, "native_action"))) {
        const std::optional<QString> type = SduiAction::canonicalType(*native);
        const json::Object* data = json::asObject(json::find(*native, "data"));
        if (type == u"show_post_sale_sheet" && data)
            return json::Object{{"type", "show_post_sale_sheet"}, {"data", *data}};
    }
    if (std::optional<json::Object> data = SduiAction::postSaleData(answer))
        return json::Object{{"type", "show_post_sale_sheet"}, {"data", std::move(*data)}};
    return std::nullopt;
}

// The sheet's dispatch, as a free coroutine: the scope's callback may go with the sheet while it runs.
QCoro::Task<void> dispatchOnSheet(QPointer<SduiComponentSheet> sheet, json::Object action)
{
    if (sheet)
        co_await sheet->handleAction(std::move(action));
}

} // namespace

SduiComponentSheet::SduiComponentSheet(SduiActionDispatcher::Fields fields, QPointer<QWidget> openedFrom, QString title,
                                       json::Array components, std::optional<QString> sourceEndpoint, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), openedFrom_(std::move(openedFrom)), title_(std::move(title)),
      components_(std::move(components)), sourceEndpoint_(std::move(sourceEndpoint)),
      formKey_(std::make_shared<SduiFormKey>())
{
    setObjectName(QStringLiteral("sduiComponentSheet"));
    // The host may leave out either shared container. Creating them here lets reloadInPlace() and
    // handleAction() dereference both without a check.
    if (!fields_.formValues)
        fields_.formValues = std::make_shared<json::Object>();
    if (!fields_.maskedNames)
        fields_.maskedNames = std::make_shared<QSet<QString>>();
    // The callbacks given to the context hold a QPointer or shared copies instead of a bare
    // `this`, so one that runs late does not reach into a destroyed sheet.
    QPointer<SduiComponentSheet> self(this);
    ApiClient* api = fields_.apiClientGetter ? fields_.apiClientGetter() : nullptr;
    SduiActionDispatcher::SetValue setValue = fields_.setValue;
    std::shared_ptr<json::Object> values = fields_.formValues;
    // A host setter, when there is one, takes over storing a changed value; otherwise the value
    // goes straight into the shared map. The action callback is a plain lambda that calls a free
    // coroutine, because a coroutine lambda would read its captures from a closure that may be
    // destroyed while it is suspended.
    context_ = new DynamicSchemaContext(
        this, values,
        [setValue, values](const QString& name, const json::Value& value) {
            if (setValue)
                setValue(name, value);
            else
                (*values)[json::toJsonString(name)] = value;
        },
        [self](json::Object action) { return dispatchOnSheet(self, std::move(action)); },
        api, fields_.maskedNames);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    bodyLayout_ = new QVBoxLayout(holder);
    bodyLayout_->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(holder);
    column->addWidget(scroll);
    // Comes last because rebuild() inserts the body into bodyLayout_ and uses that layout's parent
    // widget, the holder, as the body's parent.
    rebuild();
}

SduiComponentSheet::~SduiComponentSheet() = default;

// Replaces the whole body from title_ and components_, so callers update those members first. The
// widgets are new after each call; entered values outlast it only through the shared form values.
void SduiComponentSheet::rebuild()
{
    // A rebuild can follow from an action raised by a component inside the old body. The body
    // leaves the layout at once, but its deletion waits for the event loop so that a handler still
    // on the stack keeps its widget.
    if (body_) {
        bodyLayout_->removeWidget(body_);
        body_->deleteLater();
    }
    body_ = new QWidget(bodyLayout_->parentWidget());
    body_->setObjectName(QStringLiteral("componentSheetForm"));
    // The form state belongs to the new body, and the key is pointed at it before the components
    // are built. handleAction() later validates through the key and so reaches the current body's
    // form.
    formKey_->attach(new SduiFormState(body_));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!title_.isEmpty()) {
        auto* heading = new PlainLabel(title_, body_);
        heading->setObjectName(QStringLiteral("componentSheetTitle"));
        QFont font = heading->font();
        font.setPixelSize(16);
        font.setBold(true);
        heading->setFont(font);
        column->addWidget(heading);
        column->addSpacing(12);
    }
    for (QWidget* element : DynamicSchemaParser::buildChildren(body_, json::Value(components_)))
        column->addWidget(element);
    bodyLayout_->addWidget(body_);
    bodyLayout_->addStretch(1);
}

QCoro::Task<void> SduiComponentSheet::show(QWidget* context, SduiActionDispatcher::Fields fields, QString title,
                                           json::Array components, std::optional<QString> sourceEndpoint)
{
    QPointer<QWidget> from(context);
    // The builder captures everything by value, since it is handed over and may not rely on this
    // function's arguments. The opening widget is held as a QPointer because it can disappear
    // while the sheet is up.
    AdaptiveSheetBuilder builder = [fields, from, title, components, sourceEndpoint](QWidget* frame) -> QWidget* {
        return new SduiComponentSheet(fields, from, title, components, sourceEndpoint, frame);
    };
    co_await showAdaptiveSheet(context, std::move(builder));
}

QString SduiComponentSheet::withFormValueQuery(const QString& endpoint, const json::Object& formValues,
                                               const QSet<QString>& masked)
{
    QStringList entries;
    for (const auto& member : formValues) {
        const json::Value& value = member.value();
        // Only scalar values fit a name=value pair. For example {"qty": 2, "tags": [1], "note":
        // null} contributes an entry for "qty" alone.
        if (value.is_null() || value.is_array() || value.is_object())
            continue;
        const QString name = json::toQString(member.key());
        // Secret fields are recognised by name or by the masked set, and are skipped before their
        // value is turned into text.
        if (SduiAction::isSecretField(name, masked))
            continue;
        entries << SduiAction::formEncodedPair(name, json::textForm(value));
    }
    return SduiAction::withQuery(endpoint, entries);
}

// Returns nothing both for a failed request and for a wrapper that is not an object; only the
// failed request shows a toast. The fields come by value, so the toast works even if the calling
// sheet has closed meanwhile.
QCoro::Task<std::optional<json::Object>> SduiComponentSheet::fetchSheetBody(SduiActionDispatcher::Fields fields,
                                                                            QString endpoint)
{
    SduiActionDispatcher dispatcher(fields);
    try {
        QString get = QStringLiteral("GET");
        const json::Object answer = co_await dispatcher.request(std::move(endpoint), std::move(get));
        // The theme is applied before the description is examined, so it takes effect even when
        // the answer then yields no usable sheet. Without AppProviders, null is passed as the
        // preferences.
        if (const json::Object* theme = json::asObject(json::find(answer, "theme"))) {
            AppProviders* providers = AppProviders::current();
            BootstrapCache::instance().applyThemeJson(*theme, providers ? providers->preferences() : nullptr);
        }
        const json::Value* inner = sheetDescription(answer);
        if (!inner)
            co_return answer;
        if (const json::Object* description = inner->if_object())
            co_return *description;
        co_return std::nullopt;
    } catch (const ApiException& e) {
        toast(fields, e.message, true);
    } catch (const std::exception& e) {
        toast(fields, QStringLiteral("Failed to refresh: ") + errorText(e), true);
    }
    co_return std::nullopt;
}

// Fetches first and changes the sheet only on success, so a failed reload leaves the present
// content standing.
QCoro::Task<void> SduiComponentSheet::reloadInPlace(QString endpoint)
{
    QPointer<SduiComponentSheet> self(this);
    const std::optional<json::Object> description =
        co_await fetchSheetBody(fields_, withFormValueQuery(endpoint, *fields_.formValues, *fields_.maskedNames));
    // The sheet may have closed during the request; no member may be touched before this check.
    if (!self || !description)
        co_return;
    // A description without a "components" list keeps the old components, and likewise a missing
    // or non-string title keeps the old title.
    if (const json::Array* components = json::asArray(json::find(*description, "components")))
        components_ = *components;
    if (const json::Value* title = json::find(*description, "title"); title && title->is_string())
        title_ = json::toQString(title->get_string());
    // The bare address is stored, without the form-value query. The next reload then appends the
    // values current at that time instead of piling a second query onto the first.
    sourceEndpoint_ = endpoint;
    rebuild();
}

// Tries the cases in order: closing, form validation, in-place submit, in-place reload, and last
// the choice between stacking and handing over to the host. An in-place request that finds no
// address for a reload falls through to that last choice.
QCoro::Task<void> SduiComponentSheet::handleAction(json::Object action)
{
    QPointer<SduiComponentSheet> self(this);
    // An action without a recognised type becomes the empty string, matches none of the cases
    // below and ends at the host's dispatcher.
    const QString type = SduiAction::canonicalType(action).value_or(QString());
    const auto closeSheet = [&self] {
        if (self)
            AdaptiveSheetHost::close(self);
    };

    if (type == u"pop" || type == u"navigate_back") {
        closeSheet();
        co_return;
    }
    // Validation covers every submit, whether it is then sent in place or through the host, and a
    // failure keeps the sheet open. Without a form state there is nothing to validate and the
    // submit goes on.
    if (type == u"form_submit") {
        SduiFormState* form = formKey_->currentState();
        if (form && !form->validate()) {
            toast(fields_, QStringLiteral("Please correct the highlighted fields."), true);
            co_return;
        }
    }

    const bool inPlace = SduiAction::flag(action, "refresh_in_place");
    if (inPlace && type == u"form_submit") {
        const QString endpoint = SduiAction::textOr(action, {"endpoint", "url", "target_endpoint"});
        if (!endpoint.isEmpty()) {
            QString method = SduiAction::textOr(action, "method", QStringLiteral("POST")).toUpper();
            // The shared form values are the default body, copied so that edits made during the
            // request do not alter it. An object under the action's "data" replaces them entirely;
            // the two are not merged.
            json::Value body = *fields_.formValues;
            if (const json::Object* data = json::asObject(json::find(action, "data")))
                body = *data;
            // The sheet may close while the request runs; the host's toasts outlive it.
            const SduiActionDispatcher::Fields fields = fields_;
            SduiActionDispatcher dispatcher(fields);
            try {
                co_await dispatcher.request(endpoint, std::move(method), std::move(body));
            } catch (const ApiException& e) {
                toast(fields, e.message, true);
            } catch (const std::exception& e) {
                toast(fields, QStringLiteral("Error submitting: ") + errorText(e), true);
            }
        }
        // The host's reload callback is copied out before the next await, because the sheet that
        // holds it may be gone by the time it is called. It runs after the sheet's own refetch.
        const SduiActionDispatcher::Reload reload =
            SduiAction::flag(action, "reload") && self ? self->fields_.reload : nullptr;
        // The address is passed by value, which matters because reloadInPlace() assigns
        // sourceEndpoint_ itself.
        if (self && self->sourceEndpoint_ && !self->sourceEndpoint_->isEmpty())
            co_await self->reloadInPlace(*self->sourceEndpoint_);
        if (reload)
            reload();
        co_return;
    }
    if (inPlace && (type == u"open_remote_sheet" || type == u"navigate" || type == u"refresh_sheet")) {
        QString address = SduiAction::textOr(action, {"sheet_endpoint", "endpoint"});
        // An action without its own address reloads the sheet from where it last came. A sheet
        // built from local components has no source, so the address can still be empty here.
        if (address.isEmpty() && sourceEndpoint_)
            address = *sourceEndpoint_;
        if (!address.isEmpty()) {
            co_await reloadInPlace(address);
            co_return;
        }
    }

    // Keeping this sheet open needs both the flag and one of these three types; stackSheet()
    // relies on that when it treats its last branch as the post-sale sheet.
    const bool keepParent = SduiAction::flag(action, "keep_parent_sheet")
                         && (type == u"open_modal" || type == u"open_remote_sheet" || type == u"show_post_sale_sheet");
    if (!keepParent) {
        // The opening widget and the fields are copied before closing, since closing may destroy
        // the sheet and its members. The action then runs in the page that opened the sheet, not
        // in the sheet.
        QPointer<QWidget> from = openedFrom_;
        SduiActionDispatcher::Fields fields = fields_;
        closeSheet();
        co_await runOnHost(std::move(fields), from, std::move(action));
        co_return;
    }
    co_await stackSheet(type, std::move(action));
}

// Opens the second sheet, waits for it, and then optionally refreshes this one, so that changes
// made above can show up below.
QCoro::Task<void> SduiComponentSheet::stackSheet(QString type, json::Object action)
{
    QPointer<SduiComponentSheet> self(this);
    if (type == u"open_modal") {
        co_await show(this, fields_, SduiAction::textOr(action, "title"), json::readArray(action, "components"));
    } else if (type == u"open_remote_sheet") {
        const QString address = SduiAction::textOr(action, "sheet_endpoint");
        if (!address.isEmpty()) {
            // The fetch can outlast this sheet, so the second one is opened only if a description
            // arrived and the parent still exists. Its address is handed on as the new sheet's
            // source for later reloads.
            const std::optional<json::Object> description = co_await fetchSheetBody(fields_, address);
            if (description && self) {
                const QString title = SduiAction::text(*description, "title").value_or(SduiAction::textOr(action, "title"));
                co_await show(self, fields_, title, json::readArray(*description, "components"), address);
            }
        }
    } else {
        // The action is copied, not moved, because its refresh keys are still read below.
        co_await runOnHost(fields_, self.data(), action);
    }
    if (!self)
        co_return;
    // An explicit "refresh_endpoint" wins. Only without one does "refresh_in_place" fall back to
    // the sheet's own source, and if neither gives an address the sheet stays as it is.
    QString refresh = SduiAction::textOr(action, "refresh_endpoint");
    if (refresh.isEmpty() && SduiAction::flag(action, "refresh_in_place") && sourceEndpoint_)
        refresh = *sourceEndpoint_;
    if (!refresh.isEmpty())
        co_await reloadInPlace(refresh);
}

namespace {

// The quotation form a sheet answer asks for, prefilled from the description, the action's "data" and the
// action: the customer and lead from the description first, notes and terms from the data first.
QCoro::Task<void> openQuotationForm(QPointer<QWidget> from, json::Object action, json::Object sheet)
{
    const json::Object data = json::readObject(action, "data");
    // Returns the first candidate that has a value. An empty string that is present still counts,
    // so it stops the search before later sources are tried.
    auto first = [](std::initializer_list<std::optional<QString>> candidates) -> std::optional<QString> {
        for (const std::optional<QString>& c : candidates) {
            if (c)
                return c;
        }
        return std::nullopt;
    };
    // A key present as null counts as absent: no customer "null" is ever chosen.
    auto text = [](const json::Object& object, const char* key) -> std::optional<QString> {
        const json::Value* v = object.if_contains(key);
        return v && !v->is_null() ? SduiAction::text(object, key) : std::nullopt;
    };
    const json::Object customer = json::readObject(sheet, "customer");
    // The order of the candidates is the precedence. With customer_id 7 in the sheet and 9 in the
    // action's data, the form opens for 7.
    std::optional<QString> customerId = first({text(sheet, "customer_id"), text(data, "customer_id"),
                                              text(action, "customer_id")});
    std::optional<QString> customerName = first({text(sheet, "customer_name"), text(customer, "name"),
                                                text(data, "customer_name"),
                                                text(action, "customer_name")});
    std::optional<QString> leadId = first({text(sheet, "lead_id"), text(data, "lead_id"),
                                          text(action, "lead_id")});
    // Notes and terms put the action's data ahead of the sheet, the reverse of the customer and
    // lead fields.
    std::optional<QString> notes = first({text(data, "notes"), text(sheet, "notes"),
                                         text(action, "notes")});
    std::optional<QString> terms = first({text(data, "terms"), text(sheet, "terms"),
                                         text(action, "terms")});
    // The form is supplied by the application through a hook. If no hook is set, or the opening
    // widget is gone, nothing opens.
    const NativeScreenHooks::QuotationForm& form = NativeScreenHooks::current().quotationForm;
    if (!from || !form)
        co_return;
    co_await form(from, signedInMoney(), std::move(customerId), std::move(customerName), std::move(leadId),
                  std::move(notes), std::move(terms));
}

} // namespace

// The tests run from the most specific answer to the most general: post-sale, native ticket sheet,
// quotation form, then a plain component sheet. Moving the last one up would swallow the others.
QCoro::Task<void> SduiComponentSheet::open(QWidget* context, json::Object action, SduiActionDispatcher::Fields fields)
{
    QPointer<QWidget> from(context);
    const QString address = SduiAction::textOr(action, {"sheet_endpoint", "endpoint", "url"});
    if (address.isEmpty()) {
        toast(fields, missingEndpointMessage, true);
        co_return;
    }
    json::Object answer;
    try {
        SduiActionDispatcher dispatcher(fields);
        QString get = QStringLiteral("GET");
        answer = co_await dispatcher.request(address, std::move(get));
    } catch (const ApiException& e) {
        toast(fields, e.message, true);
        co_return;
    } catch (const std::exception& e) {
        toast(fields, QStringLiteral("Failed to load sheet: ") + errorText(e), true);
        co_return;
    }

    // Checked before the description, because a post-sale answer need not contain a sheet schema
    // at all.
    if (std::optional<json::Object> postSale = postSaleAction(answer)) {
        if (from)
            co_await runOnHost(fields, from, std::move(*postSale));
        co_return;
    }
    const json::Value* inner = sheetDescription(answer);
    // Three outcomes: no wrapper means the whole answer is the description, an object wrapper is
    // used itself, and any other wrapper, such as "schema": "x", gives null and the error toast.
    const json::Object* description = inner ? inner->if_object() : &answer;
    if (!description) {
        toast(fields, QStringLiteral("Failed to load sheet: ") + notASchemaMessage, true);
        co_return;
    }
    const json::Object sheet = *description;
    if (!from)
        co_return;

    // These addresses belong to a native sheet. The branch returns even when no hook is installed,
    // so they never fall back to the component sheet.
    if (address.contains(QLatin1String("/repair/tickets/"))
        && (address.contains(QLatin1String("/share-sheet")) || address.contains(QLatin1String("/dispatch")))) {
        if (const NativeScreenHooks::TicketSheet& dispatch = NativeScreenHooks::current().repairDispatchSheet)
            co_await dispatch(from, sheet);
        co_return;
    }
    // A quotation is recognised by its address or by either of two markers in the description; one
    // match is enough.
    if (address.contains(QLatin1String("quotations/create-modal"))
        || SduiAction::textOr(sheet, "sheet_type") == u"native_quotation" || SduiAction::textOr(sheet, "modal") == u"quotation") {
        co_await openQuotationForm(from, action, sheet);
        co_return;
    }
    const QString title = SduiAction::text(sheet, "title").value_or(SduiAction::textOr(action, "title"));
    // The remote sheet does not wait for the component sheet to close.
    startDetached(show(from, std::move(fields), title, json::readArray(sheet, "components"), address),
                  "SduiComponentSheet show");
}
