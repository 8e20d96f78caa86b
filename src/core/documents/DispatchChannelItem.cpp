/*
 * Builds dispatch sheet rows from server JSON and turns WhatsApp, e-mail and SMS rows into links
 * for the device's apps. fromSdui fills in a missing channel and hands over to fromJson, which
 * first decides whether the row is sent by the server or opened on the device. That decision then
 * governs title, selection and availability. The row's link is kept in encoded form, and deviceUri
 * later takes it apart again for message, recipient and subject.
 */
#include "core/documents/DispatchChannelItem.h"

#include "core/utils/ColorHex.h"

#include <QUrlQuery>

#include <stdexcept>

namespace {

constexpr char16_t kChatIcon = 0xe0b7;
constexpr char16_t kTextsmsIcon = 0xe0d8;
constexpr char16_t kEmailIcon = 0xe0be;
constexpr char16_t kHubIcon = 0xe9f4;
constexpr char16_t kNotificationsActiveIcon = 0xe7f7;
constexpr char16_t kSendIcon = 0xe163;

// Key is present with exactly this boolean.
bool isBool(const json::Object& o, std::string_view key, bool expected)
{
    const json::Value* v = o.if_contains(key);
    return v && v->is_bool() && v->get_bool() == expected;
}

QString textAt(const json::Object& o, std::string_view key)
{
    const json::Value* v = json::find(o, key);
    return v ? json::anyTextOf(*v).value_or(QString()) : QString();
}

// Keeps a missing value apart from an empty text, which textAt merges; the fallbacks in fromJson
// rely on the difference.
std::optional<QString> optTextAt(const json::Object& o, std::string_view key)
{
    const json::Value* v = json::find(o, key);
    if (!v)
        return std::nullopt;
    return json::anyTextOf(*v);
}

char16_t iconFor(const QString& name)
{
    // Both channel names and icon names are matched, because a row without an icon passes its
    // channel name here.
    const QString n = name.toLower();
    if (n == u"whatsapp" || n == u"chat")
        return kChatIcon;
    if (n == u"sms" || n == u"textsms")
        return kTextsmsIcon;
    if (n == u"email" || n == u"mark_email_read")
        return kEmailIcon;
    if (n == u"webhook" || n == u"hub")
        return kHubIcon;
    if (n == u"notifications")
        return kNotificationsActiveIcon;
    return kSendIcon;
}

// The server's colour when it is "#" and six hexadecimal digits, else the channel's own.
QColor colorFor(const QString& value, const QString& channel)
{
    // A row without a colour passes its channel name as value; that fails this test and falls
    // through to the channel table.
    if (isHashRgbHex(value))
        return QColor(value);
    const QString n = channel.toLower();
    if (n == u"whatsapp")
        return QColor(QRgb(0xFF25D366));
    if (n == u"sms")
        return QColor(QRgb(0xFF38BDF8));
    if (n == u"email")
        return QColor(QRgb(0xFF818CF8));
    if (n == u"webhook" || n == u"custom_webhook")
        return QColor(QRgb(0xFFA855F7));
    return QColor(QRgb(0xFF10B981));
}

// As Dart's Uri.encodeComponent: everything but letters, digits and -_.!~*'() is escaped.
QByteArray component(const QString& text) { return QUrl::toPercentEncoding(text, "!*'()"); }

// Reduces a phone number to ASCII digits, with the plus signs if asked: "+44 20-71" gives
// "+442071" or "442071". Digits of other scripts pass isDigit() but would be lost in toLatin1(),
// hence the range check.
QString keepOnly(const QString& text, bool keepPlus)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            out.append(c);
        else if (keepPlus && c == u'+')
            out.append(c);
    return out;
}

} // namespace

// Compares exactly, so the name must already be lower case, as fromJson makes it.
bool DispatchChannelItem::isUniversal(const QString& channel)
{
    return channel == u"whatsapp" || channel == u"email" || channel == u"sms";
}

QString DispatchChannelItem::defaultTitle(const QString& channel)
{
    if (channel == u"whatsapp")
        return QStringLiteral("Send via WhatsApp");
    if (channel == u"sms")
        return QStringLiteral("Send via SMS (Text Message)");
    if (channel == u"email")
        return QStringLiteral("Send via Email");
    if (channel == u"webhook" || channel == u"custom_webhook")
        return QStringLiteral("Trigger External Webhook");
    return QStringLiteral("Send via ") + channel.toUpper();
}

