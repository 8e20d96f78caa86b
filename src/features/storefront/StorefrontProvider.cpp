/*
 * Holds the state of one shop page (catalog, cart, coupon, checkout details, shop customer,
 * wishlist) and changes it through coroutines that talk to the server. start() loads the catalog
 * first and the stored customer session second, because the session is looked up by the slug the
 * catalog delivers. Changes to the shared members are followed by notify(). Since the provider can
 * be destroyed while a request is under way, code that touches members after a co_await first
 * checks a QPointer, or relies on customerAnswer(), which gives no answer once the provider is
 * gone. Cart, coupon, checkout details and customer token come together in submitOrder(), which
 * empties the cart and the coupon only on an accepted order.
 */
#include "features/storefront/StorefrontProvider.h"

#include "StorefrontSettings.h"
#include "core/api/ApiException.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "features/pos/LoyaltyRepository.h"
#include "features/storefront/StorefrontOrder.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The selected category that switches the category filter off in filteredProducts().
const QString kAll = QStringLiteral("all");

// Stands in company_ until a catalog answer brings a company record, which then replaces it whole.
// It has no slug, so until then storeSlug() gives the built-in fallback slug.
json::Object demoStoreRecord()
{
    return json::Object{{"name", build::storefrontDemoName},
                        {"phone", build::storefrontDemoPhone},
                        {"city", build::storefrontDemoCity}};
}

// Scales to cents, rounds to the nearest whole cent and scales back: 10.456 becomes 1045.6, then
// 1046, then 10.46.
double roundedToCents(double amount) { return std::round(amount * 100.0) / 100.0; }

// Entries that are not JSON objects are dropped silently, so the result can be shorter than the
// list, or empty for a list that was not. Callers that need at least one entry must check the
// result and not the list.
std::vector<json::Object> objectsOf(const json::Array& list)
{
    std::vector<json::Object> out;
    for (const json::Value& v : list) {
        if (const json::Object* o = v.if_object())
            out.push_back(*o);
    }
    return out;
}

// The fallback replaces an absent key and an explicit null alike; any other value is converted to
// text, whatever its JSON type.
QString textOr(const json::Object& record, std::string_view key, const QString& fallback)
{
    const json::Value* v = record.if_contains(key);
    return v && !v->is_null() ? json::textForm(*v) : fallback;
}

} // namespace

// Sends no request; loading begins with start(). The secure store may be null: sessions are then
// neither read from the device nor kept on it, but signing in still works for as long as the
// provider lives.
StorefrontProvider::StorefrontProvider(ApiClient& api, SecureStorageService* secureStore, QString companyId,
                                       QObject* parent)
    : QObject(parent),
      repo_(api),
      api_(&api),
      secureStore_(secureStore),
      companyId_(std::move(companyId)),
      company_(demoStoreRecord())
{
}

StorefrontProvider::~StorefrontProvider() = default;

void StorefrontProvider::start()
{
    if (started_)
        return;
    // Set before the work is launched, so a second call cannot begin a parallel load while the
    // first one is still waiting.
    started_ = true;
    startDetached(startAll(), "StorefrontProvider.start");
}

QCoro::Task<void> StorefrontProvider::startAll()
{
    QPointer<StorefrontProvider> self(this);
    // Does not throw on a failed catalog request, as loadStorefrontData() turns that into
    // loadError_; the session lookup therefore follows in either case.
    co_await loadStorefrontData();
    // The stored session belongs to one store, so it is looked up once the catalog named the store.
    if (self)
        co_await loadCustomerSession();
}

// ---- the shop --------------------------------------------------------------------------------------------

QString StorefrontProvider::storeName() const { return textOr(company_, "name", QString::fromUtf8(build::storefrontDemoName)); }

QString StorefrontProvider::storePhone() const
{
    return textOr(company_, "phone", QString::fromUtf8(build::storefrontDemoPhone));
}

QString StorefrontProvider::storeCity() const { return textOr(company_, "city", QStringLiteral("Location")); }

// Names the store in the requests and is half of the key under which the customer token is kept.
// Its value can change when a catalog answer replaces company_, so the coroutines copy it into a
// local before they wait.
QString StorefrontProvider::storeSlug() const
{
    return textOr(company_, "slug", QString::fromUtf8(build::storefrontFallbackSlug));
}

// Reviews are on unless the record holds the JSON boolean false. A missing key, null, 0 or the
// text "false" leaves them on.
bool StorefrontProvider::reviewsEnabled() const
{
    const json::Value* v = company_.if_contains("enable_product_reviews");
    return !(v && v->is_bool() && !v->get_bool());
}

// Takes two things: the catalog record carried both rating keys (ratedIds_), and at least one
// review was counted. A product sent with a count of 0 is in ratedIds_ but still shows no rating.
bool StorefrontProvider::hasRating(const ProductModel& product) const
{
    return ratedIds_.contains(product.id) && product.reviewsCount >= 1;
}

