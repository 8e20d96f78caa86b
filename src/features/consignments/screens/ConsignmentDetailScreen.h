#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "features/consignments/ConsignmentReconciliation.h"
#include "features/consignments/ConsignmentsRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class PageTitleBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// One consignment through its life: dispatch a draft, enter per line how much came back (the sold quantities
// and the projected revenue follow each keystroke), save the reconciliation, finalise into a sale with a
// payment method. Closes with true only after a finalisation.
class ConsignmentDetailScreen : public QWidget {
    Q_OBJECT
public:
    static const QString nothingToBill;

    ConsignmentDetailScreen(QString id, ConsignmentsRepository repository, CurrencyFormatter formatter,
                            QWidget* parent = nullptr);

    const std::optional<ConsignmentModel>& consignment() const { return consignment_; }
    const ConsignmentReconciliation& reconciliation() const { return reconciliation_; }
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }

    QCoro::Task<void> load();
    QCoro::Task<void> dispatch();
    QCoro::Task<void> saveReconciliation();
    QCoro::Task<void> finalize();

Q_SIGNALS:
    // A load, dispatch, reconciliation or finalisation ended.
    void settled();

private:
    void render();
    void rebuild();
    void updateSold();
    void setBusy(bool busy);
    // Sends the entered quantities; false (with the message shown) when one lies outside 0 … dispatched or the
    // server refused them.
    QCoro::Task<bool> sendReconciliation();

    QString id_;
    ConsignmentsRepository repository_;
    CurrencyFormatter formatter_;
    std::optional<ConsignmentModel> consignment_;
    ConsignmentReconciliation reconciliation_;
    bool loading_ = true;
    bool busy_ = false;
    std::optional<QString> error_;

    PageTitleBar* titleBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::vector<std::pair<QString, QLabel*>> soldLabels_;
    QLabel* projected_ = nullptr;
    std::vector<QPushButton*> actions_;
};
