/*
 * Finds the channels a document can be sent on by asking server paths in turn and reading the
 * first useful answer into rows. fetchEnabled awaits one GET at a time, fills empty recipients
 * from the answer and hands it to parse, whose Parser gathers several differently shaped lists
 * into one vector without duplicates. withUniversalChannels then puts the three universal channels
 * in front. The order of the paths, and of the lists inside an answer, decides which entry wins.
 * No state outlives a call.
 */
#include "core/documents/DispatchChannels.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/documents/UnifiedDocumentDispatchData.h"

#include <QSet>

#include <algorithm>

namespace {

// Collects the rows of one answer. keys_ spans all the lists read by the same instance, so a
// channel taken from an earlier list blocks its repeats in later ones.
class Parser {
public:
    Parser(const QString& email, const QString& phone) : email_(email), phone_(phone) {}

    // Takes either an array of entries or a map from channel name to entry; a null value or
    // another shape adds nothing.
    void entries(const json::Value* value)
    {
        if (!value)
            return;
        if (const json::Array* list = value->if_array()) {
            for (const json::Value& element : *list)
                if (const json::Object* entry = element.if_object())
                    add(DispatchChannelItem::fromSdui(*entry, email_, phone_));
        } else if (const json::Object* map = value->if_object()) {
            for (const auto& member : *map) {
                const json::Object* entry = member.value().if_object();
                if (!entry)
                    continue;
                // The answer is const, so the missing name goes into a copy: "sms": {"available":
                // true} is read as {"available": true, "channel": "sms"}. A name inside the entry
                // wins over the map key.
                json::Object copy = *entry;
                if (!json::find(copy, "channel"))
                    copy["channel"] = member.key();
                add(DispatchChannelItem::fromJson(copy, email_, phone_));
            }
        }
    }

    // Walks the component tree depth first, a parent before its children, so of two nodes with the
    // same key the outer one is kept.
    void components(const json::Value* value)
    {
        const json::Array* list = value ? value->if_array() : nullptr;
        if (!list)
            return;
        for (const json::Value& element : *list) {
            const json::Object* component = element.if_object();
            if (!component)
                continue;
            // A node is a row when it names a channel or its id starts with "channel_". Other
            // nodes are treated as containers and still searched below.
            if (json::find(*component, "channel")) {
                add(DispatchChannelItem::fromSdui(*component, email_, phone_));
            } else if (const json::Value* id = json::find(*component, "id");
                       id && json::anyTextOf(*id).value_or(QString()).startsWith(u"channel_")) {
                add(DispatchChannelItem::fromSdui(*component, email_, phone_));
            }
            // "children" is read only without "components". A leaf has neither, and the null
            // passed on then ends the recursion.
            const json::Value* children = json::find(*component, "components");
            components(children ? children : json::find(*component, "children"));
        }
    }

    std::vector<DispatchChannelItem> rows;

private:
    void add(DispatchChannelItem row)
    {
        if (row.channel == u"thermal_print" || row.channel == u"pdf_preview")
            return;
        // An unavailable universal channel stays: if it were dropped here, withUniversalChannels
        // would miss it and offer a device link marked available instead.
        if (!row.available && !DispatchChannelItem::isUniversal(row.channel))
            return;
        // Only accepted rows reach keys_, so an unavailable entry dropped above does not block a
        // later available one with the same key.
        const QString key = row.key();
        if (keys_.contains(key))
            return;
        keys_.insert(key);
        rows.push_back(std::move(row));
    }

    QString email_;
    QString phone_;
    QSet<QString> keys_;
};

// The first present value of the three, as text.
QString firstText(const json::Object& answer, std::string_view key, std::string_view flatKey)
{
    const json::Object* customer = json::asObject(json::find(answer, "customer"));
    const json::Value* candidates[] = {customer ? json::find(*customer, key) : nullptr, json::find(answer, flatKey),
                                       json::find(answer, key)};
    // The first value present ends the search even when it has no text form; the result is then
    // empty, and the later candidates are not tried.
    for (const json::Value* v : candidates)
        if (v)
            return json::anyTextOf(*v).value_or(QString());
    return {};
}

} // namespace

