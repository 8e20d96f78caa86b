/*
 * Answers the chat requests of a demo tenant from memory, playing both the server and the person
 * on the other side. Each handler registered here works through one lazily created ChatData, and
 * the handlers that read conversations or stored files first fill it with sample chats. Sending a
 * message stores it and queues a scripted reply, which later loads of the same conversation count
 * down to and then append. Attachments travel either inside the message as a data address or
 * through a stored file that a separate route hands out. The drawing, PDF and text helpers at the
 * top make the sample content without any files on disk.
 */
#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace testserver {

namespace {

// The sample data creates the support conversation under this id, and the route that opens
// conversations returns it without a search, so both must use the same constant.
constexpr qint64 kSupportConversation = 1;
constexpr qint64 kSupportAgentId = 900;
// Serves as the user id of the seeded direct conversation, so asking for a direct chat with user 7
// finds that one instead of creating another.
constexpr qint64 kColleagueId = 7;
constexpr qint64 kAnnouncementId = 3;
// A reply from the other side shows up in the second load after the user's message.
constexpr int kReplyAfterLoads = 2;
// Pictures up to this size are sent inline, so the demo client shows them without https.
constexpr qsizetype kInlinePictureBytes = 1024 * 1024;

QString isoMinutesAgo(int minutes)
{
    // The 60LL makes the product 64-bit before it reaches addSecs; 95 minutes becomes -5700
    // seconds. Working in UTC gives the text a trailing Z, so a client cannot take it for local
    // time.
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODate);
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes straight into bytes through a pointer, so bytes has to be declared first
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds an address that carries the content itself, so a client needs no second request. Base64
// turns every 3 bytes into 4 characters: a picture of 1048576 bytes becomes 1398104 characters of
// JSON in each load.
QString dataAddress(const QByteArray& bytes, const QByteArray& mime)
{
    return QStringLiteral("data:") + QString::fromLatin1(mime) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

// Pictures drawn line by line (the demo server runs without a GUI, so without fonts); small, since they
// travel inline with every load of the conversation.
QImage testReceiptPicture()
{
    QImage image(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 keeps each pixel as one 32-bit QRgb, which is what makes the cast and the
        // direct writes by x valid. Another image format would need another way of writing.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows 75 to 164 repeat every 9 pixels with the first 3 dark, which gives ten text lines:
        // rows 75 to 77, 84 to 86 and so on up to 156 to 158.
        const bool printedLine = y >= 75 && y < 165 && (y - 75) % 9 < 3;
        for (int x = 0; x < image.width(); ++x) {
            // The background darkens slowly downwards through integer division: row 0 is (226,
            // 232, 240) and row 179 is (197, 207, 223). The paper, the text lines and the box then
            // paint over it in that order, so a later test wins.
            QRgb colour = qRgb(226 - y / 6, 232 - y / 7, 240 - y / 10);
            if (x >= 75 && x < 165 && y >= 15 && y < 165) {
                colour = qRgb(252, 252, 250);
                if (printedLine && x >= 83 && x < 157)
                    colour = qRgb(90, 98, 110);
                // The box where the logo should be.
                if (y >= 25 && y < 60 && x >= 98 && x < 142 && (y == 25 || y == 59 || x == 98 || x == 141))
                    colour = qRgb(220, 38, 38);
            }
            row[x] = colour;
        }
    }
    return image;
}

QImage announcementBanner()
{
    QImage image(480, 110, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Runs from 0 at the left edge to just under 1 at the right, as x never reaches the
            // width. With wave between 0 and 1, red stays within 205 to 245, green within 158 to
            // 198 and blue within 11 to 131, so no channel leaves the range of a byte.
            const double t = double(x) / image.width();
            const double wave = 0.5 + 0.5 * std::sin(x / 30.0 + y / 20.0);
            row[x] = qRgb(int(245 - 40 * t), int(158 + 40 * wave * (1 - t)), int(11 + 120 * t));
        }
    }
    return image;
}

// A one-page PDF with one line of text: enough for a viewer to open.
QByteArray onePagePdf(const QByteArray& line)
{
    // The position in the list fixes the object number: index 0 is object 1. The references such
    // as "4 0 R" rely on this, so inserting or reordering entries means renumbering them.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        QByteArray(),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    const QByteArray stream = "BT /F1 18 Tf 72 770 Td (" + line + ") Tj ET";
    // Index 3 is object 4, the page content. It is filled in late because its Length must equal
    // the exact byte count of the stream, without the line breaks around it.
    objects[3] = "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the first digit of
        // its "n 0 obj" line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The table's own position is needed again after startxref, so it is kept before anything of
    // the table is written.
    const qsizetype xref = pdf.size();
    // The table counts one entry more than there are objects, because entry 0 is the fixed head of
    // the free list. Each entry has to be exactly 20 bytes, hence the ten padded digits and the
    // space before the line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Only a plain file name goes into an address.
// A light touch-up of a typed message: spaces tidied, the first letter and a lone "i" capitalised, and a
// full stop when the sentence has no ending.
QString polished(const QString& text)
{
    QString out = text.simplified();
    out.replace(QRegularExpression(QStringLiteral("\\bi\\b")), QStringLiteral("I"));
    out.replace(QRegularExpression(QStringLiteral("\\s+([,.!?])")), QStringLiteral("\\1"));
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    // Only a letter or digit at the end earns a full stop, so text ending in a bracket, a comma or
    // an emoji is left as it is. The emptiness test must come first because back() needs at least
    // one character.
    if (!out.isEmpty() && !QStringLiteral(".!?").contains(out.back()) && out.back().isLetterOrNumber())
        out += u'.';
    return out;
}

} // namespace

// Holds all the chat state of one DemoTenant, shared by the route handlers. It is defined here
// rather than in the header, so only this source can reach its fields.
struct DemoTenant::ChatData {
    struct Conversation {
        qint64 id = 0;
        QString type;
        std::optional<qint64> userId;
        json::Array messages;
        json::Array suggestions;
        // The other side's next reply and the loads still to pass before it shows.
        std::optional<json::Object> pendingReply;
        int loadsUntilReply = 0;
    };
    struct File {
        QByteArray bytes;
        QByteArray mime;
    };

