#pragma once
#include "core/json/Json.h"
#include "core/models/ProductModel.h"
#include "features/storefront/StorefrontMoney.h"
#include "features/storefront/StorefrontCheckout.h"
#include "features/storefront/StorefrontItem.h"
#include "features/storefront/StorefrontOrderOutcome.h"
#include "features/storefront/StorefrontRepository.h"
#include "features/storefront/StorefrontReviews.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ApiClient;
class SecureStorageService;

// The state of one opening of the storefront page: the shop's catalog and company record, the filters, the
// cart with its coupon, the delivery details, and the shop customer's session with profile, orders,
// addresses and wishlist. Every server conversation of the page goes through it; it emits changed() after
// every change. Nothing of it is stored except the shop customer's token, which is kept per company and
// store in the secure credential store.
class StorefrontProvider : public QObject {
    Q_OBJECT
public:
    struct Notice {
        enum class Tone { plain, success, failure };
        QString text;
        Tone tone = Tone::plain;
    };
    enum class CheckoutField { name, phone, email, address, city };
    // The outcome of a sign-in or registration: `signedIn` closes the sheet; `nothing` (an answer without a
    // token) leaves it as it is; `failed` shows `message`.
    struct AccountOutcome {
        enum class Kind { signedIn, nothing, failed };
        Kind kind = Kind::nothing;
        QString message;
    };

    // `secureStore` may be null (no shopper's session is then kept); `companyId` scopes the stored session.
    StorefrontProvider(ApiClient& api, SecureStorageService* secureStore, QString companyId,
                       QObject* parent = nullptr);
    ~StorefrontProvider() override;

    // Loads the catalog, then the stored shop customer's session of that store. Runs once per opening.
    void start();
    // Loads the catalog again (after a failed load).
    QCoro::Task<void> loadStorefrontData();
    QCoro::Task<void> loadCustomerSession();

    // ---- the shop ----
    bool isLoading() const { return isLoading_; }
    // Why the catalog could not be loaded; none once it was.
    const std::optional<QString>& loadError() const { return loadError_; }
    const json::Object& company() const { return company_; }
    QString storeName() const;
    QString storePhone() const;
    QString storeCity() const;
    QString storeSlug() const;
    bool reviewsEnabled() const;
    const QStringList& categories() const { return categories_; }
    const std::vector<ProductModel>& products() const { return products_; }
    // Whether the server stated this product's rating and review count (nothing is shown otherwise).
    bool hasRating(const ProductModel& product) const;
    const std::optional<ProductModel> productById(const QString& id) const;
    const std::vector<json::Object>& faqs() const { return faqs_; }
    const StorefrontMoney& money() const { return money_; }

