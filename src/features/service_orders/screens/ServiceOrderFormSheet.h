#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "core/models/CustomerModel.h"
#include "features/service_orders/ServiceOrderModel.h"
#include "features/service_orders/ServiceOrdersRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>
#include <vector>

class ProgressButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// Creates a service order or edits one: customer (typed or picked), the item with free custom details, the
// defect and diagnosis, spare parts from the catalog, labour, discount, status, priority and notes, with a
// running total. Closes its sheet with true after a save.
class ServiceOrderFormSheet : public QWidget {
    Q_OBJECT
public:
    static const QString requiredMessage;
    static const QString numberMessage;
    static const QString negativeDiscountMessage;

    ServiceOrderFormSheet(ServiceOrdersRepository repository, CurrencyFormatter formatter,
                          std::optional<ServiceOrderModel> order, QWidget* parent = nullptr);
    ~ServiceOrderFormSheet() override;

    bool isEditing() const { return editing_.has_value(); }
    const std::vector<json::Object>& parts() const { return parts_; }
    // Parts plus labour less discount, not below 0; a field that is not a number counts as 0. Each part's amount,
    // the labour and the discount are whole units of the smallest coin, as they are shown and sent.
    double grandTotal() const;
    bool isSaving() const { return saving_; }

    QCoro::Task<void> pickCustomer();
    QCoro::Task<void> addPart();
    // Appends a part line for the product, as the product picker does.
    void appendPart(const QString& productId, const QString& name, double unitPrice);
    void addDetailRow(const QString& attribute = {}, const QString& value = {});
    void setPickedCustomer(const CustomerModel& customer);

Q_SIGNALS:
    // A save ended, saved or refused.
    void saveFinished(bool saved);

private:
    struct DetailRow {
        QWidget* row;
        QLineEdit* attribute;
        QLineEdit* value;
    };

    QLineEdit* field(QVBoxLayout* column, const QString& label, const QString& objectName, const QString& text,
                     QLabel** error = nullptr);
    QPlainTextEdit* area(QVBoxLayout* column, const QString& label, const QString& objectName, const QString& text,
                         QLabel** error = nullptr);
    void renderParts();
    void renderDetailsHint();
    void updateTotal();
    // The money typed in `field` in whole units of the smallest coin; none when it is not a number.
    std::optional<double> typedMoney(const QLineEdit* field) const;
    QCoro::Task<void> submit();

    ServiceOrdersRepository repository_;
    CurrencyFormatter formatter_;
    // Those of the smallest coin of the company's currency (money::minorDecimals).
    int decimals_ = 2;
    std::optional<ServiceOrderModel> editing_;
    std::optional<CustomerModel> picked_;
    // The edited order's customer link, dropped once the name is retyped.
    std::optional<QString> keptCustomerId_;
    std::vector<json::Object> parts_;
    std::vector<DetailRow> detailRows_;
    bool saving_ = false;

    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* equipment_ = nullptr;
    QLineEdit* brand_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QPlainTextEdit* defect_ = nullptr;
    QPlainTextEdit* diagnosis_ = nullptr;
    QLineEdit* labor_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QComboBox* status_ = nullptr;
    QComboBox* priority_ = nullptr;
    QLabel* nameError_ = nullptr;
    QLabel* equipmentError_ = nullptr;
    QLabel* defectError_ = nullptr;
    QLabel* laborError_ = nullptr;
    QLabel* discountError_ = nullptr;
    QLabel* detailsHint_ = nullptr;
    QVBoxLayout* detailsColumn_ = nullptr;
    QVBoxLayout* partColumn_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* save_ = nullptr;
};
