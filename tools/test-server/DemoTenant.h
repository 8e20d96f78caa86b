#pragma once
#include "core/json/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testserver {

class MerkaTestServer;
struct RecordedRequest;
struct ServerReply;

// The seeded tenant that demo mode serves: one company, its owner, a few stores, products, customers and
// tax rules. It keeps its data in memory and applies the writes it receives, so the client can be used
// against it end to end.
class DemoTenant {
public:
    struct Options {
        QString ownerLogin = QStringLiteral("owner@demo.merka");
        // The demo owner's password is a setting of the demo server (option or environment), with this default.
        QString ownerPassword = QStringLiteral("demo1234");
        // The owner's sign-in then waits for an e-mail code (read it with pendingEmailCode()).
        bool ownerRequiresEmailCode = false;
        // A store registration then waits for an e-mail code before its owner is signed in.
        bool registrationRequiresEmailCode = false;
        // "enable_registration_domain_setup" of the registration metadata.
        bool registrationDomainSetup = true;
        // Milliseconds the subdomain check waits before it answers, by the subdomain asked (none: at once).
        // Different delays let answers arrive in another order than the questions.
        std::function<int(const QString& subdomain)> subdomainCheckDelayMs;
        // The tenant's business mode in the bootstrap ("active_mode" and "pos_mode"); a repair shop opens the
        // service orders.
        QString businessMode = QStringLiteral("retail");
        // Products made up after the seeded ones, to try the client with a large shop's catalog (0: none).
        int extraProducts = 0;
    };

    DemoTenant();
    explicit DemoTenant(Options options);

    // Adds every demo route to the server.
    void install(MerkaTestServer& server);

    const QString& ownerLogin() const { return options_.ownerLogin; }
    const QString& ownerPassword() const { return options_.ownerPassword; }

    json::Object& company() { return company_; }
    json::Object& owner() { return owner_; }
    json::Array& stores() { return stores_; }
    json::Array& products() { return products_; }
    json::Array& customers() { return customers_; }
    json::Array& taxRules() { return taxRules_; }
    const json::Array& notes() const { return notes_; }
    const json::Array& leaves() const { return leaves_; }

    // What the sync routes keep: the sales "/sync-push" recorded (each id once, in arrival order), and the
    // records of a synced kind ("products", "customers", "tax_rules", "categories", "brands", "suppliers",
    // "units", "quotations").
    const json::Array& syncedSales();
    // The changes "/sync-batch" applied whose entity names no kind of record it keeps, as they came (each
    // once), by idempotency key.
    const QHash<QString, json::Object>& otherMutations();
    json::Array& syncRecords(const QString& kind);

    // Sessions: a new bearer token for the owner, and whether a request carries one that was issued.
    QString issueToken();
    bool isSignedIn(const RecordedRequest& request) const;
    // Forgets every token it issued, as a restarted server does: each request of those sessions is then
    // answered 401.
    void forgetSessions() { tokens_.clear(); }
    // The code the last sign-in or resend "sent" by e-mail, while it is pending.
    std::optional<QString> pendingEmailCode() const;

    // The company created by "/auth/register" for this owner e-mail, none when there is none.
    std::optional<json::Object> registeredCompany(const QString& ownerEmail) const;