    const QString& selectedCategory() const { return selectedCategory_; }
    void setSelectedCategory(const QString& category);
    const QString& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& query);
    std::vector<ProductModel> filteredProducts() const;

    // ---- the cart ----
    const std::vector<StorefrontItem>& cart() const { return cart_; }
    void addToCart(const ProductModel& product, int quantity = 1);
    void decreaseQty(const QString& productId);
    void removeLine(const QString& productId);
    int itemQty(const QString& productId) const;
    int cartTotalCount() const;
    double cartTotalPrice() const;
    double cartFinalPrice() const;

    double couponDiscount() const { return couponDiscount_; }
    const std::optional<QString>& appliedCoupon() const { return appliedCoupon_; }
    // Set when a change of the cart dropped the applied coupon.
    QCoro::Task<Notice> applyCoupon(QString typed);
    void removeCoupon();

    // The server's payment choices, or the four built-in ones when it gave none.
    std::vector<json::Object> displayPaymentMethods() const;
    static QString paymentIcon(const QString& id);
    const QString& selectedPaymentMethod() const { return selectedPaymentMethod_; }
    void setSelectedPaymentMethod(const QString& id);

    QString checkoutField(CheckoutField field) const;
    void setCheckoutField(CheckoutField field, const QString& text);
    const StorefrontCheckout& checkout() const { return checkout_; }

    // ---- the order ----
    bool isPlacingOrder() const { return isPlacingOrder_; }
    QCoro::Task<StorefrontOrderOutcome> submitOrder(std::optional<QString> verificationCode = std::nullopt);
    QCoro::Task<Notice> resendVerificationCode();

    // ---- the shop customer ----
    const std::optional<QString>& customerToken() const { return customerToken_; }
    const std::optional<json::Object>& customer() const { return customer_; }
    // Signed in for the page: both a token and a profile.
    bool isCustomerSignedIn() const { return customerToken_ && customer_; }
    // "Sign In", the first word of the customer's name, or "Account".
    QString accountLabel() const;
    const std::vector<json::Object>& orders() const { return orders_; }
    const std::vector<json::Object>& addresses() const { return addresses_; }
    const QStringList& wishlistIds() const { return wishlistIds_; }
    bool isWishlisted(const QString& productId) const { return wishlistIds_.contains(productId); }

    QCoro::Task<AccountOutcome> signIn(QString login, QString password);
    QCoro::Task<AccountOutcome> registerCustomer(QString name, QString phone, QString email, QString password);
    // Success: the saved profile is the customer's; failure: "Update failed: <error>".
    QCoro::Task<Notice> updateProfile(QString name, QString phone, QString email, QString dateOfBirth, QString gender);
    QCoro::Task<Notice> changePassword(QString current, QString next, QString confirmation);
    QCoro::Task<void> signOut();
    QCoro::Task<void> toggleWishlist(ProductModel product);
    QCoro::Task<void> fetchCustomerOrders();
    QCoro::Task<void> fetchCustomerAddresses();
    void prefillCustomerForm(const json::Object& profile);

    // ---- reviews ----
    QCoro::Task<std::optional<StorefrontReviews>> loadReviews(QString productId);
    // None when the review was taken, else the message to show.
    QCoro::Task<std::optional<QString>> postReview(QString productId, int rating, QString comment, QString title,
                                                   QString name);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> startAll();
    QCoro::Task<void> fetchPaymentMethods();
    QCoro::Task<void> fetchFaqs();
    QCoro::Task<void> fetchCustomerWishlist();
    QCoro::Task<void> fetchCustomerProfile();
    // One of the shop customer's reads; none when it needs a token and there is none, when it failed, or when
    // the page closed meanwhile.
    QCoro::Task<std::optional<json::Object>> customerAnswer(QString what, bool needsToken);
    QCoro::Task<AccountOutcome> keepSession(json::Object answer, bool loadOrders, QString failurePrefix);
    void takePaymentMethods(const json::Array& methods);
    // A change of the cart: an applied coupon no longer fits it.
    void cartChanged();
    void notify() { Q_EMIT changed(); }

    StorefrontRepository repo_;
    ApiClient* api_;
    SecureStorageService* secureStore_;
    QString companyId_;
    StorefrontMoney money_;

    bool isLoading_ = true;
    std::optional<QString> loadError_;
    json::Object company_;
    QStringList categories_;
    std::vector<ProductModel> products_;
    QSet<QString> ratedIds_;
    QStringList wishlistIds_;
    QString selectedCategory_ = QStringLiteral("all");
    QString searchQuery_;
    std::vector<StorefrontItem> cart_;
    std::optional<QString> customerToken_;
    std::optional<json::Object> customer_;
    std::vector<json::Object> orders_;
    std::vector<json::Object> addresses_;
    StorefrontCheckout checkout_;
    QString selectedPaymentMethod_ = QStringLiteral("cod");
    std::vector<json::Object> enabledMethods_;
    std::vector<json::Object> faqs_;
    double couponDiscount_ = 0.0;
    std::optional<QString> appliedCoupon_;
    bool isPlacingOrder_ = false;
    bool started_ = false;
};
