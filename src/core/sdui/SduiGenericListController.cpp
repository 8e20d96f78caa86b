/*
 * Fetches one JSON answer for a list route and works out from it, on each call, what the screen
 * shows. fetchData() is the one place that replaces data_; when a load fails the former answer
 * stays, so error_ and data_ can both be set. The getters read data_ afresh and give defaults
 * while there is none. Typing passes through setSearchText() and the debounce timer to refresh(),
 * whereas clearSearch() fetches directly. Both end in a detached coroutine that emits changed()
 * when it starts and, if the controller still lives, when it ends.
 */
#include "core/sdui/SduiGenericListController.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/providers/SignedInCompany.h"
#include "core/sdui/SduiAction.h"
#include "core/utils/ColorHex.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"

#include <QHash>
#include <QUrl>

#include <cmath>

namespace {


// The first component of "components" of one of the types.
const json::Object* component(const json::Object& answer, std::initializer_list<const char*> types)
{
    // The order of the components decides, not the order of `types`: asked for "metrics_row" and
    // "stats_row", it returns whichever stands first in the answer. The pointer leads into
    // `answer`, so it must not be kept after data_ is replaced.
    const json::Array* components = json::asArray(json::find(answer, "components"));
    if (!components)
        return nullptr;
    for (const json::Value& entry : *components) {
        const json::Object* object = entry.if_object();
        if (!object)
            continue;
        const QString type = SduiAction::textOr(*object, "type");
        for (const char* wanted : types) {
            if (type == QLatin1String(wanted))
                return object;
        }
    }
    return nullptr;
}

// Copies the entries, so the result does not depend on the answer's lifetime. Entries that are not
// objects are skipped, so a position in the result can differ from the position in the JSON list.
// When no list is found the result is empty.
std::vector<json::Object> objectsOf(const json::Object& answer, const char* key)
{
    std::vector<json::Object> out;
    if (const json::Array* list = json::asArray(json::find(answer, key))) {
        out.reserve(list->size());
        for (const json::Value& entry : *list) {
            if (const json::Object* object = entry.if_object())
                out.push_back(*object);
        }
    }
    return out;
}

} // namespace

SduiGenericListController::SduiGenericListController(QString route, std::optional<QString> title, ApiClient* api,
                                                     QObject* parent)
    : QObject(parent), route_(std::move(route)), title_(std::move(title)), api_(api)
{
    // One expiry gives one fetch; a repeating timer would load the list again every 350 ms.
    debounce_.setSingleShot(true);
    debounce_.setInterval(searchDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { refresh(); });
}

