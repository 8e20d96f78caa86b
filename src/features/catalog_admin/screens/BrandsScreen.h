/*
 * Declares the brand list screen, which owns its repository and the models last read. The base
 * class calls the three overrides to fill the list, open a form and delete a record.
 */
#pragma once
#include "core/models/BrandModel.h"
#include "core/widgets/RecordListScreen.h"

#include <memory>

class BrandsRepository;

// The product brands; each opens BrandFormDialog.
class BrandsScreen : public RecordListScreen {
    Q_OBJECT
public:
    explicit BrandsScreen(QWidget* parent = nullptr);
    ~BrandsScreen() override;

protected:
    QCoro::Task<std::vector<Row>> readRows() override;
    QCoro::Task<bool> openForm(std::optional<int> index) override;
    QCoro::Task<void> removeRecord(QString id) override;

private:
    std::unique_ptr<BrandsRepository> repository_;
    // Replaced by each finished readRows; openForm indexes into it.
    std::vector<BrandModel> brands_;
};
