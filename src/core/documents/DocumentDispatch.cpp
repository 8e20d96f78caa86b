/*
 * Turns the ticked rows into the body of one dispatch request, and the server's reply into an
 * outcome, a message and a color. choose gathers the keys, body writes them with the document and
 * recipients, and readAnswer judges the reply. Nothing is sent or stored here; the caller carries
 * the Choice from one step to the next.
 */
#include "core/documents/DocumentDispatch.h"

#include "core/documents/UnifiedDocumentDispatchData.h"

const QColor DocumentDispatch::successColor(QRgb(0xFF10B981));
const QColor DocumentDispatch::partialColor(QRgb(0xFFF59E0B));
const QColor DocumentDispatch::failureColor(QRgb(0xFFEF4444));

QColor DocumentDispatch::Result::color() const
{
    switch (outcome) {
    case Outcome::success: return successColor;
    case Outcome::partial: return partialColor;
    case Outcome::failure: break;
    }
    return failureColor;
}

// The three flags are derived from the collected keys, so they agree with the "channels" list in
// the body. A ticked row that is not a cloud channel is left out.
DocumentDispatch::Choice DocumentDispatch::choose(const std::vector<DispatchChannelItem>& rows)
{
    Choice choice;
    for (const DispatchChannelItem& row : rows)
        if (row.isCloudChannel() && row.selected)
            choice.keys << row.key();
    choice.whatsapp = choice.keys.contains(QStringLiteral("whatsapp"));
    choice.email = choice.keys.contains(QStringLiteral("email"));
    choice.sms = choice.keys.contains(QStringLiteral("sms"));
    return choice;
}

json::Object DocumentDispatch::body(const UnifiedDocumentDispatchData& data, const Choice& choice,
                                    const QString& phone, const QString& email)
{
    json::Array channels;
    for (const QString& key : choice.keys)
        channels.push_back(json::str(key));
    return json::Object{
        {"document_type", json::str(data.documentType)},
        {"document_id", json::str(data.documentId)},
        {"channels", std::move(channels)},
        {"api_only", true},
        {"send_whatsapp", choice.whatsapp},
        {"send_email", choice.email},
        {"send_sms", choice.sms},
        {"phone", json::str(phone)},
        {"email", json::str(email)},
    };
}

DocumentDispatch::Result DocumentDispatch::readAnswer(const json::Object& answer)
{
    // Only a JSON true or an integer 1 counts; the text "true" does not. Signed and unsigned
    // integers are separate kinds in the JSON value, so both are tested.
    const json::Value* success = answer.if_contains("success");
    const bool succeeded = success && ((success->is_bool() && success->get_bool()) ||
                                       (success->is_int64() && success->get_int64() == 1) ||
                                       (success->is_uint64() && success->get_uint64() == 1));
    const json::Value* status = answer.if_contains("status");
    const bool partial = status && status->is_string() && status->get_string() == "partial";

    // Only an object of channel and reason is read; a "failed" value of another shape adds nothing
    // to the message.
    QStringList failed;
    if (const json::Object* map = json::asObject(answer.if_contains("failed")))
        for (const auto& member : *map)
            failed << json::toQString(member.key()) + QStringLiteral(": ") + json::textForm(member.value());

    Result result;
    // "partial" qualifies a success; an answer that did not succeed is a failure, whatever its status says.
    result.outcome = !succeeded ? Outcome::failure : partial ? Outcome::partial : Outcome::success;
    // The default wording is used only when there is no message; one without a text form gives an
    // empty text. Failed channels are appended in either case, even after a success.
    const json::Value* message = json::find(answer, "message");
    result.message = message ? json::anyTextOf(*message).value_or(QString())
                             : succeeded ? QStringLiteral("Document sent.") : QStringLiteral("Document dispatch failed.");
    if (!failed.isEmpty())
        result.message += u' ' + failed.join(QStringLiteral("; "));
    return result;
}
