/*
 * Checks how server answers about sending a document turn into channel rows, and how those rows
 * turn into links the device can open. The first tests feed JSON straight to the parser and
 * compare titles, colours, ticks and keys. The discovery tests go through a test server instead:
 * candidate paths are built from a document, asked in order, and the requests the server saw are
 * compared with that list.
 */
#include "core/documents/DispatchChannels.h"
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

// The recipient arguments default to null strings, so a test that doesn't name one parses as if no
// address or number were known.
std::vector<DispatchChannelItem> parse(std::string_view answer, const QString& email = {}, const QString& phone = {})
{
    return DispatchChannels::parse(parsedObject(answer), email, phone);
}

// Reduces rows to their keys, so one comparison covers which rows there are, their order and their
// duplicates.
QStringList keys(const std::vector<DispatchChannelItem>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.key();
    return out;
}

} // namespace

TEST(DispatchChannelsTest, AnEntryBecomesACloudRowOrADeviceLink)
{
    // The channel name is lower-cased for the row while the title keeps its proper spelling. With
    // "api_enabled" the server does the sending, and the phone number passed in becomes the
    // subtitle.
    const DispatchChannelItem cloud =
        DispatchChannelItem::fromJson(parsedObject(R"({"channel": "WhatsApp", "api_enabled": true})"), {}, QStringLiteral("+15550111"));
    EXPECT_EQ(cloud.channel, QStringLiteral("whatsapp"));
    EXPECT_TRUE(cloud.isCloudChannel());
    EXPECT_TRUE(cloud.selected);
    EXPECT_EQ(cloud.title, QStringLiteral("Send via WhatsApp"));
    EXPECT_EQ(cloud.subtitle, QStringLiteral("To: +15550111"));
    EXPECT_EQ(cloud.id, QStringLiteral("channel_whatsapp"));
    EXPECT_EQ(cloud.color, QColor(QStringLiteral("#25D366")));

    // The mode "local_intent" decides here: the entry's own title gives way to the fixed "Open
    // WhatsApp App", and "default": true doesn't tick the row.
    const DispatchChannelItem local = DispatchChannelItem::fromJson(
        parsedObject(R"({"channel": "whatsapp", "mode": "local_intent", "title": "Cloud WA", "default": true})"), {}, {});
    EXPECT_TRUE(local.isLocalIntent());
    EXPECT_FALSE(local.selected) << "a device link is never ticked";
    EXPECT_EQ(local.title, QStringLiteral("Open WhatsApp App"));

    // Neither "mode" nor "api_enabled" is given; the mailto link alone is enough to make it a
    // device link.
    const DispatchChannelItem byLink =
        DispatchChannelItem::fromJson(parsedObject(R"({"channel": "email", "url": "mailto:a@b.example"})"), {}, {});
    EXPECT_TRUE(byLink.isLocalIntent());

    // "custom_webhook" is stored under the shorter name "webhook", and without a recipient or
    // default it starts unticked.
    const DispatchChannelItem hook = DispatchChannelItem::fromJson(parsedObject(R"({"channel": "custom_webhook", "color": "#abc"})"), {}, {});
    EXPECT_EQ(hook.channel, QStringLiteral("webhook"));
    EXPECT_EQ(hook.title, QStringLiteral("Trigger External Webhook"));
    EXPECT_EQ(hook.color, QColor(QStringLiteral("#A855F7"))) << "three digits are no colour: the channel's own";
    EXPECT_FALSE(hook.selected);

    // "label" serves as the title, the colour may sit inside "leading", and a "channel_id" sent as
    // text is still read as a number, "12" becoming 12.
    const DispatchChannelItem titled = DispatchChannelItem::fromJson(
        parsedObject(R"({"channel": "custom_webhook", "label": "ERP", "leading": {"icon": "hub", "color": "#123456"}, "channel_id": "12"})"),
        {}, {});
    EXPECT_EQ(titled.title, QStringLiteral("ERP"));
    EXPECT_EQ(titled.color, QColor(QStringLiteral("#123456")));
    EXPECT_EQ(titled.channelId, 12);

    // The same entry is parsed twice, and only the address passed in differs, so the tick must
    // come from that address.
    const DispatchChannelItem email = DispatchChannelItem::fromJson(parsedObject(R"({"channel": "email"})"), QStringLiteral("a@b.example"), {});
    EXPECT_TRUE(email.selected) << "e-mail is ticked once it has an address";
    EXPECT_FALSE(DispatchChannelItem::fromJson(parsedObject(R"({"channel": "email"})"), {}, {}).selected);
}

TEST(DispatchChannelsTest, AnswersWithoutUsableRowsGiveNone)
{
    EXPECT_TRUE(parse(R"({"channels": []})").empty());
    // Printing and previewing are listed as channels by the server but give no rows to send
    // through.
    EXPECT_TRUE(parse(R"({"channels": [{"channel": "thermal_print"}, {"channel": "pdf_preview"}]})").empty());
    // An entry marked unavailable is dropped altogether, not shown unticked.
    EXPECT_TRUE(parse(R"({"channels": [{"channel": "webhook", "available": false}]})").empty());
    // Both values have the wrong shape, a string and a single object where lists are expected, and
    // are passed over without an error.
    EXPECT_TRUE(parse(R"({"channels": "whatsapp", "components": {"channel": "sms"}})").empty());
}

TEST(DispatchChannelsTest, EveryAnswerFormIsReadAndEachChannelKeptOnce)
{
    // In the map form the key names the channel, since the entry itself holds no "channel".
    const auto fromMap = parse(R"({"channels": {"whatsapp": {"api_enabled": true}}})");
    ASSERT_EQ(fromMap.size(), 1u);
    EXPECT_TRUE(fromMap[0].isCloudChannel());
    EXPECT_TRUE(fromMap[0].selected);

    // Missing e-mail and SMS rows are added as device links behind the existing one. The WhatsApp
    // row from the server stays a cloud row and isn't replaced.
    const auto universal = DispatchChannels::withUniversalChannels(fromMap);
    ASSERT_EQ(keys(universal), (QStringList{"whatsapp", "email", "sms"}));
    EXPECT_TRUE(universal[0].isCloudChannel());
    EXPECT_TRUE(universal[1].isLocalIntent());
    EXPECT_TRUE(universal[2].isLocalIntent());
    EXPECT_EQ(universal[2].title, QStringLiteral("Open Messages / SMS"));

    // Entries under "channels" come before those under "device_channels", so the first title wins
    // and the second e-mail entry is dropped.
    const auto twice = parse(R"({"channels": [{"channel": "email", "title": "first", "api_enabled": true}],
                                "device_channels": [{"channel": "email", "title": "second"}]})");
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice[0].title, QStringLiteral("first"));

    // A channel id is part of the key, so custom channels 1 and 2 are different rows. The two
    // entries without an id share the key "custom" and shrink to one: four entries, three rows.
    EXPECT_EQ(keys(parse(R"({"enabled_channels": [{"channel": "custom", "channel_id": 1}, {"channel": "custom", "channel_id": 2},
                                                  {"channel": "custom"}, {"channel": "custom"}]})")),
              (QStringList{"custom:1", "custom:2", "custom"}));

    // A components tree, depth first, parent before children; ids "channel_<name>" name their channel.
    EXPECT_EQ(keys(parse(R"({"schema": {"components": [
                {"type": "column", "children": [{"id": "channel_sms", "api_enabled": true},
                                                {"type": "text", "id": "heading"},
                                                {"channel": "slack", "components": [{"id": "channel_email"}]}]}]}})")),
              (QStringList{"sms", "slack", "email"}));
}

