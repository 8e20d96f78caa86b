/*
 * Shows options as chips and keeps the chosen ids as the one source of truth. The constructor
 * seeds the ids from the description or the stored value, builds the chips and paints them. A
 * click then goes through toggle(), which changes the ids, writes the whole list and repaints
 * every chip from it.
 */
#include "core/sdui/widgets/SduiMultiSelectField.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiFlowLayout.h"
#include "core/utils/ColorHex.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

json::Object withDefaults(json::Object description)
{
    // Applied before the base class sees the description, so the field has a name from the start.
    if (!json::find(description, "name"))
        description["name"] = "staff_ids";
    return description;
}

QStringList idsOf(const json::Value* value)
{
    QStringList ids;
    if (const json::Array* list = value ? value->if_array() : nullptr) {
        // Ids are compared as text, so a number 7 in the list matches the option "7". Anything but
        // a list gives no ids.
        for (const json::Value& entry : *list)
            ids << json::textForm(entry);
    }
    return ids;
}

} // namespace

SduiMultiSelectField::SduiMultiSelectField(QWidget* parent, const json::Object& description)
    : SduiInputField(parent, withDefaults(description),
                     DynamicSchemaParser::tr(SduiAction::textOr(description, "label", QStringLiteral("Choose Staff Members")))),
      options_(SduiInputRules::multiSelectOptions(json::find(description, "options")))
{
    setProperty("sduiType", QStringLiteral("multi_select"));
    QFont heading = labelWidget()->font();
    heading.setPixelSize(14);
    heading.setWeight(QFont::DemiBold);
    labelWidget()->setFont(heading);
    labelWidget()->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(currentTheme().strongText().name()));

    chosen_ = idsOf(json::find(this->description(), {"initial_value", "default"}));
    const json::Value stored = bound();
    // A stored list replaces the defaults even when it is empty, so a cleared selection stays
    // cleared.
    if (stored.is_array())
        chosen_ = idsOf(&stored);

    if (options_.empty()) {
        auto* none = new PlainLabel(DynamicSchemaParser::tr(QStringLiteral("No staff members available")), this);
        none->setObjectName(QStringLiteral("sduiChipsEmpty_") + name());
        none->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(currentTheme().secondaryText().name()));
        body()->addWidget(none);
        return;
    }
    auto* chipsBox = new QWidget(this);
    auto* flow = new SduiFlowLayout(chipsBox);
    flow->setGaps(8, 8);
    for (const SduiInputRules::Option& option : options_) {
        // An "&" in a label would otherwise be taken as a shortcut marker by the button.
        auto* chip = new QPushButton(escapeMnemonic(option.label), chipsBox);
        chip->setObjectName(QStringLiteral("sduiChip_") + name());
        chip->setProperty("chipId", option.value);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        const QString id = option.value;
        connect(chip, &QPushButton::clicked, this, [this, id] { toggle(id); });
        flow->addWidget(chip);
        chips_.push_back(chip);
    }
    body()->addWidget(chipsBox);
    refresh();
}

void SduiMultiSelectField::toggle(const QString& id)
{
    if (chosen_.contains(id))
        chosen_.removeAll(id);
    else
        chosen_.append(id);
    json::Array list;
    for (const QString& chosen : std::as_const(chosen_))
        list.push_back(json::str(chosen));
    // Writes all chosen ids, including stored ones that no chip stands for.
    write(list);
    refresh();
}

void SduiMultiSelectField::refresh()
{
    const AppTheme theme = currentTheme();
    const QColor primary = theme.colorScheme().primary;
    for (QPushButton* chip : chips_) {
        const bool on = chosen_.contains(chip->property("chipId").toString());
        // Qt has already flipped the clicked chip; this sets it from the ids again. setChecked()
        // doesn't emit clicked(), so toggle() isn't re-entered.
        chip->setChecked(on);
        chip->setStyleSheet(QStringLiteral("QPushButton { min-height: 32px; padding: 0px 14px; border-radius: 16px; font-weight: 500;"
                                           " background-color: %1; color: %2; border: 1px solid %3; }")
                                .arg(on ? cssRgba(primary, 0.16) : QStringLiteral("transparent"),
                                     on ? primary.name() : theme.strongText().name(), on ? primary.name() : theme.border().name()));
    }
}
