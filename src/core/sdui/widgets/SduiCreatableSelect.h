#pragma once
// The "creatable_select" component: a drop-down of preset choices whose last entry ("+ Other / Custom
// Reason", in italics) opens a free-text field for a custom value. It writes the chosen preset's value, or
// the custom text trimmed. After its first frame it settles on the stored value (else "initial_value"): a
// preset's value selects that preset, an empty value (or the custom marker) the first preset, anything else
// starts in custom mode with that text. With "required" true an empty choice or custom text gives the
// required message.
//
// The drop-down is "sduiField_<name>", the custom text field "sduiCustom_<name>".

#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/SduiInputField.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

class SduiCreatableSelect : public SduiInputField {
    Q_OBJECT
public:
    SduiCreatableSelect(QWidget* parent, const json::Object& description);

    static QWidget* build(QWidget* context, const json::Object& description);

    // "custom_value" as text, default "__custom__".
    QString customValue() const;
    bool isCustomMode() const { return custom_; }
    const std::vector<SduiInputRules::Option>& presets() const { return presets_; }
    QComboBox* comboBox() const { return combo_; }
    QLineEdit* customField() const { return customField_; }

private:
    void settle();
    void setCustomMode(bool on, bool focus);
    std::optional<QString> rule() const;

    std::vector<SduiInputRules::Option> presets_;
    bool custom_ = false;
    QComboBox* combo_ = nullptr;
    QLabel* customLabel_ = nullptr;
    QLineEdit* customField_ = nullptr;
    bool touched_ = false;
};