// Hands out a copy, so the caller's product stays valid when a reload replaces products_.
const std::optional<ProductModel> StorefrontProvider::productById(const QString& id) const
{
    for (const ProductModel& p : products_) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

// Loads in stages: the catalog, then the wishlist, then payment methods and FAQs, which are
// requested separately only if the provider holds none after reading the catalog answer. The first
// notify() after the catalog lets products appear while isLoading_ is still true; the flag falls
// at the end, after success and failure alike.
QCoro::Task<void> StorefrontProvider::loadStorefrontData()
{
    QPointer<StorefrontProvider> self(this);
    isLoading_ = true;
    notify();
    try {
        const json::Object answer = co_await repo_.catalog();
        if (!self)
            co_return;
        const json::Array* list = json::asArray(answer.if_contains("products"));
        // Thrown into this function's own handler, so an answer without a list is treated just
        // like a failed request.
        if (!list)
            throw ApiException(QStringLiteral("The store sent no product list."));
        // Products and rated ids are gathered in locals and moved into the members only when the
        // whole list has been read. If one record throws, the catalog shown before stays complete.
        std::vector<ProductModel> products;
        QSet<QString> rated;
        for (const json::Value& v : *list) {
            products.push_back(ProductModel::fromJson(v));
            const json::Object* o = v.if_object();
            // Looks at the raw record, because what counts here is whether the server sent the two
            // keys, whatever their values.
            if (o && o->contains("average_rating") && o->contains("reviews_count"))
                rated.insert(products.back().id);
        }
        // An answer without a company keeps the present record, and with it the present slug.
        if (const json::Object* company = json::asObject(answer.if_contains("company")))
            company_ = *company;
        products_ = std::move(products);
        ratedIds_ = std::move(rated);
        categories_.clear();
        // The server's category list wins even when it is empty. Without one, the names come from
        // the products, each once, in order of first appearance: products in Tea, Coffee, Tea give
        // Tea, Coffee.
        if (const json::Array* categories = json::asArray(answer.if_contains("categories"))) {
            for (const json::Value& c : *categories) {
                const QString name = c.is_object() ? json::readString(c.get_object(), "name") : QString();
                if (!name.isEmpty())
                    categories_.append(name);
            }
        } else {
            for (const ProductModel& p : products_) {
                if (!categories_.contains(p.categoryName))
                    categories_.append(p.categoryName);
            }
        }
        loadError_.reset();
        notify();
        // Needs no token, so on the first load this asks without one; loadCustomerSession() asks
        // again once a stored token has been read.
        co_await fetchCustomerWishlist();
        if (!self)
            co_return;
        if (const json::Array* methods = json::asArray(answer.if_contains("enabled_methods")); methods && !methods->empty())
            takePaymentMethods(*methods);
        if (const json::Array* faqs = json::asArray(answer.if_contains("faqs")); faqs && !faqs->empty())
            faqs_ = objectsOf(*faqs);
        // Tests what was kept, not what was sent: a list without a single object leaves
        // enabledMethods_ empty and still leads to the separate request. On a reload, methods from
        // an earlier answer stay and spare it.
        if (enabledMethods_.empty())
            co_await fetchPaymentMethods();
        if (self && faqs_.empty())
            co_await fetchFaqs();
    } catch (const std::exception& e) {
        // The error is shown only when there is nothing else to show. A failed reload with
        // products on the page keeps them and leaves loadError_ as it was.
        if (!self)
            co_return;
        // The page says so; it never shows made-up products as the shop's.
        if (products_.empty())
            loadError_ = errorText(e);
    }
    // Checked once more, because the payment and FAQ requests above may have been waiting when the
    // provider went away.
    if (!self)
        co_return;
    isLoading_ = false;
    notify();
}

// Keeps selectedPaymentMethod_ among the methods on offer: a choice that is still listed stays,
// otherwise the first method takes over. With "cod" selected and only "stripe" and "upi" sent, the
// selection becomes "stripe". An entry without an id counts as "cod" in both steps.
void StorefrontProvider::takePaymentMethods(const json::Array& methods)
{
    enabledMethods_ = objectsOf(methods);
    // Nothing to choose from; the selection stays, and displayPaymentMethods() offers its built-in
    // list.
    if (enabledMethods_.empty())
        return;
    const bool known = std::any_of(enabledMethods_.begin(), enabledMethods_.end(), [&](const json::Object& m) {
        return textOr(m, "id", QStringLiteral("cod")) == selectedPaymentMethod_;
    });
    if (!known)
        selectedPaymentMethod_ = textOr(enabledMethods_.front(), "id", QStringLiteral("cod"));
}

// Fallback for a catalog answer that brought no usable methods. It handles its own failures, so
// the load that awaits it goes on to the FAQs.
QCoro::Task<void> StorefrontProvider::fetchPaymentMethods()
{
    QPointer<StorefrontProvider> self(this);
    try {
        const QString slug = storeSlug();
        const json::Object answer = co_await repo_.read(StorefrontRepository::paymentMethodsPath, slug);
        if (!self)
            co_return;
        if (const json::Array* methods = json::asArray(answer.if_contains("enabled_methods")); methods && !methods->empty()) {
            takePaymentMethods(*methods);
            notify();
        }
    } catch (const std::exception&) {
        // The built-in choices stay.
    }
}

// Failures are swallowed: the page then simply has no FAQs, and the rest of the load is not
// disturbed.
QCoro::Task<void> StorefrontProvider::fetchFaqs()
{
    QPointer<StorefrontProvider> self(this);
    try {
        const QString slug = storeSlug();
        const json::Object answer = co_await repo_.read(StorefrontRepository::faqsPath, slug);
        if (!self)
            co_return;
        if (const json::Array* faqs = json::asArray(answer.if_contains("faqs")); faqs && !faqs->empty()) {
            faqs_ = objectsOf(*faqs);
            notify();
        }
    } catch (const std::exception&) {
    }
}

// Returns early on an unchanged value, as the other setters here do, so that listeners are not
// woken for nothing.
void StorefrontProvider::setSelectedCategory(const QString& category)
{
    if (selectedCategory_ == category)
        return;
    selectedCategory_ = category;
    notify();
}

void StorefrontProvider::setSearchQuery(const QString& query)
{
    if (searchQuery_ == query)
        return;
    searchQuery_ = query;
    notify();
}

// Both filters must pass: the category matches exactly, while the search text may occur in name,
// SKU or category, with case ignored. A query of nothing but spaces does not filter. The products
// are copied in catalog order.
std::vector<ProductModel> StorefrontProvider::filteredProducts() const
{
    const bool searching = !searchQuery_.trimmed().isEmpty();
    const QString needle = searchQuery_.toLower();
    std::vector<ProductModel> out;
    for (const ProductModel& p : products_) {
        if (selectedCategory_ != kAll && p.categoryName != selectedCategory_)
            continue;
        if (searching && !p.name.toLower().contains(needle) && !p.sku.toLower().contains(needle)
            && !p.categoryName.toLower().contains(needle))
            continue;
        out.push_back(p);
    }
    return out;
}

// ---- the cart --------------------------------------------------------------------------------------------

// An applied coupon is a fixed amount: a later cart change keeps it unchecked, and the total is floored at zero.
void StorefrontProvider::cartChanged()
{
    notify();
}

// Keeps one line per product id, with a quantity of at least 1. Adding 2 of a product that already
// has 3 gives one line of 5. The existing line keeps the product copy it was created with,
// including the price, even if the one passed in differs.
void StorefrontProvider::addToCart(const ProductModel& product, int quantity)
{
    if (quantity < 1)
        return;
    auto line = std::find_if(cart_.begin(), cart_.end(), [&](const StorefrontItem& i) { return i.product.id == product.id; });
    if (line == cart_.end())
        cart_.push_back({product, quantity});
    else
        line->quantity += quantity;
    cartChanged();
}

void StorefrontProvider::decreaseQty(const QString& productId)
{
    auto line = std::find_if(cart_.begin(), cart_.end(), [&](const StorefrontItem& i) { return i.product.id == productId; });
    if (line == cart_.end())
        return;
    // The last unit takes the line with it, so no line is left with quantity 0.
    if (line->quantity <= 1)
        cart_.erase(line);
    else
        --line->quantity;
    cartChanged();
}

// An unknown id changes nothing and sends no notification.
void StorefrontProvider::removeLine(const QString& productId)
{
    const auto removed = std::erase_if(cart_, [&](const StorefrontItem& i) { return i.product.id == productId; });
    if (removed > 0)
        cartChanged();
}

int StorefrontProvider::itemQty(const QString& productId) const
{
    for (const StorefrontItem& i : cart_) {
        if (i.product.id == productId)
            return i.quantity;
    }
    return 0;
}

int StorefrontProvider::cartTotalCount() const
{
    int count = 0;
    for (const StorefrontItem& i : cart_)
        count += i.quantity;
    return count;
}

// Uses the sale price stored in each cart line, not the current catalog's. Two at 4.50 and one at
// 3.00 give 12.00. The coupon is not taken off here.
double StorefrontProvider::cartTotalPrice() const
{
    double total = 0.0;
    for (const StorefrontItem& i : cart_)
        total += i.product.salePrice * i.quantity;
    return total;
}

// A 10.00 coupon on an 8.00 cart gives 0, not -2.00.
double StorefrontProvider::cartFinalPrice() const { return std::max(0.0, cartTotalPrice() - couponDiscount_); }

// The server decides on the coupon, for the subtotal at the time of asking. Code and discount are
// stored only after an accepted answer for an unchanged subtotal; every other way out leaves an
// earlier coupon in force. The outcome goes back as a Notice for the page to show.
QCoro::Task<StorefrontProvider::Notice> StorefrontProvider::applyCoupon(QString typed)
{
    // Codes are sent and stored in upper case without outer spaces: " save10 " becomes "SAVE10".
    const QString code = typed.trimmed().toUpper();
    if (code.isEmpty())
        co_return Notice{QStringLiteral("Please enter a coupon code."), Notice::Tone::plain};
    const double subtotal = cartTotalPrice();
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(subtotal > 0.0))
        co_return Notice{QStringLiteral("Please add items to your cart before applying a coupon."), Notice::Tone::plain};
    QPointer<StorefrontProvider> self(this);
    // A local of the coroutine, so it lives until the answer is in, even if the provider does not.
    LoyaltyRepository coupons(*api_);
    try {
        const QString slug = storeSlug();
        const std::optional<QString> token = customerToken_;
        const CouponAnswer answer = co_await coupons.validateStorefrontCoupon(slug, code, subtotal, token);
        if (!self)
            co_return Notice{};
        if (!answer.accepted) {
            co_return Notice{answer.message.value_or(QStringLiteral("Invalid or inapplicable coupon code.")),
                             Notice::Tone::failure};
        }
        // The cart may have changed while the server checked the code: the amount was for the old one.
        if (cartTotalPrice() != subtotal) {
            // Compares amounts, not lines: a swap that leaves the subtotal equal passes, since the
            // subtotal is the only cart detail sent with the code.
            co_return Notice{QStringLiteral("Your cart changed while the coupon was checked. Apply it again."),
                             Notice::Tone::failure};
        }
        // An accepted answer without an amount applies the code with a discount of 0.
        couponDiscount_ = roundedToCents(answer.discountAmount.value_or(0.0));
        appliedCoupon_ = code;
        notify();
        co_return Notice{QStringLiteral("🎉 Coupon %1 applied: -%2").arg(code, money_.format(couponDiscount_)),
                         Notice::Tone::success};
    } catch (const std::exception& e) {
        // No discount is granted on the client's own say: without the server's answer nothing is applied.
        co_return Notice{QStringLiteral("Coupon validation failed: ") + errorText(e), Notice::Tone::failure};
    }
}

