/*
 * Turns the theme object of the configuration into colour texts and back, and derives drawable
 * colours and a drawer gradient from them. Reading keeps each colour as the text it came as;
 * parsing waits until a colour is asked for, so an unreadable one still survives being stored and
 * read again. The gradient is worked out in two steps: first its colours and shape, then a brush
 * for a concrete area.
 */
#include "core/config/BootstrapTheme.h"

#include "core/utils/ColorHex.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>

namespace {

std::optional<QString> textFormAt(const json::Object& object, const json::Keys& keys)
{
    const json::Value* v = json::find(object, keys);
    return v ? std::optional<QString>(json::textForm(*v)) : std::nullopt;
}

std::optional<QColor> colourOf(const std::optional<QString>& text)
{
    return text ? parseHexColor(*text) : std::nullopt;
}

void putIfSet(json::Object& out, std::string_view key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::str(*value);
}

} // namespace

QGradient DrawerGradient::brushFor(const QRectF& area) const
{
    // The base object can be assigned from either gradient class without loss, because QGradient
    // itself holds the type and coordinates.
    QGradient gradient;
    switch (shape) {
    case Shape::diagonal:
        gradient = QLinearGradient(area.topLeft(), area.bottomRight());
        break;
    case Shape::radial:
        // The radius is the whole shorter side, not half of it. In a 300 by 200 area it is 200
        // while a corner is about 180 from the centre, so the end colour is not quite reached.
        gradient = QRadialGradient(area.center(), std::min(area.width(), area.height()));
        break;
    case Shape::topToBottom:
        gradient = QLinearGradient(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
        break;
    }
    gradient.setColorAt(0.0, start);
    gradient.setColorAt(1.0, end);
    return gradient;
}

BootstrapTheme BootstrapTheme::fromJson(const json::Value& value)
{
    static const json::Object empty;
    const json::Object& m = value.is_object() ? value.get_object() : empty;
    BootstrapTheme t;
    t.primaryColor = textFormAt(m, {"primary_color", "brand_color", "seed_color"});
    t.accentColor = textFormAt(m, "accent_color");
    t.drawerBg = textFormAt(m, "drawer_bg");
    const json::Value* on = m.if_contains("drawer_gradient_enabled");
    // Only a JSON boolean true switches the gradient on; a text "true" or the number 1 leaves it
    // off.
    t.drawerGradientEnabled = on && on->is_bool() && on->get_bool();
    t.drawerGradientStart = textFormAt(m, "drawer_gradient_start");
    t.drawerGradientEnd = textFormAt(m, "drawer_gradient_end");
    if (auto direction = textFormAt(m, "drawer_gradient_direction"))
        t.drawerGradientDirection = *direction;
    return t;
}

json::Object BootstrapTheme::toJson() const
{
    json::Object out;
    // An unset colour is left out rather than written as null, and a colour read from
    // "brand_color" or "seed_color" is written back as "primary_color".
    putIfSet(out, "primary_color", primaryColor);
    putIfSet(out, "accent_color", accentColor);
    putIfSet(out, "drawer_bg", drawerBg);
    out["drawer_gradient_enabled"] = drawerGradientEnabled;
    putIfSet(out, "drawer_gradient_start", drawerGradientStart);
    putIfSet(out, "drawer_gradient_end", drawerGradientEnd);
    out["drawer_gradient_direction"] = json::str(drawerGradientDirection);
    return out;
}

std::optional<QColor> BootstrapTheme::primaryColorValue() const { return colourOf(primaryColor); }
std::optional<QColor> BootstrapTheme::accentColorValue() const { return colourOf(accentColor); }
std::optional<QColor> BootstrapTheme::drawerBgValue() const { return colourOf(drawerBg); }

std::optional<DrawerGradient> BootstrapTheme::drawerGradient() const
{
    if (!drawerGradientEnabled)
        return std::nullopt;
    // Fallbacks apply only to unset texts. With no start text and a drawer background of "#112233"
    // the gradient starts at "#112233", but a start text that does not parse yields no gradient at
    // all.
    const std::optional<QString> startText =
        drawerGradientStart ? drawerGradientStart : drawerBg ? drawerBg : std::optional<QString>(QStringLiteral("#1e293b"));
    const std::optional<QString> endText = drawerGradientEnd ? drawerGradientEnd : std::optional<QString>(QStringLiteral("#0f172a"));
    const std::optional<QColor> start = colourOf(startText);
    const std::optional<QColor> end = colourOf(endText);
    if (!start || !end)
        return std::nullopt;
    DrawerGradient g;
    g.start = *start;
    g.end = *end;
    // The comparison is case-sensitive, and any other text keeps the shape a new DrawerGradient
    // has.
    if (drawerGradientDirection == u"diagonal")
        g.shape = DrawerGradient::Shape::diagonal;
    else if (drawerGradientDirection == u"radial")
        g.shape = DrawerGradient::Shape::radial;
    return g;
}
