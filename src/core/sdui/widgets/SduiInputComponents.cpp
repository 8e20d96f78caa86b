/*
 * Builds input elements from server descriptions: a step counter row, a card of form fields and an
 * embedded form. Field types are first reduced to a few kinds by formFieldEntry(), and
 * buildFormFields() then picks the builder, leaving unknown kinds to DynamicSchemaParser. The
 * widgets take the given context as parent, through which the counter also finds the form values
 * it shares with other fields.
 */
#include "core/sdui/widgets/SduiInputComponents.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiDropdownSelect.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiMultiSelectField.h"
#include "core/sdui/widgets/SduiTextInput.h"
#include "core/sdui/widgets/SduiToggleRow.h"
#include "core/utils/Detached.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/sdui/SduiStepCounter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The "step_counter" row: the label, then the counter. The counter keeps no value: each change is stored
// and the counter is made again with it.
class StepCounterRow : public QWidget {
public:
    StepCounterRow(QWidget* parent, const json::Object& description) : QWidget(parent), description_(description)
    {
        setObjectName(QStringLiteral("sduiStepCounterRow"));
        setProperty("sduiType", QStringLiteral("step_counter"));
        layout_ = new QHBoxLayout(this);
        layout_->setContentsMargins(0, 4, 0, 4);
        auto* label = new PlainLabel(DynamicSchemaParser::tr(SduiAction::textOr(description, "label", QStringLiteral("Quantity"))), this);
        QFont medium = label->font();
        medium.setPixelSize(14);
        medium.setWeight(QFont::Medium);
        label->setFont(medium);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(currentTheme().strongText().name()));
        layout_->addWidget(label, 1);
        // Missing limits fall back to 0 and 999, and a missing initial value to 1.
        minimum_ = DynamicSchemaParser::parseCount(description, "min").value_or(0);
        maximum_ = DynamicSchemaParser::parseCount(description, "max").value_or(999);
        int value = DynamicSchemaParser::parseCount(description, "initial_value").value_or(1);
        // A number already stored under this input's key wins over the description's initial
        // value, so a row that is built again shows what the user had chosen.
        if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this)) {
            const std::string name = DynamicSchemaParser::inputKey(description).toStdString();
            if (const json::Value* stored = json::find(scope->formValues(), std::string_view(name)); stored && stored->is_number())
                value = int(std::clamp(std::trunc(stored->to_number<double>()), -1e9, 1e9));
        }
        place(value);
    }

private:
    // Replaces the counter with a new one showing `shown`. The constructor uses it for the first
    // counter, and each counter's callback uses it for the next.
    void place(int shown)
    {
        if (counter_) {
            // The old counter is usually the one whose callback is running, so it must not be
            // deleted at once. Hiding it takes it out of the layout straight away, so the two are
            // not seen side by side until the deferred deletion.
            counter_->hide();
            counter_->deleteLater();
        }
        QPointer<StepCounterRow> self(this);
        counter_ = new SduiStepCounter(
            shown,
            [self](int next) {
                if (!self)
                    return;
                DynamicSchemaParser::writeValue(self, self->description_, json::Value(qint64(next)));
                self->place(next);
            },
            minimum_, maximum_, this);
        counter_->setObjectName(QStringLiteral("sduiField_") + DynamicSchemaParser::inputKey(description_));
        layout_->addWidget(counter_);
        counter_->show();
    }

    json::Object description_;
    QHBoxLayout* layout_ = nullptr;
    QPointer<SduiStepCounter> counter_;
    int minimum_ = 0;
    int maximum_ = 999;
};

} // namespace

QWidget* SduiInputComponents::buildStepCounter(QWidget* context, const json::Object& description)
{
    return new StepCounterRow(context, description);
}

