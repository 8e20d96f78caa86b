/*
 * Builds a light or dark theme as a plain value and turns it into a QPalette and a style sheet.
 * Both factories go through build, which seeds a colour scheme from the primary colour, lays the
 * fixed palette and the caller's colours over it, and picks readable text colours with the
 * luminance helpers. palette and styleSheet only read the finished members, so they can be called
 * in either order. They use the same strengths for disabled looks, so a change to one usually
 * needs the same change in the other.
 */
#include "core/config/AppTheme.h"

#include <algorithm>
#include <cmath>

namespace {

// Colours that do not depend on the brand colour. kLight and kDark fill it by position, so the
// fields and both value lists must keep the same order.
struct FixedPalette {
    QRgb surface;
    QRgb strongText;
    QRgb bodyText;
    QRgb secondaryText;
    QRgb border;
    QRgb inputFill;
    QRgb pageBackground;
    QRgb drawerBackground;
};

// Values are 0xAARRGGBB and fully opaque; css therefore writes those taken over unchanged in the
// short hex form.
constexpr FixedPalette kLight{0xFFFFFFFF, 0xFF0F172A, 0xFF334155, 0xFF64748B,
                              0xFFE2E8F0, 0xFFFFFFFF, 0xFFF8FAFC, 0xFFFFFFFF};
constexpr FixedPalette kDark{0xFF131D2D, 0xFFF8FAFC, 0xFFCBD5E1, 0xFF94A3B8,
                             0xFF1E293B, 0xFF1E293B, 0xFF0B1120, 0xFF131D2D};

// Gives the fallback when no colour is set or when its estimated brightness is the other one. A
// canvas of 0xFFF8FAFC, for example, is used by the light theme, while the dark theme takes its
// own 0xFF0B1120.
QColor overrideFor(const std::optional<QColor>& colour, Brightness brightness, QRgb fallback)
{
    if (colour && AppTheme::estimateBrightness(*colour) == brightness)
        return *colour;
    return QColor::fromRgba(fallback);
}

// Works on its own copy, so the caller's colour stays as it was. The alpha given replaces the one
// the colour had; it does not scale it.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// `overlay` laid over `base` at the given strength, opaque.
QColor blend(const QColor& base, const QColor& overlay, double t)
{
    // Linear step from a to b: a base channel of 0.2 under an overlay of 1.0 at strength 0.12
    // gives 0.2 + 0.8 * 0.12 = 0.296.
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(static_cast<float>(mix(base.redF(), overlay.redF())),
                            static_cast<float>(mix(base.greenF(), overlay.greenF())),
                            static_cast<float>(mix(base.blueF(), overlay.blueF())));
}

// A style sheet colour; translucent ones keep their alpha.
QString css(const QColor& c)
{
    // Opaque colours become #RRGGBB. The others are written with alpha from 0 to 255, not as a
    // fraction: strength 0.40 comes out as 102.
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb).toUpper();
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Gives 0 for black and 1 for white. The contrast and brightness helpers below all rest on this
// value, so a change here moves every automatic choice of text colour.
double AppTheme::relativeLuminance(const QColor& colour)
{
    // Brings a colour kept in another model, such as HSV, to RGB before its channels are read.
    const QColor c = colour.toRgb();
    // Undoes the sRGB curve, because light adds up linearly only after that. Very dark channels
    // use the straight part of the curve, the rest the power part.
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, with green counting most and blue least, as the eye sees them.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

Brightness AppTheme::estimateBrightness(const QColor& colour)
{
    const double l = relativeLuminance(colour);
    // The limit works out at a luminance of about 0.337, not 0.5. Mid grey 0x808080 has about
    // 0.216, and 0.266 squared is 0.071, so it counts as dark and gets white text.
    return (l + 0.05) * (l + 0.05) > 0.15 ? Brightness::light : Brightness::dark;
}

// The choice follows estimateBrightness and not a comparison of the two contrast ratios, so text
// colour and theme brightness switch at the same point.
QColor AppTheme::readableOn(const QColor& colour)
{
    return estimateBrightness(colour) == Brightness::dark ? QColor(Qt::white) : QColor(Qt::black);
}

double AppTheme::contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Tries the ink first, then mixes in more of the black or white end colour in steps of 5 percent
// and returns the first mix that reaches the ratio. White ink on a white background starts at 1:1;
// ten steps give a half grey at about 3.98, the eleventh a 45 percent grey at about 4.76, which is
// returned.
QColor AppTheme::inkOn(const QColor& ink, const QColor& background)
{
    constexpr double kReads = 4.5;
    const QColor opaque = ink.toRgb();
    if (contrastRatio(opaque, background) >= kReads)
        return opaque;
    // The end is chosen from the background alone, so the ink always moves away from the
    // background's side of the brightness limit.
    const QColor end = readableOn(background);
    for (int step = 1; step <= 20; ++step) {
        const double share = step / 20.0;
        const QColor mixed = QColor::fromRgbF(static_cast<float>(opaque.redF() + (end.redF() - opaque.redF()) * share),
                                              static_cast<float>(opaque.greenF() + (end.greenF() - opaque.greenF()) * share),
                                              static_cast<float>(opaque.blueF() + (end.blueF() - opaque.blueF()) * share));
        if (contrastRatio(mixed, background) >= kReads)
            return mixed;
    }
    // Taken when even the full end colour stays under 4.5. On the default secondary green, for
    // instance, white reaches only about 3.3, so an ink that does not get there on the way ends as
    // plain white.
    return end;
}

AppTheme AppTheme::light(std::optional<QColor> accent, std::optional<QColor> canvas, std::optional<QColor> drawerBg,
                         AppPageTransition transition, const QColor& primary)
{
    return build(Brightness::light, std::move(accent), std::move(canvas), std::move(drawerBg), transition, primary);
}

AppTheme AppTheme::dark(std::optional<QColor> accent, std::optional<QColor> canvas, std::optional<QColor> drawerBg,
                        AppPageTransition transition, const QColor& primary)
{
    return build(Brightness::dark, std::move(accent), std::move(canvas), std::move(drawerBg), transition, primary);
}

// Both themes are made here, so a rule added here holds for light and dark alike. The order inside
// matters: the seeded scheme comes first, the fixed and given colours replace some of its roles,
// and each text colour is computed after the colour it lies on.
AppTheme AppTheme::build(Brightness brightness, std::optional<QColor> accent, std::optional<QColor> canvas,
                         std::optional<QColor> drawerBg, AppPageTransition transition, const QColor& primary)
{
    const FixedPalette& fixed = brightness == Brightness::light ? kLight : kDark;
    AppTheme t;
    t.brightness_ = brightness;
    t.transition_ = transition;

    // Supplies the roles that are not set below. It has to come before them, since it assigns the
    // whole scheme and would wipe earlier changes.
    ColorScheme s = ColorScheme::fromSeed(primary, brightness);
    // The exact brand colour takes the place of whatever primary the seed produced, so onPrimary
    // is worked out from the colour that is really painted.
    s.primary = primary;
    s.onPrimary = readableOn(primary);
    // Without an accent the default green is used. Its luminance is about 0.27, below the limit in
    // estimateBrightness, so onSecondary becomes white.
    s.secondary = accent.value_or(defaultSecondary());
    s.onSecondary = readableOn(s.secondary);
    // From here the neutral roles come from the fixed palette. The accessors surface, strongText,
    // secondaryText and border read them back from the scheme, so these lines decide what those
    // return.
    s.surface = QColor::fromRgba(fixed.surface);
    s.onSurface = QColor::fromRgba(fixed.strongText);
    s.onSurfaceVariant = QColor::fromRgba(fixed.secondaryText);
    s.outlineVariant = QColor::fromRgba(fixed.border);
    s.surfaceTint = primary;
    t.scheme_ = s;

    t.bodyText_ = QColor::fromRgba(fixed.bodyText);
    t.inputFill_ = QColor::fromRgba(fixed.inputFill);
    // A stored colour shows only in the theme whose brightness it has.
    t.pageBackground_ = overrideFor(canvas, brightness, fixed.pageBackground);
    t.drawerBackground_ = overrideFor(drawerBg, brightness, fixed.drawerBackground);
    return t;
}

// Dark in both themes: the light theme uses its strong text colour as the bar, the dark theme a
// fixed shade lighter than its surface. Tooltips share this colour and the text colour below.
QColor AppTheme::snackBarBackground() const
{
    return brightness_ == Brightness::light ? strongText() : QColor(QRgb(0xFF1E293B));
}

QColor AppTheme::snackBarText() const
{
    return brightness_ == Brightness::light ? QColor(Qt::white) : QColor(QRgb(0xFFF8FAFC));
}

// The light theme takes the accent, or the default green, while the dark theme takes the brand
// colour itself; neither is adjusted through inkOn.
QColor AppTheme::snackBarAction() const
{
    return brightness_ == Brightness::light ? scheme_.secondary : scheme_.primary;
}

// Sets the roles for all three colour groups, because a role given to the active group alone would
// leave inactive windows and disabled widgets with other colours.
QPalette AppTheme::palette() const
{
    QPalette p;
    const QColor strong = strongText();
    // 38 percent of the strong text colour for disabled text, and 12 percent below for a disabled
    // highlight. styleSheet uses the same two strengths.
    const QColor disabledText = withAlpha(strong, 0.38);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, pageBackground_);
        p.setColor(g, QPalette::WindowText, disabled ? disabledText : bodyText_);
        p.setColor(g, QPalette::Base, inputFill_);
        // Taken from the fixed palettes, so a canvas override changes Window but not the alternate
        // rows.
        p.setColor(g, QPalette::AlternateBase, brightness_ == Brightness::light ? QColor::fromRgba(kLight.pageBackground)
                                                                                : QColor::fromRgba(kDark.border));
        p.setColor(g, QPalette::Text, disabled ? disabledText : strong);
        p.setColor(g, QPalette::PlaceholderText, secondaryText());
        p.setColor(g, QPalette::Button, surface());
        p.setColor(g, QPalette::ButtonText, disabled ? disabledText : strong);
        p.setColor(g, QPalette::BrightText, brightness_ == Brightness::light ? QColor(Qt::white) : QColor(Qt::black));
        // A disabled selection loses the brand colour and turns into a faint tint. HighlightedText
        // follows it on the next line, since onPrimary is meant for the solid brand colour.
        p.setColor(g, QPalette::Highlight, disabled ? withAlpha(strong, 0.12) : scheme_.primary);
        p.setColor(g, QPalette::HighlightedText, disabled ? disabledText : scheme_.onPrimary);
        p.setColor(g, QPalette::Link, scheme_.primary);
        p.setColor(g, QPalette::LinkVisited, scheme_.primary);
        p.setColor(g, QPalette::ToolTipBase, snackBarBackground());
        p.setColor(g, QPalette::ToolTipText, snackBarText());
        // Frame and bevel shades: the border colour and its neighbours.
        p.setColor(g, QPalette::Light, surface());
        p.setColor(g, QPalette::Midlight, border());
        p.setColor(g, QPalette::Mid, border());
        p.setColor(g, QPalette::Dark, secondaryText());
        p.setColor(g, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    return p;
}

// Turns the colours into texts first, then appends the rules group by group. The order counts: of
// two equally specific rules the later one wins. A rule such as QPushButton[variant="outlined"]
// weighs as much as QPushButton:hover, so it has to stand after it to keep the plain button's
// hover fill away. For the same reason the disabled rule of choice buttons follows the checked
// one, and a disabled choice loses its fill.
QString AppTheme::styleSheet() const
{
    const QColor primary = scheme_.primary;
    const QColor onPrimary = scheme_.onPrimary;
    const QColor strong = strongText();
    const QString v_surface = css(surface());
    const QString v_strong = css(strong);
    const QString v_body = css(bodyText_);
    const QString v_muted = css(secondaryText());
    const QString v_border = css(border());
    const QString v_fill = css(inputFill_);
    const QString v_primary = css(primary);
    const QString v_onPrimary = css(onPrimary);
    // Ten percent of the brand colour, left translucent so that the surface below shows through;
    // used for selected rows, menu items and combo box choices.
    const QString v_selected = css(withAlpha(primary, 0.10));
    // Hover and pressed are mixed to an opaque colour instead, moving the fill 8 or 12 percent
    // toward its own text colour. A dark brand gets lighter under the pointer and a light one
    // darker.
    const QString v_hover = css(blend(primary, onPrimary, 0.08));
    const QString v_pressed = css(blend(primary, onPrimary, 0.12));
    const QString v_disabledBg = css(withAlpha(strong, 0.12));
    const QString v_disabledText = css(withAlpha(strong, 0.38));
    // The hover tint of buttons without a fill. It is translucent because such a button can lie on
    // different backgrounds.
    const QString v_primaryHover = css(withAlpha(primary, 0.08));
    const QString v_thumb = css(withAlpha(secondaryText(), 0.45));
    const QString v_drawer = css(drawerBackground_);
    const QString v_handle = css(withAlpha(secondaryText(), 0.40));

    // Sizes are whole pixels in style sheets; the 13.5 of the snack bar text is drawn at 14.
    QString s;
    // Text colours are given here as well as in the palette: a style sheet makes Qt ignore the palette's
    // foreground roles on many widgets, which would leave dark text on the dark theme's surfaces.
    s += QStringLiteral("QWidget { color: %1; }\n"
                        "QWidget:disabled { color: %2; }\n")
             .arg(v_body, v_disabledText);
    // These rules match on dynamic properties, which Qt reads when a widget is polished. Code that
    // changes role or scrolledUnder on a widget already shown has to unpolish and polish it again
    // before the new look appears.
    s += QStringLiteral(
             "QDialog, QMessageBox { background-color: %1; color: %2; }\n"
             "QWidget[role=\"appBar\"] { background-color: %1; color: %3; border: none; }\n"
             "QWidget[role=\"appBar\"][scrolledUnder=\"true\"] { border-bottom: 1px solid %4; }\n"
             "QWidget[role=\"appBar\"] QLabel { color: %3; }\n"
             "QWidget[role=\"drawer\"] { background-color: %5; }\n"
             "QFrame[role=\"divider\"] { background-color: %4; border: none; min-height: 1px; max-height: 1px; }\n"
             "QFrame[role=\"card\"] { background-color: %1; border: 1px solid %4; border-radius: 12px; }\n"
             "QLabel[role=\"heading\"] { color: %3; }\n")
             .arg(v_surface, v_body, v_strong, v_border, v_drawer);

    // One list of field types shared by the normal, focused and disabled rules. The names must
    // stay separated by exactly a comma and a space, since the loops below split on that.
    const QString inputs = QStringLiteral(
        "QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit, QTimeEdit, "
        "QDateTimeEdit");
    // Border and padding together take 9 pixels above and 13 at the sides, which the focused rule
    // keeps with 2 + 7 and 2 + 11.
    s += QStringLiteral("%1 { background-color: %2; color: %3; border: 1px solid %4; border-radius: 10px; "
                        "padding: 8px 12px; selection-background-color: %5; selection-color: %6; }\n")
             .arg(inputs, v_fill, v_strong, v_border, v_primary, v_onPrimary);
    // The focused outline is thicker; the padding gives back the extra pixel so the text does not move.
    QString focused;
    // The state has to be added to each name: appended once to the whole list, it would bind to
    // the last type only and the other fields would look focused all the time.
    for (const QString& w : inputs.split(QStringLiteral(", ")))
        focused += (focused.isEmpty() ? QString() : QStringLiteral(", ")) + w + QStringLiteral(":focus");
    s += QStringLiteral("%1 { border: 2px solid %2; padding: 7px 11px; }\n").arg(focused, v_primary);
    QString disabledInputs;
    for (const QString& w : inputs.split(QStringLiteral(", ")))
        disabledInputs += (disabledInputs.isEmpty() ? QString() : QStringLiteral(", ")) + w + QStringLiteral(":disabled");
    s += QStringLiteral("%1 { color: %2; }\n").arg(disabledInputs, v_disabledText);
    // The list drops below the field at the height of its choices: laid over the field (the style's other
    // way), it lost its last choice behind a scroll arrow, the list's padding not being counted.
    s += QStringLiteral("QComboBox { combobox-popup: 0; }\n"
                        "QComboBox::drop-down { border: none; width: 24px; }\n"
                        "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3; "
                        "border-radius: 10px; font-size: 14px; padding: 4px; selection-background-color: %4; "
                        "selection-color: %2; outline: none; }\n"
                        "QComboBox QAbstractItemView::item { min-height: 28px; }\n")
             .arg(v_surface, v_strong, v_border, v_selected);

    // An explicit centre keeps a button's icon beside its text on a right-to-left page, where the style's own
    // placement puts the text at the far end of the button.
    s += QStringLiteral(
             "QPushButton { background-color: %1; color: %2; border: none; border-radius: 10px; min-height: 44px; "
             "padding: 0px 20px; font-size: 14px; font-weight: 600; text-align: center; }\n"
             "QPushButton:hover { background-color: %3; }\n"
             "QPushButton:pressed { background-color: %4; }\n"
             "QPushButton:disabled { background-color: %5; color: %6; }\n"
             "QPushButton[variant=\"outlined\"] { background-color: transparent; color: %1; border: 1px solid %7; }\n"
             "QPushButton[variant=\"outlined\"]:hover, QPushButton[variant=\"text\"]:hover { background-color: %8; }\n"
             "QPushButton[variant=\"outlined\"]:disabled { background-color: transparent; color: %6; }\n"
             "QPushButton[variant=\"text\"], QPushButton:flat { background-color: transparent; color: %1; "
             "border: none; min-height: 40px; padding: 0px 12px; }\n"
             "QPushButton[variant=\"text\"]:disabled, QPushButton:flat:disabled { background-color: transparent; "
             "color: %6; }\n")
             .arg(v_primary, v_onPrimary, v_hover, v_pressed, v_disabledBg, v_disabledText, v_border, v_primaryHover);
    // A push button that is one of several choices (checkable, without a look of its own): outlined while off,
    // filled while on, so the chosen one stands out.
    s += QStringLiteral(
             "QPushButton[choice=\"true\"] { background-color: transparent; color: %1; border: 1px solid %2; "
             "padding: 0px 14px; }\n"
             "QPushButton[choice=\"true\"]:hover { background-color: %3; }\n"
             "QPushButton[choice=\"true\"]:checked, QPushButton[choice=\"true\"]:checked:hover { "
             "background-color: %4; color: %5; border: 1px solid %4; }\n"
             "QPushButton[choice=\"true\"]:disabled { background-color: transparent; color: %6; }\n")
             .arg(v_strong, v_border, v_primaryHover, v_primary, v_onPrimary, v_disabledText);

    // Selected rows get the faint tint with strong text, unlike the palette, whose Highlight is
    // the solid brand colour with onPrimary on it. The two belong together; onPrimary on the tint
    // could be unreadable.
    s += QStringLiteral(
             "QListView, QListWidget, QTreeView, QTreeWidget, QTableView, QTableWidget { background-color: %1; "
             "color: %2; border: none; outline: none; }\n"
             "QListView::item, QListWidget::item, QTreeView::item, QTableView::item { color: %2; }\n"
             "QListView::item:selected, QListWidget::item:selected, QTreeView::item:selected, "
             "QTableView::item:selected { background-color: %3; color: %4; }\n")
             .arg(v_surface, v_body, v_selected, v_strong);

    s += QStringLiteral(
             "QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 12px; font-size: 13px; "
             "padding: 4px 0px; }\n"
             "QMenu::item { background-color: transparent; padding: 6px 16px; }\n"
             "QMenu::item:selected { background-color: %4; }\n"
             "QMenu::item:disabled { color: %5; }\n"
             "QMenu::separator { height: 1px; background-color: %3; margin: 4px 0px; }\n")
             .arg(v_surface, v_strong, v_border, v_selected, v_disabledText);

    // Giving add-line and sub-line no size removes the arrow buttons. The handle's radius of 4 is
    // half the bar's 8 pixels, which makes the ends round, and the minimum length of 24 keeps the
    // handle large enough to grab in very long content.
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }\n"
             "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }\n"
             "QScrollBar::handle:vertical { background-color: %1; border-radius: 4px; min-height: 24px; }\n"
             "QScrollBar::handle:horizontal { background-color: %1; border-radius: 4px; min-width: 24px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(v_thumb);

    // The same pair of colours that palette gives to ToolTipBase and ToolTipText, so tooltips
    // agree whichever of the two paints them.
    s += QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; padding: 4px 8px; }\n")
             .arg(css(snackBarBackground()), css(snackBarText()));
    // The bar's buttons are matched through the bar, which outweighs the plain QPushButton:hover
    // and :pressed rules, so they stay transparent under the pointer.
    s += QStringLiteral(
             "QWidget[role=\"snackBar\"] { background-color: %1; border-radius: 10px; }\n"
             "QWidget[role=\"snackBar\"] QLabel { color: %2; font-size: 14px; background: transparent; }\n"
             "QWidget[role=\"snackBar\"] QPushButton { background-color: transparent; color: %3; border: none; "
             "min-height: 32px; }\n")
             .arg(css(snackBarBackground()), css(snackBarText()), css(snackBarAction()));
    // Each arg call fills the lowest place number still left, so the three calls must stay in the
    // order surface, width, handle. The handle's radius of 2 is half its height of 4.
    s += QStringLiteral(
             "QWidget[role=\"sheet\"] { background-color: %1; border-top-left-radius: 16px; "
             "border-top-right-radius: 16px; max-width: %2px; }\n"
             "QWidget[role=\"dragHandle\"] { background-color: %3; border-radius: 2px; min-width: 32px; "
             "max-width: 32px; min-height: 4px; max-height: 4px; }\n")
             .arg(v_surface)
             .arg(sheetMaxWidth)
             .arg(v_handle);
    return s;
}
