/*
 * Fits a general name dialog to units by giving it titles, a field label and a callback that saves
 * through the repository.
 */
#include "features/catalog_admin/screens/UnitFormDialog.h"

#include "features/catalog_admin/UnitsRepository.h"

// The callback keeps the repository's address, so the repository must outlive the dialog. It also
// keeps the unit's id, or none for a new unit.
UnitFormDialog::UnitFormDialog(UnitsRepository& repository, std::optional<UnitModel> unit, QWidget* parent)
    : NameFormDialog(unit ? QStringLiteral("Edit unit") : QStringLiteral("New unit"), QStringLiteral("unitForm"),
                     QStringLiteral("Abbreviation (e.g. kg)"),
                     [repository = &repository, id = unit ? std::optional<QString>(unit->id) : std::nullopt](
                         QString name, QString abbreviation) {
                         return repository->saveUnit(id, std::move(name), std::move(abbreviation));
                     },
                     parent)
{
    if (unit)
        setTexts(unit->name, unit->abbreviation);
}

QCoro::Task<bool> UnitFormDialog::edit(QWidget* context, UnitsRepository& repository, std::optional<UnitModel> unit)
{
    return run(context, new UnitFormDialog(repository, std::move(unit)));
}
