#pragma once
// The plain "dropdown_select": a drop-down of the options with their translated labels. It shows the stored
// value's option, else the first option (without writing it), writes an option's value when the user picks
// it, and with "required" true reports the required message while nothing (or an empty value) is chosen.
// build() hands descriptions with more than 12 options (or "searchable" true) to SduiSearchableSelect.
//
// The combo box is "sduiField_<name>".

#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/SduiInputField.h"

#include <vector>

class QComboBox;

class SduiDropdownSelect : public SduiInputField {
    Q_OBJECT
public:
    static constexpr int searchableAbove = 12;

    SduiDropdownSelect(QWidget* parent, const json::Object& description);

    // The plain drop-down, or the searchable select when the description asks for it or has more than 12
    // options.
    static QWidget* build(QWidget* context, const json::Object& description);
    static bool isSearchable(const json::Object& description);

    QComboBox* comboBox() const { return combo_; }
    // The value now chosen; none without options.
    std::optional<QString> selection() const;

private:
    std::vector<SduiInputRules::Option> options_;
    QComboBox* combo_ = nullptr;
    bool touched_ = false;
};
