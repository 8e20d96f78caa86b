#include "core/documents/DocumentFonts.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

namespace {

struct State {
    QString directory;
    bool loaded = false;
    std::optional<QString> family;
    // Faces already registered, by file: registering one again would only add a duplicate.
    QHash<QString, QString> families;
};

State& state()
{
    static State s;
    return s;
}

std::optional<QString> registerFace(const QString& path)
{
    State& s = state();
    if (const auto known = s.families.constFind(path); known != s.families.constEnd())
        return *known;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    s.families.insert(path, families.constFirst());
    return families.constFirst();
}

} // namespace

QString DocumentFonts::directory()
{
    State& s = state();
    if (!s.directory.isEmpty())
        return s.directory;
    // A build that ships its own copy keeps it beside the program; otherwise the system's font directory.
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    if (QFileInfo::exists(bundled + QStringLiteral("/NotoSans-Regular.ttf")))
        return bundled;
    return QString::fromUtf8(build::documentFontDirectory);
}

void DocumentFonts::setDirectory(const QString& directory)
{
    State& s = state();
    s.directory = directory;
    s.loaded = false;
    s.family.reset();
}

std::optional<QString> DocumentFonts::family()
{
    State& s = state();
    if (s.loaded)
        return s.family;
    s.loaded = true;
    const QDir dir(directory());
    // Regular first, as the bold face alone cannot set a document.
    const auto regular = registerFace(dir.filePath(QStringLiteral("NotoSans-Regular.ttf")));
    const auto bold = regular ? registerFace(dir.filePath(QStringLiteral("NotoSans-Bold.ttf"))) : std::nullopt;
    if (regular && bold)
        s.family = regular;
    return s.family;
}

QFont DocumentFonts::font(double pointSize, bool bold)
{
    QFont font;
    if (const auto name = family())
        font = QFont(*name);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Any letter spacing turns ligatures off: with them "finalized" is copied and searched as "ﬁnalized".
    // A sixty-fourth of a device pixel moves nothing that can be seen.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}
