#pragma once
#include "core/models/DiningFloorModel.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ApiClient;
class ErrorView;
class FloatingActionButton;
class LoadingIndicator;
class QMenu;
class QStackedWidget;
class QVBoxLayout;
class RestaurantRepository;

// The floor plan and its editor: the floors with their tables as coloured cards; a card opens the table's
// order pad; floors and tables are added, edited and deleted here, and a table's QR stand opens from its
// actions. Every change is followed by a fresh read of the floors.
class RestaurantTablesScreen : public QWidget {
    Q_OBJECT
public:
    // The floor form's answer.
    struct TableForm {
        QString number;
        std::optional<QString> floorId;
        int capacity = 4;
        std::optional<QString> status;
    };

    explicit RestaurantTablesScreen(QWidget* parent = nullptr);
    RestaurantTablesScreen(ApiClient& api, QWidget* parent = nullptr);
    ~RestaurantTablesScreen() override;

    RestaurantRepository& repository() const { return *repository_; }
    const std::vector<DiningFloorModel>& floors() const { return floors_; }
    QMenu* menu() const { return menu_; }
    FloatingActionButton* addButton() const { return add_; }

    QCoro::Task<void> reload();
    QCoro::Task<void> openTable(DiningTableModel table);
    QCoro::Task<void> startOrder(QString serviceType);
    QCoro::Task<void> addFloor();
    QCoro::Task<void> deleteFloor(DiningFloorModel floor);
    // A new table without `table`.
    QCoro::Task<void> editTable(std::optional<DiningTableModel> table);
    QCoro::Task<void> deleteTable(DiningTableModel table);
    QCoro::Task<void> showTableActions(DiningTableModel table);
    QCoro::Task<void> showQrStand(DiningTableModel table);

    // The business name on a table stand: trade name, else name, else "Restaurant Business".
    static QString businessName();

Q_SIGNALS:
    void loaded();

private:
    struct NoApi {};
    RestaurantTablesScreen(ApiClient* api, QWidget* parent, NoApi);
    void render();
    // Runs a change and reloads after it; a refusal shows its message and reloads nothing.
    QCoro::Task<void> change(std::function<QCoro::Task<void>()> action);

    std::unique_ptr<RestaurantRepository> repository_;
    std::vector<DiningFloorModel> floors_;
    bool loading_ = true;
    bool failed_ = false;
    int generation_ = 0;
    QMenu* menu_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    LoadingIndicator* loadingView_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    FloatingActionButton* add_ = nullptr;
};
