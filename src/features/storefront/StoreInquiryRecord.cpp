/*
 * Reads a visitor's inquiry from JSON and derives the badge, menu entries, avatar letter and
 * contact links from it. fromJson() lowers the status once, and the later comparisons are exact,
 * so a status set elsewhere must be lower case too. Derived values are computed on each call and
 * follow the fields as they change.
 */
#include "features/storefront/StoreInquiryRecord.h"

#include "core/utils/ContactLinks.h"

namespace {

QString inquiryText(const json::Object& object, std::string_view key, const QString& fallback)
{
    const json::Value* value = json::find(object, key);
    return value ? json::textForm(*value) : fallback;
}

} // namespace

const QStringList StoreInquiryRecord::states = {QStringLiteral("unread"), QStringLiteral("contacted"),
                                                QStringLiteral("closed")};
const QStringList StoreInquiryRecord::filters = {QStringLiteral("all"), QStringLiteral("unread"),
                                                 QStringLiteral("contacted"), QStringLiteral("closed")};

StoreInquiryRecord StoreInquiryRecord::fromJson(const json::Object& object)
{
    StoreInquiryRecord inquiry;
    inquiry.source = object;
    inquiry.id = inquiryText(object, "id", QString());
    inquiry.name = inquiryText(object, "name", QStringLiteral("Customer"));
    inquiry.email = inquiryText(object, "email", QString());
    inquiry.phone = inquiryText(object, "phone", QString());
    inquiry.subject = inquiryText(object, "subject", QStringLiteral("Inquiry"));
    inquiry.message = inquiryText(object, "message", QString());
    inquiry.status = inquiryText(object, "status", QStringLiteral("unread")).toLower();
    // The readable time is preferred, then the raw "created_at", then an empty text.
    inquiry.createdAtHuman = inquiryText(object, "created_at_human", inquiryText(object, "created_at", QString()));
    return inquiry;
}

ApiClient::Query StoreInquiryRecord::listQuery(const QString& filter, const QString& search)
{
    ApiClient::Query query;
    // The filter's own text is the status value sent, so a new entry in `filters` reaches the
    // server as written.
    if (filter != u"all")
        query.emplace_back(QStringLiteral("status"), filter);
    if (const QString text = search.trimmed(); !text.isEmpty())
        query.emplace_back(QStringLiteral("search"), text);
    return query;
}

QString StoreInquiryRecord::badgeText() const
{
    if (status == u"contacted")
        return QStringLiteral("CONTACTED");
    if (status == u"closed")
        return QStringLiteral("CLOSED");
    return QStringLiteral("UNREAD");
}

QStringList StoreInquiryRecord::menuStates() const
{
    QStringList out;
    // A status outside the three equals none of them, so the menu then offers all three.
    for (const QString& state : states) {
        if (state != status)
            out << state;
    }
    return out;
}

QString StoreInquiryRecord::avatarLetter() const
{
    return name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper();
}

QUrl StoreInquiryRecord::telLink() const
{
    // A number made only of spaces counts as none, and the link is not built.
    return phone.trimmed().isEmpty() ? QUrl() : ContactLinks::tel(phone);
}

QUrl StoreInquiryRecord::whatsAppLink() const
{
    return phone.trimmed().isEmpty() ? QUrl() : ContactLinks::whatsApp(phone);
}

QUrl StoreInquiryRecord::mailLink() const
{
    // fromJson() replaces a missing subject with "Inquiry", so the mail then opens with "Re:
    // Inquiry".
    return ContactLinks::mailto(email, QStringLiteral("Re: ") + subject);
}
