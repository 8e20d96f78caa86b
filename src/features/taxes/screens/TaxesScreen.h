#pragma once
#include "core/models/TaxRuleModel.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <vector>

class ErrorView;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TaxesRepository;

// The tenant's tax rules: add, edit, make one the default, delete, and import the server's default rules
// for the tenant's country in one step (one import at a time).
class TaxesScreen : public QWidget {
    Q_OBJECT
public:
    explicit TaxesScreen(QWidget* parent = nullptr);
    ~TaxesScreen() override;

    const std::vector<TaxRuleModel>& rules() const { return rules_; }
    bool isImporting() const { return importing_; }

    void reload();
    QCoro::Task<void> openTaxForm(std::optional<TaxRuleModel> rule);
    QCoro::Task<void> setDefault(TaxRuleModel rule);
    QCoro::Task<void> deleteRule(TaxRuleModel rule);
    QCoro::Task<void> loadCountryDefaults();

Q_SIGNALS:
    void settled();
    void importFinished();

private:
    QCoro::Task<void> load();
    void showRules();
    void showRuleMenu(const TaxRuleModel& rule, const QPoint& globalPos);

    std::unique_ptr<TaxesRepository> repository_;
    std::vector<TaxRuleModel> rules_;
    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QLabel* empty_ = nullptr;
    QScrollArea* list_ = nullptr;
    QToolButton* import_ = nullptr;
    bool importing_ = false;
    quint64 generation_ = 0;
};
