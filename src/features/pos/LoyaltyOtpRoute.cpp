/*
 * Keeps where a loyalty verification code was sent, as server answers report it, and words that
 * for the user. Answers are merged by update() into what is already held; sentence() then joins
 * the channel label and the destination label, both worked out afresh from the fields on each
 * call.
 */
#include "features/pos/LoyaltyOtpRoute.h"

namespace {

// Present and not a string (null included) is refused; absent gives none.
std::optional<QString> textField(const json::Object& answer, std::string_view key)
{
    const json::Value* value = answer.if_contains(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw json::TypeError(std::string(key) + " is not text");
    return json::toQString(value->get_string());
}

QString labelOf(const QString& element)
{
    const QString lower = element.toLower();
    if (lower == QStringLiteral("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (lower == QStringLiteral("sms"))
        return QStringLiteral("SMS");
    if (lower == QStringLiteral("email"))
        return QStringLiteral("Email");
    return element.toUpper();
}

} // namespace

// An absent or empty text leaves the earlier value standing. A text of the wrong type throws, and
// fields taken before it stay changed.
void LoyaltyOtpRoute::update(const json::Object& answer)
{
    if (const auto phone = textField(answer, "phone_tip"); phone && !phone->isEmpty())
        phoneTip = *phone;
    if (const auto email = textField(answer, "email_tip"); email && !email->isEmpty())
        emailTip = email;
    if (const auto ch = textField(answer, "channel"); ch && !ch->isEmpty())
        channel = ch;
    // A list replaces the old one whole, even when empty, and channelLabel() then falls back to
    // the single channel; anything but a list is ignored.
    if (const json::Value* list = answer.if_contains("channels"); list && list->is_array()) {
        channels.clear();
        for (const json::Value& element : list->get_array())
            channels.append(json::textForm(element));
    }
}

QString LoyaltyOtpRoute::channelLabel() const
{
    if (!channels.isEmpty()) {
        QStringList labels;
        for (const QString& element : channels) {
            const QString label = labelOf(element);
            // Compared as labels, so "sms" and "SMS" are named once.
            if (!labels.contains(label))
                labels.append(label);
        }
        // At least one label exists here, since channels is not empty, so takeLast() below has one
        // to take. Three give "WhatsApp, SMS & Email".
        if (labels.size() == 1)
            return labels.front();
        const QString last = labels.takeLast();
        return labels.join(QStringLiteral(", ")) + QStringLiteral(" & ") + last;
    }
    if (channel == QStringLiteral("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (channel == QStringLiteral("email"))
        return QStringLiteral("Email");
    if (channel == QStringLiteral("sms"))
        return QStringLiteral("SMS");
    return QStringLiteral("WhatsApp / SMS");
}

QString LoyaltyOtpRoute::destinationLabel() const
{
    const bool hasEmail = emailTip && !emailTip->isEmpty();
    if (!phoneTip.isEmpty() && hasEmail && channels.contains(QStringLiteral("email")))
        return QStringLiteral("to %1 & %2").arg(phoneTip, *emailTip);
    if (!phoneTip.isEmpty())
        return QStringLiteral("to ") + phoneTip;
    if (hasEmail)
        return QStringLiteral("to ") + *emailTip;
    return {};
}

QString LoyaltyOtpRoute::sentence() const
{
    const QString destination = destinationLabel();
    if (destination.isEmpty())
        return QStringLiteral("A 6-digit verification code was dispatched via %1 to authorize loyalty deductions.")
            .arg(channelLabel());
    // Both values go in through one arg() call, so a "%1" inside a label is not replaced in turn.
    return QStringLiteral("A 6-digit verification code was dispatched via %1 %2 to authorize loyalty deductions.")
        .arg(channelLabel(), destination);
}
