#pragma once
// The layout components of server pages: "container", "card", "scroll_view", "grid_view", "accordion"
// (also "accordion_group"), "column", "row", "wrap", "tabs", and the navigation menu editor
// ("tree_builder", "navigation_builder"). Each builder reads its description and builds its children
// through DynamicSchemaParser; only the tab view and the accordion's open state keep anything between
// builds.

#include "core/json/Json.h"
#include "core/models/NavConfig.h"
#include "core/sdui/widgets/SduiFlowLayout.h"

#include <QColor>

#include <optional>

class QWidget;

class SduiLayoutComponents {
public:
    static QWidget* buildContainer(QWidget* context, const json::Object& description);
    static QWidget* buildCard(QWidget* context, const json::Object& description);
    static QWidget* buildScrollView(QWidget* context, const json::Object& description);
    static QWidget* buildGridView(QWidget* context, const json::Object& description);
    static QWidget* buildAccordion(QWidget* context, const json::Object& description);
    static QWidget* buildColumn(QWidget* context, const json::Object& description);
    static QWidget* buildRow(QWidget* context, const json::Object& description);
    static QWidget* buildWrap(QWidget* context, const json::Object& description);
    static QWidget* buildTabs(QWidget* context, const json::Object& description);

    static SduiFlowLayout::Alignment parseWrapAlignment(const json::Value* value);
    static SduiFlowLayout::CrossAlignment parseWrapCrossAlignment(const json::Value* value);
    // The menu configuration a navigation component ("tree_builder", "navigation_builder") carries, or none.
    // The editor itself belongs to the home feature and is registered with the parser at start-up.
    static std::optional<NavConfig> navigationConfigFromSchema(const json::Object& description);

    // The dark-theme guard of containers and cards: outside force_light, a light colour in the dark theme
    // becomes `replacement`.
    static QColor guarded(const QColor& colour, const QColor& replacement, bool forceLight);
};
