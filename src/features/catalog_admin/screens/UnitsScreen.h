/*
 * Declares a list screen that owns its repository and the fetched units.
 */
#pragma once
#include "core/models/UnitModel.h"
#include "core/widgets/RecordListScreen.h"

#include <memory>

class UnitsRepository;

// The units of measure; each opens UnitFormDialog.
class UnitsScreen : public RecordListScreen {
    Q_OBJECT
public:
    explicit UnitsScreen(QWidget* parent = nullptr);
    // The .cpp defines it because unique_ptr can delete only a complete UnitsRepository.
    ~UnitsScreen() override;

protected:
    QCoro::Task<std::vector<Row>> readRows() override;
    QCoro::Task<bool> openForm(std::optional<int> index) override;
    QCoro::Task<void> removeRecord(QString id) override;

private:
    std::unique_ptr<UnitsRepository> repository_;
    // Replaced together with each new set of rows, so row n is units_[n].
    std::vector<UnitModel> units_;
};
