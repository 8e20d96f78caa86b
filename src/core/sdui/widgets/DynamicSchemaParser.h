#pragma once
// Turns one component description of a server page (a JSON object) into one screen element, by its "type"
// (taken as text, lower-cased and trimmed). An unknown or missing type gives an empty element of zero size.
//
// Builders receive the widget the element will stand under (`context`) and make the element as its child,
// so that the element finds the page's DynamicSchemaContext and form at once. Inputs and tappable elements
// reach the page only through that context: form values, set-value, dispatch and the API client.
//
// The types are held in one table; registerType() adds a type or replaces its builder, so each family of
// components can live in its own file. The built-in table covers the page layouts ("column", "grid_view",
// "tabs"), "text" and "button".

#include "core/json/Json.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QWidget;

class DynamicSchemaParser {
public:
    using Builder = std::function<QWidget*(QWidget* context, const json::Object& description)>;

    static QWidget* buildComponent(QWidget* context, const json::Object& description);
    // Every object element of a list, in order; other elements are skipped; a value that is not a list
    // gives nothing.
    static std::vector<QWidget*> buildChildren(QWidget* context, const json::Value& list);

    static void registerType(const QString& type, Builder builder);
    static bool hasType(const QString& type);

    // The children of a layout description: "components", else "children", else "child" (only absence
    // moves on); a list gives its object elements, a single object a list of one, anything else nothing.
    static std::vector<json::Object> extractChildren(const json::Object& description);

    // The action of a tappable description: its "action", "on_tap" or "on_click" map, completed with the
    // description's own "action_type" and action parameters; else a map made from its flat "action_type";
    // none when it has neither.
    static std::optional<json::Object> componentAction(const json::Object& description);

    // Hands `action` to the nearest page context of `control` (disabled while it runs); without a context a
    // tap does nothing.
    static void dispatchFrom(QAbstractButton* control, json::Object action);
};
