#pragma once
#include "core/models/VendorBillModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/RecordFormSheet.h"

#include <QPointer>

class FormField;
class PayablesProvider;
class QComboBox;

// Pays a vendor bill (up to what is due) through the payables screen's provider, dated today.
class RecordBillPaymentSheet : public RecordFormSheet {
    Q_OBJECT
public:
    RecordBillPaymentSheet(PayablesProvider& provider, VendorBillModel bill, CurrencyFormatter formatter,
                           QWidget* parent = nullptr);

    static QCoro::Task<void> present(QWidget* context, PayablesProvider& provider, VendorBillModel bill,
                                     CurrencyFormatter formatter);

private:
    QCoro::Task<void> save();

    QPointer<PayablesProvider> provider_;
    VendorBillModel bill_;
    // Those of the smallest coin of the company's currency (money::minorDecimals).
    int decimals_ = 2;
    FormField* amount_ = nullptr;
    QComboBox* method_ = nullptr;
    FormField* reference_ = nullptr;
};