TEST(DispatchChannelsTest, DeviceLinksCarryTheRecipientAndTheMessage)
{
    // Builds a device link row without any recipient of its own and returns its link as encoded
    // text. The address and number go to deviceUri() instead, always with the message "Hi" and the
    // subject "Invoice 7"; an optional url plays the row's own link.
    auto link = [](const char* channel, const QString& email, const QString& phone, const char* url = nullptr) {
        json::Object entry{{"channel", channel}, {"api_enabled", false}};
        if (url)
            entry["url"] = url;
        return DispatchChannelItem::fromJson(entry, {}, {})
            .deviceUri(email, QStringLiteral("Hi"), phone, QStringLiteral("Invoice 7"))
            .toString(QUrl::FullyEncoded);
    };
    // WhatsApp takes bare digits in international form: the dash and the leading 00 go, so
    // "0012-34" becomes 1234.
    EXPECT_EQ(link("whatsapp", {}, QStringLiteral("0012-34")), QStringLiteral("whatsapp://send?phone=1234&text=Hi"));
    // Without a single digit the phone parameter is left out, not sent empty.
    EXPECT_EQ(link("whatsapp", {}, QStringLiteral("none")), QStringLiteral("whatsapp://send?text=Hi"));
    // SMS keeps the leading plus and loses only spaces and dashes.
    EXPECT_EQ(link("sms", {}, QStringLiteral("+44 20-7946 0000")), QStringLiteral("sms:+442079460000?body=Hi"));
    EXPECT_EQ(link("email", QStringLiteral("ada@example.com"), {}),
              QStringLiteral("mailto:ada%40example.com?subject=Invoice%207&body=Hi"));
    // The row's own link supplies the message and, last, the recipient.
    EXPECT_EQ(link("whatsapp", {}, {}, "whatsapp://send?phone=4455&text=From%20server"),
              QStringLiteral("whatsapp://send?phone=4455&text=From%20server"));
    // The subject in the row's link beats the one passed in, "Yours" over "Invoice 7". The link
    // has no body, so the passed message fills that gap.
    EXPECT_EQ(link("email", {}, {}, "mailto:desk@shop.example?subject=Yours"),
              QStringLiteral("mailto:desk%40shop.example?subject=Yours&body=Hi"));
    // A message cannot add parameters of its own.
    EXPECT_EQ(DispatchChannelItem::fromJson(parsedObject(R"({"channel": "sms", "api_enabled": false})"), {}, {})
                  .deviceUri({}, QStringLiteral("a&b=c"), QStringLiteral("1"), {})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("sms:1?body=a%26b%3Dc"));
    // A webhook has nothing a device could open, so asking for its link throws instead of
    // returning an empty one.
    EXPECT_THROW(DispatchChannelItem::fromJson(parsedObject(R"({"channel": "webhook"})"), {}, {}).deviceUri({}, {}, {}, {}),
                 std::invalid_argument);
}

