/*
 * Keeps the customer and the lines as members, while the due date and the notes are read from
 * their widgets when needed. The pickers go through the same public setters as a caller, so the
 * form can also be filled without opening a picker.
 */
#pragma once
#include "core/models/CustomerModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/consignments/ConsignmentLine.h"
#include "features/consignments/ConsignmentsRepository.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

class ProgressButton;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// A new consignment: the customer, the due date (15 days ahead at first), the products with their
// quantities, notes. Creates it as a draft and closes its sheet with true.
class ConsignmentFormSheet : public QWidget {
    Q_OBJECT
public:
    ConsignmentFormSheet(ConsignmentsRepository repository, CurrencyFormatter formatter, QWidget* parent = nullptr);

    const std::vector<ConsignmentLine>& lines() const { return lines_; }
    QDate dueDate() const;
    void setCustomer(const CustomerModel& customer);
    void appendLine(const QString& productId, const QString& name, double unitPrice);

    QCoro::Task<void> pickCustomer();
    QCoro::Task<void> addProduct();

Q_SIGNALS:
    // Sent when a request has ended: false if it failed and the form stays open, true just before
    // the sheet closes. A missing customer or an empty item list sends nothing.
    void saveFinished(bool saved);

private:
    void renderLines();
    QCoro::Task<void> submit();

    ConsignmentsRepository repository_;
    CurrencyFormatter formatter_;
    std::optional<CustomerModel> customer_;
    // Call renderLines() after a change, because the card buttons hold indices into this vector.
    std::vector<ConsignmentLine> lines_;
    bool saving_ = false;

    QPushButton* customerButton_ = nullptr;
    QDateEdit* due_ = nullptr;
    QVBoxLayout* lineColumn_ = nullptr;
    QLabel* noItems_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* save_ = nullptr;
};
