#pragma once
#include "core/models/SupplierModel.h"
#include "core/widgets/RecordFormSheet.h"

class FormField;
class QCheckBox;
class SuppliersRepository;

// "New supplier" / "Edit supplier": name, legal name, tax id, e-mail, phone, city, state and the active
// switch.
class SupplierFormSheet : public RecordFormSheet {
    Q_OBJECT
public:
    SupplierFormSheet(SuppliersRepository& repository, std::optional<SupplierModel> supplier,
                      QWidget* parent = nullptr);

    QCoro::Task<void> save();

private:
    SuppliersRepository& repository_;
    std::optional<SupplierModel> supplier_;
    FormField* name_ = nullptr;
    FormField* legalName_ = nullptr;
    FormField* taxId_ = nullptr;
    FormField* email_ = nullptr;
    FormField* phone_ = nullptr;
    FormField* city_ = nullptr;
    FormField* state_ = nullptr;
    QCheckBox* active_ = nullptr;
};