QString DispatchChannelItem::localTitle(const QString& channel)
{
    if (channel == u"whatsapp")
        return QStringLiteral("Open WhatsApp App");
    if (channel == u"email")
        return QStringLiteral("Open Mail App");
    if (channel == u"sms")
        return QStringLiteral("Open Messages / SMS");
    return defaultTitle(channel);
}

DispatchChannelItem DispatchChannelItem::fromJson(const json::Object& entry, const QString& email, const QString& phone)
{
    DispatchChannelItem row;
    const auto channelText = optTextAt(entry, "channel");
    // Lower-casing comes before the alias check, so "Custom_Webhook" also ends up as "webhook".
    row.channel = channelText ? channelText->toLower() : QStringLiteral("custom");
    if (row.channel == u"custom_webhook")
        row.channel = QStringLiteral("webhook");

    std::optional<QString> linkText;
    if (const json::Object* action = json::asObject(json::find(entry, "action")))
        linkText = optTextAt(*action, "url");
    if (!linkText)
        linkText = optTextAt(entry, "url");
    std::optional<QUrl> link;
    if (linkText) {
        // A link that fails strict parsing counts as no link: it neither affects the device
        // decision nor reaches row.url.
        const QUrl parsed(*linkText, QUrl::StrictMode);
        if (parsed.isValid())
            link = parsed;
    }

    const bool universal = isUniversal(row.channel);
    // One of these signs is enough for a device row. The flags must be a real JSON false; a
    // missing key or the text "false" does not count. "selectable" matters just for the three
    // universal channels.
    bool device = isBool(entry, "api_enabled", false) || isBool(entry, "is_enabled", false) ||
                  isBool(entry, "available", false) || textAt(entry, "delivery_mode") == u"device" ||
                  textAt(entry, "mode") == u"local_intent" || (universal && isBool(entry, "selectable", false));
    if (!device && link) {
        const QString scheme = link->scheme().toLower();
        device = scheme == u"whatsapp" || scheme == u"mailto" || scheme == u"sms";
    }
    row.apiEnabled = !device;

    row.id = optTextAt(entry, "id").value_or(QStringLiteral("channel_") + row.channel);
    // A device row ignores the server's title, since tapping it opens an app instead of sending.
    if (device) {
        row.title = localTitle(row.channel);
    } else {
        row.title = optTextAt(entry, "title")
                        .value_or(optTextAt(entry, "label").value_or(defaultTitle(row.channel)));
    }

    row.target = optTextAt(entry, "target");
    // The sheet's current recipient beats the server's target; an empty one leaves that target in
    // place.
    if ((row.channel == u"whatsapp" || row.channel == u"sms") && !phone.isEmpty())
        row.target = phone;
    if (row.channel == u"email" && !email.isEmpty())
        row.target = email;
    if (row.target && !row.target->isEmpty())
        row.subtitle = QStringLiteral("To: ") + *row.target;
    else
        row.subtitle = optTextAt(entry, "subtitle").value_or(QString());

    const json::Value* flags[] = {json::find(entry, "default"), json::find(entry, "initial_value"),
                                  json::find(entry, "is_selected")};
    // A flag that is present switches the defaults off even when it is not a boolean: a WhatsApp
    // row with "default": null starts unticked, one without the three keys starts ticked.
    const bool anyFlag = entry.contains("default") || entry.contains("initial_value") || entry.contains("is_selected");
    if (anyFlag) {
        row.selected = false;
        for (const json::Value* f : flags)
            row.selected = row.selected || (f && f->is_bool() && f->get_bool());
    } else {
        row.selected = row.channel == u"whatsapp" ||
                       (row.channel == u"email" && row.target && !row.target->isEmpty());
    }
    // Comes last so that it overrides both the server's flags and the defaults.
    if (device)
        row.selected = false;

    // The id may be a number or text: " 42 " gives 42, while "4x" leaves it unset.
    if (const json::Value* id = json::find(entry, "channel_id")) {
        if (id->is_int64())
            row.channelId = id->get_int64();
        else if (id->is_uint64())
            row.channelId = qint64(id->get_uint64());
        else if (auto t = json::textOf(*id)) {
            bool ok = false;
            const qint64 n = t->trimmed().toLongLong(&ok);
            if (ok)
                row.channelId = n;
        }
    }

    const json::Object* leading = json::asObject(json::find(entry, "leading"));
    // Looks in the entry, then in its "leading" object, and falls back to the channel name, which
    // iconFor and colorFor both understand.
    auto styled = [&](std::string_view key) -> QString {
        if (auto t = optTextAt(entry, key))
            return *t;
        if (leading)
            if (auto t = optTextAt(*leading, key))
                return *t;
        return row.channel;
    };
    row.icon = iconFor(styled("icon"));
    row.color = colorFor(styled("color"), row.channel);

    // A webhook marked as a device row becomes unavailable, because no device app can take it; it
    // is then neither a cloud channel nor a local intent.
    if (device)
        row.available = universal;
    else
        row.available = !(isBool(entry, "available", false) || isBool(entry, "is_enabled", false));

    row.provider = optTextAt(entry, "provider");
    // Stored fully encoded so that deviceUri can parse it again in strict mode.
    if (link)
        row.url = link->toString(QUrl::FullyEncoded);
    return row;
}

