#pragma once
#include "core/documents/InvoiceActionsData.h"
#include "core/models/QuotationModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QToolButton;
class QVBoxLayout;
class QuotationsProvider;

// One quotation: its lines and totals (CGST and SGST halves for companies in India), notes and terms as
// inert HTML, the document actions, conversion into a sale and deletion. Follows the provider's list, so
// after a reload it shows the fresh copy.
class QuotationDetailScreen : public QWidget {
    Q_OBJECT
public:
    QuotationDetailScreen(QuotationModel quotation, CurrencyFormatter formatter, QuotationsProvider* provider,
                          QWidget* parent = nullptr);
    ~QuotationDetailScreen() override;

    // The record shown: the provider's copy with the same id, else the one the screen was opened with.
    QuotationModel shown() const;
    InvoiceActionsData actionsData() const;

    QCoro::Task<void> openActions();
    QCoro::Task<void> convert();
    QCoro::Task<void> remove();

private:
    void render();

    QuotationModel opened_;
    CurrencyFormatter money_;
    QPointer<QuotationsProvider> provider_;
    QVBoxLayout* content_ = nullptr;
    QToolButton* share_ = nullptr;
    QToolButton* delete_ = nullptr;
};