void StorefrontProvider::removeCoupon()
{
    couponDiscount_ = 0.0;
    appliedCoupon_.reset();
    notify();
}

// The built-in choices are returned but never stored in enabledMethods_, so a list that arrives
// from the server later replaces them.
std::vector<json::Object> StorefrontProvider::displayPaymentMethods() const
{
    if (!enabledMethods_.empty())
        return enabledMethods_;
    return {
        json::Object{{"id", "cod"}, {"title", "Cash on Delivery"}, {"description", "Pay in cash when order arrives at your door"}, {"icon", "💵"}},
        json::Object{{"id", "counter"}, {"title", "Pay at Counter / Store Pickup"}, {"description", "Pick up items and settle bill directly at the store counter"}, {"icon", "🏪"}},
        json::Object{{"id", "razorpay"}, {"title", "Razorpay (UPI, Cards & NetBanking)"}, {"description", "Instant UPI, debit/credit cards & NetBanking payment"}, {"icon", "⚡"}},
        json::Object{{"id", "stripe"}, {"title", "Credit / Debit Card (Stripe)"}, {"description", "Secure and encrypted online card processing powered by Stripe"}, {"icon", "💳"}},
    };
}

QString StorefrontProvider::paymentIcon(const QString& id)
{
    if (id == u"razorpay")
        return QStringLiteral("⚡");
    if (id == u"stripe")
        return QStringLiteral("💳");
    if (id == u"counter" || id == u"store_pickup")
        return QStringLiteral("🏪");
    if (id == u"paypal")
        return QStringLiteral("🅿️");
    if (id == u"upi")
        return QStringLiteral("📱");
    // Cash on delivery and ids not listed above share this icon.
    return QStringLiteral("💵");
}

