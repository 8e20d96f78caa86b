#pragma once
// Turns one component description of a server page (a JSON object) into one screen element, by its "type"
// (a JSON text, lower-cased and trimmed). A missing or unknown type gives an empty element of zero size; a
// description that is no object, or whose type is no text, gives the same and is logged. Nothing a
// description holds ever ends the page.
//
// Builders receive the widget the element will stand under (`context`) and make the element as its child,
// so that the element finds the page's DynamicSchemaContext and form at once. Inputs and tappable elements
// reach the page only through that context: form values, set-value, dispatch and the API client.
//
// The reading rules every component shares live here: a key is absent when missing or null; texts are
// taken in their text form; a flag is on only for the JSON value true (SduiAction::flag); counts must be
// JSON numbers and are cut to their integer part; sizes, insets, colour words and alignments are read with
// the operations below.
//
// The types are held in one table; registerType() adds a type or replaces its builder, so each family of
// components lives in its own file (SduiLayoutComponents, SduiTextComponents, SduiButtonComponents).

#include "core/json/Json.h"

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QObject;
class QWidget;

// Placement along a row or column.
enum class SduiMainAxis { start, end, center, spaceBetween, spaceAround };
// Placement across a row or column.
enum class SduiCrossAxis { start, end, center, stretch };

class DynamicSchemaParser {
public:
    using Builder = std::function<QWidget*(QWidget* context, const json::Object& description)>;

    static QWidget* buildComponent(QWidget* context, const json::Object& description);
    // Any JSON value: one that is not an object is logged and gives the empty element.
    static QWidget* buildComponent(QWidget* context, const json::Value& description);
    // Every object element of a list, in order; other elements are skipped; a value that is not a list
    // gives nothing.
    static std::vector<QWidget*> buildChildren(QWidget* context, const json::Value& list);

    static void registerType(const QString& type, Builder builder);
    static bool hasType(const QString& type);
    // Every type string the table holds, sorted.
    static QStringList typeNames();

    // The element of no size that stands for a description with nothing to show.
    static QWidget* emptyElement(QWidget* context);
    static bool isEmptyElement(const QWidget* element);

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
    // Hands `action` to the nearest page context of `element` without waiting for it (`what` names it in the
    // log should it fail); without a context nothing runs.
    static void dispatchDetached(const QObject* element, json::Object action, const char* what);

    // ---- form values of inputs ----
    // The key of an input: its "name" in text form, empty when absent.
    static QString inputKey(const json::Object& description);
    // What an input under `element` shows: the page's form value under its key when there is a context
    // and the value is present (not null), else its "initial_value"; null when it has neither.
    static json::Value boundValue(const QObject* element, const json::Object& description);
    // Records a change by the user through the nearest context; without one nothing is written. The page
    // is not rebuilt: the input keeps showing its own state.
    static void writeValue(const QObject* element, const json::Object& description, const json::Value& value);

    // ---- shared readers ----
    // A number (or JSON text holding one, blanks around it allowed); none for anything else.
    static std::optional<double> parseDouble(const json::Value* value);
    static std::optional<double> parseDouble(const json::Object& description, std::string_view key);
    // A count: a JSON number cut to its integer part; none for anything else.
    static std::optional<int> parseCount(const json::Object& description, const json::Keys& keys);
    // A number for all sides, [horizontal, vertical] or [left, top, right, bottom]; the fallback otherwise.
    static QMarginsF parseEdgeInsets(const json::Value* value, QMarginsF fallback = {});
    // Theme colour words ("surface", "theme.textSecondary", "divider", ...) or a hex text; absent, empty or
    // unreadable give the fallback.
    static QColor semanticColor(const json::Value* value, const QColor& fallback);
    // "center", "right"/"end", "justify"; anything else is left (leading, so it mirrors on a right-to-left page).
    static Qt::Alignment parseTextAlign(const json::Value* value);
    static SduiMainAxis parseMainAxis(const json::Value* value);
    static SduiCrossAxis parseCrossAxis(const json::Value* value);

    // A server text passed through the tenant's translations.
    static QString tr(const QString& text);
    static bool isDark();
};
