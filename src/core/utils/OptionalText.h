#pragma once
// A text that may be absent, in the room of one QString: std::optional<QString> adds a flag and its padding,
// 8 bytes more, which a catalog of 100k records with four such texts each pays 3 MB for. Absent is a null
// QString; a present text that is empty is kept as a non-null empty one (Qt 6 makes those without allocating),
// so absent, present-but-empty and present stay three cases, as with std::optional. Reads as the part of
// std::optional's interface the records use; it hands out the text read-only, as writing through it could
// make a present text null and so absent.

#include <QString>

#include <optional>
#include <utility>

class OptionalText {
public:
    OptionalText() noexcept = default;
    OptionalText(std::nullopt_t) noexcept {}
    OptionalText(const QString& text) : m_text(text.isNull() ? emptyText() : text) {}
    OptionalText(QString&& text) : m_text(text.isNull() ? emptyText() : std::move(text)) {}
    OptionalText(const std::optional<QString>& text) : m_text(text ? present(*text) : QString()) {}
    OptionalText(std::optional<QString>&& text) : m_text(text ? present(std::move(*text)) : QString()) {}

    bool has_value() const noexcept { return !m_text.isNull(); }
    explicit operator bool() const noexcept { return has_value(); }

    // As with std::optional, only for a present text (an absent one reads as a null QString here).
    const QString& operator*() const noexcept { return m_text; }
    const QString* operator->() const noexcept { return &m_text; }
    const QString& value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_text;
    }
    template <typename Fallback>
    QString value_or(Fallback&& fallback) const
    {
        return has_value() ? m_text : QString(std::forward<Fallback>(fallback));
    }

    void reset() noexcept { m_text = QString(); }

    operator std::optional<QString>() const
    {
        if (!has_value())
            return std::nullopt;
        return m_text;
    }

    // Equal as std::optional is: both absent, or both present with equal texts (QString alone finds a null
    // text equal to an empty one).
    friend bool operator==(const OptionalText& a, const OptionalText& b)
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend bool operator==(const OptionalText& a, const std::optional<QString>& b)
    {
        return b ? a.has_value() && a.m_text == *b : !a.has_value();
    }
    friend bool operator==(const OptionalText& a, const QString& b) { return a.has_value() && a.m_text == b; }
    friend bool operator==(const OptionalText& a, std::nullopt_t) noexcept { return !a.has_value(); }

private:
    static QString emptyText() { return QString(0, Qt::Uninitialized); }
    static QString present(QString text) { return text.isNull() ? emptyText() : std::move(text); }

    QString m_text;
};

static_assert(sizeof(OptionalText) == sizeof(QString));
