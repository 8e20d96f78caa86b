/*
 * Declares a list screen that owns its repository and keeps the models behind its rows.
 */
#pragma once
#include "core/models/SupplierModel.h"
#include "core/widgets/RecordListScreen.h"

#include <memory>

class SuppliersRepository;

// The suppliers of goods; each opens SupplierFormSheet.
class SuppliersScreen : public RecordListScreen {
    Q_OBJECT
public:
    explicit SuppliersScreen(QWidget* parent = nullptr);
    // Defined in the .cpp, where SuppliersRepository is a complete type, as unique_ptr needs to
    // delete it.
    ~SuppliersScreen() override;

protected:
    QCoro::Task<std::vector<Row>> readRows() override;
    QCoro::Task<bool> openForm(std::optional<int> index) override;
    QCoro::Task<void> removeRecord(QString id) override;

private:
    std::unique_ptr<SuppliersRepository> repository_;
    // Same order as the rows of the last finished readRows, since openForm uses the row index
    // here.
    std::vector<SupplierModel> suppliers_;
};
