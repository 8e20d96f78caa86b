/*
 * Declares the category list screen, which owns its repository and the models last read. The base
 * class calls the three overrides to fill the list, open a form and delete a record.
 */
#pragma once
#include "core/models/CategoryModel.h"
#include "core/widgets/RecordListScreen.h"

#include <memory>

class CategoriesRepository;

// The product categories, each with its colour; each opens CategoryFormSheet.
class CategoriesScreen : public RecordListScreen {
    Q_OBJECT
public:
    explicit CategoriesScreen(QWidget* parent = nullptr);
    ~CategoriesScreen() override;

protected:
    QCoro::Task<std::vector<Row>> readRows() override;
    QCoro::Task<bool> openForm(std::optional<int> index) override;
    QCoro::Task<void> removeRecord(QString id) override;

private:
    std::unique_ptr<CategoriesRepository> repository_;
    // In the order of the rows from the last finished readRows, as openForm's index requires.
    std::vector<CategoryModel> categories_;
};
