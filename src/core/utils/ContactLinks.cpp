/*
 * Builds call, chat and e-mail links from raw text by reducing phone numbers to digits and
 * percent-encoding everything else, with an empty address as the answer when nothing usable
 * remains.
 */
#include "core/utils/ContactLinks.h"

#include "BuildSettings.h"
#include "core/utils/PhoneNumber.h"

QByteArray ContactLinks::uriComponent(const QString& text, const QByteArray& keep)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()") + keep);
}

QUrl ContactLinks::tel(const QString& phone)
{
    // Trimmed first, since a blank in front would hide the plus sign from the test below.
    const QString trimmed = phone.trimmed();
    const QString digits = phoneDigits(trimmed);
    if (digits.isEmpty())
        return {};
    const QByteArray plus = trimmed.startsWith(u'+') ? QByteArrayLiteral("+") : QByteArray();
    return QUrl::fromEncoded(QByteArrayLiteral("tel:") + plus + digits.toLatin1(), QUrl::StrictMode);
}

QUrl ContactLinks::whatsApp(const QString& phone, const QString& text)
{
    const QString digits = phoneDigits(phone);
    if (digits.isEmpty())
        return {};
    QByteArray address = QByteArray(build::whatsappChatUrl) + digits.toLatin1();
    if (!text.isEmpty())
        address += QByteArrayLiteral("?text=") + uriComponent(text);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl ContactLinks::mailto(const QString& address, const QString& subject)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A question mark or ampersand inside the address is encoded, so "a@b?cc=c" stays one
    // recipient, with %3F in it, and adds no header field.
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + uriComponent(trimmed, "@+") + QByteArrayLiteral("?subject=") +
                                 uriComponent(subject),
                             QUrl::StrictMode);
}
