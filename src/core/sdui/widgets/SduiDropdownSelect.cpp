/*
 * Builds the select for a description and ties its choice to the page form. build() picks the
 * plain or the searchable widget; the plain one fills its combo box from options_, and since both
 * keep the same order, a combo index is also an index into options_. Picks go out through write(),
 * and the form check reads the choice back through selection().
 */
#include "core/sdui/widgets/SduiDropdownSelect.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiSearchableSelect.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

bool SduiDropdownSelect::isSearchable(const json::Object& description)
{
    const json::Value* searchable = json::find(description, "searchable");
    // A boolean decides either way, so false keeps even 20 options in the plain drop-down. Without
    // one, 12 options stay plain and 13 become searchable.
    if (searchable && searchable->is_bool())
        return searchable->get_bool();
    return SduiInputRules::dropdownOptions(json::find(description, "options")).size() > std::size_t(searchableAbove);
}

QWidget* SduiDropdownSelect::build(QWidget* context, const json::Object& description)
{
    if (isSearchable(description))
        return new SduiSearchableSelect(context, description);
    return new SduiDropdownSelect(context, description);
}

SduiDropdownSelect::SduiDropdownSelect(QWidget* parent, const json::Object& description)
    : SduiInputField(parent, description, DynamicSchemaParser::tr(SduiAction::textOr(description, "label"))),
      options_(SduiInputRules::dropdownOptions(json::find(description, "options")))
{
    setProperty("sduiType", QStringLiteral("dropdown_select"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("sduiField_") + name());
    combo_->setAccessibleName(labelWidget()->text());
    for (const SduiInputRules::Option& option : options_)
        combo_->addItem(DynamicSchemaParser::tr(option.label), option.value);

    const json::Value stored = bound();
    std::optional<QString> current;
    if (!stored.is_null())
        current = json::textForm(stored);
    else
        current = SduiAction::text(description, {"initial_value", "value", "default"});
    // A value that matches no option falls back to index 0, and duplicates resolve to the first
    // match. Without options the index is -1, which selection() reports as no choice.
    int index = 0;
    for (std::size_t i = 0; current && i < options_.size(); ++i) {
        if (options_[i].value == *current) {
            index = int(i);
            break;
        }
    }
    combo_->setCurrentIndex(options_.empty() ? -1 : index);
    combo_->setEnabled(!SduiAction::flag(description, "disabled"));
    // activated fires for user picks and not for setCurrentIndex(), so showing the starting option
    // writes nothing.
    connect(combo_, &QComboBox::activated, this, [this](int picked) {
        if (picked < 0 || picked >= int(options_.size()))
            return;
        touched_ = true;
        write(json::str(options_[std::size_t(picked)].value));
        validateNow();
    });
    body()->addWidget(combo_);

    // The check looks at the option shown, so an unwritten first option with a non-empty value
    // already satisfies "required".
    addFormCheck([this]() -> std::optional<QString> {
        const std::optional<QString> chosen = selection();
        if (SduiInputRules::isRequired(this->description()) && (!chosen || chosen->isEmpty()))
            return SduiInputRules::requiredMessage(this->description());
        return std::nullopt;
    });
}

std::optional<QString> SduiDropdownSelect::selection() const
{
    const int index = combo_->currentIndex();
    if (index < 0 || index >= int(options_.size()))
        return std::nullopt;
    return options_[std::size_t(index)].value;
}
