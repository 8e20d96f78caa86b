/*
 * Shows the units of measure in a record list and sends edits to a dialog. The models of the last
 * fetch stay beside the rows, because openForm gets only a row index and needs the whole unit.
 */
#include "features/catalog_admin/screens/UnitsScreen.h"

#include "core/providers/AppProviders.h"
#include "features/catalog_admin/UnitsRepository.h"
#include "features/catalog_admin/screens/UnitFormDialog.h"

#include <QPointer>

UnitsScreen::UnitsScreen(QWidget* parent)
    : RecordListScreen(QStringLiteral("Units"), QStringLiteral("No units yet."), QStringLiteral("unitsScreen"), parent)
{
    AppProviders* providers = AppProviders::current();
    repository_ = std::make_unique<UnitsRepository>(*providers->api(), providers->database());
}

UnitsScreen::~UnitsScreen() = default;

QCoro::Task<std::vector<RecordListScreen::Row>> UnitsScreen::readRows()
{
    // Guards the write to units_ below: the screen may be gone once the fetch answers.
    QPointer<UnitsScreen> self(this);
    std::vector<UnitModel> units = co_await repository_->fetchUnits();
    std::vector<Row> rows;
    if (!self)
        co_return rows;
    for (const UnitModel& u : units)
        rows.push_back(Row{u.id, u.name, u.abbreviation, std::nullopt, false});
    units_ = std::move(units);
    co_return rows;
}

QCoro::Task<bool> UnitsScreen::openForm(std::optional<int> index)
{
    std::optional<UnitModel> unit;
    // No index means a new unit. at() throws for an index beyond the last fetched list instead of
    // reading past its end.
    if (index)
        unit = units_.at(std::size_t(*index));
    co_return co_await UnitFormDialog::edit(this, *repository_, std::move(unit));
}

QCoro::Task<void> UnitsScreen::removeRecord(QString id) { return repository_->deleteUnit(std::move(id)); }
