#pragma once
#include "core/models/TaxRuleModel.h"
#include "core/widgets/RecordFormSheet.h"

class FormField;
class QCheckBox;
class TaxesRepository;

// "New tax rule" / "Edit tax rule": name, rate (0 to 100), default and active switches. Needs the server:
// nothing is queued offline.
class TaxFormSheet : public RecordFormSheet {
    Q_OBJECT
public:
    TaxFormSheet(TaxesRepository& repository, std::optional<TaxRuleModel> rule, QWidget* parent = nullptr);

    // The rate typed: a decimal number from 0 to 100 ("." decimals, blanks around allowed), else none.
    static std::optional<double> parseRate(const QString& text);
    QCoro::Task<void> save();

private:
    TaxesRepository& repository_;
    std::optional<TaxRuleModel> rule_;
    FormField* name_ = nullptr;
    FormField* rate_ = nullptr;
    QCheckBox* isDefault_ = nullptr;
    QCheckBox* active_ = nullptr;
};