class DispatchDiscoveryTest : public ApiTestFixture {};

TEST_F(DispatchDiscoveryTest, PathsAreAskedInTurnUntilOneGivesRows)
{
    // The first path answers properly but with no rows, so the search must go on, yet its phone
    // number must be remembered.
    server.route("GET", QStringLiteral("/api/v1/documents/invoice/55/dispatch-options"),
                 testserver::ServerReply::json(json::Object{{"channels", json::Array{}}, {"customer_phone", "+15550111"}}));
    // A refusal is the second case that must not end the search.
    server.route("GET", QStringLiteral("/api/v1/tenant/dispatch/channels"),
                 testserver::ServerReply::json(json::Object{{"success", false}, {"message", "No."}}, 403));
    // The last path gives the rows in map form and the address nested under "customer", so number
    // and address come from different answers.
    server.route("GET", QStringLiteral("/api/v1/documents/channels"),
                 testserver::ServerReply::json(json::Object{{"channels", json::Object{{"email", json::Object{{"api_enabled", true}}}}},
                                                            {"customer", json::Object{{"email", "ada@example.com"}}}}));
    UnifiedDocumentDispatchData d;
    d.documentType = QStringLiteral("invoice");
    d.documentId = QStringLiteral("55");
    const QStringList paths = DispatchChannels::candidatePaths(d);
    EXPECT_EQ(paths.first(), QStringLiteral("/api/v1/documents/invoice/55/dispatch-options"));

    const auto found = run(DispatchChannels::fetchEnabled(*api, paths, QString(), QString()));
    QStringList asked;
    for (const auto& r : server.requests())
        asked << r.path;
    // Comparing the whole list shows the order and also that no path was asked twice or left out.
    EXPECT_EQ(asked, paths);
    EXPECT_EQ(found.phone, QStringLiteral("+15550111")) << "an answer without rows still names the customer";
    EXPECT_EQ(found.email, QStringLiteral("ada@example.com"));
    // The rows are optional and are dereferenced next, so the test has to stop here if there are
    // none.
    ASSERT_TRUE(found.rows);
    // The answer held only e-mail. WhatsApp and SMS were added around it, which moves the server's
    // row to index 1.
    ASSERT_EQ(keys(*found.rows), (QStringList{"whatsapp", "email", "sms"}));
    EXPECT_TRUE((*found.rows)[1].isCloudChannel());
    EXPECT_TRUE((*found.rows)[1].selected);
}

TEST_F(DispatchDiscoveryTest, AGivenRecipientIsKeptAndNothingFoundKeepsTheRows)
{
    // The wildcard gives the same answer on each path: a customer number but no channels, so
    // nothing ends the search early.
    server.route("GET", QStringLiteral("/api/*"),
                 testserver::ServerReply::json(json::Object{{"customer_phone", "+19990000"}}));
    UnifiedDocumentDispatchData d;
    d.documentType = QStringLiteral("kot");
    // As a path segment ".." would lead to the parent, so no path may be built from this id.
    d.documentId = QStringLiteral("..");
    // An endpoint named by the document itself comes first among the candidates.
    d.dispatchOptionsEndpoint = QStringLiteral("/api/v1/kot/3/options");
    const QStringList paths = DispatchChannels::candidatePaths(d);
    EXPECT_EQ(paths, (QStringList{"/api/v1/kot/3/options", "/api/v1/tenant/dispatch/channels", "/api/v1/documents/channels"}))
        << "an id that cannot go into a path skips its candidate";
    // The number passed in must win over the +19990000 that each answer carries.
    const auto found = run(DispatchChannels::fetchEnabled(*api, paths, QStringLiteral("+15550111"), QString()));
    EXPECT_EQ(found.phone, QStringLiteral("+15550111"));
    // Unset, not an empty list, so a caller can tell that nothing was found and leave its present
    // rows alone.
    EXPECT_FALSE(found.rows);
    EXPECT_EQ(server.requests().size(), 3u);
}
