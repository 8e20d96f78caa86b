#pragma once
#include <QFont>
#include <QString>

#include <optional>

// The faces printed documents are set in: Noto Sans regular and bold, read from the font files installed
// with the system (never downloaded). Loaded once per run; when either face is missing, documents use the
// PDF writer's default font.
class DocumentFonts {
public:
    // The family of the two faces, or none when they could not be loaded.
    static std::optional<QString> family();
    // A font of `pointSize` in the documents' family (the default family without one).
    static QFont font(double pointSize, bool bold = false);
    // Where the two font files are looked for; the build's setting unless replaced (tests). A directory
    // without them makes documents use the default font. Takes effect at the next family().
    static void setDirectory(const QString& directory);
    static QString directory();
};