void StorefrontProvider::setSelectedPaymentMethod(const QString& id)
{
    if (selectedPaymentMethod_ == id)
        return;
    selectedPaymentMethod_ = id;
    notify();
}

// The switch has no default, so a compiler can warn when an enumerator is added without a case;
// the return after it covers values outside the enumerators.
QString StorefrontProvider::checkoutField(CheckoutField field) const
{
    switch (field) {
    case CheckoutField::name: return checkout_.name;
    case CheckoutField::phone: return checkout_.phone;
    case CheckoutField::email: return checkout_.email;
    case CheckoutField::address: return checkout_.address;
    case CheckoutField::city: return checkout_.city;
    }
    return {};
}

// Finds the member first, then compares and assigns in one place. Unchanged text causes no
// notification. The text is stored as typed; trimming is left to the code that sends it.
void StorefrontProvider::setCheckoutField(CheckoutField field, const QString& text)
{
    QString* target = nullptr;
    switch (field) {
    case CheckoutField::name: target = &checkout_.name; break;
    case CheckoutField::phone: target = &checkout_.phone; break;
    case CheckoutField::email: target = &checkout_.email; break;
    case CheckoutField::address: target = &checkout_.address; break;
    case CheckoutField::city: target = &checkout_.city; break;
    }
    // The pointer stays null when no case matched.
    if (!target || *target == text)
        return;
    *target = text;
    notify();
}

