#pragma once
// The client of the server's tenant settings.

#include "core/config/ProfileColorSource.h"
#include "core/models/PaymentMethodModel.h"
#include "features/settings/TenantSettingsBundle.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>

#include <optional>

class ApiClient;
class BootstrapCache;

class SettingsRepository : public ProfileColorSource {
public:
    // The named values of a profile save; a value that is none is left out of the request, an empty text
    // is sent (except where updateProfile says otherwise).
    struct ProfileChanges {
        std::optional<QString> tradeName;
        std::optional<QString> taxId;
        std::optional<QString> email;
        std::optional<QString> phone;
        std::optional<QString> website;
        std::optional<QString> address;
        std::optional<QString> city;
        std::optional<QString> state;
        std::optional<QString> postalCode;
        std::optional<QString> country;
        std::optional<QString> timezone;
        std::optional<double> defaultCommissionRate;
        std::optional<QString> defaultCommissionType;
        std::optional<QString> subdomain;
        std::optional<QString> customDomain;
    };

    // `bootstrap`: the cache that takes saved menu overrides; none: the one of the run.
    explicit SettingsRepository(ApiClient& api, BootstrapCache* bootstrap = nullptr) : api_(api), bootstrap_(bootstrap) {}

    ApiClient& api() const { return api_; }

    // GET "/settings". A failed request fails with the client's ApiException; a group of the wrong kind
    // ("profile", "receipts", "financial" or "nav" not an object, "timezones" not a list) fails with
    // json::TypeError.
    QCoro::Task<TenantSettingsBundle> fetchAll();
    // The profile's colour of fetchAll(), for the theme.
    QCoro::Task<std::optional<QString>> fetchProfilePrimaryColor() override;

    // PUT "/settings/profile". "email", "country" and "subdomain" are left out when empty. The tenant time
    // zone follows the answer's "resolved_timezone".
    QCoro::Task<ProfileSettings> updateProfile(QString name, QString primaryColor, ProfileChanges changes = {});
    // The request body of updateProfile, keys in the order the server documents.
    static json::Object profileBody(const QString& name, const QString& primaryColor, const ProfileChanges& changes);

    QCoro::Task<ReceiptSettings> updateReceipts(QString invoicePrefix, QString quotationPrefix, QString invoiceTerms,
                                                QString quoteTerms, QString bankDetails);
    QCoro::Task<FinancialSettings> updateFinancial(QString currency, int decimals, QString symbol,
                                                   QString symbolPosition);

    // POST "/settings/nav-config" with the overrides. The answer's "nav" (the sent overrides when it has
    // none) is applied to the bootstrap cache, so that the menu follows at once, and returned. A failed
    // request fails with the client's ApiException; a "nav" that is not an object fails with json::TypeError
    // before anything is applied.
    QCoro::Task<NavConfig> updateNavConfig(NavConfig config);

    // The branding images: one multipart part under the kind's field; the answer's address (none when the
    // answer has none). Removals answer the decoded answer.
    enum class BrandImage { logo, favicon, drawerCover };
    QCoro::Task<std::optional<QString>> uploadBrandImage(BrandImage kind, QByteArray bytes, QString fileName);
    QCoro::Task<json::Object> removeBrandImage(BrandImage kind);
    QCoro::Task<std::optional<QString>> uploadLogo(QByteArray bytes, QString fileName);
    QCoro::Task<std::optional<QString>> uploadFavicon(QByteArray bytes, QString fileName);
    QCoro::Task<std::optional<QString>> uploadDrawerCover(QByteArray bytes, QString fileName);
    QCoro::Task<json::Object> removeLogo();
    QCoro::Task<json::Object> removeFavicon();
    QCoro::Task<json::Object> removeDrawerCover();

    // POST "/settings/app-preferences" with the colour as brand, primary and seed colour; when the server
    // refuses it, POST "/settings/brand-color" with brand and primary colour. True when one of them took it;
    // never fails.
    QCoro::Task<bool> saveBrandColor(QString hexColour);

    QCoro::Task<QList<PaymentMethodModel>> fetchPaymentMethods();
    // POST "/settings/payment-methods" without an id, PUT ".../<id>" with one. A new method sends its
    // "description" only when there is one; an edited one always sends it, so that a cleared description
    // is cleared on the server too.
    QCoro::Task<void> savePaymentMethod(std::optional<QString> id, QString name, QString description);
    QCoro::Task<void> deletePaymentMethod(QString id);
    QCoro::Task<void> togglePaymentMethod(QString id);

private:
    ApiClient& api_;
    BootstrapCache* bootstrap_ = nullptr;
};
