#pragma once
// The "multi_select" field of "form_fields": a heading and one chip per option; tapping a chip adds its id
// to the chosen ids (in the order chosen) or removes it, and writes the list of chosen ids (texts). The
// stored list, when there is one, decides which chips are on. Without options it reads "No staff members
// available".
//
// Chips are "sduiChip_<name>" with the option's id in the property "chipId".

#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/SduiInputField.h"

#include <QStringList>

#include <vector>

class QPushButton;

class SduiMultiSelectField : public SduiInputField {
    Q_OBJECT
public:
    SduiMultiSelectField(QWidget* parent, const json::Object& description);

    const QStringList& chosen() const { return chosen_; }

private:
    void toggle(const QString& id);
    void refresh();

    std::vector<SduiInputRules::Option> options_;
    QStringList chosen_;
    std::vector<QPushButton*> chips_;
};
