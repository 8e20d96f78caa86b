#pragma once
#include "core/models/CustomerModel.h"
#include "core/models/TaxRuleModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/quotations/QuotationDraft.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CustomersRepository;
class FormField;
class ProgressButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QuotationsProvider;
class TaxesRepository;

// Writes a new quotation: a customer (picked, or prefilled by the caller), products from the catalog with
// quantities, a tax rule for the whole quotation or a rate per item, a discount, notes and terms, and the
// running totals. Saves through the QuotationsProvider above it and closes itself once created.
class QuotationFormSheet : public QWidget {
    Q_OBJECT
public:
    static const QString unavailableMessage;

    QuotationFormSheet(CurrencyFormatter formatter, std::optional<QString> customerId = std::nullopt,
                       std::optional<QString> customerName = std::nullopt, std::optional<QString> leadId = std::nullopt,
                       std::optional<QString> notes = std::nullopt, std::optional<QString> terms = std::nullopt,
                       QWidget* parent = nullptr);
    ~QuotationFormSheet() override;

    // The provider the form saves through; by default the one above `parent` when the form was made.
    void setProvider(QuotationsProvider* provider);

    // Opens the form as an adaptive sheet over `context`, with the provider above `context`, or, when there
    // is none, a provider of its own on the running client (an error toast when there is no client either).
    // Completes when the sheet closes.
    static QCoro::Task<void> present(QWidget* context, CurrencyFormatter formatter,
                                     std::optional<QString> customerId = std::nullopt,
                                     std::optional<QString> customerName = std::nullopt,
                                     std::optional<QString> leadId = std::nullopt,
                                     std::optional<QString> notes = std::nullopt,
                                     std::optional<QString> terms = std::nullopt);

    QuotationDraft& draft() { return draft_; }
    const std::optional<CustomerModel>& customer() const { return customer_; }
    void chooseCustomer(const CustomerModel& customer);
    void addProduct(const ProductModel& product);
    // The customer name as the field shows it.
    QString customerName() const;
    const std::vector<TaxRuleModel>& taxRules() const { return rules_; }

    QCoro::Task<void> submit();

Q_SIGNALS:
    // The background loads (tax rules, store defaults) ended.
    void defaultsLoaded();

private:
    QCoro::Task<void> loadTaxRules();
    QCoro::Task<void> loadDefaults();
    QCoro::Task<void> pickCustomer();
    QCoro::Task<void> pickProduct();
    QCoro::Task<void> pickItemRate(int index);
    void renderItems();
    void renderTotals();
    void refreshBusy();

    CurrencyFormatter money_;
    std::optional<QString> leadId_;
    QString fallbackName_;
    std::optional<CustomerModel> customer_;
    QuotationDraft draft_;
    std::vector<TaxRuleModel> rules_;
    QPointer<QuotationsProvider> provider_;
    std::unique_ptr<CustomersRepository> customers_;
    std::unique_ptr<TaxesRepository> taxes_;
    int pendingLoads_ = 0;

    QPushButton* customerField_ = nullptr;
    QVBoxLayout* itemsColumn_ = nullptr;
    QLabel* noItems_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QComboBox* taxRule_ = nullptr;
    FormField* notes_ = nullptr;
    FormField* terms_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QWidget* discountRow_ = nullptr;
    QLabel* discountValue_ = nullptr;
    QWidget* taxRow_ = nullptr;
    QLabel* taxValue_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* submit_ = nullptr;
};