    // How the catalog list routes ("/brands", "/categories", "/units", "/suppliers" and their records)
    // answer: normally, refusing with 422, failing with 503, or dropping the connection unanswered.
    enum class ListMode { normal, refuse, unavailable, drop };
    void setCatalogListMode(const QString& list, ListMode mode);
    // Whether the product image generator says it is available.
    bool aiImageAvailable = true;
    // The cash register routes answer every request with this status (404 or 500) while it is set.
    void setRegisterFailure(std::optional<int> status);
    // The attendance routes answer with an HTML error page of this status while it is set.
    void setAttendanceHtmlPage(std::optional<int> status) { attendanceHtmlStatus_ = status; }
    // The loyalty code last "sent" to the customer for the purpose, while it is unused.
    std::optional<QString> pendingLoyaltyCode(const QString& customerId, const QString& purpose) const;
    // The sale history "/sales" lists (seeded, then the sales "/sync-push" recorded); tests may add or change
    // sales here.
    json::Array& demoSales();
    // Every sale the sale list and the figures read: the seeded ones, then those "/sync-push" recorded, each
    // as bookedSale() books it.
    json::Array listedSales();
    // A sale "/sync-push" recorded, as the demo books it: the total, what was paid and what is left due, each
    // in whole cents. What was paid is the record's "paid_amount", else the sum of its payment rows (a split
    // sends its rows and no amount paid), else the whole total.
    static json::Object bookedSale(const json::Object& record);
    // "/sales" answers every request with this status while it is set.
    void setSalesFailure(std::optional<int> status);
    // The report route `path` ("/reports/summary", "/reports/export", ...; "*" for every report) answers with
    // this status and {"error": message} while it is set; none clears it.
    void setReportFailure(const QString& path, std::optional<int> status, const QString& message = {});
    // The restaurant: floors with their tables, the open kitchen tickets "/restaurant/kot" lists (each a
    // ticket object as the server sends it), its alert settings, and answers scripted for the next GETs of
    // "/restaurant/kot" (each taken once, in order; the live board answers when none is left).
    json::Array& diningFloors();
    json::Array& kitchenTickets();
    json::Object& kdsAlertSettings();
    void scriptKotAnswers(std::vector<json::Object> answers);
    // Adds an open kitchen ticket with fresh id and number, as a waiter's send-to-kitchen would.
    json::Object& addKitchenTicket(const QString& tableName, const json::Array& items);
    // The menu overrides last saved through POST "/settings/nav-config" (what "/app/bootstrap" and
    // "/settings" then answer with), none while the seeded ones hold.
    const std::optional<json::Object>& savedNavConfig() const { return savedNav_; }
    // POST "/settings/nav-config" refuses every save with 422 and this message while it is set.
    void setNavConfigRefusal(std::optional<QString> message) { navConfigRefusal_ = std::move(message); }
    // The tenant settings as "/settings" serves them after the saves of the settings routes: the profile,
    // receipts and financial groups, and the payment methods.
    json::Object settingsProfile();
    json::Object settingsReceipts();
    json::Object settingsFinancial();
    json::Array& paymentMethods();
    // POST "/settings/app-preferences" answers 500 while this is set (the client then falls back to
    // "/settings/brand-color").
    void setAppPreferencesFailure(bool failing);
    // GET "/settings/payment-methods" answers 500 while this is set.
    void setPaymentMethodsFailure(bool failing);
    // The PINs of the demo staff, by PIN: the staff member's name.
    static const QHash<QString, QString>& staffPins();
    // The public pages. "/public/landing" answers the whole content, an empty object, content whose
    // "hardware" is an object (unreadable), or content that switches the landing page off.
    enum class LandingMode { full, empty, hardwareObject, disabled };
    void setLandingMode(LandingMode mode);
    // "/app-pages" answers the pages, a bare array of them, a 500 to the client's requests (those carrying
    // its language header) while a plain request still gets the pages, or 404 to every request.
    enum class AppPagesMode { ok, bareArray, clientFails, notFound };
    void setAppPagesMode(AppPagesMode mode);
    // The inquiries "/public/contact-us" accepted, and the store's default language "/languages/default" set.
    const json::Array& inquiries();
    QString defaultLanguage();
    // The storefront administration: published catalog links, product reviews with the two review settings,
    // and visitors' inquiries, as "/catalog" and "/tenant/storefront/..." serve and change them.
    json::Array& catalogLinks();
    json::Array& storefrontReviews();
    json::Object& storefrontReviewSettings();
    json::Array& storefrontInquiries();
    // The storefront write `write` ("publish", "revoke", "review-approval", "review-delete", "review-settings",
    // "inquiry-status", "inquiry-delete") answers {"success": false, "message": message} while it is set;
    // none clears it.
    // The service orders and consignments as the server holds them now.
    json::Array& serviceOrders();
    json::Array& consignments();
    // The business mode the next bootstrap reports.
    void setBusinessMode(const QString& mode) { options_.businessMode = mode; }

    void failStorefrontWrite(const QString& write, std::optional<QString> message);
    // The shop page: the store's slug, the catalog answering 503 while `fails`, how "/api/storefront/order"
    // answers (`verify`: held for the one-time code, then accepted with the right code; the other modes
    // answer every order the same way), the code a held order waits for (a fresh random one after each
    // resend; the demo prints it), and the orders accepted.
    enum class StorefrontOrderMode { verify, acceptAtOnce, noConfirmation, nonObject, serverError };
    static QString storefrontSlug();
    void setStorefrontCatalogFails(bool fails);
    void setStorefrontOrderMode(StorefrontOrderMode mode);
    void setStorefrontOrderCode(const QString& code);
    QString storefrontOrderCode();
    const json::Array& storefrontOrders();

private:
    void seed();
    void seedExtraProducts(int count);

