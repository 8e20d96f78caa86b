#pragma once
// The tappable components of server pages: the button styles ("button_primary", "button_outlined",
// "button_danger" and "button", which picks one by its "variant"), the floating action button ("fab",
// "fab_action"), the full-width "action_button", the "action_sheet_trigger", "segmented_tabs" and
// "segmented_filter_chips". A tap builds an action map and hands it to the nearest DynamicSchemaContext;
// outlined and danger buttons first ask for confirmation when the action or the component carries a
// "confirm_message". A button whose action runs is disabled until it ends, so one tap sends one request.

#include "core/json/Json.h"

#include <QColor>
#include <QString>

class QWidget;

class SduiButtonComponents {
public:
    enum class Variant { primary, outlined, danger };

    static QWidget* buildGenericButton(QWidget* context, const json::Object& description);
    static QWidget* buildButtonPrimary(QWidget* context, const json::Object& description);
    static QWidget* buildButtonOutlined(QWidget* context, const json::Object& description);
    static QWidget* buildButtonDanger(QWidget* context, const json::Object& description);
    static QWidget* buildFab(QWidget* context, const json::Object& description);
    static QWidget* buildActionSheetTrigger(QWidget* context, const json::Object& description);
    static QWidget* buildActionButton(QWidget* context, const json::Object& description);
    static QWidget* buildSegmentedTabs(QWidget* context, const json::Object& description);
    static QWidget* buildSegmentedFilterChips(QWidget* context, const json::Object& description);

    // The style a generic button's "variant" names.
    static Variant variantOf(const json::Object& description);
    // The generic button's description with its "style" map's colours and radius standing in for the
    // keys the component lacks.
    static json::Object withStyleMap(const json::Object& description);
    // Whether a button fills the width it is given.
    static bool fillsWidth(const json::Object& description);
    // The action a segmented tab sends for `value`: the base action with "param_name" set to `value` in
    // its endpoint's query (other parameters kept as they are), "type" "refresh_sheet" and
    // "refresh_in_place" true.
    static json::Object segmentedTabAction(const json::Object& base, const QString& paramName, const QString& value);
    // `endpoint` with the query parameter `name` set to `value` (replaced where it was, else appended).
    static QString withQueryParameter(const QString& endpoint, const QString& name, const QString& value);
};
