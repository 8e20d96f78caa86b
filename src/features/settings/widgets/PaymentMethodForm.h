#pragma once
// The form of one payment method in a dialog: its name and optional description. "Save" sends it and
// closes the dialog with true; a refusal is shown and the dialog stays with what was typed.

#include "core/models/PaymentMethodModel.h"
#include "features/settings/SettingsRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class FormTextField;
class ProgressButton;

class PaymentMethodForm : public QWidget {
    Q_OBJECT
public:
    PaymentMethodForm(const SettingsRepository& repository, const std::optional<PaymentMethodModel>& method,
                      QWidget* parent = nullptr);

    QCoro::Task<void> save();

private:
    SettingsRepository repository_;
    std::optional<QString> id_;
    FormTextField* name_ = nullptr;
    FormTextField* description_ = nullptr;
    ProgressButton* saveButton_ = nullptr;
    bool saving_ = false;
};