// ---- the order -------------------------------------------------------------------------------------------

QCoro::Task<StorefrontOrderOutcome> StorefrontProvider::submitOrder(std::optional<QString> verificationCode)
{
    StorefrontOrderOutcome out;
    // Checked before anything is raised or sent, so an invalid outcome leaves the provider
    // untouched.
    if (const std::optional<QString> missing = StorefrontOrder::missingDetail(checkout_)) {
        out.kind = StorefrontOrderOutcome::Kind::invalid;
        out.message = missing;
        co_return out;
    }
    // The flag stops a second press from sending the same cart twice while the first request is
    // waiting.
    if (cart_.empty() || isPlacingOrder_) {
        out.kind = StorefrontOrderOutcome::Kind::invalid;
        out.message = cart_.empty() ? QStringLiteral("Your cart is empty.") : QStringLiteral("Your order is already being sent.");
        co_return out;
    }
    QPointer<StorefrontProvider> self(this);
    isPlacingOrder_ = true;
    notify();
    // The body is complete before the request leaves; a cart change meanwhile does not alter what was sent.
    const StorefrontOrder::Terms terms{selectedPaymentMethod_, couponDiscount_, appliedCoupon_, customerToken_};
    json::Object body = StorefrontOrder::body(checkout_, terms, cart_, verificationCode);
    const QString slug = storeSlug();
    try {
        const json::Object answer = co_await repo_.send(StorefrontRepository::orderPath, slug, std::move(body));
        out = StorefrontOrder::read(answer);
    } catch (const ApiException& e) {
        // A refusal by status code can still carry an answer that holds the order for a code, for
        // example after a wrong code. It is read like a normal answer, so the page goes on asking
        // for the code and does not report a failed order.
        if (e.data && StorefrontOrder::isHeld(*e.data)) {
            out = StorefrontOrder::read(*e.data);
        } else {
            out.kind = StorefrontOrderOutcome::Kind::failed;
            out.message = e.message;
        }
    } catch (const std::exception& e) {
        out.kind = StorefrontOrderOutcome::Kind::failed;
        out.message = QStringLiteral("Order submission notice: ") + errorText(e);
    }
    // With the provider gone, the caller still learns what became of the order; only the cleanup
    // of members is skipped.
    if (!self)
        co_return out;
    isPlacingOrder_ = false;
    // Held and failed orders leave cart and coupon as they are, ready for the next attempt.
    if (out.kind == StorefrontOrderOutcome::Kind::accepted) {
        cart_.clear();
        couponDiscount_ = 0.0;
        appliedCoupon_.reset();
        // Runs on its own, so the shopper sees the outcome without waiting for the refreshed order
        // list.
        startDetached(fetchCustomerOrders(), "StorefrontProvider.fetchCustomerOrders");
    }
    notify();
    co_return out;
}

// Built from the same checkout details as the order. No member is touched after the request, so no
// QPointer is needed.
QCoro::Task<StorefrontProvider::Notice> StorefrontProvider::resendVerificationCode()
{
    json::Object body = StorefrontOrder::resendBody(checkout_, customerToken_);
    const QString slug = storeSlug();
    try {
        const json::Object answer =
            co_await repo_.send(StorefrontRepository::sendVerificationPath, slug, std::move(body));
        const QString message = json::readString(answer, "message");
        // The server's own wording goes first; the fixed text steps in when it sent none.
        co_return Notice{message.isEmpty() ? QStringLiteral("A new verification code has been dispatched!") : message,
                         Notice::Tone::success};
    } catch (const std::exception&) {
        co_return Notice{QStringLiteral("Failed to resend code. Please try again."), Notice::Tone::failure};
    }
}

// ---- the shop customer -----------------------------------------------------------------------------------

QString StorefrontProvider::accountLabel() const
{
    if (!customer_)
        return QStringLiteral("Sign In");
    const QString name = textOr(*customer_, "name", QString());
    const QString first = name.section(u' ', 0, 0);
    return first.isEmpty() ? QStringLiteral("Account") : first;
}

// Restores the sign-in kept on the device. The reads run one after another, with a check between
// them because the provider may vanish during any of them.
QCoro::Task<void> StorefrontProvider::loadCustomerSession()
{
    if (!secureStore_)
        co_return;
    QPointer<StorefrontProvider> self(this);
    const QString companyId = companyId_;
    const QString slug = storeSlug();
    const std::optional<QString> token = co_await secureStore_->readShopCustomerToken(companyId, slug);
    if (!self || !token || token->isEmpty())
        co_return;
    // Must be set before the reads below: customerAnswer() takes the token from this member and
    // refuses profile, orders and addresses without one.
    customerToken_ = token;
    notify();
    co_await fetchCustomerProfile();
    if (self)
        co_await fetchCustomerOrders();
    if (self)
        co_await fetchCustomerAddresses();
    if (self)
        co_await fetchCustomerWishlist();
}

