#pragma once
// The company's money format (currency code, symbol, decimal places, symbol side), and the way to the
// payment methods.

#include "core/models/FinancialSettings.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

class FormTextField;
class ProgressButton;
class QComboBox;
class SettingsRepository;

class FinancialSettingsTab : public QWidget {
    Q_OBJECT
public:
    // `repository` (not owned) must outlive the tab.
    FinancialSettingsTab(SettingsRepository& repository, const FinancialSettings& financial, QWidget* parent = nullptr);

    QCoro::Task<void> save();

private:
    SettingsRepository& repository_;
    FormTextField* currency_ = nullptr;
    FormTextField* symbol_ = nullptr;
    FormTextField* decimals_ = nullptr;
    QComboBox* position_ = nullptr;
    QString symbolPosition_;
    ProgressButton* saveButton_ = nullptr;
    bool saving_ = false;
};