    // A push_back may move the elements, so a pointer from find() or message() must not be kept
    // across the creation of a conversation.
    std::vector<Conversation> conversations;
    // Starts above the two seeded conversations, 1 and 2.
    qint64 nextConversationId = 3;
    // Starts above the seeded message ids, which end at 23. One counter serves all conversations,
    // scripted replies included, so an id names a single message and can be looked up without its
    // conversation.
    qint64 nextMessageId = 100;
    QHash<QString, File> files;             // "<key>/<name>" -> bytes
    QSet<QString> ownReactions;             // "<message id>|<emoji>" the owner reacted with
    QList<qint64> dismissedAnnouncements;   // in order, repeats included
    json::Object announcement;
    bool seeded = false;

    Conversation* find(qint64 id)
    {
        for (Conversation& c : conversations)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    // Searches all conversations and compares ids as text, since the id arrives as part of the
    // request path while the stored one is a number. Each stored message must therefore have an
    // id; a pending reply gets one only when it joins the list.
    json::Object* message(const QString& id)
    {
        for (Conversation& c : conversations)
            for (json::Value& v : c.messages)
                if (json::textForm(v.as_object().at("id")) == id)
                    return &v.as_object();
        return nullptr;
    }
};

// Creates the state at the first call and returns the same object afterwards. This alone does not
// add the sample chats; handlers that need them call seedOnce first.
DemoTenant::ChatData& DemoTenant::chatData()
{
    if (!chat_)
        chat_ = std::make_shared<ChatData>();
    return *chat_;
}

// Registers the handlers together with the small helpers they share. The handlers run long after
// this method has returned, so they copy the helpers, while the tenant and the server are held by
// plain pointer and must outlive the routes.
void DemoTenant::installChatRoutes(MerkaTestServer& server)
{
    MerkaTestServer* srv = &server;
    const auto supportSender = [] {
        return json::Object{{"id", kSupportAgentId}, {"name", "Aisha (Merka Support)"}};
    };
    const auto colleague = [] { return json::Object{{"id", kColleagueId}, {"name", "Priya Sharma"}}; };
    // Messages are sent in the name of the tenant found for the request, or of the demo owner when
    // none is found.
    const auto ownerOf = [this](const RecordedRequest& request) {
        const RegisteredTenant* tenant = tenantOf(request);
        return tenant ? tenant->owner : owner_;
    };
    const auto fileAddress = [srv](const QString& key, const QString& name) {
        return srv->baseUrl() + QStringLiteral("/chat-files/") + key + u'/' + name;
    };

    // The conversations as a new demo server starts with them; addresses need the port, so on first use.
    const auto seedOnce = [this, supportSender, colleague, fileAddress] {
        ChatData& chat = chatData();
        if (chat.seeded)
            return;
        // From here on later requests skip the seeding, so sent messages and reactions are not
        // overwritten and the seeded times stay fixed at the first use.
        chat.seeded = true;
        const json::Value ownerId = owner_.at("id");
        const json::Object owner{{"id", ownerId}, {"name", owner_.at("name")}};

        const QByteArray guide = onePagePdf("Printer setup guide: logos and receipt headers");
        // The key is the message id and the file name, joined by a slash. It must match the
        // address given in message 5 below, because the download route rebuilds the same key from
        // the path; the stock count under 23 works the same way.
        chat.files.insert(QStringLiteral("5/Printer-Setup-Guide.pdf"), {guide, "application/pdf"});
        chat.files.insert(QStringLiteral("announcements/kds-brochure.pdf"),
                          {onePagePdf("Kitchen Display System brochure"), "application/pdf"});
        chat.files.insert(QStringLiteral("23/stock-count-march.txt"),
                          {"item,counted\nOat Milk 1L,42\nCroissant,18\nEspresso Beans 1kg,9\n", "text/plain; charset=utf-8"});

        ChatData::Conversation support;
        support.id = kSupportConversation;
        support.type = QStringLiteral("support");
        support.suggestions = json::Array{"Thanks, that fixed it!", "Could you call me back?", "I'll try that now."};
        // Listed oldest first, as new messages are appended at the end. The seeded reaction counts
        // are not in ownReactions, so they stand for other people: the owner's thumbs-up on
        // message 6 raises its count from 1 to 2, and repeating it brings back 1.
        support.messages = json::Array{
            json::Object{{"id", 1}, {"sender_id", kSupportAgentId}, {"sender_type", "super_admin"},
                         {"sender", supportSender()},
                         {"message", "Hi! Welcome to the Merka-POS help desk. How can we help your store today?"},
                         {"created_at", json::str(isoMinutesAgo(95))},
                         {"reactions", json::Array{json::Object{{"emoji", "\xF0\x9F\x91\x8D"}, {"count", 1}}}}},
            json::Object{{"id", 2}, {"sender_id", ownerId}, {"sender_type", "tenant_user"}, {"sender", owner},
                         {"message", "Hello! Our receipt printer stopped printing the logo since this morning."},
                         {"created_at", json::str(isoMinutesAgo(90))}},
            json::Object{{"id", 3}, {"sender_id", kSupportAgentId}, {"sender_type", "super_admin"},
                         {"sender", supportSender()},
                         {"message", "Sorry about that! Could you send a photo of a test receipt?"},
                         {"created_at", json::str(isoMinutesAgo(88))}},
            json::Object{{"id", 4}, {"sender_id", ownerId}, {"sender_type", "tenant_user"}, {"sender", owner},
                         {"message", "Here is the test print."},
                         {"attachment_url", json::str(dataAddress(png(testReceiptPicture()), "image/png"))},
                         {"attachment_type", "image"}, {"attachment_name", "test-receipt.png"},
                         {"created_at", json::str(isoMinutesAgo(85))},
                         {"reactions", json::Array{json::Object{{"emoji", "\xE2\x9D\xA4\xEF\xB8\x8F"}, {"count", 1}}}}},
            json::Object{{"id", 5}, {"sender_id", kSupportAgentId}, {"sender_type", "super_admin"},
                         {"sender", supportSender()},
                         {"message", "Thanks! This guide walks through the logo settings step by step."},
                         {"attachment_url", json::str(fileAddress(QStringLiteral("5"), QStringLiteral("Printer-Setup-Guide.pdf")))},
                         {"attachment_type", "pdf"}, {"attachment_name", "Printer-Setup-Guide.pdf"},
                         {"created_at", json::str(isoMinutesAgo(80))}},
            json::Object{{"id", 6}, {"sender_id", kSupportAgentId}, {"sender_type", "super_admin"},
                         {"sender", supportSender()}, {"message", "Let us know if that fixes it!"},
                         {"created_at", json::str(isoMinutesAgo(79))},
                         {"reactions", json::Array{json::Object{{"emoji", "\xF0\x9F\x99\x8F"}, {"count", 2}},
                                                   json::Object{{"emoji", "\xF0\x9F\x91\x8D"}, {"count", 1}}}}},
        };
        chat.conversations.push_back(std::move(support));

        ChatData::Conversation direct;
        direct.id = 2;
        direct.type = QStringLiteral("direct");
        // The other person's id is what later requests for a direct conversation are matched
        // against. The support conversation leaves it unset.
        direct.userId = kColleagueId;
        direct.suggestions = json::Array{"Thanks!", "On my way", "Noted \xF0\x9F\x91\x8D"};
        direct.messages = json::Array{
            json::Object{{"id", 21}, {"sender_id", kColleagueId}, {"sender_type", "tenant_user"}, {"sender", colleague()},
                         {"message", "Morning! The delivery from Fresh Farms arrived, 12 crates."},
                         {"created_at", json::str(isoMinutesAgo(50))}},
            json::Object{{"id", 22}, {"sender_id", ownerId}, {"sender_type", "tenant_user"}, {"sender", owner},
                         {"message", "Great, please check the oat milk expiry dates."},
                         {"created_at", json::str(isoMinutesAgo(45))}},
            json::Object{{"id", 23}, {"sender_id", kColleagueId}, {"sender_type", "tenant_user"}, {"sender", colleague()},
                         {"message", "Done. Here is today's stock count."},
                         {"attachment_url", json::str(fileAddress(QStringLiteral("23"), QStringLiteral("stock-count-march.txt")))},
                         {"attachment_type", "document"}, {"attachment_name", "stock-count-march.txt"},
                         {"created_at", json::str(isoMinutesAgo(30))}},
        };
        chat.conversations.push_back(std::move(direct));
    };

    // Needs the server's address for the brochure link, so it is called while a request is handled
    // and not when the routes are set up. The brochure's key and name must match the file stored
    // by seedOnce.
    const auto makeAnnouncement = [fileAddress] {
        return json::Object{
            {"id", kAnnouncementId},
            {"title", "New: Kitchen Display System"},
            {"message", "Send orders straight to a screen in the kitchen, with prep timers and bump bars. "
                        "Free for 30 days on every plan."},
            {"banner_image_url", json::str(dataAddress(png(announcementBanner()), "image/png"))},
            {"pdf_url", json::str(fileAddress(QStringLiteral("announcements"), QStringLiteral("kds-brochure.pdf")))},
            {"cta_url", json::str(QString::fromUtf8(build::platformUrl) + QStringLiteral("/features/kitchen-display"))},
            {"cta_label", "Try it free"},
        };
    };
    // The platform keeps announcing it whatever the client closed; drawn once.
    const auto announcement = [this, makeAnnouncement]() -> const json::Object& {
        // The explicit reference return type above avoids copying the banner's encoded data here.
        // The reference points into ChatData and stays usable as long as that does.
        ChatData& chat = chatData();
        if (chat.announcement.empty())
            chat.announcement = makeAnnouncement();
        return chat.announcement;
    };

    server.posRoute("POST", QStringLiteral("/chat/conversations"), [this, seedOnce](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        seedOnce();
        ChatData& chat = chatData();
        const json::Object body = bodyOf(request);
        const QString type = json::readString(body, "type");
        if (type == u"support")
            return ok(json::Object{{"conversation_id", kSupportConversation}});
        const std::optional<qint64> userId = json::readOptInt(body, "user_id");
        if (type != u"direct" || !userId)
            return failure(QStringLiteral("A conversation needs a type of support, or direct with a user_id."), 422);
        // One conversation is kept per user: the first request for user 12 might create
        // conversation 3, and the next one returns 3 again. The userId is known to be set here, so
        // a support conversation, which has none, cannot match.
        for (const ChatData::Conversation& c : chat.conversations)
            if (c.userId == userId)
                return ok(json::Object{{"conversation_id", c.id}});
        ChatData::Conversation created;
        created.id = chat.nextConversationId++;
        created.type = type;
        created.userId = userId;
        created.suggestions = json::Array{"Hi!", "Thanks!"};
        // Taken out for the answer because created is moved into the list on the next line.
        const qint64 id = created.id;
        chat.conversations.push_back(std::move(created));
        return ok(json::Object{{"conversation_id", id}});
    });

    server.posRoute("GET", QStringLiteral("/chat/conversations/{id}/messages"),
                    [this, seedOnce, announcement](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        seedOnce();
        bool isNumber = false;
        const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&isNumber);
        // A path id that is not a number is treated like an unknown conversation and answered with
        // 404.
        ChatData::Conversation* conversation = isNumber ? chatData().find(id) : nullptr;
        if (!conversation)
            return failure(QStringLiteral("Conversation not found."), 404);
        // The scripted side of the conversation: the reply to the user's last message arrives a little later.
        if (conversation->pendingReply && --conversation->loadsUntilReply <= 0) {
            // Loading changes state: the counter goes from 2 to 1 on the first load after a
            // message, and on the second it reaches 0 and the reply is part of that same answer.
            // The counter moves only while a reply is pending.
            json::Object reply = *conversation->pendingReply;
            // The id and the time are given when the reply appears, not when it was queued, so
            // they follow those of the messages sent in between.
            reply["id"] = chatData().nextMessageId++;
            reply["created_at"] = json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            conversation->messages.push_back(std::move(reply));
            conversation->pendingReply.reset();
        }
        return ok(json::Object{{"messages", conversation->messages},
                               {"active_promotion", announcement()},
                               {"ai_suggestions", conversation->suggestions}});
    });