// Common path of the customer reads. An empty result stands for a missing token, a failed request
// or a provider destroyed meanwhile, so callers that get an answer may use members without a check
// of their own. Anything added here has to keep that promise.
QCoro::Task<std::optional<json::Object>> StorefrontProvider::customerAnswer(QString what, bool needsToken)
{
    if (needsToken && !customerToken_)
        co_return std::nullopt;
    QPointer<StorefrontProvider> self(this);
    try {
        const QString slug = storeSlug();
        // The request uses the token held at this moment; a sign-in or sign-out during the wait
        // does not alter it.
        const std::optional<QString> token = customerToken_;
        json::Object answer = co_await repo_.customerRead(what, slug, token);
        // Answers that arrive after the page closed change nothing.
        if (self)
            co_return answer;
    } catch (const std::exception&) {
        // The shop customer's reads fail silently: what the page holds stays.
    }
    co_return std::nullopt;
}

// A record in the answer replaces customer_ whole, then fills the checkout fields that are still
// empty.
QCoro::Task<void> StorefrontProvider::fetchCustomerProfile()
{
    const QString what = QStringLiteral("profile");
    const std::optional<json::Object> answer = co_await customerAnswer(what, true);
    if (!answer)
        co_return;
    if (const json::Object* profile = json::asObject(answer->if_contains("customer"))) {
        customer_ = *profile;
        prefillCustomerForm(*profile);
        notify();
    }
}

// Accepts the orders as a plain array or as an object with the array under "data". An answer
// without the key keeps the old list, while a value of another shape, null included, empties it.
QCoro::Task<void> StorefrontProvider::fetchCustomerOrders()
{
    const QString what = QStringLiteral("orders");
    const std::optional<json::Object> answer = co_await customerAnswer(what, true);
    const json::Value* orders = answer ? answer->if_contains("orders") : nullptr;
    if (!orders)
        co_return;
    if (const json::Array* list = orders->if_array())
        orders_ = objectsOf(*list);
    else if (const json::Array* data = orders->is_object() ? json::asArray(orders->get_object().if_contains("data")) : nullptr)
        orders_ = objectsOf(*data);
    else
        orders_.clear();
    notify();
}

QCoro::Task<void> StorefrontProvider::fetchCustomerAddresses()
{
    const QString what = QStringLiteral("addresses");
    const std::optional<json::Object> answer = co_await customerAnswer(what, true);
    if (const json::Array* list = answer ? json::asArray(answer->if_contains("addresses")) : nullptr) {
        addresses_ = objectsOf(*list);
        notify();
    }
}

// Works for visitors who are not signed in, so it passes false for the token.
QCoro::Task<void> StorefrontProvider::fetchCustomerWishlist()
{
    const QString what = QStringLiteral("wishlist");
    const std::optional<json::Object> answer = co_await customerAnswer(what, false);
    const json::Array* list = answer ? json::asArray(answer->if_contains("wishlist")) : nullptr;
    if (!list)
        co_return;
    // The server's list replaces the local one, even when it is empty; only an answer without a
    // list leaves the hearts alone. Records without an id are skipped and repeated ids taken once.
    wishlistIds_.clear();
    for (const json::Value& v : *list) {
        const json::Object* o = v.if_object();
        if (o && o->contains("id") && !wishlistIds_.contains(json::textForm(o->at("id"))))
            wishlistIds_.append(json::textForm(o->at("id")));
    }
    notify();
}

// Fills gaps only: a field that already holds text wins over the profile. Each field filled goes
// through setCheckoutField() and so sends its own notification.
void StorefrontProvider::prefillCustomerForm(const json::Object& profile)
{
    const std::pair<CheckoutField, const char*> fields[] = {{CheckoutField::name, "name"},
                                                           {CheckoutField::phone, "phone"},
                                                           {CheckoutField::email, "email"},
                                                           {CheckoutField::city, "city"},
                                                           {CheckoutField::address, "address"}};
    for (const auto& [field, key] : fields) {
        const json::Value* v = profile.if_contains(key);
        if (!v || v->is_null() || !checkoutField(field).isEmpty())
            continue;
        setCheckoutField(field, json::textForm(*v));
    }
}

