/*
 * Trims and packs a visitor's inquiry, posts it, and turns whatever comes back into a result the
 * page can show. The server's own message wins when it sends one; otherwise a fixed text stands
 * in, chosen by ApiAnswer::succeeded.
 */
#include "features/landing/ContactFormService.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/utils/ErrorText.h"

json::Object ContactSubmission::toJson() const
{
    json::Object body;
    body["name"] = json::str(name.trimmed());
    body["email"] = json::str(email.trimmed());
    if (!phone.trimmed().isEmpty())
        body["phone"] = json::str(phone.trimmed());
    // An unset type and a blank one are both left out: " shop " is sent as "shop", while "  "
    // sends no key.
    if (storeType && !storeType->trimmed().isEmpty())
        body["store_type"] = json::str(storeType->trimmed());
    if (!subject.trimmed().isEmpty())
        body["subject"] = json::str(subject.trimmed());
    body["message"] = json::str(message.trimmed());
    return body;
}

QCoro::Task<ContactFormResult> ContactFormService::submitInquiry(ContactSubmission submission)
{
    ContactFormResult result;
    try {
        const json::Value body = submission.toJson();
        const QString path = QStringLiteral("/public/contact-us");
        const json::Object answer = co_await client_.post(path, body);
        result.success = ApiAnswer::succeeded(answer);
        const json::Value* message = json::find(answer, "message");
        if (message)
            result.message = json::textForm(*message);
        else
            result.message = result.success ? QStringLiteral("Thank you for reaching out! We will contact you shortly.")
                                            : QStringLiteral("Failed to submit inquiry.");
    } catch (const std::exception& e) {
        // Replaces the whole result, so a success already set is dropped if reading the message
        // throws.
        result = {false, errorText(e, QStringLiteral("Unable to send your inquiry at this moment. Please try again."))};
    }
    co_return result;
}
