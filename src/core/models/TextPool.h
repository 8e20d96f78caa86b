#pragma once
// Shares the texts that repeat across many records of one kind (a unit, a category, a brand): a catalog
// of 100k products names a few dozen of each, and every copy kept apart is a heap block of its own. Only
// short texts are shared, and only so many, so a catalog of unique names cannot grow the pool without end.

#include <QSet>
#include <QString>

#include <optional>

class TextPool {
public:
    static constexpr qsizetype kLongestShared = 64;
    static constexpr qsizetype kMostShared = 4096;

    // `text` itself, or an equal text the pool already holds (which then shares its storage).
    QString shared(const QString& text);
    std::optional<QString> shared(const std::optional<QString>& text);

private:
    QSet<QString> m_texts;
};
