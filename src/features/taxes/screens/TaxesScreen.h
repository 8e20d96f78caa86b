#pragma once
#include "core/models/TaxRuleModel.h"
#include "core/widgets/RecordListScreen.h"

#include <memory>
#include <vector>

class QToolButton;
class TaxesRepository;

// The tenant's tax rules: add, edit, make one the default, delete, and import the server's default rules
// for the tenant's country in one step (one import at a time).
class TaxesScreen : public RecordListScreen {
    Q_OBJECT
public:
    explicit TaxesScreen(QWidget* parent = nullptr);
    ~TaxesScreen() override;

    const std::vector<TaxRuleModel>& rules() const { return rules_; }
    bool isImporting() const { return importing_; }

    QCoro::Task<void> setDefault(TaxRuleModel rule);
    QCoro::Task<void> loadCountryDefaults();

Q_SIGNALS:
    void importFinished();

protected:
    QCoro::Task<std::vector<Row>> readRows() override;
    QCoro::Task<bool> openForm(std::optional<int> index) override;
    QCoro::Task<void> removeRecord(QString id) override;
    // The rule's menu ("Set as default" unless it is the default, "Delete") in place of the delete button.
    QWidget* trailingFor(int index) override;

private:
    void showRuleMenu(int index, const QPoint& globalPos);

    std::unique_ptr<TaxesRepository> repository_;
    std::vector<TaxRuleModel> rules_;
    QToolButton* import_ = nullptr;
    bool importing_ = false;
};