// Shared end of signIn() and registerCustomer(). The token is saved on the device first and taken
// into memory second, so a failed save leaves the earlier session state untouched and is reported
// with the caller's prefix. An answer without a token gives "nothing" and changes no state.
QCoro::Task<StorefrontProvider::AccountOutcome> StorefrontProvider::keepSession(json::Object answer, bool loadOrders,
                                                                                QString failurePrefix)
{
    const json::Value* token = answer.if_contains("token");
    if (!token || token->is_null())
        co_return AccountOutcome{AccountOutcome::Kind::nothing, QString()};
    const QString text = json::textForm(*token);
    QPointer<StorefrontProvider> self(this);
    if (secureStore_) {
        // Company id and slug form the same key that loadCustomerSession() reads and signOut()
        // clears; all three must stay in step, or a session is saved and not found again.
        const QString companyId = companyId_;
        const QString slug = storeSlug();
        const bool kept = co_await secureStore_->saveShopCustomerToken(companyId, slug, text);
        if (!kept) {
            co_return AccountOutcome{AccountOutcome::Kind::failed,
                                     failurePrefix + QStringLiteral("The sign-in could not be kept on this device.")};
        }
    }
    // The token is already stored, so the sign-in counts although there is no page left to update.
    if (!self)
        co_return AccountOutcome{AccountOutcome::Kind::signedIn, QString()};
    customerToken_ = text;
    if (const json::Object* profile = json::asObject(answer.if_contains("customer"))) {
        customer_ = *profile;
        prefillCustomerForm(*profile);
    } else {
        // Drops the profile of whoever was signed in before, which would otherwise stand beside
        // the new token.
        customer_.reset();
    }
    notify();
    // Signing in asks for orders and addresses; registration passes false and skips both requests.
    if (loadOrders) {
        co_await fetchCustomerOrders();
        if (self)
            co_await fetchCustomerAddresses();
    }
    co_return AccountOutcome{AccountOutcome::Kind::signedIn, QString()};
}

QCoro::Task<StorefrontProvider::AccountOutcome> StorefrontProvider::signIn(QString login, QString password)
{
    // An empty password never leaves the client: the shopper gets told, not a server refusal.
    if (login.trimmed().isEmpty() || password.isEmpty())
        co_return AccountOutcome{AccountOutcome::Kind::failed,
                                 QStringLiteral("Enter your email or phone number and your password.")};
    // The login loses outer spaces, the password goes out exactly as typed.
    json::Object body{{"login", json::str(login.trimmed())}, {"password", json::str(password)}};
    const QString prefix = QStringLiteral("Login failed: ");
    try {
        const QString slug = storeSlug();
        json::Object answer = co_await repo_.send(StorefrontRepository::loginPath, slug, std::move(body));
        // Awaited inside the try block, so an exception while the session is being kept is
        // reported as a failed login too.
        co_return co_await keepSession(std::move(answer), true, prefix);
    } catch (const std::exception& e) {
        co_return AccountOutcome{AccountOutcome::Kind::failed, prefix + errorText(e)};
    }
}

// Only the password is checked here; refusals of the other details come back as the server's error
// text. A blank email is sent as null, not as an empty string.
QCoro::Task<StorefrontProvider::AccountOutcome> StorefrontProvider::registerCustomer(QString name, QString phone,
                                                                                     QString email, QString password)
{
    if (password.isEmpty())
        co_return AccountOutcome{AccountOutcome::Kind::failed, QStringLiteral("Enter a password for the new account.")};
    const QString mail = email.trimmed();
    json::Object body{{"name", json::str(name.trimmed())},
                      {"phone", json::str(phone.trimmed())},
                      {"email", mail.isEmpty() ? json::Value(nullptr) : json::str(mail)},
                      {"password", json::str(password)}};
    const QString prefix = QStringLiteral("Registration failed: ");
    try {
        const QString slug = storeSlug();
        json::Object answer = co_await repo_.send(StorefrontRepository::registerPath, slug, std::move(body));
        co_return co_await keepSession(std::move(answer), false, prefix);
    } catch (const std::exception& e) {
        co_return AccountOutcome{AccountOutcome::Kind::failed, prefix + errorText(e)};
    }
}

// Sends the whole profile each time, with a blank email or birth date as null. The page's copy
// comes from the server's answer and not from the typed values, so it shows what was really
// stored.
QCoro::Task<StorefrontProvider::Notice> StorefrontProvider::updateProfile(QString name, QString phone, QString email,
                                                                          QString dateOfBirth, QString gender)
{
    const QString mail = email.trimmed();
    const QString born = dateOfBirth.trimmed();
    json::Object body{{"name", json::str(name.trimmed())},
                      {"phone", json::str(phone.trimmed())},
                      {"email", mail.isEmpty() ? json::Value(nullptr) : json::str(mail)},
                      {"date_of_birth", born.isEmpty() ? json::Value(nullptr) : json::str(born)},
                      {"gender", json::str(gender)},
                      {"auth_token", customerToken_ ? json::str(*customerToken_) : json::Value(nullptr)}};
    QPointer<StorefrontProvider> self(this);
    try {
        const QString slug = storeSlug();
        const json::Object answer = co_await repo_.send(StorefrontRepository::profilePath, slug, std::move(body));
        const json::Object* profile = json::asObject(answer.if_contains("customer"));
        // Without a customer record there is no proof of the change, so the notice is empty and
        // claims neither success nor failure.
        if (!profile)
            co_return Notice{QString(), Notice::Tone::plain};
        // Only the local copy depends on the provider; the success notice is due either way.
        if (self) {
            customer_ = *profile;
            prefillCustomerForm(*profile);
            notify();
        }
        co_return Notice{QStringLiteral("Profile information updated successfully!"), Notice::Tone::success};
    } catch (const std::exception& e) {
        co_return Notice{QStringLiteral("Update failed: ") + errorText(e), Notice::Tone::failure};
    }
}