DispatchChannelItem DispatchChannelItem::fromSdui(const json::Object& component, const QString& email,
                                                  const QString& phone)
{
    // The component is read-only, so the channel is filled in on a copy. An id of "channel_sms"
    // loses its eight-character prefix and gives "sms".
    json::Object copy = component;
    if (!json::find(copy, "channel")) {
        const QString id = textAt(copy, "id");
        copy["channel"] = id.startsWith(u"channel_") ? json::str(id.mid(8)) : json::Value("custom");
    }
    return fromJson(copy, email, phone);
}

bool DispatchChannelItem::isCloudChannel() const
{
    // Printing and the PDF preview are excluded even when the server marks them as enabled.
    return apiEnabled && available && channel != u"thermal_print" && channel != u"pdf_preview";
}

bool DispatchChannelItem::isLocalIntent() const
{
    return !(apiEnabled && available) && isUniversal(channel);
}

QString DispatchChannelItem::key() const
{
    // Several custom channels can share the name "custom"; the id tells them apart, as in
    // "custom:7".
    if (channel == u"custom" && channelId)
        return QStringLiteral("custom:") + QString::number(*channelId);
    return channel;
}

QUrl DispatchChannelItem::deviceUri(const QString& email, const QString& message, const QString& phone,
                                    const QString& subject) const
{
    if (!isUniversal(channel))
        throw std::invalid_argument("This channel has no device intent.");
    const bool whatsapp = channel == u"whatsapp";
    const bool mail = channel == u"email";

    QString body = message;
    QString mailSubject = subject;
    QString linkRecipient;
    if (url) {
        const QUrl link(*url, QUrl::StrictMode);
        if (link.isValid()) {
            const QUrlQuery query(link);
            const QString messageKey = whatsapp ? QStringLiteral("text") : QStringLiteral("body");
            // The link's message replaces the caller's whenever the key is present, even with an
            // empty value.
            if (query.hasQueryItem(messageKey))
                body = query.queryItemValue(messageKey, QUrl::FullyDecoded);
            if (whatsapp)
                linkRecipient = query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded);
            else
                linkRecipient = link.path(QUrl::FullyDecoded);
            if (mail && query.hasQueryItem(QStringLiteral("subject")))
                mailSubject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
        }
    }

    // The caller's recipient comes first, then the row's target, then the one from the link.
    QString recipient = mail ? email : phone;
    if (recipient.isEmpty())
        recipient = target.value_or(QString());
    if (recipient.isEmpty())
        recipient = linkRecipient;

    QByteArray encoded;
    if (whatsapp) {
        QString digits = keepOnly(recipient, false);
        // Strips the leading zeros of an international prefix: "0044 7700" becomes "447700". If no
        // digits remain, the phone parameter is left out and the link carries just the text.
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        encoded = "whatsapp://send?";
        if (!digits.isEmpty())
            encoded += "phone=" + digits.toLatin1() + '&';
        encoded += "text=" + component(body);
    } else if (mail) {
        // Encoding each part separately keeps an "&" or "?" in the text from splitting the query:
        // "A & B" becomes "A%20%26%20B".
        encoded = "mailto:" + component(recipient) + "?subject=" + component(mailSubject) + "&body=" + component(body);
    } else {
        encoded = "sms:" + keepOnly(recipient, true).toLatin1() + "?body=" + component(body);
    }
    // The parts are already percent-encoded, so the link is built from encoded bytes.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