    server.posRoute("POST", QStringLiteral("/chat/messages"),
                    [this, seedOnce, ownerOf, supportSender, colleague, fileAddress](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        seedOnce();
        ChatData& chat = chatData();
        const bool multipart = request.header("Content-Type").startsWith("multipart/form-data");
        qint64 conversationId = 0;
        QString text;
        std::optional<RecordedRequest::FormPart> file;
        if (multipart) {
            // A missing or unreadable conversation_id in a form becomes 0, which no conversation
            // uses, so the lookup below answers it with 404.
            const auto field = request.multipartField("conversation_id");
            conversationId = field ? field->content.trimmed().toLongLong() : 0;
            const auto message = request.multipartField("message");
            text = message ? QString::fromUtf8(message->content) : QString();
            file = request.multipartField("attachment");
        } else {
            const json::Object body = bodyOf(request);
            conversationId = json::readInt(body, "conversation_id");
            text = json::readString(body, "message");
        }
        ChatData::Conversation* conversation = chat.find(conversationId);
        if (!conversation)
            return failure(QStringLiteral("Conversation not found."), 404);
        // Blank text is fine when a file with content comes along, and an empty file is ignored
        // when there is text. The text is trimmed for this test only and stored as it was sent.
        if (text.trimmed().isEmpty() && (!file || file->content.isEmpty()))
            return failure(QStringLiteral("A message needs text or an attachment."), 422);

        const json::Object owner = ownerOf(request);
        // Taken only after the checks have passed, so a refused message uses up no id. The id also
        // becomes the folder of a stored file, which keeps two attachments of the same name apart.
        const qint64 id = chat.nextMessageId++;
        json::Object record{{"id", id},
                            {"conversation_id", conversationId},
                            {"sender_id", owner.at("id")},
                            {"sender_type", "tenant_user"},
                            {"sender", json::Object{{"id", owner.at("id")}, {"name", owner.at("name")}}},
                            {"message", json::str(text)},
                            {"created_at", json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))}};
        if (file && !file->content.isEmpty()) {
            const QString name = RecordedRequest::plainFileName(file->fileName);
            // The type comes from the file name, not from what the upload declares, and it decides
            // between inline and stored as well as the attachment_type the client sees.
            const QByteArray mime = RecordedRequest::mimeTypeOf(name);
            const bool picture = mime.startsWith("image/");
            QString address;
            // The limit itself still counts as inline: a picture of 1048576 bytes is embedded and
            // one byte more is stored as a file. Other kinds of file are stored whatever their
            // size.
            if (picture && file->content.size() <= kInlinePictureBytes) {
                address = dataAddress(file->content, mime);
            } else {
                chat.files.insert(QString::number(id) + u'/' + name, {file->content, mime});
                address = fileAddress(QString::number(id), name);
            }
            record["attachment_url"] = json::str(address);
            record["attachment_type"] = picture ? "image" : mime == "application/pdf" ? "pdf" : "document";
            record["attachment_name"] = json::str(name);
        }
        // Stores a copy, as the same record is also returned to the sender at the end.
        conversation->messages.push_back(record);

