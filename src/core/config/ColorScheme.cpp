/*
 * Builds a whole colour scheme from one seed. The seed goes from sRGB through linear light and XYZ
 * to CIELAB lightness, chroma and hue. Six palettes are then set up, five of them around the
 * seed's hue, and a role is a palette taken at a tone chosen by brightness and turned back into
 * 8-bit sRGB. The seed's own lightness is dropped, so a dark and a light seed of equal hue and
 * chroma give the same scheme.
 */
#include "core/config/ColorScheme.h"

#include <algorithm>
#include <cmath>

namespace {

// Tones are CIELAB lightness (0 black, 100 white); hue and chroma are the polar form of a* and b*.
// A tone keeps the palette's hue and gives up chroma until the colour fits in sRGB.

constexpr double kXn = 0.95047;
// The D65 white that belongs to the two matrices below. Change them only together, or greys pick
// up a tint.
constexpr double kYn = 1.0;
constexpr double kZn = 1.08883;
// Where the cube root and the straight line of the CIELAB curve meet. labF compares with its cube
// (about 0.008856), labFInv with the value itself.
constexpr double kDelta = 6.0 / 29.0;
constexpr double kPi = 3.14159265358979323846;

// Undoes the sRGB transfer curve, as the matrices work on linear light only: 0.5 becomes about
// 0.214.
double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3.0 * kDelta * kDelta) + 4.0 / 29.0;
}

double labFInv(double t)
{
    return t > kDelta ? t * t * t : 3.0 * kDelta * kDelta * (t - 4.0 / 29.0);
}

struct Lch {
    double l = 0;
    double c = 0;
    double h = 0; // degrees
};

Lch toLch(const QColor& colour)
{
    const double r = toLinear(colour.redF());
    const double g = toLinear(colour.greenF());
    const double b = toLinear(colour.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    const double l = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy);
    const double bb = 200.0 * (fy - fz);
    double h = std::atan2(bb, a) * 180.0 / kPi;
    // atan2 gives -180 to 180 degrees; this moves the hue into 0 to 360, so -90 becomes 270.
    if (h < 0)
        h += 360.0;
    return {l, std::hypot(a, bb), h};
}

// Linear sRGB of a CIELAB colour; components outside [0, 1] mean it lies outside sRGB.
void labToLinearRgb(double l, double a, double b, double out[3])
{
    const double fy = (l + 16.0) / 116.0;
    const double x = kXn * labFInv(fy + a / 500.0);
    const double y = kYn * labFInv(fy);
    const double z = kZn * labFInv(fy - b / 200.0);
    out[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    out[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    out[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
}

bool inGamut(const double rgb[3])
{
    // Leaves room for the rounding of the matrices, so that colours on the edge of sRGB are not
    // rejected.
    constexpr double eps = 1e-4;
    return std::all_of(rgb, rgb + 3, [](double c) { return c >= -eps && c <= 1.0 + eps; });
}

QColor fromLch(double l, double chroma, double hue)
{
    // Black and white have no room for chroma, so both ends skip the search and come out exact.
    if (l <= 0.0)
        return QColor(0, 0, 0);
    if (l >= 100.0)
        return QColor(255, 255, 255);
    const double rad = hue * kPi / 180.0;
    double rgb[3];
    // Keep the hue and lightness; take the largest chroma up to the wanted one that sRGB can show.
    labToLinearRgb(l, chroma * std::cos(rad), chroma * std::sin(rad), rgb);
    if (!inGamut(rgb)) {
        // lo is always a chroma that fits and hi one that does not. After 24 halvings a range of
        // 48 is down to about 0.000003, far below one 8-bit step.
        double lo = 0.0, hi = chroma;
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2.0;
            labToLinearRgb(l, mid * std::cos(rad), mid * std::sin(rad), rgb);
            (inGamut(rgb) ? lo : hi) = mid;
        }
        // The last probe may have been outside sRGB, so the colour is computed again from lo.
        labToLinearRgb(l, lo * std::cos(rad), lo * std::sin(rad), rgb);
    }
    // The inner clamp cuts off the small excess that inGamut tolerates.
    auto channel = [](double c) { return std::clamp(static_cast<int>(std::lround(fromLinear(std::clamp(c, 0.0, 1.0)) * 255.0)), 0, 255); };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

struct TonalPalette {
    double hue;
    double chroma;
    QColor tone(int t) const { return fromLch(t, chroma, hue); }
};

} // namespace

ColorScheme ColorScheme::fromSeed(const QColor& seed, Brightness brightness)
{
    const Lch s = toLch(seed.toRgb());
    // The chroma of each palette relative to the seed, as the tonal-spot scheme sets them.
    const TonalPalette p{s.h, std::max(48.0, s.c)};
    const TonalPalette sec{s.h, 16.0};
    // The hue is turned by 60 degrees and wrapped: 330 becomes 30.
    const TonalPalette ter{std::fmod(s.h + 60.0, 360.0), 24.0};
    const TonalPalette n{s.h, 4.0};
    const TonalPalette nv{s.h, 8.0};
    // Fixed hue and chroma, so errors look the same for every seed.
    const TonalPalette err{25.0, 84.0};

    ColorScheme c;
    c.brightness = brightness;
    const bool light = brightness == Brightness::light;
    c.primary = p.tone(light ? 40 : 80);
    c.onPrimary = p.tone(light ? 100 : 20);
    c.primaryContainer = p.tone(light ? 90 : 30);
    c.onPrimaryContainer = p.tone(light ? 10 : 90);
    c.secondary = sec.tone(light ? 40 : 80);
    c.onSecondary = sec.tone(light ? 100 : 20);
    c.secondaryContainer = sec.tone(light ? 90 : 30);
    c.onSecondaryContainer = sec.tone(light ? 10 : 90);
    c.tertiary = ter.tone(light ? 40 : 80);
    c.onTertiary = ter.tone(light ? 100 : 20);
    c.tertiaryContainer = ter.tone(light ? 90 : 30);
    c.onTertiaryContainer = ter.tone(light ? 10 : 90);
    c.error = err.tone(light ? 40 : 80);
    c.onError = err.tone(light ? 100 : 20);
    c.errorContainer = err.tone(light ? 90 : 30);
    c.onErrorContainer = err.tone(light ? 10 : 90);
    c.surface = n.tone(light ? 99 : 10);
    c.onSurface = n.tone(light ? 10 : 90);
    c.surfaceVariant = nv.tone(light ? 90 : 30);
    c.onSurfaceVariant = nv.tone(light ? 30 : 80);
    c.outline = nv.tone(light ? 50 : 60);
    c.outlineVariant = nv.tone(light ? 80 : 30);
    c.inverseSurface = n.tone(light ? 20 : 90);
    c.onInverseSurface = n.tone(light ? 95 : 20);
    // Takes the primary tone of the opposite brightness, to be read on inverseSurface.
    c.inversePrimary = p.tone(light ? 80 : 40);
    c.surfaceTint = c.primary;
    c.shadow = QColor(0, 0, 0);
    c.scrim = QColor(0, 0, 0);
    return c;
}
