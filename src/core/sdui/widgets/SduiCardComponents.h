#pragma once
// The finished cards of server pages: "document_preview_card" (a miniature of a sale document on paper of
// its format, painted and scaled to fit), "list_container", "user_card", "promotion_card" and
// "announcement_card". None of their texts is translated. The call-to-action, brochure and document links
// open in the system's browser (web addresses only); the user card and the dismiss button run their action
// through the page.

#include "core/json/Json.h"

#include <QColor>
#include <QSize>
#include <QString>

class QWidget;

class SduiCardComponents {
public:
    static QWidget* buildDocumentPreviewCard(QWidget* context, const json::Object& description);
    static QWidget* buildListContainer(QWidget* context, const json::Object& description);
    static QWidget* buildUserCard(QWidget* context, const json::Object& description);
    static QWidget* buildPromotionCard(QWidget* context, const json::Object& description);
    static QWidget* buildAnnouncementCard(QWidget* context, const json::Object& description);

    // ---- the rules behind them ----
    // The paper of a document format with `lines` lines (counted up to 8), and whether it is a thermal roll.
    static QSize paperSize(const QString& format, int lines);
    static bool isThermal(const QString& format) { return format.startsWith(QLatin1String("thermal_")); }
    // The card's number rule: a number as it is; any other value's text read as a decimal number, else 0.
    static double number(const json::Value* value);
    // The quantity as shown: a decimal number with at least one digit after the point ("2.0", "2.5").
    static QString quantityText(double quantity);
    // The user card's initials and its colour rule.
    static QString userInitials(const json::Object& description);
    static QColor userCardColour(const json::Value* value, const QColor& fallback);
    static int unreadCount(const json::Object& description);
};