        const bool support = conversation->type == u"support";
        // There is room for one pending reply per conversation. A second message sent before the
        // reply has appeared replaces it and restarts the count, so two quick messages get a
        // single answer.
        conversation->pendingReply = json::Object{
            {"sender_id", support ? kSupportAgentId : conversation->userId.value_or(kColleagueId)},
            {"sender_type", support ? "super_admin" : "tenant_user"},
            {"sender", support ? supportSender() : colleague()},
            {"message", support ? "Thanks for your message! A support agent will reply shortly."
                                : "Got it \xF0\x9F\x91\x8D"}};
        conversation->loadsUntilReply = kReplyAfterLoads;
        return ok(json::Object{{"message", record}});
    });

    server.posRoute("POST", QStringLiteral("/chat/ai/autocorrect"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Works on the request text alone and stores nothing, so it needs no sample chats.
        const QString text = json::readString(bodyOf(request), "message");
        if (text.trimmed().isEmpty())
            return failure(QStringLiteral("There is no text to polish."), 422);
        return ok(json::Object{{"corrected", json::str(polished(text))}});
    });

    server.posRoute("POST", QStringLiteral("/chat/messages/{id}/reactions"), [this, seedOnce](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        seedOnce();
        ChatData& chat = chatData();
        // Kept as text because both the message lookup and the key of the owner's reaction use it
        // in that form.
        const QString id = request.params.value(QStringLiteral("id"));
        json::Object* message = chat.message(id);
        const QString emoji = json::readString(bodyOf(request), "emoji");
        if (!message)
            return failure(QStringLiteral("Message not found."), 404);
        if (emoji.isEmpty())
            return failure(QStringLiteral("The emoji field is required."), 422);
        // The owner's reaction is added by the first change and taken back by the next.
        const QString mine = id + u'|' + emoji;
        // Whether this adds or removes depends on the owner's own record, not on the count, which
        // includes other people. The checks above come first so that a refused request leaves that
        // record unchanged.
        const bool adding = !chat.ownReactions.contains(mine);
        // insert and remove return different types, so both sides are cast to void to fit into one
        // conditional expression.
        adding ? (void)chat.ownReactions.insert(mine) : (void)chat.ownReactions.remove(mine);
        // The changes are made on a separate array, which is written back to the message once the
        // loop is done.
        json::Array reactions = json::readArray(*message, "reactions");
        bool found = false;
        for (auto it = reactions.begin(); it != reactions.end(); ++it) {
            json::Object& entry = it->as_object();
            if (json::readString(entry, "emoji") != emoji)
                continue;
            found = true;
            // A count that drops to 0 removes the entry, so a reaction that only the owner had
            // given disappears from the list instead of staying there with a zero.
            const qint64 count = json::readInt(entry, "count", 1) + (adding ? 1 : -1);
            if (count <= 0)
                reactions.erase(it);
            else
                entry["count"] = count;
            // The loop must stop here, since erase has made the iterator invalid.
            break;
        }
        // Reached with a new emoji, which starts at 1. When a reaction is taken back and no entry
        // is found, there is nothing to count down.
        if (!found && adding)
            reactions.push_back(json::Object{{"emoji", json::str(emoji)}, {"count", 1}});
        (*message)["reactions"] = std::move(reactions);
        // Read from the message, because the local array has just been moved into it.
        return ok(json::Object{{"reactions", message->at("reactions")}});
    });

    server.posRoute("POST", QStringLiteral("/chat/promotions/{id}/dismiss"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The id is recorded without checking that such an announcement exists, and one that is
        // not a number is stored as 0. The record has no effect on what later loads return.
        chatData().dismissedAnnouncements << request.params.value(QStringLiteral("id")).toLongLong();
        // The platform keeps announcing it; the client remembers that it was closed.
        return ok(json::Object{{"message", "Announcement dismissed."}});
    });

    // The files sent in messages. Public, as the platform's file addresses are.
    server.route("GET", QStringLiteral("/chat-files/{key}/{name}"), [this, seedOnce](RecordedRequest& request) {
        // A file address may be the first thing requested from a new server, so the sample files
        // have to be put in place before the lookup.
        seedOnce();
        // Rebuilds the key under which the file was stored, so for example
        // /chat-files/23/stock-count-march.txt looks up "23/stock-count-march.txt". Pictures sent
        // inline have no entry here.
        const QString key = request.params.value(QStringLiteral("key")) + u'/' + request.params.value(QStringLiteral("name"));
        const auto it = chatData().files.constFind(key);
        if (it == chatData().files.constEnd())
            return ServerReply::text("Not found", 404);
        return ServerReply::bytes(it->bytes, it->mime);
    });
}

} // namespace testserver
