#pragma once
// The input, form, list and wizard components of server pages and where each type is built:
// "text_input" (SduiTextInput), "dropdown_select" (SduiDropdownSelect, searchable above 12 options),
// "creatable_select", "search_bar", "checkbox" and "toggle_switch" (SduiToggleRow), "date_time_picker",
// "step_counter", "form_fields", "color_picker", the inline "form" / "form_view" / "dynamic_form"
// (SduiDynamicFormSheet in the page), the record "list" / "list_view" (SduiDynamicList) and the
// "stepper" / "wizard" (SduiStepper). Every input binds to the page's form values through the nearest
// DynamicSchemaContext and registers its check with the page's form.

#include "core/json/Json.h"

#include <QString>

#include <utility>

class QWidget;

class SduiInputComponents {
public:
    static QWidget* buildStepCounter(QWidget* context, const json::Object& description);
    static QWidget* buildFormFields(QWidget* context, const json::Object& description);
    static QWidget* buildForm(QWidget* context, const json::Object& description);

    // The description a "form_fields" entry is built from, and the type it is built as ("text",
    // "dropdown_select", "multi_select", "checkbox", "toggle_switch", else its own type for the parser):
    // "textarea" / "multiline" become a multi-line text of 4 lines unless they give "max_lines".
    static std::pair<QString, json::Object> formFieldEntry(const json::Object& field);
};
