#pragma once
// The landing page's inquiry: what a visitor typed, sent once to "/public/contact-us". No sign-in is
// needed; the request goes through the shared client like any other.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

struct ContactSubmission {
    QString name;
    QString email;
    QString phone;
    std::optional<QString> storeType;
    QString subject;
    QString message;

    // "name", "email", "phone" (when not blank), "store_type" (when set and not blank), "subject" (when not
    // blank), "message", all trimmed, in this order.
    json::Object toJson() const;
};

struct ContactFormResult {
    bool success = false;
    // Ready to show, untranslated.
    QString message;
};

class ContactFormService {
public:
    explicit ContactFormService(ApiClient& client) : client_(client) {}

    // Never fails: every failure is a result with success false.
    QCoro::Task<ContactFormResult> submitInquiry(ContactSubmission submission);

private:
    ApiClient& client_;
};
