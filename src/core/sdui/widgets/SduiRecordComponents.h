#pragma once
// The record and figure components of server pages: "entity_record_card", "pipeline_stage_tracker",
// "progress_bar_stat", "table_grid" (a table view over SduiTableGridModel: no widget per cell),
// "notification_item", "list_tile", "line_item_tile" and "metrics_row" / "stats_row". They keep no state:
// selection, progress and stage come from the description, and taps hand their action map to the page.

#include "core/json/Json.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

class SduiRecordComponents {
public:
    static QWidget* buildEntityRecordCard(QWidget* context, const json::Object& description);
    static QWidget* buildPipelineStageTracker(QWidget* context, const json::Object& description);
    static QWidget* buildProgressBarStat(QWidget* context, const json::Object& description);
    static QWidget* buildTableGrid(QWidget* context, const json::Object& description);
    static QWidget* buildNotificationItem(QWidget* context, const json::Object& description);
    static QWidget* buildListTile(QWidget* context, const json::Object& description);
    static QWidget* buildLineItemTile(QWidget* context, const json::Object& description);
    static QWidget* buildMetricsRow(QWidget* context, const json::Object& description);

    // ---- the rules behind them ----
    // The record card's avatar text: "avatar_text"/"initials", else from the translated title, else "L".
    static QString avatarText(const json::Object& description, const QString& title);
    // The stripe colour of a record card; none: no stripe.
    static std::optional<QColor> stripeColour(const json::Object& description);
    // The action a record card's tap runs.
    static json::Object cardAction(const json::Object& description);
    // The stages of a pipeline ({"key", "label", "action"} each) and the current index.
    static json::Array pipelineStages(const json::Object& description);
    static int pipelineCurrent(const json::Object& description, const json::Array& stages);
    // The filled share of a progress bar, 0 to 1.
    static double progressShare(const json::Object& description);
    // The meta line of a notification ("BILLING  •  2024-05-01 10:20:30"), empty when it has none.
    static QString notificationMeta(const json::Object& description);
};
