#pragma once
#include "core/documents/DispatchChannelItem.h"
#include "core/json/Json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ApiClient;
struct UnifiedDocumentDispatchData;

// Where a document's delivery channels come from: the server's answers, read into rows, with WhatsApp,
// e-mail and SMS always offered first (as device links when the server does not send on them).
class DispatchChannels {
public:
    // What discovery found: the rows to show (none: keep the sheet's rows) and the recipients, possibly
    // filled from an answer when they were empty.
    struct Discovery {
        std::optional<std::vector<DispatchChannelItem>> rows;
        QString phone;
        QString email;
    };

    // The paths asked in turn: the document's own options endpoint, its dispatch options by type and id,
    // then the tenant's and the platform's channel lists. A type or id that cannot go into a path skips
    // that candidate.
    static QStringList candidatePaths(const UnifiedDocumentDispatchData& data);

    // Asks each path with a GET until one gives rows; failures of any kind are skipped silently.
    static QCoro::Task<Discovery> fetchEnabled(ApiClient& api, QStringList paths, QString phone, QString email);

    // The rows of one answer ("channels", "components" or "schema"."components", "device_channels",
    // "secondary_options", "enabled_channels"), without the print and preview entries, without unavailable
    // server channels, and each channel once (the first listed wins).
    static std::vector<DispatchChannelItem> parse(const json::Object& answer, const QString& email,
                                                  const QString& phone);

    // WhatsApp, e-mail and SMS first (the parsed row of each, else a device link), then the other rows.
    static std::vector<DispatchChannelItem> withUniversalChannels(const std::vector<DispatchChannelItem>& rows,
                                                                  const QString& email = {},
                                                                  const QString& phone = {});
};
