#pragma once
#include "features/sales_targets/SalesTargetsBundle.h"
#include "features/sales_targets/SalesTargetsRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class ProgressButton;
class QLabel;
class QLineEdit;

// Sets one month's company target, its note and the salespeople's targets, with a split of the company
// target evenly among them. Every amount must be a number: a field that is not one is refused with a
// message, never sent as 0. Rows without a user id are shown but not sent. Closes with true after a save.
class EditTargetsSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 560;

    // Saves to `year` and `month`: the month the screen shows.
    EditTargetsSheet(SalesTargetsRepository repository, SalesTargetsBundle bundle, int year, int month,
                     QWidget* parent = nullptr);

    // Shown in an adaptive sheet; true after a successful save.
    static QCoro::Task<bool> present(QWidget* context, SalesTargetsRepository repository, SalesTargetsBundle bundle,
                                     int year, int month);

    // Writes the company target divided by the number of salesperson fields, two decimals, into each field;
    // nothing when the target is not above 0 or there is no field.
    void splitEvenly();

private:
    void submit();
    QCoro::Task<void> save(double companyTarget, QString notes, std::vector<UserTargetInput> users);
    void showError(const QString& text);

    SalesTargetsRepository repository_;
    SalesTargetsBundle bundle_;
    int year_;
    int month_;
    QLineEdit* company_ = nullptr;
    QLineEdit* notes_ = nullptr;
    std::vector<std::pair<UserTargetModel, QLineEdit*>> users_;
    QLabel* error_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
    bool saving_ = false;
};
