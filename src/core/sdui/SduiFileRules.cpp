/*
 * Holds the rules for uploading a file from a server-described field: which extensions and sizes
 * are allowed, what name is sent, and where the answer holds the link. Limits come from the
 * field's description, with defaults where it gives none. Extensions are handled in lower case
 * without the dot, the form that extensionOf() returns and the built-in lists use. The functions
 * keep no state between calls; the message builders only word a refusal.
 */
#include "core/sdui/SduiFileRules.h"

#include <algorithm>
#include <cmath>

const QString SduiFileRules::unavailableMessage = QStringLiteral("Uploads are unavailable right now.");
const QString SduiFileRules::noLinkMessage = QStringLiteral("The server did not return a file link.");

QString SduiFileRules::extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the part after the last dot counts: "Scan.tar.GZ" gives "gz", while "README" and
    // "scan." both give an empty text.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower().trimmed();
}

const QStringList& SduiFileRules::defaultExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp"), QStringLiteral("pdf"), QStringLiteral("heic")};
    return list;
}

const QStringList& SduiFileRules::imageExtensions()
{
    static const QStringList list{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"),
                                  QStringLiteral("gif"),  QStringLiteral("bmp")};
    return list;
}

bool SduiFileRules::isImageName(const QString& name)
{
    return imageExtensions().contains(extensionOf(name));
}

QStringList SduiFileRules::allowedExtensions(const json::Object& description)
{
    QStringList list;
    if (const json::Array* given = json::asArray(json::find(description, "allowed_extensions"))) {
        for (const json::Value& entry : *given)
            list << json::textForm(entry).toLower().trimmed();
    }
    // An empty list is treated like a missing one, so it falls back to the defaults and does not
    // forbid every file.
    return list.isEmpty() ? defaultExtensions() : list;
}

qint64 SduiFileRules::maxMegabytes(const json::Object& description)
{
    const json::Value* value = json::find(description, "max_size_mb");
    // Only a JSON number sets the limit; a text such as "5" leaves it at 10.
    if (!value || !value->is_number())
        return 10;
    const double whole = std::trunc(value->to_number<double>());
    // A limit below nothing or beyond any real file would only confuse the checks.
    if (!std::isfinite(whole) || whole < 0)
        return 0;
    // The cap keeps the cast within qint64, however large the number given. Fractions are already
    // gone: 2.9 becomes 2, and 0.5 becomes 0.
    return qint64(std::min(whole, 1048576.0));
}

std::optional<QString> SduiFileRules::readPath(const json::Object& answer, const QString& path)
{
    const json::Object* current = &answer;
    const json::Value* value = nullptr;
    const QStringList parts = path.split(u'.');
    // Goes one object deeper per part: for "data.file.url" it opens "data", then "file", then
    // takes "url". A value that is not an object sets current to null, which ends the walk with
    // none if parts remain.
    for (const QString& part : parts) {
        if (!current)
            return std::nullopt;
        const std::string key = part.toStdString();
        const auto found = current->find(key);
        if (found == current->end())
            return std::nullopt;
        value = &found->value();
        current = value->if_object();
    }
    if (!value)
        return std::nullopt;
    return json::textForm(*value);
}

std::optional<QString> SduiFileRules::uploadedLink(const json::Object& answer, const QString& path)
{
    std::optional<QString> link = readPath(answer, path);
    // The first source that has a value decides: the configured path, then "url", then "file_url".
    // An empty text found at the path therefore ends the search, and the result is none.
    for (const char* key : {"url", "file_url"}) {
        if (link)
            break;
        if (const json::Value* value = json::find(answer, key))
            link = json::textForm(*value);
    }
    if (!link || link->isEmpty())
        return std::nullopt;
    return link;
}

QString SduiFileRules::cleanFileName(const QString& name)
{
    QString last = name;
    // Both separators are looked for, whatever the platform, and the later one wins: "a/b\..x.pdf"
    // is cut to "..x.pdf", and the dot loop below leaves "x.pdf".
    const qsizetype slash = std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\'));
    if (slash >= 0)
        last = last.mid(slash + 1);
    QString clean;
    clean.reserve(last.size());
    for (const QChar c : last) {
        if (c.category() == QChar::Other_Control || c == u'"' || c == u'\u2028' || c == u'\u2029')
            continue;
        clean.append(c);
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    // A name made only of dots, blanks or dropped characters ends up empty here and becomes
    // "upload". The cut at 200 counts UTF-16 units, not bytes.
    return clean.isEmpty() ? QStringLiteral("upload") : clean.left(200);
}

QString SduiFileRules::extensionMessage(const QStringList& allowed)
{
    // The joined list is upper-cased as a whole, so "jpg" and "pdf" read "Only JPG, PDF files are
    // allowed."
    return QStringLiteral("Only ") + allowed.join(QStringLiteral(", ")).toUpper() +
           QStringLiteral(" files are allowed. Executable and script files are blocked.");
}

QString SduiFileRules::sizeMessage(qint64 megabytes)
{
    return QStringLiteral("That file is larger than the %1MB limit.").arg(megabytes);
}
