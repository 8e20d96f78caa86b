#pragma once
#include "core/documents/InvoiceActionsData.h"
#include "core/models/SaleModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QWidget>

// One sale of the sale list as the list loaded it: date, customer, payment and state, the item lines and the
// totals with the tax split of the company's country. Its one action hands the sale as an invoice to the
// invoice actions (preview, print, send). Sends no request of its own.
class SaleDetailScreen : public QWidget {
    Q_OBJECT
public:
    SaleDetailScreen(SaleModel sale, CurrencyFormatter money, QWidget* parent = nullptr);

    const SaleModel& sale() const { return sale_; }
    // The invoice the action hands over, for the signed-in company as it is now.
    InvoiceActionsData actionsData() const;

private:
    QCoro::Task<void> openActions();

    SaleModel sale_;
    CurrencyFormatter money_;
};
