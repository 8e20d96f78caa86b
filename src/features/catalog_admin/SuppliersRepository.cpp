/*
 * Binds the shared list repository to the suppliers endpoint and splits a supplier's values into
 * the texts, trailing fields and offline row that saveRecord expects.
 */
#include "features/catalog_admin/SuppliersRepository.h"

#include "core/api/ApiEndpoints.h"

SuppliersRepository::SuppliersRepository(ApiClient& api, AppDatabase& store)
    : CatalogListRepository(api, store,
                            Spec{QStringLiteral("/suppliers"), "suppliers", QStringLiteral("suppliers"),
                                 QStringLiteral("supplier"), &ApiEndpoints::supplier})
{
}

QCoro::Task<std::vector<SupplierModel>> SuppliersRepository::fetchSuppliers()
{
    return fetchList<SupplierModel>();
}

QCoro::Task<void> SuppliersRepository::saveSupplier(std::optional<QString> id, QString name, QString legalName,
                                                    QString taxId, QString email, QString phone, QString city,
                                                    QString state, bool active)
{
    Texts texts{{"legal_name", legalName}, {"tax_id", taxId}, {"email", email},
                {"phone", phone},          {"city", city},     {"state", state}};
    json::Object row;
    // The row takes every text, empty ones included, even where a create leaves them out of the
    // body. This must run before `texts` is moved into saveRecord.
    for (const auto& [key, text] : texts)
        row[key] = json::str(text);
    row["active"] = active;
    json::Object trailing;
    // Sent as a trailing field because Texts holds only strings; it goes into the body of creates
    // and edits alike, so false is sent too.
    trailing["active"] = active;
    return saveRecord(std::move(id), std::move(name), std::move(texts), std::move(trailing), std::move(row));
}

QCoro::Task<void> SuppliersRepository::deleteSupplier(QString id) { return deleteRecord(std::move(id)); }
