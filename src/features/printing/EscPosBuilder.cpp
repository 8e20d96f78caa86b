#include "features/printing/EscPosBuilder.h"

#include <QStringView>

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kLf = 0x0A;

void appendCodePoint(QByteArray& out, char32_t c)
{
    switch (c) {
    case U'\u2019':
    case U'\u00B4':
        out.append('\'');
        return;
    case U'\u00BB':
        out.append('"');
        return;
    case U'\u2022':
        out.append('.');
        return;
    case U'\u2014':
    case U'\u2013':
        out.append('-');
        return;
    case U'\u20B9':
        out.append("Rs", 2);
        return;
    default:
        break;
    }
    // A control character in a text would reach the printer as a command (ESC p opens the cash drawer, GS V
    // cuts): the builder's own commands are the only control bytes of a ticket. Line breaks and tabs in a
    // name or note stay gaps between its words.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        out.append(QChar(c).isSpace() ? ' ' : '?');
        return;
    }
    out.append(c <= 0xFF ? char(c) : '?');
}

} // namespace

EscPosBuilder::EscPosBuilder(Paper paper) : paper_(paper)
{
    bytes_.reserve(1024);
    bytes_.append(kEsc).append('@');
}

QByteArray EscPosBuilder::encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size(); ++i) {
        const QChar ch = view[i];
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(ch, view[i + 1]);
            ++i;
        } else if (ch.isSurrogate()) {
            c = U'?';
        }
        appendCodePoint(out, c);
    }
    return out;
}

void EscPosBuilder::apply(Style style)
{
    if (style.align != style_.align)
        bytes_.append(kEsc).append('a').append(char(style.align));
    if (style.bold != style_.bold)
        bytes_.append(kEsc).append('E').append(char(style.bold ? 1 : 0));
    if (style.large != style_.large)
        bytes_.append(kGs).append('!').append(char(style.large ? 0x11 : 0x00));
    style_ = style;
}

EscPosBuilder& EscPosBuilder::text(const QString& text, Style style)
{
    apply(style);
    bytes_.append(encode(text));
    bytes_.append(kLf);
    return *this;
}

EscPosBuilder& EscPosBuilder::rule()
{
    return text(QString(columns(), u'-'), plain());
}

EscPosBuilder& EscPosBuilder::feed(int lines)
{
    bytes_.append(kEsc).append('d').append(char(qBound(0, lines, 255)));
    return *this;
}

EscPosBuilder& EscPosBuilder::cut()
{
    bytes_.append(5, kLf);
    bytes_.append(kGs).append('V').append('0');
    return *this;
}
