#pragma once
#include "core/models/RestaurantSaleModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/restaurant/BillSettlement.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>
#include <QFrame>

class ChoiceChip;
class ProgressButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RestaurantRepository;

// Takes the payment of one restaurant bill: one payment (cash with the amount handed over and the change,
// card, UPI or other) or split rows with a due date for what they leave open, optionally for a customer, and
// sends the settlement. Closes with the settled order; a refusal stays on the sheet with every input kept.
class SettleBillSheet : public QWidget {
    Q_OBJECT
public:
    SettleBillSheet(RestaurantRepository& repository, QString saleId, double total, CurrencyFormatter money,
                    QWidget* parent = nullptr);

    // Shows the sheet over `context`; the settled order, none when the sheet was dismissed.
    static QCoro::Task<std::optional<RestaurantSaleModel>> settle(QWidget* context, RestaurantRepository& repository,
                                                                  QString saleId, double total,
                                                                  CurrencyFormatter money);

    const BillSettlement& state() const { return state_; }
    QString errorText() const;
    QString changeCaption() const;
    QString changeAmountText() const;
    QString remainingText() const;
    QColor remainingColour() const { return remainingColour_; }
    QLineEdit* tenderField() const { return tender_; }
    QToolButton* splitButton() const { return split_; }
    ProgressButton* settleButton() const { return settle_; }
    QPushButton* dueDateButton() const { return dueDate_; }
    QLineEdit* rowAmount(int row) const;
    QComboBox* rowMethod(int row) const;
    QToolButton* rowRemove(int row) const;
    ChoiceChip* methodChip(const QString& code) const;
    void setDueDate(const QDate& date);
    void setCustomer(const CustomerModel& customer);

    // Runs with the settled order before the sheet closes.
    std::function<void(const RestaurantSaleModel&)> onSettled;

private:
    struct RowWidgets {
        QWidget* line = nullptr;
        QComboBox* method = nullptr;
        QLineEdit* amount = nullptr;
        QToolButton* remove = nullptr;
    };
    void rebuildRows();
    void refresh();
    QCoro::Task<void> pickCustomer();
    QCoro::Task<void> pickDueDate();
    QCoro::Task<void> submit();

    RestaurantRepository& repository_;
    QString saleId_;
    BillSettlement state_;
    CurrencyFormatter money_;
    bool saving_ = false;
    std::optional<QString> error_;
    // The error is the sheet's own check of the inputs (not the server's answer): it goes once they pass.
    bool errorIsCheck_ = false;
    QColor remainingColour_;

    QToolButton* split_ = nullptr;
    QLabel* customerName_ = nullptr;
    QLabel* customerPhone_ = nullptr;
    QPushButton* customerAdd_ = nullptr;
    QPushButton* customerRemove_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QWidget* single_ = nullptr;
    std::vector<ChoiceChip*> methodChips_;
    QWidget* cashBox_ = nullptr;
    QLineEdit* tender_ = nullptr;
    QFrame* changeBox_ = nullptr;
    QLabel* changeCaption_ = nullptr;
    QLabel* changeAmount_ = nullptr;
    QWidget* splitBox_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    std::vector<RowWidgets> rows_;
    QLabel* remaining_ = nullptr;
    QPushButton* dueDate_ = nullptr;
    ProgressButton* settle_ = nullptr;
};
