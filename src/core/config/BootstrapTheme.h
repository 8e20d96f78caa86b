#pragma once
// The tenant's drawer and brand colours from the bootstrap. Colours are kept as the texts the server sent;
// the *Value getters turn them into colours.

#include "core/json/Json.h"

#include <QColor>
#include <QGradient>
#include <QRectF>
#include <QString>

#include <optional>

// The drawer's two-colour gradient, fitted to an area when painted.
struct DrawerGradient {
    enum class Shape { topToBottom, diagonal, radial };

    Shape shape = Shape::topToBottom;
    QColor start;
    QColor end;

    // Linear from the top centre to the bottom centre, or from the top-left to the bottom-right corner; radial
    // around the centre with a radius of the shorter side of the area. The start colour comes first.
    QGradient brushFor(const QRectF& area) const;

    bool operator==(const DrawerGradient&) const = default;
};

struct BootstrapTheme {
    std::optional<QString> primaryColor;
    std::optional<QString> accentColor;
    std::optional<QString> drawerBg;
    bool drawerGradientEnabled = false;
    std::optional<QString> drawerGradientStart;
    std::optional<QString> drawerGradientEnd;
    QString drawerGradientDirection = QStringLiteral("top_to_bottom");

    // Lenient: never fails; the gradient is on only for the JSON true.
    static BootstrapTheme fromJson(const json::Value& value);
    json::Object toJson() const;

    // The colour texts parsed; none when absent or not a colour.
    std::optional<QColor> primaryColorValue() const;
    std::optional<QColor> accentColorValue() const;
    std::optional<QColor> drawerBgValue() const;
    // None unless the gradient is on. The start falls back to the drawer background, then "#1e293b"; the end
    // to "#0f172a".
    std::optional<DrawerGradient> drawerGradient() const;

    bool operator==(const BootstrapTheme&) const = default;
};
