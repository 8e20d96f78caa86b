#pragma once
// The "checkbox" and "toggle_switch" components: a row with a tick box (leading) or a switch (trailing), the
// translated label and, when given, the translated "subtitle" under it. The state starts from the boolean
// stored under the name, else from "initial_value" being the JSON true; each change writes a boolean.
// The checkbox has the required rule (its message takes the subtitle's place after a validation of the
// form); the switch has no validator and is also locked by "read_only".
//
// The tick box or switch is "sduiField_<name>".

#include "core/sdui/widgets/SduiInputField.h"

class QAbstractButton;
class QLabel;

class SduiToggleRow : public SduiInputField {
    Q_OBJECT
public:
    enum class Kind { checkbox, toggleSwitch };

    SduiToggleRow(QWidget* parent, const json::Object& description, Kind kind);

    static QWidget* buildCheckbox(QWidget* context, const json::Object& description);
    static QWidget* buildToggleSwitch(QWidget* context, const json::Object& description);

    bool isOn() const;
    QAbstractButton* control() const { return control_; }

private:
    Kind kind_;
    QAbstractButton* control_ = nullptr;
    QLabel* subtitle_ = nullptr;
};