QStringList DispatchChannels::candidatePaths(const UnifiedDocumentDispatchData& data)
{
    QStringList paths;
    if (data.dispatchOptionsEndpoint && !data.dispatchOptionsEndpoint->isEmpty())
        paths << *data.dispatchOptionsEndpoint;
    try {
        paths << ApiEndpoints::documentDispatchOptions(data.documentType, data.documentId);
    } catch (const ApiException&) {
        // Nothing to ask about a document without a usable type or id; the lists below still apply.
    }
    paths << QStringLiteral("/api/v1/tenant/dispatch/channels") << QStringLiteral("/api/v1/documents/channels");
    return paths;
}

// The paths and recipients are taken by value because the coroutine needs them after it suspends;
// `api` is a reference and must outlive the task.
QCoro::Task<DispatchChannels::Discovery> DispatchChannels::fetchEnabled(ApiClient& api, QStringList paths,
                                                                        QString phone, QString email)
{
    Discovery found{std::nullopt, phone, email};
    const QString get = QStringLiteral("GET");
    for (const QString& path : paths) {
        json::Object answer;
        try {
            answer = co_await api.requestAbsolute(path, get);
        } catch (const std::exception&) {
            continue;
        }
        if (answer.empty())
            continue;
        // Recipients are filled before parsing, so the rows are built with them. An answer that
        // yields no rows can still supply them, and they carry over to the next path.
        if (found.phone.isEmpty())
            found.phone = firstText(answer, "phone", "customer_phone");
        if (found.email.isEmpty())
            found.email = firstText(answer, "email", "customer_email");
        std::vector<DispatchChannelItem> rows = parse(answer, found.email, found.phone);
        // Tested before the universal channels are added: that step gives at least three rows, so
        // testing its result would end the search at the first non-empty answer.
        if (!rows.empty()) {
            found.rows = withUniversalChannels(rows, found.email, found.phone);
            break;
        }
    }
    co_return found;
}

std::vector<DispatchChannelItem> DispatchChannels::parse(const json::Object& answer, const QString& email,
                                                         const QString& phone)
{
    Parser parser(email, phone);
    parser.entries(json::find(answer, "channels"));
    const json::Value* components = json::find(answer, "components");
    if (!components)
        if (const json::Object* schema = json::asObject(json::find(answer, "schema")))
            components = json::find(*schema, "components");
    parser.components(components);
    parser.entries(json::find(answer, "device_channels"));
    parser.entries(json::find(answer, "secondary_options"));
    parser.entries(json::find(answer, "enabled_channels"));
    // `rows` is a member, not a local variable, so without std::move the return would copy it.
    return std::move(parser.rows);
}

std::vector<DispatchChannelItem> DispatchChannels::withUniversalChannels(const std::vector<DispatchChannelItem>& rows,
                                                                         const QString& email, const QString& phone)
{
    std::vector<DispatchChannelItem> out;
    for (const char* name : {"whatsapp", "email", "sms"}) {
        const QString channel = QString::fromLatin1(name);
        auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.channel == channel; });
        if (found != rows.end()) {
            out.push_back(*found);
        } else {
            // No server row exists for this channel, so it is offered as a link that opens on the
            // device, with api_enabled false.
            const json::Object link{{"channel", name}, {"api_enabled", false}, {"mode", "local_intent"},
                                    {"available", true}};
            out.push_back(DispatchChannelItem::fromJson(link, email, phone));
        }
    }
    // The print and preview filter is repeated because callers may pass rows that did not come
    // from parse.
    for (const DispatchChannelItem& row : rows)
        if (!DispatchChannelItem::isUniversal(row.channel) && row.channel != u"thermal_print" &&
            row.channel != u"pdf_preview")
            out.push_back(row);
    return out;
}
