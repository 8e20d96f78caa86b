#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>

// Icons named by the server: as a registry name or alias ("storefront", "point-of-sale", "retail"), a code
// point of the Material Icons font (a number, or text such as "0xe8d1" or "59601"), or a map carrying one
// of those. Resolving never fails: whatever cannot be read gives the fallback, by default the generic
// modules icon.
class SduiIconRegistry {
public:
    struct Icon {
        char32_t codePoint = 0;
        QString fontFamily = QStringLiteral("Material Icons");
        bool operator==(const Icon&) const = default;
    };

    static Icon modulesIcon();
    // The icon of a registry name or alias (lower-case, "_" between words), none for an unknown name.
    static std::optional<Icon> named(const QString& name);

    static Icon resolve(const std::optional<QString>& text, std::optional<Icon> fallback = std::nullopt);
    static Icon resolve(const json::Value& description, std::optional<Icon> fallback = std::nullopt);
    static Icon resolve(qint64 codePoint, std::optional<Icon> fallback = std::nullopt);
    static Icon resolve(const Icon& icon, std::optional<Icon> fallback = std::nullopt);
};
