#pragma once
#include "core/documents/DispatchChannelItem.h"
#include "core/json/Json.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

struct UnifiedDocumentDispatchData;

// The one request that sends a document on every ticked server channel, and how its answer reads.
class DocumentDispatch {
public:
    struct Choice {
        // The ticked cloud rows' keys, in display order.
        QStringList keys;
        bool whatsapp = false;
        bool email = false;
        bool sms = false;
        bool isEmpty() const { return keys.isEmpty(); }
    };

    enum class Outcome { success, partial, failure };
    struct Result {
        Outcome outcome = Outcome::failure;
        QString message;
        // Only a full success closes the sheet.
        bool closesSheet() const { return outcome == Outcome::success; }
        QColor color() const;
    };

    static const QColor successColor; // #10B981
    static const QColor partialColor; // #F59E0B
    static const QColor failureColor; // #EF4444

    static Choice choose(const std::vector<DispatchChannelItem>& rows);
    // {"document_type", "document_id", "channels", "api_only": true, "send_whatsapp", "send_email",
    // "send_sms", "phone", "email"}, in that order.
    static json::Object body(const UnifiedDocumentDispatchData& data, const Choice& choice, const QString& phone,
                             const QString& email);
    // Success when "success" is true or 1, partial when such a success has "status" "partial" (without
    // success it is a failure); the server's message (or
    // ours), followed by the channels that failed ("<key>: <value>", joined by "; ").
    static Result readAnswer(const json::Object& answer);
};
