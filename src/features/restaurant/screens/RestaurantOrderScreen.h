#pragma once
#include "core/models/DiningTableModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class ApiClient;
class ChoiceChip;
class ErrorView;
class LoadingIndicator;
class MinutesChipRow;
class PageTitleBar;
class ProgressButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RestaurantOrderPad;
class RestaurantRepository;

// The order pad of one table, or of a takeaway or delivery order: the lines the kitchen already has, new
// lines picked from the catalog (with their options), seats, price overrides, the minutes of the next kitchen
// ticket, sending to the kitchen and settling the bill. Closed with its back arrow it gives whether this
// visit sent a ticket or settled the bill.
class RestaurantOrderScreen : public QWidget {
    Q_OBJECT
public:
    RestaurantOrderScreen(RestaurantRepository& repository, std::optional<DiningTableModel> table, QString serviceType,
                          QWidget* parent = nullptr);
    // A pad that keeps its own repository (the launcher's orders).
    RestaurantOrderScreen(std::unique_ptr<RestaurantRepository> repository, std::optional<DiningTableModel> table,
                          QString serviceType, QWidget* parent = nullptr);
    ~RestaurantOrderScreen() override;

    RestaurantOrderPad* pad() const { return pad_; }
    PageTitleBar* titleBar() const { return titleBar_; }

    // The steps behind the buttons, for callers that drive the pad.
    QCoro::Task<void> addItem();
    QCoro::Task<void> editPrice(std::size_t index);
    QCoro::Task<void> sendToKitchen();
    QCoro::Task<void> settleBill();
    // The back arrow: asks before unsent lines are dropped, then closes with the changed flag.
    QCoro::Task<void> close();

private:
    void render();
    void renderSeats();
    void renderLines();
    QWidget* lineRow(std::size_t index, bool sent, bool canEdit);

    std::unique_ptr<RestaurantRepository> ownRepository_;
    RestaurantOrderPad* pad_ = nullptr;
    CurrencyFormatter money_;
    PageTitleBar* titleBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    LoadingIndicator* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* seatRow_ = nullptr;
    QHBoxLayout* seatChips_ = nullptr;
    QWidget* linesHost_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QLabel* pendingNote_ = nullptr;
    MinutesChipRow* prep_ = nullptr;
    MinutesChipRow* alert_ = nullptr;
    ProgressButton* send_ = nullptr;
    QPushButton* settle_ = nullptr;
    bool closing_ = false;
};
