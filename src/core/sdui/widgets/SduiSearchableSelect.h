#pragma once
// The searchable form of "dropdown_select": a field showing the chosen option's label that opens the
// option list with a filter (SduiSearchableOptionSheet): in a dialog at most 480 wide and 72 % of the
// window's height on windows from 720 px wide, else in a bottom sheet 78 % of the window's height. After its
// first frame it settles on the stored value, else "initial_value", else the first option, and writes it;
// each pick is written too. It has no validator.
//
// The field is "sduiField_<name>".

#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/SduiInputField.h"

#include <QCoroTask>

#include <vector>

class QPushButton;

class SduiSearchableSelect : public SduiInputField {
    Q_OBJECT
public:
    static constexpr int dialogFromWidth = 720;

    SduiSearchableSelect(QWidget* parent, const json::Object& description);

    const std::optional<QString>& selected() const { return selected_; }
    // The label of the chosen option, else the chosen value itself, else empty.
    QString currentLabel() const;
    QPushButton* field() const { return field_; }

    QCoro::Task<void> openPicker();

private:
    void settle();
    void choose(const QString& value);
    void refresh();

    std::vector<SduiInputRules::Option> options_;
    std::optional<QString> selected_;
    QPushButton* field_ = nullptr;
};
