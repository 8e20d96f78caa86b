/*
 * Feeds small JSON records to the message and announcement models and checks the values they
 * derive: attachment kind, ownership, reactions, time text and ids. Missing or odd fields have to
 * end in a default or an empty value.
 */
#include "features/chat/ChatAnnouncementModel.h"
#include "features/chat/ChatMessageModel.h"

#include <gtest/gtest.h>

namespace {

ChatMessageModel read(std::string_view text) { return ChatMessageModel::fromJson(json::parse(text)); }

} // namespace

TEST(ChatMessageModelTest, TheAttachmentKindPutsTheImageTypeFirstThenPdfByTypeOrAddress)
{
    using Kind = ChatMessageModel::AttachmentKind;
    // The order of the checks matters: the first record has a .pdf address but type image, and
    // image wins. Without an address, or with an empty one, the type counts for nothing.
    const std::pair<std::string_view, Kind> cases[] = {
        {R"({"attachment_url": "https://x.example/a.pdf", "attachment_type": "image"})", Kind::image},
        {R"({"attachment_url": "https://x.example/GUIDE.PDF", "attachment_type": "document"})", Kind::pdf},
        {R"({"attachment_url": "https://x.example/file", "attachment_type": "pdf"})", Kind::pdf},
        {R"({"attachment_url": "https://x.example/sheet.xlsx"})", Kind::file},
        {R"({"attachment_type": "image"})", Kind::none},
        {R"({"attachment_url": "", "attachment_type": "image"})", Kind::none},
    };
    for (const auto& [record, kind] : cases)
        EXPECT_EQ(read(record).attachmentKind(), kind) << record;
}

TEST(ChatMessageModelTest, OwnershipNeedsBothIdsAndComparesThemAsText)
{
    const ChatMessageModel numeric = read(R"({"sender_id": 12})");
    EXPECT_TRUE(numeric.isOwn(QStringLiteral("12")));
    EXPECT_FALSE(numeric.isOwn(QStringLiteral("13")));
    EXPECT_FALSE(numeric.isOwn(std::nullopt));
    EXPECT_TRUE(read(R"({"sender_id": "12"})").isOwn(QStringLiteral("12")));
    EXPECT_FALSE(read(R"({"message": "hi"})").isOwn(QStringLiteral("12")));
    // A null sender must not turn into the text "null" and then match a user of that name.
    EXPECT_FALSE(read(R"({"sender_id": null})").isOwn(QStringLiteral("null")));
}

TEST(ChatMessageModelTest, ReactionsTakeTheirDefaultsAndCountsAsText)
{
    // Four entries give three reactions, as the bare 5 is no object and is dropped. A missing
    // emoji becomes a thumbs up and a missing count "1".
    const ChatMessageModel m = read(R"({"reactions": [{"count": 3}, {"emoji": "🙏"}, {"emoji": "🔥", "count": "7"}, 5]})");
    ASSERT_EQ(m.reactions.size(), 3u);
    EXPECT_EQ(m.reactions[0].emoji, QString::fromUtf8("👍"));
    EXPECT_EQ(m.reactions[0].count, QStringLiteral("3"));
    EXPECT_EQ(m.reactions[1].count, QStringLiteral("1"));
    EXPECT_EQ(m.reactions[2].count, QStringLiteral("7"));
}

TEST(ChatMessageModelTest, TheTimeIsHoursAndMinutesOnTheLocalClock)
{
    const QDateTime localMorning(QDate(2025, 3, 5), QTime(9, 5, 40));
    EXPECT_EQ(read(R"({"created_at": "2025-03-05T09:05:40"})").timeText(), QStringLiteral("09:05"));
    // A time without a zone is read as local. Converting the same moment to UTC text lets the test
    // expect 09:05 in whatever zone it runs; the 40 seconds are cut, not rounded.
    const QString utc = localMorning.toUTC().toString(Qt::ISODate);
    EXPECT_EQ(ChatMessageModel::fromJson(json::Object{{"created_at", json::str(utc)}}).timeText(), QStringLiteral("09:05"));
    EXPECT_EQ(read(R"({"created_at": "yesterday"})").timeText(), QString());
    EXPECT_EQ(read(R"({})").timeText(), QString());
}

TEST(ChatMessageModelTest, AnnouncementIdsAreIntegersOrWholeNumbersInText)
{
    // Text is accepted only when it is a whole number, and 7.5 gives no id instead of being
    // rounded to 7 or 8.
    const std::pair<std::string_view, std::optional<qint64>> cases[] = {
        {R"({"id": 7})", 7},         {R"({"id": "7"})", 7},  {R"({"id": "seven"})", std::nullopt},
        {R"({"id": 7.5})", std::nullopt}, {R"({})", std::nullopt}, {R"({"id": null})", std::nullopt},
    };
    for (const auto& [record, id] : cases)
        EXPECT_EQ(ChatAnnouncementModel::fromJson(json::parse(record).as_object()).id, id) << record;

    // An empty record gets default texts for title and button, while the addresses stay unset, so
    // a card can tell that there is nothing to open.
    const ChatAnnouncementModel bare = ChatAnnouncementModel::fromJson(json::Object{});
    EXPECT_EQ(bare.title, QStringLiteral("Official Announcement"));
    EXPECT_EQ(bare.ctaLabel, QStringLiteral("Learn More"));
    EXPECT_FALSE(bare.pdfUrl || bare.ctaUrl || bare.bannerImageUrl);
}
