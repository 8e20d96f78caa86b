/*
 * Looks each text up in a set and hands back the stored equal, so repeated texts share one block.
 */
#include "core/models/TextPool.h"

QString TextPool::shared(const QString& text)
{
    if (text.size() > kLongestShared)
        return text;
    const auto found = m_texts.constFind(text);
    if (found != m_texts.constEnd())
        return *found;
    // A full pool still serves what it holds but takes in nothing new.
    if (m_texts.size() < kMostShared)
        m_texts.insert(text);
    return text;
}

std::optional<QString> TextPool::shared(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return shared(*text);
}