ApiClient* SduiGenericListController::client() const
{
    // A client passed in but destroyed since reads as null here, and the application's client
    // takes over. That one is looked up for each request and not stored, so nothing here has to
    // follow a change of it.
    if (api_)
        return api_;
    const AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

// ---- reading the answer ---------------------------------------------------------------------------------------

QString SduiGenericListController::title() const
{
    // A title found in the answer wins even if its text is empty; then comes the title given to
    // the constructor, then "List".
    if (data_) {
        if (const json::Value* title = json::find(*data_, "title"))
            return json::textForm(*title);
    }
    return title_.value_or(QStringLiteral("List"));
}

bool SduiGenericListController::isForm() const
{
    if (!data_)
        return false;
    if (SduiAction::textOr(*data_, "layout") == u"form_view")
        return true;
    // Without the "form_view" layout, a form needs at least one field and no records. Three fields
    // with an empty "items" make a form; the same fields with one item make a list. The raw list
    // is measured here, so an entry that items() would skip still counts as a record.
    const json::Array* fields = json::asArray(json::find(*data_, "fields"));
    const json::Array* items = json::asArray(json::find(*data_, "items"));
    return fields && !fields->empty() && (!items || items->empty());
}

bool SduiGenericListController::showsSearch() const
{
    if (isForm())
        return false;
    // A hint in the answer is enough. Failing that, the route's own text decides by a
    // case-sensitive substring, which also works before the first answer has arrived: "/customers"
    // has a search field from the start.
    if (data_ && (json::find(*data_, "search_endpoint") || component(*data_, {"search_bar"})))
        return true;
    return route_.contains(QLatin1String("wallet")) || route_.contains(QLatin1String("customer"));
}

QString SduiGenericListController::searchHint() const
{
    if (data_) {
        if (const json::Object* bar = component(*data_, {"search_bar"}); bar && json::find(*bar, "placeholder"))
            return SduiAction::textOr(*bar, "placeholder");
    }
    return QStringLiteral("Search customer by name or phone...");
}

std::vector<SduiGenericListController::Metric> SduiGenericListController::metrics() const
{
    std::vector<Metric> out;
    if (!data_)
        return out;
    // "metrics" is read in two shapes: inside the component it is a list of objects, at the top
    // level it is one object of totals. The totals are used only when the component yields no
    // metric at all.
    std::vector<json::Object> given;
    if (const json::Object* row = component(*data_, {"metrics_row", "stats_row"}))
        given = objectsOf(*row, "metrics");
    for (const json::Object& metric : given) {
        const QString color = SduiAction::textOr(metric, "color");
        out.push_back(Metric{SduiAction::textOr(metric, "label"), SduiAction::textOr(metric, "value"), iconFor(json::find(metric, "icon")),
                             json::find(metric, "color") ? parseColor(color) : green()});
    }
    if (!out.empty())
        return out;
    const json::Object* totals = json::asObject(json::find(*data_, "metrics"));
    if (!totals)
        return out;
    // Each total appears only when its key is present, in this fixed order. The glyph numbers are
    // the ones iconFor() gives for "wallet", "stars" and "groups".
    if (const json::Value* balance = json::find(*totals, "total_wallet_balance")) {
        // A balance that cannot be read as a number shows as zero, and two decimals are always
        // written: 1234.5 becomes the currency symbol and "1234.50".
        const double amount = json::numberOf(*balance).value_or(0.0);
        out.push_back(Metric{QStringLiteral("Total Store Wallet"), signedInMoney().symbol() + QString::number(amount, 'f', 2),
                             0xe850, parseColor(QStringLiteral("#10B981"))});
    }
    if (const json::Value* points = json::find(*totals, "total_points_issued")) {
        // Points are shown as a whole number, with 0 standing in both for an unreadable value and
        // for one that wholeOf() cannot turn into an integer.
        const double number = json::numberOf(*points).value_or(0.0);
        out.push_back(Metric{QStringLiteral("Total Points"), QString::number(json::wholeOf(number).value_or(0)),
                             0xe8d0, parseColor(QStringLiteral("#F59E0B"))});
    }
    if (const json::Value* active = json::find(*totals, "active_wallets_count"))
        out.push_back(Metric{QStringLiteral("Active Wallets"), json::textForm(*active), 0xf233,
                             parseColor(QStringLiteral("#3B82F6"))});
    return out;
}

std::vector<json::Object> SduiGenericListController::actions() const
{
    return data_ ? objectsOf(*data_, "actions") : std::vector<json::Object>{};
}

std::vector<json::Object> SduiGenericListController::items() const
{
    return data_ ? objectsOf(*data_, "items") : std::vector<json::Object>{};
}

SduiGenericListController::EmptyView SduiGenericListController::emptyView() const
{
    const json::Object* given = data_ ? json::asObject(json::find(*data_, "empty_state")) : nullptr;
    // An empty object stands in for a missing "empty_state", so that the reads below need no
    // separate branch and simply give their defaults. Those defaults name the search text when
    // there is one.
    const json::Object state = given ? *given : json::Object{};
    const bool searching = !searchText_.isEmpty();
    EmptyView view;
    view.title = SduiAction::textOr(state, "title", searching ? QStringLiteral("No Customers Matched") : QStringLiteral("No Records Found"));
    view.description = SduiAction::textOr(state, {"description", "subtitle"},
                              searching ? QStringLiteral("No customer records matching '") + searchText_ + QStringLiteral("'.")
                                        : QString());
    // The label needs both "action_label" and a non-empty "actions" list, because
    // emptyViewAction() picks from that list and would have nothing to run without it.
    const json::Array* actions = data_ ? json::asArray(json::find(*data_, "actions")) : nullptr;
    if (json::find(state, "action_label") && actions && !actions->empty())
        view.buttonLabel = SduiAction::textOr(state, "action_label");
    return view;
}

std::optional<json::Object> SduiGenericListController::emptyViewAction() const
{
    const json::Array* actions = data_ ? json::asArray(json::find(*data_, "actions")) : nullptr;
    if (!actions || actions->empty())
        return std::nullopt;
    // data_ can be dereferenced without a test: `actions` is non-null only when data_ is set.
    const json::Object* state = json::asObject(json::find(*data_, "empty_state"));
    const json::Value* keyValue = state ? json::find(*state, "action_key") : nullptr;
    const std::optional<QString> key = keyValue ? std::optional<QString>(json::textForm(*keyValue)) : std::nullopt;
    for (const json::Value& entry : *actions) {
        const json::Object* action = entry.if_object();
        if (!action)
            continue;
        const json::Value* id = json::find(*action, "id");
        const std::optional<QString> idText = id ? std::optional<QString>(json::textForm(*id)) : std::nullopt;
        const QString type = SduiAction::textOr(*action, "type");
        if (idText == key || type == u"modal_form" || type == u"action_sheet")
            return *action;
    }
    if (const json::Object* first = actions->front().if_object())
        return *first;
    return std::nullopt;
}

// ---- search -------------------------------------------------------------------------------------------------

void SduiGenericListController::setSearchText(const QString& text)
{
    // Starting a running QTimer restarts its countdown, so keystrokes 100 ms apart give a single
    // fetch 350 ms after the last one. changed() goes out at once all the same, because
    // emptyView() quotes the text.
    searchText_ = text;
    debounce_.start();
    Q_EMIT changed();
}

void SduiGenericListController::clearSearch()
{
    // Without the stop, a countdown begun by the last keystroke would expire later and fetch the
    // same unfiltered list a second time.
    debounce_.stop();
    searchText_.clear();
    Q_EMIT changed();
    startDetached(fetchData(), "SduiGenericListController.fetchData");
}

void SduiGenericListController::refresh()
{
    // Only the request gets the trimmed text; searchText_ stays exactly as typed, so the field is
    // not altered under the user's cursor.
    startDetached(fetchData(searchText_.trimmed()), "SduiGenericListController.fetchData");
}

// ---- loading ------------------------------------------------------------------------------------------------

QString SduiGenericListController::listAddress(const QString& route, const QString& query)
{
    QString address = route;
    // The query goes in before the test for an absolute address, so that both kinds of route carry
    // it. An empty query leaves the route without a search parameter.
    if (!query.isEmpty())
        address = SduiAction::searchPath(address, query);
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")))
        return address;
    // No, one or two leading slashes name the same path on the configured server.
    while (address.startsWith(u'/'))
        address.remove(0, 1);
    // With every leading slash removed above, exactly one is put back: "lists/a", "/lists/a" and
    // "//lists/a" all become "/lists/a", and an empty route becomes "/".
    return u'/' + address;
}

// The query is taken by value because the coroutine outlives the caller's expression: refresh()
// passes a temporary that would be gone after the first suspension.
QCoro::Task<void> SduiGenericListController::fetchData(QString query)
{
    // The controller may be destroyed while the request is awaited. This guard is tested before
    // any member is touched again, and until then the outcome is kept in locals.
    QPointer<SduiGenericListController> self(this);
    loading_ = true;
    error_.reset();
    Q_EMIT changed();

    QPointer<ApiClient> api = client();
    std::optional<QString> failure;
    std::optional<json::Object> answer;
    try {
        if (!api)
            throw ApiException(QStringLiteral("API client is unavailable."));
        QString address = listAddress(route_, query);
        QString get = QStringLiteral("GET");
        const ApiClient::RawAnswer raw = co_await api->requestRaw(std::move(address), std::move(get));
        // The status is judged before the body, so a JSON error object sent with 404 reads "Failed
        // to load list (404)" and never becomes data_.
        if (raw.status != 200)
            failure = QStringLiteral("Failed to load list (") + QString::number(raw.status) + u')';
        else if (!raw.body || !raw.body->is_object())
            failure = QStringLiteral("Error: the server did not answer with a list.");
        else
            answer = raw.body->get_object();
    } catch (const std::exception& e) {
        failure = QStringLiteral("Error: ") + errorText(e);
    }
    if (!self)
        co_return;
    if (answer) {
        // The count moves only with a new answer; after a failure it stays, which tells observers
        // that their records still hold.
        data_ = std::move(answer);
        ++generation_;
    }
    // After a success `failure` is empty, so this also clears an error that an overlapping load
    // may have set since this one started.
    error_ = failure;
    loading_ = false;
    Q_EMIT changed();
}

// ---- shared reading rules -----------------------------------------------------------------------------------

char16_t SduiGenericListController::iconFor(const json::Value* value)
{
    static const QHash<QString, char16_t> glyphs{
        {QStringLiteral("person_add"), 0xe7fe},
        {QStringLiteral("punch_clock"), 0xe192},
        {QStringLiteral("schedule"), 0xe192},
        {QStringLiteral("event_note"), 0xe616},
        {QStringLiteral("calendar_today"), 0xe616},
        {QStringLiteral("calculate"), 0xea5f},
        {QStringLiteral("payments"), 0xea5f},
        {QStringLiteral("military_tech"), 0xea3f},
        {QStringLiteral("account_balance_wallet"), 0xe850},
        {QStringLiteral("wallet"), 0xe850},
        {QStringLiteral("stars"), 0xe8d0},
        {QStringLiteral("star"), 0xe8d0},
        {QStringLiteral("groups"), 0xf233},
        {QStringLiteral("group"), 0xf233},
        {QStringLiteral("people"), 0xf233},
        {QStringLiteral("add_circle"), 0xe147},
        {QStringLiteral("add"), 0xe147},
        {QStringLiteral("tune"), 0xe429},
        {QStringLiteral("settings"), 0xe429},
        {QStringLiteral("history"), 0xe889},
        {QStringLiteral("save"), 0xe161},
    };
    // A missing or null icon becomes an empty name, which the table does not hold, so it gets the
    // tap glyph. Case and outer blanks do not matter: " Wallet " finds 0xe850.
    const QString name = value && !value->is_null() ? json::textForm(*value).toLower().trimmed() : QString();
    return glyphs.value(name, 0xe913); // touch_app
}

QColor SduiGenericListController::parseColor(const QString& text)
{
    // The length is tested after the "#" and outer blanks are gone: " #3B82F6 " leaves six digits
    // and passes, "#FFF" leaves three and gives green.
    const QString digits = QString(text).remove(u'#').trimmed();
    if (digits.size() != 6 && digits.size() != 8)
        return green();
    return parseHexColor(digits).value_or(green());
}
