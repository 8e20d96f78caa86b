#pragma once
#include "core/models/UnitModel.h"
#include "features/catalog_admin/screens/NameFormDialog.h"

class UnitsRepository;

// "New unit" / "Edit unit": the unit's name and abbreviation.
class UnitFormDialog : public NameFormDialog {
    Q_OBJECT
public:
    UnitFormDialog(UnitsRepository& repository, std::optional<UnitModel> unit, QWidget* parent = nullptr);

    // Shows the dialog; true when it saved.
    static QCoro::Task<bool> edit(QWidget* context, UnitsRepository& repository, std::optional<UnitModel> unit);
};
