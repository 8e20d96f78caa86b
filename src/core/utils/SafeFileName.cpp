/*
 * Makes outside text usable as a file name. Unwanted characters are replaced first, then the ends
 * trimmed, the length cut and device names defused; "../x" turns into ".._x" and then "_x".
 */
#include "core/utils/SafeFileName.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kMaxLength = 120;

bool keptInFileName(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u' ' || c == u'-' || c == u'_' || c == u'.' || c == u'(' || c == u')';
}

} // namespace

QString SafeFileName::from(const QString& text, const QString& fallback)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name += keptInFileName(c) ? c : u'_';
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start] == u' '))
        ++start;
    qsizetype end = name.size();
    while (end > start && (name[end - 1] == u'.' || name[end - 1] == u' '))
        --end;
    name = name.mid(start, end - start);
    if (name.size() > kMaxLength) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // The extension length includes its dot. A 130-character name ending in ".pdf" keeps its
        // first 116 characters plus those 4; a tail over 10 characters is cut like the rest.
        const qsizetype extension = dot > 0 && name.size() - dot <= 10 ? name.size() - dot : 0;
        name = name.left(kMaxLength - extension).trimmed() + name.right(extension);
    }
    if (name.isEmpty())
        return fallback;
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only the part before the first dot counts: "con.txt" becomes "_con.txt", "console.txt"
    // stays.
    if (device.match(name.section(u'.', 0, 0).trimmed()).hasMatch())
        name.prepend(u'_');
    return name;
}
