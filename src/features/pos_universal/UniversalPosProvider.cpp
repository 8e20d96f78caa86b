/*
 * Holds the state of one sale screen: the fetched schema, the search text and category, the cart
 * and the form values. A fetch fills the schema, which the filter then narrows for display; tap
 * actions add to the cart, and checkout turns the cart into an action that opens the server's
 * sheet. State changes are announced through one signal, changed, so listeners read again whatever
 * they show. Coroutine resumption is the delicate point, as the object may be gone by then.
 */
#include "features/pos_universal/UniversalPosProvider.h"

#include "core/api/ApiClient.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiFormatError.h"
#include "core/sdui/SduiRequest.h"
#include "core/utils/CountText.h"
#include "core/utils/ErrorText.h"

#include <cmath>

const QString UniversalPosProvider::checkoutTitle = QStringLiteral("Checkout & Settlement");
const QString UniversalPosProvider::emptyCartMessage = QStringLiteral("Your cart is empty. Add items before checking out.");
const QString UniversalPosProvider::noCheckoutMessage = QStringLiteral("Checkout is not available for this screen.");

namespace {

// A quantity as the server or a form field gives it: the decimal integer its text holds; 1 for anything
// else (absent, "2.5", "two").
qint64 quantityOf(const json::Value* raw)
{
    if (!raw)
        return 1;
    bool ok = false;
    const qint64 quantity = json::anyTextOf(*raw).value_or(QString()).toLongLong(&ok, 10);
    // The flag is needed because a failed conversion also returns 0; a real "0" stays 0 and only
    // unreadable text becomes 1.
    return ok ? quantity : 1;
}

} // namespace

UniversalPosProvider::UniversalPosProvider(QString route, QObject* parent) : QObject(parent), route_(std::move(route))
{
    // Cart changes are passed on as this object's own signal, so the code that adds to the cart
    // need not emit it again.
    connect(&cart_, &LocalCart::changed, this, &UniversalPosProvider::changed);
}

const PosScreenModel* UniversalPosProvider::shownSchema() const
{
    // A reload leaves the previous schema in place until a new one has been read, so the status is
    // tested as well; during loading or after an error this gives null.
    return status_ == Status::loaded && schema_ ? &*schema_ : nullptr;
}

void UniversalPosProvider::setSearchText(const QString& text)
{
    if (text == search_)
        return;
    search_ = text;
    Q_EMIT changed();
}

void UniversalPosProvider::selectCategory(std::optional<json::Value> id)
{
    category_ = std::move(id);
    Q_EMIT changed();
}

bool UniversalPosProvider::matches(const PosCatalogItem& item, const std::optional<json::Value>& category,
                                   const QString& search)
{
    // Both sides are optional values, so an item without a category is hidden as soon as one is
    // selected. With none selected, the test is skipped.
    if (category && item.categoryId != category)
        return false;
    // Search text of only spaces trims to nothing and matches every item in the category.
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty() || item.title.toLower().contains(needle))
        return true;
    return item.subtitle && item.subtitle->toLower().contains(needle);
}

// The pointers lead into schema_->items and are valid only until the next successful fetch
// replaces the schema. They must not be kept across a reload.
std::vector<const PosCatalogItem*> UniversalPosProvider::filteredItems() const
{
    std::vector<const PosCatalogItem*> shown;
    if (!schema_)
        return shown;
    for (const PosCatalogItem& item : schema_->items) {
        if (matches(item, category_, search_))
            shown.push_back(&item);
    }
    return shown;
}

PosScreenModel UniversalPosProvider::readAnswer(const json::Object& answer)
{
    // The page may arrive wrapped under "schema" or as the answer itself; without that key the
    // whole answer is read as the page.
    const json::Value* schema = json::find(answer, "schema");
    if (!schema)
        return PosScreenModel::fromJson(answer);
    if (!schema->is_object())
        throw SduiFormatError(QStringLiteral("The screen's schema must be an object."));
    return PosScreenModel::fromJson(schema->get_object());
}

