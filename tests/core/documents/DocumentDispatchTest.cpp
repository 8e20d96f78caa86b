/*
 * Checks both ends of sending a document through the server: which ticked rows go into the
 * request, and how the answer is judged. Rows are parsed from JSON, reduced to a choice of keys
 * and flags, and written into a request body that is compared as text. Answers are then read into
 * an outcome, a message and a colour.
 */
#include "core/documents/DocumentDispatch.h"
#include "core/documents/UnifiedDocumentDispatchData.h"

#include <gtest/gtest.h>

namespace {

// Parses one entry with no e-mail address or phone number, so ticks come from the entry alone.
DispatchChannelItem row(const char* entry)
{
    return DispatchChannelItem::fromJson(json::parse(std::string_view(entry)).get_object(), {}, {});
}

} // namespace

TEST(DocumentDispatchTest, OnlyTickedServerChannelsAreSentInTheServersOrder)
{
    // Each row tests another rule: WhatsApp is ticked without being told to, e-mail is a device
    // link and never sent by the server, the custom channel is ticked by "default", and SMS is
    // unticked by "is_selected" though the server could send it.
    std::vector<DispatchChannelItem> rows{
        row(R"({"channel": "whatsapp", "api_enabled": true})"),
        row(R"({"channel": "email", "api_enabled": false})"),
        row(R"({"channel": "custom", "channel_id": 7, "api_enabled": true, "default": true})"),
        row(R"({"channel": "sms", "api_enabled": true, "is_selected": false})"),
    };
    const DocumentDispatch::Choice choice = DocumentDispatch::choose(rows);
    // The custom channel travels by its key only; the three flags below cover just the named
    // channels.
    EXPECT_EQ(choice.keys, (QStringList{"whatsapp", "custom:7"}));
    EXPECT_TRUE(choice.whatsapp);
    EXPECT_FALSE(choice.email);
    EXPECT_FALSE(choice.sms);

    UnifiedDocumentDispatchData d;
    d.documentType = QStringLiteral("kot");
    d.documentId = QStringLiteral("3");
    // Compared as written text, so the order of the members counts too, and a null phone must
    // appear as an empty string.
    EXPECT_EQ(json::write(DocumentDispatch::body(d, choice, QString(), QStringLiteral("a@b.example"))),
              R"({"document_type":"kot","document_id":"3","channels":["whatsapp","custom:7"],"api_only":true,)"
              R"("send_whatsapp":true,"send_email":false,"send_sms":false,"phone":"","email":"a@b.example"})");
}

TEST(DocumentDispatchTest, AnswersReadAsSuccessPartialOrFailure)
{
    // A numeric 1 counts as success but the text "yes" does not. Failed channels are appended to
    // the message as "name: reason", joined by semicolons, and a reason may be a number such as
    // 404.
    struct Case {
        const char* answer;
        DocumentDispatch::Outcome outcome;
        const char* message;
    } cases[] = {
        {R"({"success": 1})", DocumentDispatch::Outcome::success, "Document sent."},
        {R"({"success": true, "message": "Queued."})", DocumentDispatch::Outcome::success, "Queued."},
        {R"({"success": true, "status": "partial", "message": "M", "failed": {"whatsapp": "X"}})",
         DocumentDispatch::Outcome::partial, "M whatsapp: X"},
        {R"({"success": "yes", "failed": {"sms": "no credit", "webhook": 404}})", DocumentDispatch::Outcome::failure,
         "Document dispatch failed. sms: no credit; webhook: 404"},
        // A partial run that sent nothing is a failure, not a partial success.
        {R"({"success": false, "status": "partial", "failed": {"email": "bounced"}})", DocumentDispatch::Outcome::failure,
         "Document dispatch failed. email: bounced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto result = DocumentDispatch::readAnswer(json::parse(std::string_view(c.answer)).get_object());
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // Only full success closes the sheet; a partial result leaves it open.
        EXPECT_EQ(result.closesSheet(), c.outcome == DocumentDispatch::Outcome::success);
    }
    // An empty answer counts as a failure and gets the failure colour.
    EXPECT_EQ(DocumentDispatch::readAnswer({}).color(), QColor(QStringLiteral("#EF4444")));
    EXPECT_EQ(DocumentDispatch::readAnswer(json::Object{{"success", true}, {"status", "partial"}}).color(),
              QColor(QStringLiteral("#F59E0B")));
    // "partial" without "success" is a failure as well, so it must not get the colour of a partial
    // result.
    EXPECT_EQ(DocumentDispatch::readAnswer(json::Object{{"status", "partial"}}).color(), QColor(QStringLiteral("#EF4444")));
}