    // One file per area (DemoTenant<Area>Routes.cpp), so that areas grow apart.
    // "/auth/login", "/auth/session", "/auth/verify-otp", "/auth/resend-otp", the social sign-in redirects
    // and the password reset e-mail
    void installAuthRoutes(MerkaTestServer& server);
    // server-described forms (description and submit), sheet answers, the leave requests and their status
    void installSheetRoutes(MerkaTestServer& server);
    // A JSON file kept with the server (tools/test-server/views/<name>.json); none for an unknown or unsafe name.
    static std::optional<json::Value> demoFile(const QString& name);
    // What a booked sale leaves due is owed by its customer: the balance grows by it and the ledger gets the
    // sale's invoice row. A sale whose customer the demo does not know changes nothing.
    void chargeCustomer(const json::Object& bookedSale);
    // The same sale among the due receivables.
    void addReceivable(const json::Object& bookedSale);

    // "/auth/branding" and "/auth/auth-config"
    void installBrandingRoutes(MerkaTestServer& server);
    // inventory, customers and taxes
    void installCatalogRoutes(MerkaTestServer& server);
    // "/sync-batch", "/sync-push" and "/sync-pull"
    void installSyncRoutes(MerkaTestServer& server);
    // "/app/bootstrap" and "/settings"
    void installBootstrapRoutes(MerkaTestServer& server);
    // the store list, creation, update and switching
    void installStoresRoutes(MerkaTestServer& server);
    // registration metadata, the subdomain check and "/auth/register"
    void installRegistrationRoutes(MerkaTestServer& server);
    // staff with invitations and permission grids, the web sessions ("/devices"), the signed-in user's
    // password change and the storefront domain configuration
    void installStaffRoutes(MerkaTestServer& server);
    // server pages ("/api/tenant/views/<name>", from tools/test-server/views), the sample page's form echo,
    // customer notes and the report requests
    void installViewRoutes(MerkaTestServer& server);
    // document PDFs, dispatch channels and sending, invoice and quotation templates, the preview page
    void installDocumentsRoutes(MerkaTestServer& server);
    // staff chat: conversations, their messages (a scripted feed), sending, reactions, polishing and the
    // announcement dismissal, and the files sent in messages
    void installChatRoutes(MerkaTestServer& server);
    // the catalog lists (brands, categories, units, suppliers) and the product image generator
    void installInventoryRoutes(MerkaTestServer& server);
    QHash<QString, ListMode> listModes_;
    // Marks a write's idempotency key as applied; false when it already was (the write is skipped).
    bool markApplied(const QString& key);
    // the register shifts of each store, their cash movements, and the cash sales of "/sync-push" while open
    void installRegisterRoutes(MerkaTestServer& server);
    // staff clock-in and clock-out by PIN
    void installAttendanceRoutes(MerkaTestServer& server);
    // the sale history, the reports with their CSV export and the monthly sales targets
    void installSalesRoutes(MerkaTestServer& server);
    // the landing content, inquiries, information pages and the store's languages
    void installPublicRoutes(MerkaTestServer& server);
    // the component gallery's sheet, which answers with the query it was asked with
    void installComponentRoutes(MerkaTestServer& server);
    // The home shell: notification count and feed.
    void installHomeRoutes(MerkaTestServer& server);
    // "/analytics" and the dashboard sales chart, computed from the sale history.
    void installAnalyticsRoutes(MerkaTestServer& server);
    // the customers' one-time loyalty codes, the storefront coupon check, the wallet and tier lists
    void installLoyaltyRoutes(MerkaTestServer& server);
    // files of the file components ("/api/tenant/uploads", their deletion and reading) and the CRM
    // customer search of the customer selector
    void installRecordRoutes(MerkaTestServer& server);
    // floors, tables, kitchen tickets and their alarms, sending orders to the kitchen and settling them
    void installRestaurantRoutes(MerkaTestServer& server);
    // The server's preview page of one kitchen ticket.
    ServerReply kitchenTicketPreview(const QString& id);
    // the input components' pages: the product search page that answers "search", the wallet top-up form
    void installInputRoutes(MerkaTestServer& server);
    // published catalog links, review moderation and the inquiries inbox of the storefront
    void installStorefrontAdminRoutes(MerkaTestServer& server);
    // the checkout sheet of the salon and repair sale screens and the sale it submits
    void installUniversalPosRoutes(MerkaTestServer& server);
    // the tenant settings: profile and branding, receipts, financial, payment methods, app preferences
    void installSettingsRoutes(MerkaTestServer& server);
    // service and repair orders with their statuses and settlement, and the service catalog page
    void installServiceOrdersRoutes(MerkaTestServer& server);
    // consignments from draft through dispatch, reconciliation and finalisation into a sale
    void installConsignmentsRoutes(MerkaTestServer& server);
    // the shop page: catalog, payment choices, FAQs, orders with their one-time code, reviews and the shop
    // customers' accounts
    void installStorefrontRoutes(MerkaTestServer& server);
    // vendor bills, quotations and due receivables
    void installAccountsRoutes(MerkaTestServer& server);

