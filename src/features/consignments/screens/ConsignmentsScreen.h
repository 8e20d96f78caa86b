/*
 * Holds one listing together with the filter and the load number that belong to it, and leaves the
 * choice of the visible page to render(). The accessors only read this state; reload() is the one
 * public call that changes it.
 */
#pragma once
#include "core/models/VectorListModel.h"
#include "features/consignments/ConsignmentsRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ConsignmentCardDelegate;
class ErrorView;
class FilterChipRow;
class FloatingActionButton;
class QLabel;
class QListView;
class QStackedWidget;

// Consignments: counts of dispatched, reconciled and finalised ones, a status filter, the list, and the form
// that creates a draft. A row opens the consignment's detail.
class ConsignmentsScreen : public QWidget {
    Q_OBJECT
public:
    static const QString loadFailure;

    explicit ConsignmentsScreen(QWidget* parent = nullptr);
    ~ConsignmentsScreen() override;

    bool isLoading() const { return loading_; }
    const std::optional<QString>& statusFilter() const { return filter_; }
    const VectorListModel<ConsignmentModel>& consignments() const { return *model_; }
    QListView* list() const { return list_; }

    void reload();

Q_SIGNALS:
    // Sent when a load has ended and its result is on screen, whether it succeeded or failed. A
    // load overtaken by a newer one does not send it.
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation);
    void render();
    void selectFilter(const QString& chip);
    QCoro::Task<void> openDetail(QString id);
    QCoro::Task<void> openForm();

    // Empty if there was no API when the screen was built; it is not looked up again later.
    std::optional<ConsignmentsRepository> repository_;
    std::optional<QString> filter_;
    // Empty before the first load has ended and after a failed one. render() tells the two apart
    // by loading_.
    std::optional<ConsignmentListing> listing_;
    quint64 generation_ = 0;
    bool loading_ = true;
    bool started_ = false;

    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* dispatched_ = nullptr;
    QLabel* reconciled_ = nullptr;
    QLabel* finalized_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    QLabel* empty_ = nullptr;
    QListView* list_ = nullptr;
    VectorListModel<ConsignmentModel>* model_ = nullptr;
    ConsignmentCardDelegate* delegate_ = nullptr;
    FloatingActionButton* add_ = nullptr;
};