// Uses the same endpoint as updateProfile(), with different keys. Empty and mismatched entries are
// turned away before any request. Passwords are compared and sent untrimmed, as a space may belong
// to them.
QCoro::Task<StorefrontProvider::Notice> StorefrontProvider::changePassword(QString current, QString next,
                                                                           QString confirmation)
{
    if (current.isEmpty() || next.isEmpty())
        co_return Notice{QStringLiteral("Enter your current password and a new password."), Notice::Tone::failure};
    if (next != confirmation)
        co_return Notice{QStringLiteral("New passwords do not match."), Notice::Tone::failure};
    json::Object body{{"current_password", json::str(current)},
                      {"new_password", json::str(next)},
                      {"auth_token", customerToken_ ? json::str(*customerToken_) : json::Value(nullptr)}};
    try {
        const QString slug = storeSlug();
        co_await repo_.send(StorefrontRepository::profilePath, slug, std::move(body));
        co_return Notice{QStringLiteral("Password changed successfully!"), Notice::Tone::success};
    } catch (const std::exception& e) {
        co_return Notice{QStringLiteral("Error: ") + errorText(e), Notice::Tone::failure};
    }
}

// Clears the stored token first, so that the next start does not restore the session, then forgets
// the customer's data in memory.
QCoro::Task<void> StorefrontProvider::signOut()
{
    QPointer<StorefrontProvider> self(this);
    if (secureStore_) {
        const QString companyId = companyId_;
        const QString slug = storeSlug();
        co_await secureStore_->clearShopCustomerToken(companyId, slug);
    }
    if (!self)
        co_return;
    customerToken_.reset();
    customer_.reset();
    orders_.clear();
    addresses_.clear();
    notify();
}

// Changes the heart at once and tells the server afterwards; a failed request takes the change
// back. The previous state is remembered before the change, because by the time of the failure the
// list may look different.
QCoro::Task<void> StorefrontProvider::toggleWishlist(ProductModel product)
{
    const QString id = product.id;
    const bool wasThere = wishlistIds_.contains(id);
    if (wasThere)
        wishlistIds_.removeAll(id);
    else
        wishlistIds_.append(id);
    notify();
    bool whole = false;
    // An id that is a whole number is sent as a JSON number, any other as text: "42" goes out as
    // 42, "p-42" as "p-42".
    const qlonglong number = id.toLongLong(&whole);
    json::Object body{{"product_id", whole ? json::Value(number) : json::str(id)},
                      {"auth_token", customerToken_ ? json::str(*customerToken_) : json::Value(nullptr)}};
    QPointer<StorefrontProvider> self(this);
    try {
        const QString slug = storeSlug();
        co_await repo_.send(StorefrontRepository::wishlistTogglePath, slug, std::move(body));
    } catch (const std::exception&) {
        if (!self)
            co_return;
        // The server did not take the change: the heart shows what the server still holds.
        if (wasThere && !wishlistIds_.contains(id))
            wishlistIds_.append(id);
        else if (!wasThere)
            wishlistIds_.removeAll(id);
        notify();
    }
}

// ---- reviews ---------------------------------------------------------------------------------------------

QCoro::Task<std::optional<StorefrontReviews>> StorefrontProvider::loadReviews(QString productId)
{
    try {
        const QString path = StorefrontRepository::reviewsPath(productId);
        const QString slug = storeSlug();
        const json::Object answer = co_await repo_.read(path, slug);
        co_return StorefrontReviews::fromAnswer(answer);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// The result is the error: empty means the review was accepted, text is the message to show.
QCoro::Task<std::optional<QString>> StorefrontProvider::postReview(QString productId, int rating, QString comment,
                                                                   QString title, QString name)
{
    // Every value is copied into the body before the request, the email coming from the checkout
    // form, so nothing is read from the provider after the wait.
    json::Object body{{"rating", rating},
                      {"comment", json::str(comment.trimmed())},
                      {"title", json::str(title.trimmed())},
                      {"customer_name", json::str(name.trimmed())},
                      {"customer_email", json::str(checkout_.email.trimmed())},
                      {"auth_token", customerToken_ ? json::str(*customerToken_) : json::Value(nullptr)}};
    try {
        const QString path = StorefrontRepository::reviewsPath(productId);
const QString slug = storeSlug();
        co_await repo_.send(path, slug, std::move(body));
        co_return std::nullopt;
    } catch (const std::exception& e) {
        co_return errorText(e);
    }
}