QCoro::Task<void> UniversalPosProvider::fetchScreen(QPointer<ApiClient> client)
{
    // Taken before the first suspension, because the provider can be destroyed while the request
    // is running.
    QPointer<UniversalPosProvider> self(this);
    status_ = Status::loading;
    error_.reset();
    Q_EMIT changed();

    std::optional<PosScreenModel> model;
    QString failure;
    try {
        QString route = route_;
        QString method = QStringLiteral("GET");
        const json::Object answer = co_await SduiRequest::send(client, std::move(route), std::move(method));
        model = readAnswer(answer);
    } catch (const SduiFormatError& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // After the wait no member may be touched before this check. That is why the result and the
    // error text are kept in locals until here.
    if (!self)
        co_return;
    if (model) {
        schema_ = std::move(model);
        // Counts successful loads only; a failed one leaves both the number and the old schema as
        // they were.
        ++generation_;
        status_ = Status::loaded;
    } else {
        status_ = Status::error;
        if (!failure.isEmpty())
            error_ = failure;
    }
    Q_EMIT changed();
}

UniversalPosProvider::Taken UniversalPosProvider::takeAction(const json::Object& action)
{
    const json::Value* type = action.if_contains("type");
    // An action of another type, or with none, returns a default Taken, unlike the later exits,
    // which set handled.
    if (!type || json::anyTextOf(*type) != QStringLiteral("add_to_cart"))
        return {};
    const json::Object* item = json::asObject(json::find(action, "item"));
    if (!item)
        return {.handled = true};

    const json::Value* raw = json::find(*item, "quantity");
    // A value entered in the named form field takes precedence over "quantity". When the form
    // holds nothing under that name, the item's own quantity stays.
    if (const json::Value* field = json::find(*item, "quantity_field")) {
        const std::string name = json::textForm(*field).toStdString();
        if (const json::Value* typed = json::find(*formValues_, std::string_view(name)))
            raw = typed;
    }
    const qint64 quantity = quantityOf(raw);
    const json::Value* titleValue = json::find(*item, "title");
    const std::optional<QString> titleText = titleValue ? json::anyTextOf(*titleValue) : std::nullopt;
    // The cart line keeps an absent title as empty text, while the toast says "Item" in its place.
    const QString title = titleText.value_or(QString());
    const QString shownTitle = titleText.value_or(QStringLiteral("Item"));

    const json::Value* price = json::find(*item, "price");
    const json::Value* max = json::find(*item, "max_quantity");
    // A price or limit the cart cannot read would put a wrong amount on the bill: the item stays out.
    const auto refuse = [&] {
        return Taken{.handled = true, .toast = shownTitle + QStringLiteral(" could not be added to the cart."), .isError = true};
    };
    if ((price && !price->is_number()) || (max && !max->is_number()))
        return refuse();
    std::optional<qint64> maxQuantity;
    if (max) {
        const double limit = max->to_number<double>();
        // A limit of 2.9 becomes 2. One without a whole form becomes 0, which LocalCart::add
        // refuses, so it never turns into no limit at all.
        maxQuantity = json::wholeOf(limit).value_or(0);
    }
    // An absent id becomes JSON null, and its key then reads "null": items without an id share one
    // cart line when their batch is the same too.
    const json::Value productId = json::find(*item, "id") ? item->at("id") : json::Value();
    std::optional<json::Value> batchId;
    if (const json::Value* batch = json::find(*item, "batch_id"))
        batchId = *batch;
    // False means that the limit was below 1 and the cart is unchanged. On success the changed
    // signal has already gone out before the toast is returned.
    if (!cart_.add(productId, batchId, maxQuantity, quantity, title, price ? price->to_number<double>() : 0.0))
        return refuse();
    return Taken{.handled = true, .toast = shownTitle + QStringLiteral(" added to cart.")};
}

QString UniversalPosProvider::cartBarLabel(const CurrencyFormatter& money) const
{
    // The longer phrase has to be replaced first: if "{count}" went first, "{count} items" would
    // no longer be found and one item would read "1 items". Before the first schema arrives, the
    // default template is used.
    const QString label = schema_ ? schema_->cartLabelTemplate : PosScreenModel::defaultLabelTemplate;
    // "{count} items" of one item reads "1 item".
    return QString(label)
        .replace(QStringLiteral("{count} items"), countText(cart_.count(), QStringLiteral("item"), QStringLiteral("items")))
        .replace(QStringLiteral("{count}"), QString::number(cart_.count()))
        .replace(QStringLiteral("{total}"), money.format(cart_.total()));
}

QString UniversalPosProvider::checkoutAddress(const QString& endpoint, const json::Array& preview)
{
    // The preview travels inside the address, so its JSON is encoded as a URI component; otherwise
    // an "&" in a product title would end the parameter early.
    return SduiAction::withQuery(endpoint, {QStringLiteral("cart=") + SduiAction::uriComponent(json::writeString(preview))});
}

UniversalPosProvider::Checkout UniversalPosProvider::prepareCheckout()
{
    // The checks run before anything is written, so a refused checkout leaves the form values
    // alone. Without a schema the result carries no message either.
    if (!schema_)
        return {};
    if (cart_.isEmpty())
        return {.error = emptyCartMessage};
    if (schema_->checkoutSheetEndpoint.isEmpty())
        return {.error = noCheckoutMessage};
    // The preview goes into the address and the full items into the form values under "items".
    // Both are snapshots: a cart changed afterwards needs another call before checkout sees it.
    const QString address = checkoutAddress(schema_->checkoutSheetEndpoint, cart_.toPreview());
    (*formValues_)["items"] = cart_.toApiItems();
    return {.action = json::Object{{"type", "open_remote_sheet"},
                                   {"sheet_endpoint", json::str(address)},
                                   {"title", json::str(checkoutTitle)}}};
}

void UniversalPosProvider::resetForReload()
{
    // Form values go first, so a listener woken by the cart's own signal already finds them empty.
    formValues_->clear();
    cart_.clear();
    // Clearing an already empty cart is silent, so this signal makes sure that listeners learn of
    // the cleared form values. Search text, category and schema are kept, and no fetch is started
    // here.
    Q_EMIT changed();
}
