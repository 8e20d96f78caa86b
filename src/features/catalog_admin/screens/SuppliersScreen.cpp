/*
 * Shows suppliers as rows of a record list and opens a form sheet for one of them or for a new
 * one. readRows fetches the models, builds a row from each and keeps the models, so that openForm
 * can find one again by its row index. Reading, editing and deleting share the one repository
 * built in the constructor.
 */
#include "features/catalog_admin/screens/SuppliersScreen.h"

#include "core/providers/AppProviders.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/catalog_admin/SuppliersRepository.h"
#include "features/catalog_admin/screens/SupplierFormSheet.h"

#include <QPointer>

SuppliersScreen::SuppliersScreen(QWidget* parent)
    : RecordListScreen(QStringLiteral("Suppliers"), QStringLiteral("No suppliers yet."),
                        QStringLiteral("suppliersScreen"), parent)
{
    AppProviders* providers = AppProviders::current();
    repository_ = std::make_unique<SuppliersRepository>(*providers->api(), providers->database());
}

SuppliersScreen::~SuppliersScreen() = default;

QCoro::Task<std::vector<RecordListScreen::Row>> SuppliersScreen::readRows()
{
    // The screen can be destroyed while the fetch is awaited, so members are touched only after
    // this pointer has been tested.
    QPointer<SuppliersScreen> self(this);
    std::vector<SupplierModel> suppliers = co_await repository_->fetchSuppliers();
    std::vector<Row> rows;
    if (!self)
        co_return rows;
    for (const SupplierModel& s : suppliers) {
        // A phone "555" on an inactive supplier gives "555 · Inactive"; an active one without a
        // phone gives an empty text.
        QStringList parts;
        if (!s.phone.isEmpty())
            parts << s.phone;
        if (!s.active)
            parts << QStringLiteral("Inactive");
        rows.push_back(Row{s.id, s.name, parts.join(QStringLiteral(" · ")), std::nullopt, false});
    }
    suppliers_ = std::move(suppliers);
    co_return rows;
}

QCoro::Task<bool> SuppliersScreen::openForm(std::optional<int> index)
{
    std::optional<SupplierModel> supplier;
    if (index)
        supplier = suppliers_.at(std::size_t(*index));
    // The builder captures the repository's address and a copy of the supplier, not the screen.
    SuppliersRepository* repository = repository_.get();
    AdaptiveSheetBuilder builder = [repository, supplier](QWidget*) -> QWidget* {
        return new SupplierFormSheet(*repository, supplier);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // An invalid variant converts to false.
    co_return result.toBool();
}

QCoro::Task<void> SuppliersScreen::removeRecord(QString id) { return repository_->deleteSupplier(std::move(id)); }