// Returns the kind of builder a field needs, with a copy of its description. The type is compared
// in lower case without outer spaces, and a missing type counts as text. The copy keeps its own
// "type": "Select" gives the kind "dropdown_select" beside an unchanged "Select".
std::pair<QString, json::Object> SduiInputComponents::formFieldEntry(const json::Object& field)
{
    json::Object copy = field;
    const json::Value* typeValue = json::find(field, "type");
    const QString type = typeValue ? json::textForm(*typeValue).toLower().trimmed() : QStringLiteral("text");
    if (type == QLatin1String("text"))
        return {QStringLiteral("text"), copy};
    if (type == QLatin1String("textarea") || type == QLatin1String("multiline")) {
        // A text area is a text input with several lines. The keyboard type is overwritten, while
        // a line count from the server is kept and 4 is just the default.
        copy["keyboard_type"] = "multiline";
        if (!json::find(copy, "max_lines"))
            copy["max_lines"] = 4;
        return {QStringLiteral("text"), copy};
    }
    if (type == QLatin1String("select") || type == QLatin1String("dropdown") || type == QLatin1String("dropdown_select"))
        return {QStringLiteral("dropdown_select"), copy};
    if (type == QLatin1String("multi_select") || type == QLatin1String("checkbox") || type == QLatin1String("toggle_switch"))
        return {type, copy};
    // Unknown types pass through in normalised form, and buildFormFields() hands them to the
    // general component builder.
    return {type, copy};
}

QWidget* SduiInputComponents::buildFormFields(QWidget* context, const json::Object& description)
{
    const json::Array* fields = json::asArray(json::find(description, "fields"));
    // A missing, wrongly typed or empty list gives the parser's empty element, so callers get a
    // widget without an empty card being drawn.
    if (!fields || fields->empty())
        return DynamicSchemaParser::emptyElement(context);
    auto* card = new QFrame(context);
    card->setObjectName(QStringLiteral("sduiFormFields"));
    card->setProperty("role", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    for (const json::Value& entry : *fields) {
        const json::Object* field = entry.if_object();
        // Entries that are not objects are skipped, and the remaining fields keep their order.
        if (!field)
            continue;
        const auto [kind, copy] = formFieldEntry(*field);
        QWidget* element = nullptr;
        if (kind == QLatin1String("text"))
            element = SduiTextInput::build(card, copy);
        else if (kind == QLatin1String("dropdown_select"))
            element = SduiDropdownSelect::build(card, copy);
        else if (kind == QLatin1String("multi_select"))
            element = new SduiMultiSelectField(card, copy);
        else if (kind == QLatin1String("checkbox"))
            element = SduiToggleRow::buildCheckbox(card, copy);
        else if (kind == QLatin1String("toggle_switch"))
            element = SduiToggleRow::buildToggleSwitch(card, copy);
        else
            element = DynamicSchemaParser::buildComponent(card, copy);
        column->addWidget(element);
    }
    return card;
}

QWidget* SduiInputComponents::buildForm(QWidget* context, const json::Object& description)
{
    SduiDynamicFormSheet::Inputs inputs;
    inputs.endpoint = SduiAction::textOr(description, {"endpoint", "submit_url", "submit_endpoint"});
    inputs.schema = description;
    inputs.isSheet = false;
    // The save callback needs the form, but it must be given to the constructor before the form
    // exists. The shared holder bridges this: it is empty at first and filled once the form is
    // made, and its QPointer goes null when the form is deleted.
    auto holder = std::make_shared<QPointer<QWidget>>();
    inputs.onSaved = [holder] {
        if (!*holder)
            return;
        // The embedded form cannot refresh the page itself, so it sends a "reload" action from its
        // own place in the widget tree.
        json::Object reload{{"type", "reload"}};
        DynamicSchemaParser::dispatchDetached(holder->data(), std::move(reload), "SduiDynamicForm.reload");
    };
    auto* form = new SduiDynamicFormSheet(std::move(inputs), context);
    form->setProperty("sduiType", QStringLiteral("form"));
    *holder = form;
    return form;
}
