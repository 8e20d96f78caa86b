#pragma once
#include "core/models/VendorBillModel.h"
#include "core/widgets/RecordFormSheet.h"

#include <QPointer>

#include <optional>

class FormField;
class PayablesProvider;
class QComboBox;
class QDateEdit;

// Creates a vendor bill, or edits one; saves through the payables screen's provider (which reloads the list)
// and closes itself after a save.
class BillFormSheet : public RecordFormSheet {
    Q_OBJECT
public:
    BillFormSheet(PayablesProvider& provider, std::optional<VendorBillModel> bill, QWidget* parent = nullptr);

    static QCoro::Task<void> present(QWidget* context, PayablesProvider& provider, std::optional<VendorBillModel> bill);

    // The form's clock, for tests; by default the local one. Set before the form is shown.
    static void setNowForTests(std::optional<QDateTime> now);

private:
    QCoro::Task<void> save();

    QPointer<PayablesProvider> provider_;
    std::optional<VendorBillModel> bill_;
    FormField* vendor_ = nullptr;
    QComboBox* category_ = nullptr;
    FormField* number_ = nullptr;
    FormField* amount_ = nullptr;
    FormField* tax_ = nullptr;
    QDateEdit* billDate_ = nullptr;
    QDateEdit* dueDate_ = nullptr;
    FormField* notes_ = nullptr;
    QTime billTime_;
};
