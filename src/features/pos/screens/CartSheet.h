#pragma once
// The checkout panel of the counter sale, over the screen's cart engine: the lines with their steppers, the
// customer, held carts, notes, discount, split and amount-paid pills, points and coupon, the due date of a
// part-paid sale, the payment choice, the totals and "Complete Sale". The sheet holds no state of its own:
// it shows the engine and changes it only through the engine's operations. Completing a sale passes the
// receipt preview and, when the cashier confirms there, checks out and hands the result to `onCompleted`.

#include "core/models/PaymentMethodModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/pos/PosCheckoutResult.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

struct CompanyModel;
class CartLineRow;
class CustomersRepository;
class PaymentMethodBlock;
class PosProvider;
class ProgressButton;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SduiActionPill;
class SduiFlowLayout;

class CartSheet : public QWidget {
    Q_OBJECT
public:
    using OnCompleted = std::function<void(const PosCheckoutResult&)>;

    CartSheet(PosProvider& pos, CustomersRepository& repository, OnCompleted onCompleted, QWidget* parent = nullptr);
    ~CartSheet() override;

    // ---- what the sheet shows (tests) ----
    QString badgeText() const;
    QPushButton* clearButton() const { return clear_; }
    QFrame* handoffBanner() const { return banner_; }
    QString handoffDetail() const;
    int lineCount() const { return int(rows_.size()); }
    CartLineRow* lineRow(int index) const { return rows_.at(std::size_t(index)); }
    QWidget* emptyBlock() const { return empty_; }
    // The pill of that name: "customer", "held", "note", "discount", "split", "paid"; null when not shown.
    SduiActionPill* pill(const QString& name) const;
    QLabel* dueWarning() const { return dueWarning_; }
    QLabel* splitWarning() const { return splitWarning_; }
    PaymentMethodBlock* paymentBlock() const { return payment_; }
    QWidget* splitSummary() const { return splitSummary_; }
    // Label and value of every totals row, in order.
    std::vector<std::pair<QString, QString>> totalsRows() const;
    ProgressButton* completeButton() const { return complete_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The payment methods offered now.
    std::vector<PaymentMethodModel> paymentMethodList() const;

    // The complete-sale flow (the button's action).
    void previewThenCheckout();
    QCoro::Task<void> runPreviewThenCheckout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitBody();
    void refresh();
    void refreshHeader();
    void refreshLines();
    void refreshPills();
    void refreshPayment();
    void refreshTotals();
    // The verification step: true when the sale may go on.
    QCoro::Task<bool> verifyLoyalty();
    QCoro::Task<void> checkout();
    void pickCustomer();
    QCoro::Task<void> runPickCustomer();

    QPointer<PosProvider> pos_;
    CustomersRepository& repository_;
    OnCompleted onCompleted_;
    bool running_ = false;

    QLabel* title_ = nullptr;
    QLabel* badge_ = nullptr;
    QPushButton* clear_ = nullptr;
    QFrame* banner_ = nullptr;
    QLabel* bannerIcon_ = nullptr;
    QLabel* bannerTitle_ = nullptr;
    QLabel* bannerDetail_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* linesHost_ = nullptr;
    QVBoxLayout* linesColumn_ = nullptr;
    std::vector<CartLineRow*> rows_;
    QWidget* empty_ = nullptr;
    QWidget* pillsHost_ = nullptr;
    SduiFlowLayout* pillsFlow_ = nullptr;
    std::map<QString, SduiActionPill*> pills_;
    QString pillsState_;
    QWidget* loyalty_ = nullptr;
    QLabel* dueWarning_ = nullptr;
    QLabel* splitWarning_ = nullptr;
    QVBoxLayout* paymentColumn_ = nullptr;
    PaymentMethodBlock* payment_ = nullptr;
    QWidget* splitSummary_ = nullptr;
    QString paymentState_;
    bool wasEmpty_ = true;
    int emptiedCount_ = 0;
    QFrame* totals_ = nullptr;
    QVBoxLayout* totalsColumn_ = nullptr;
    QString totalsState_;
    ProgressButton* complete_ = nullptr;
};