    // A tenant created through "/auth/register": its own company and owner, who signs in through
    // "/auth/login" with the password chosen at registration. The password is kept only as a salted
    // PBKDF2 digest. The catalog, stores and settings routes serve every tenant the seeded data.
    struct RegisteredTenant {
        json::Object company;
        json::Object owner;
        QByteArray salt;
        QByteArray passwordDigest;
        // False while the registration waits for its e-mail code.
        bool emailConfirmed = false;
    };
    RegisteredTenant* registeredTenant(const QString& email);
    const RegisteredTenant* registeredTenant(const QString& email) const;
    static QByteArray passwordDigest(const QString& password, const QByteArray& salt);
    // The answer of a completed sign-in: a new token for the tenant's owner (the seeded one when none).
    json::Object signedInAnswer(const RegisteredTenant* tenant);
    // The registered tenant whose owner holds the request's token; none for the seeded owner and strangers.
    const RegisteredTenant* tenantOf(const RecordedRequest& request) const;
    void sendEmailCode(const QString& email);
    bool subdomainTaken(const QString& subdomain) const;

    Options options_;
    json::Object company_;
    json::Object owner_;
    json::Array stores_;
    json::Array products_;
    json::Array customers_;
    json::Array taxRules_;
    // Customer notes received through the view routes.
    json::Array notes_;
    // Leave requests of the demo staff, decided through "/api/tenant/hrm/leaves/<id>/status".
    json::Array leaves_;

    struct EmailCode {
        QString email;
        QString code;
        QDateTime expiresAt;
    };
    QSet<QString> tokens_;
    std::optional<EmailCode> emailCode_;
    std::vector<RegisteredTenant> registered_;
    // Tokens issued to owners of registered tenants: token to owner e-mail.
    QHash<QString, QString> tenantTokens_;

    // The sync routes' own data, defined with them.
    struct SyncData;
    std::shared_ptr<SyncData> sync_;
    SyncData& syncData();

    // The staff routes' own data, defined with them.
    struct StaffData;
    std::shared_ptr<StaffData> staff_;
    StaffData& staffData();
    // The chat routes' own data, defined with them.
    struct ChatData;
    std::shared_ptr<ChatData> chat_;
    ChatData& chatData();
    // The register routes' own data, defined with them.
    struct RegisterData;
    std::shared_ptr<RegisterData> registers_;
    RegisterData& registerData();
    std::optional<int> attendanceHtmlStatus_;
    std::optional<json::Object> savedNav_;
    std::optional<QString> navConfigRefusal_;
    // The tenant's menu overrides: the saved ones, else the seeded ones.
    json::Object navConfig() const;
    // Unused loyalty codes, by customer id and purpose ("<id>\n<purpose>").
    QHash<QString, QString> loyaltyCodes_;
    // The sales routes' own data, defined with them.
    struct SalesData;
    std::shared_ptr<SalesData> salesData_;
    SalesData& salesData();
    // The public routes' own data, defined with them.
    struct PublicData;
    std::shared_ptr<PublicData> public_;
    PublicData& publicData();
    // The restaurant routes' own data, defined with them.
    struct RestaurantData;
    std::shared_ptr<RestaurantData> restaurant_;
    RestaurantData& restaurantData();
    // The storefront administration routes' own data, defined with them.
    struct StorefrontAdminData;
    std::shared_ptr<StorefrontAdminData> storefrontAdmin_;
    StorefrontAdminData& storefrontAdminData();
    // The catalog routes' and the accounts routes' own data, made as the routes are installed.
    struct CatalogData;
    std::shared_ptr<CatalogData> catalog_;
    struct AccountsData;
    std::shared_ptr<AccountsData> accounts_;
    // The settings routes' own data, defined with them.
    struct SettingsData;
    std::shared_ptr<SettingsData> settings_;
    SettingsData& settingsData();
    // The service order and consignment routes' own data, defined with them.
    struct ServiceOrdersData;
    std::shared_ptr<ServiceOrdersData> serviceOrders_;
    ServiceOrdersData& serviceOrdersData();
    struct ConsignmentsData;
    std::shared_ptr<ConsignmentsData> consignments_;
    ConsignmentsData& consignmentsData();
    // The shop page routes' own data, defined with them.
    struct StorefrontData;
    std::shared_ptr<StorefrontData> storefront_;
    StorefrontData& storefrontData();
};

} // namespace testserver
