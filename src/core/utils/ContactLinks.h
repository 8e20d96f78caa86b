#pragma once
// The addresses through which staff reach a person: a call, a WhatsApp chat, an e-mail. Whatever the number or
// address holds, only its digits (and a leading "+" for a call) or its encoded form reach the address, so a
// value typed by a visitor cannot add parameters or another recipient to the link.

#include <QByteArray>
#include <QString>
#include <QUrl>

class ContactLinks {
public:
    // The text encoded as a URI component: everything but letters, digits and "-_.!~*'()" is percent-encoded
    // (a space is "%20"). `keep`: further characters left as they are.
    static QByteArray uriComponent(const QString& text, const QByteArray& keep = {});
    // "tel:" and the number's digits, after a "+" when the number starts with one; none (an empty address)
    // when the number holds no digit.
    static QUrl tel(const QString& phone);
    // The click-to-chat address of the build followed by the number's digits, and "?text=" with the encoded
    // text when one is given; none when the number holds no digit.
    static QUrl whatsApp(const QString& phone, const QString& text = {});
    // "mailto:", the trimmed address encoded as a URI component ("@" and "+" kept), "?subject=" and the encoded
    // subject; none when the address is blank.
    static QUrl mailto(const QString& address, const QString& subject);
};
