/*
 * Turns server-described maps into Qt buttons: filled, outlined and danger buttons, a floating
 * button, an action-sheet trigger and two kinds of chip strip. Look and action are read once, at
 * build time, and copied into the click handler, so a widget does not depend on its map
 * afterwards. Simple taps go straight to Parser::dispatchFrom. Outlined and danger buttons and the
 * sheet trigger start a coroutine through SduiTap::run, which waits for the user's answer and then
 * dispatches in the DynamicSchemaContext found from the button. Strips need a fixed order:
 * chipStrip, then the chips, then finishStrip.
 */
#include "core/sdui/widgets/SduiButtonComponents.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiCaptionButton.h"
#include "core/sdui/widgets/SduiTap.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Parser = DynamicSchemaParser;
using Variant = SduiButtonComponents::Variant;

// Writes a colour for a style sheet with its alpha kept, which QColor::name() would drop. Alpha is
// written on the 0 to 255 scale: white faded to 0.8 becomes rgba(255, 255, 255, 204).
QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Multiplies the alpha the colour already has instead of replacing it, so a half-transparent
// server colour faded by 0.4 ends at 0.2. The colour comes in by value and the caller's own stays
// as it was.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Only a real boolean false disables a button. A missing key, a null, or a text such as "false"
// leaves it enabled.
bool enabledOf(const json::Object& description)
{
    const json::Value* enabled = json::find(description, "enabled");
    return !(enabled && enabled->is_bool() && !enabled->get_bool());
}

// A colour text read with the registry; an unreadable one gives `fallback`.
QColor colourOr(const json::Object& description, const json::Keys& keys, const QColor& fallback)
{
    return SduiIconRegistry::parseColor(json::readOptString(description, keys), fallback);
}

// Asks first when there is a message, then dispatches; an empty message skips the question. The
// parameters are taken by value because the coroutine's frame must own them across the waits, when
// the click handler's copies may be gone. The button is held by QPointer since the screen can be
// rebuilt while the question is open.
QCoro::Task<void> confirmThenDispatch(QPointer<QAbstractButton> button, json::Object action, QString title,
                                      QString message, QColor proceed)
{
    if (!message.isEmpty()) {
        const bool confirmed = co_await ConfirmDialog::ask(button, Parser::tr(title), Parser::tr(message),
                                                           Parser::tr(QStringLiteral("Proceed")), false, proceed);
        // Stops on a refusal, and also when the button was destroyed while the dialog was open,
        // since the button is what leads to the context.
        if (!confirmed || !button)
            co_return;
    }
    if (!button)
        co_return;
    // The context is looked up after the answer, not before it, so the action runs in the one the
    // button belongs to at that moment. Without a context nothing happens.
    QPointer<DynamicSchemaContext> scope = DynamicSchemaContext::of(button);
    if (scope)
        co_await scope->dispatch(std::move(action));
}

// Shows the options as rows of a sheet and dispatches the action of the chosen one. The sheet
// hands back just a number, the position in `options`; the action is then read from this
// coroutine's own copy of the array, which outlives the sheet's widgets.
QCoro::Task<void> openActionSheet(QPointer<QAbstractButton> trigger, QString title, json::Array options)
{
    const AppTheme theme = currentTheme();
    // Captures copies of the title, options and theme, so the builder does not rely on this
    // coroutine's variables whenever it is called.
    AdaptiveSheetBuilder builder = [title, options, theme](QWidget* frame) {
        auto* content = new QWidget(frame);
        content->setObjectName(QStringLiteral("sduiActionSheet"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 16, 0, 16);
        column->setSpacing(0);
        auto* heading = new PlainLabel(title, content);
        heading->setObjectName(QStringLiteral("sduiActionSheetTitle"));
        heading->setContentsMargins(16, 0, 16, 12);
        heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(theme.strongText().name()));
        column->addWidget(heading);
        auto* rule = new QFrame(content);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme.border().name()));
        column->addWidget(rule);
        int index = 0;
        for (const json::Value& entry : options) {
            const json::Object* option = entry.if_object();
            if (!option) {
                // An entry that is not a map gets no row but still uses up its number, so a row's
                // number stays its position in the array. With a map, the number 5 and another
                // map, the rows return 0 and 2.
                ++index;
                continue;
            }
            // Button text treats "&" as a shortcut marker, so server labels are escaped before
            // they are set; the other buttons here do the same.
            auto* row = new QPushButton(escapeMnemonic(Parser::tr(json::readString(*option, "label"))), content);
            row->setObjectName(QStringLiteral("sduiActionSheetOption"));
            row->setFlat(true);
            row->setCursor(Qt::PointingHandCursor);
            row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; border: none; color: %1; font-size: 14px; }"
                                              "QPushButton:hover { background: %2; }")
                                   .arg(theme.strongText().name(), theme.colorScheme().surfaceVariant.name()));
            if (const json::Value* icon = json::find(*option, "icon")) {
                row->setIcon(MaterialIcon::themed(SduiIconRegistry::resolve(*icon), ThemeInk::secondaryText, 22));
                row->setIconSize(QSize(22, 22));
            }
            // The number is fixed per row before the handler is made. Capturing `index` by
            // reference would refer to a local that is gone by the time of the click.
            const int chosen = index++;
            QObject::connect(row, &QPushButton::clicked, content, [content, chosen] { AdaptiveSheetHost::close(content, chosen); });
            column->addWidget(row);
        }
        return content;
    };
    const QVariant picked = co_await showAdaptiveSheet(trigger, std::move(builder));
    // An invalid result means that no row was picked. The trigger is checked as well, because it
    // may have been destroyed while the sheet was open.
    if (!trigger || !picked.isValid())
        co_return;
    const int index = picked.toInt();
    // Keeps the lookup below inside the array whatever number came back; the cast to int makes the
    // comparison signed.
    if (index < 0 || index >= int(options.size()))
        co_return;
    const json::Object* option = options[std::size_t(index)].if_object();
    // An option without an action map is still shown and closes the sheet when picked, but nothing
    // is dispatched for it.
    const json::Object* action = option ? json::asObject(json::find(*option, "action")) : nullptr;
    if (!action)
        co_return;
    QPointer<DynamicSchemaContext> scope = DynamicSchemaContext::of(trigger);
    if (scope)
        co_await scope->dispatch(*action);
}

// Shared builder of the primary, outlined and danger buttons. It returns an outer box whose layout
// margins carry the vertical spacing, with the real button inside, so callers that need the button
// itself must look for the child "sduiButton". The variant decides the default label, the colours,
// and whether a click may ask for confirmation.
QWidget* buildStyled(QWidget* context, const json::Object& description, Variant variant)
{
    const bool dark = Parser::isDark();
    // The size must be exactly "small", in lower case. fillsWidth() works out the same condition
    // for the width, so the two have to change together.
    const bool dense = SduiAction::flag(description, "dense") || json::readString(description, "size") == QLatin1String("small");
    // Stands in when the map has no label. An outlined button has no default and stays without a
    // caption, which also leaves out its icon further down.
    const QString defaultLabel = variant == Variant::primary ? QStringLiteral("Submit")
                               : variant == Variant::danger  ? QStringLiteral("Delete")
                                                             : QString();
    const QString label = Parser::tr(json::readString(description, "label", defaultLabel));
    const bool fill = SduiButtonComponents::fillsWidth(description);
    const int iconSize = int(Parser::parseDouble(description, "icon_size").value_or(dense ? 16 : 20));
    // The fallback margins are in Qt's order, left, top, right, bottom: 10 at the sides and 8
    // above and below when dense, otherwise 18 and 12.
    const QMargins padding = Parser::parseEdgeInsets(json::find(description, "padding"),
                                                     dense ? QMarginsF(10, 8, 10, 8) : QMarginsF(18, 12, 18, 12)).toMargins();
    // Space above and below the button, outside its border; it becomes the margins of the outer
    // box and does not change the button's own height.
    const int vertical = int(Parser::parseDouble(description, "vertical_padding")
                                 .value_or(dense ? 2 : variant == Variant::outlined ? 4 : 6));
    const int fontSize = dense ? 13 : 14;
    // Estimates the button's height, taking a text line as 1.4 times the font size, to limit the
    // corner radius to just under half of it. A normal button gives 14 * 1.4 + 12 + 12 = 43.6, so
    // the limit is 21 - 1 = 20; a dense one gives 13 * 1.4 + 8 + 8 = 34.2 and the limit 16. A
    // requested radius of 30 is cut to those values. A danger button does not read border_radius
    // and starts from 10.
    const double height = fontSize * 1.4 + padding.top() + padding.bottom();
    const double radius = std::clamp(variant == Variant::danger ? 10 : Parser::parseDouble(description, "border_radius").value_or(10),
                                     0.0, std::floor(height / 2) - 1);

    QColor background, foreground, border;
    QString sheet;
    // Style sheets list padding as top, right, bottom, left, unlike QMargins, so the order is
    // changed here. The normal defaults come out as 12px 18px 12px 18px. This part is common to
    // the three variants and is inserted into each one's sheet.
    const QString box = QStringLiteral("padding: %1px %2px %3px %4px; border-radius: %5px; font-size: %6px; font-weight: 600; min-height: 0px;")
                            .arg(padding.top()).arg(padding.right()).arg(padding.bottom()).arg(padding.left())
                            .arg(radius).arg(fontSize);
    switch (variant) {
    case Variant::primary:
        background = colourOr(description, "background_color", QColor(0x16, 0x65, 0x34));
        foreground = colourOr(description, "foreground_color", QColor(Qt::white));
        // All the texts go in through one arg() call, which fills the markers in a single pass and
        // does not search an inserted text for further markers.
        sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: none; %3 }"
                               "QPushButton:hover { background: %4; }"
                               "QPushButton:disabled { background: %5; color: %6; }")
                    .arg(css(background), css(foreground), box, css(background.lighter(110)), css(faded(background, 0.4)),
                         css(faded(foreground, 0.8)));
        break;
    case Variant::outlined: {
        // One colour drives the whole outlined look: text, border, hover tint and disabled state.
        // It may come as "color" or "border_color", so a map cannot give text and border two
        // unrelated colours.
        foreground = colourOr(description, {"color", "border_color"}, dark ? QColor(0x10, 0xB9, 0x81) : QColor(0x15, 0x80, 0x3D));
        // On a dark theme the border has the full colour; on a light one it is drawn at 60 percent
        // of the text's opacity.
        border = dark ? foreground : faded(foreground, 0.6);
        sheet = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1.2px solid %2; %3 }"
                               "QPushButton:hover { background: %4; }"
                               "QPushButton:disabled { color: %5; border-color: %5; }")
                    .arg(css(foreground), css(border), box, css(faded(foreground, 0.08)), css(faded(foreground, 0.38)));
        break;
    }
    case Variant::danger:
        // The danger colours are fixed: colour keys in the description have no effect on this
        // variant.
        background = QColor(0xE5, 0x39, 0x35);
        foreground = Qt::white;
        sheet = QStringLiteral("QPushButton { background: %1; color: white; border: none; %2 }"
                               "QPushButton:hover { background: %3; }"
                               "QPushButton:disabled { background: %4; color: %5; }")
                    .arg(css(background), box, css(background.darker(110)), css(faded(background, 0.4)), css(faded(foreground, 0.8)));
        break;
    }

    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiButtonBox"));
    auto* layout = new QHBoxLayout(outer);
    layout->setContentsMargins(0, vertical, 0, vertical);
    auto* button = new SduiCaptionButton(QString(), outer);
    button->setObjectName(QStringLiteral("sduiButton"));
    button->setProperty("variant", variant == Variant::primary ? QStringLiteral("primary")
                                   : variant == Variant::outlined ? QStringLiteral("outlined") : QStringLiteral("danger"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(sheet);
    button->setToolTip(plainToolTip(label));
    QFont font = button->font();
    font.setPixelSize(fontSize);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    // An icon is drawn only next to a caption. It is painted in the button's foreground colour,
    // and a second, fainter pixmap is supplied for the disabled state, so a disabled button shows
    // that one instead of an image derived by the style.
    if (const json::Value* icon = json::find(description, "icon"); icon && !label.isEmpty()) {
        QIcon glyph;
        glyph.addPixmap(MaterialIcon::pixmap(SduiIconRegistry::resolve(*icon), foreground, iconSize), QIcon::Normal);
        glyph.addPixmap(MaterialIcon::pixmap(SduiIconRegistry::resolve(*icon), faded(foreground, 0.6), iconSize), QIcon::Disabled);
        button->setIcon(glyph);
        button->setIconSize(QSize(iconSize, iconSize));
    }
    button->setEnabled(enabledOf(description));
    button->setText(escapeMnemonic(label));
    // Keeps the caption as it was before escaping, for code that needs to read the label without
    // doubled "&" signs.
    button->setProperty("fullText", label);
    // The outer box and the button need matching policies: if only one of them expanded, the
    // button would not fill the row. The other branch keeps the button at its natural width on the
    // left.
    if (fill) {
        outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
    } else {
        outer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }

    // Without an action the handlers get an empty map, so the button is built the same way and a
    // click still runs the dispatch path.
    const json::Object action = Parser::componentAction(description).value_or(json::Object{});
    // A primary button dispatches directly; in this function confirm_message is read only for the
    // other two variants.
    if (variant == Variant::primary) {
        QObject::connect(button, &QPushButton::clicked, button, [button, action] { Parser::dispatchFrom(button, action); });
    } else {
        // A message in the action wins over one in the component's own map. If neither has one the
        // text is empty, and confirmThenDispatch() goes on without asking.
        const QString message = SduiAction::text(action, "confirm_message").value_or(SduiAction::textOr(description, "confirm_message"));
        // A danger button's dialog has a fixed title; an outlined button can set its own, in the
        // action first and then in the component's map.
        const QString title = variant == Variant::danger
                                ? QStringLiteral("Confirm Action")
                                : SduiAction::text(action, "confirm_title")
                                      .value_or(SduiAction::textOr(description, "confirm_title", QStringLiteral("Confirm Action")));
        // Colour of the dialog's proceed button: a fixed red for danger, otherwise the outlined
        // button's own text colour.
        const QColor proceed = variant == Variant::danger ? QColor(0xD3, 0x2F, 0x2F) : foreground;
        QObject::connect(button, &QPushButton::clicked, button, [button, action, message, title, proceed] {
            QPointer<QAbstractButton> guard(button);
            // The lambda is a plain function that hands its captures by value to the coroutine. If
            // it were a coroutine itself, its captures would be lost as soon as the lambda object
            // was destroyed.
            SduiTap::run(button, [guard, action, message, title, proceed] {
                return confirmThenDispatch(guard, action, title, message, proceed);
            });
        });
    }
    return outer;
}

// Makes one chip for a strip. A chip that cannot be tapped stays an enabled button, so it keeps
// its normal colours; it just shows the arrow cursor and takes no keyboard focus. The caller
// connects a click handler only where it passes `tappable` as true.
QPushButton* chipButton(QWidget* parent, const QString& text, const QString& sheet, bool bold, bool tappable)
{
    auto* chip = new QPushButton(escapeMnemonic(text), parent);
    chip->setStyleSheet(sheet);
    QFont font = chip->font();
    font.setPixelSize(13);
    font.setWeight(bold ? QFont::Bold : QFont::Medium);
    chip->setFont(font);
    chip->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!tappable)
        chip->setFocusPolicy(Qt::NoFocus);
    return chip;
}

// A strip of chips that scrolls sideways when it is wider than its place.
QScrollArea* chipStrip(QWidget* context, const QString& name, QHBoxLayout** row, QWidget** strip)
{
    auto* scroll = new QScrollArea(context);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the strip grow to the width of the viewport when the chips need less, which gives the
    // stretch added by finishStrip() room to work.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    *strip = new QWidget(scroll);
    (*strip)->setAutoFillBackground(false);
    *row = new QHBoxLayout(*strip);
    (*row)->setContentsMargins(0, 0, 0, 0);
    (*row)->setSpacing(8);
    // The scroll area takes ownership of the strip here. The row layout is already in place, and
    // the chips added to it later are measured in finishStrip().
    scroll->setWidget(*strip);
    return scroll;
}

// Closes a strip after its last chip. Calling it earlier would fix a height measured without the
// remaining chips and leave the stretch in their midst.
void finishStrip(QScrollArea* scroll, QWidget* strip, QHBoxLayout* row)
{
    // Takes up the spare width at the right, so a few chips stay together at the left instead of
    // spreading out.
    row->addStretch(1);
    strip->adjustSize();
    // The height includes the horizontal scroll bar even when it is not showing. With chips 30
    // high and a bar of 14 the area is 44 high, so the chips are not covered once the bar appears,
    // and the height does not jump.
    scroll->setFixedHeight(strip->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
}

} // namespace

// Reads the variant without regard to case or surrounding spaces, so " Outlined " counts as
// outlined. A missing or unknown word gives primary, which means that a misspelt danger button
// would lose its confirmation.
SduiButtonComponents::Variant SduiButtonComponents::variantOf(const json::Object& description)
{
    const QString word = json::readString(description, "variant").trimmed().toLower();
    if (word == QLatin1String("outline") || word == QLatin1String("outlined") || word == QLatin1String("outline_primary"))
        return Variant::outlined;
    if (word == QLatin1String("danger") || word == QLatin1String("destructive"))
        return Variant::danger;
    return Variant::primary;
}

// Copies the values of a nested "style" map to the flat keys that buildStyled() reads. A key
// already in the description itself wins: with border_radius 4 outside and borderRadius 12 inside
// "style", 4 stays. The values are read from the original while the copy is written, so the
// pointers into the map stay valid.
json::Object SduiButtonComponents::withStyleMap(const json::Object& description)
{
    json::Object copy = description;
    const json::Object* style = json::asObject(json::find(description, "style"));
    const std::pair<const char*, const char*> pairs[] = {{"background_color", "backgroundColor"},
                                                         {"foreground_color", "textColor"},
                                                         {"border_color", "borderColor"},
                                                         {"border_radius", "borderRadius"}};
    for (const auto& [own, styled] : pairs) {
        if (json::find(description, own))
            continue;
        // Without a "style" map the pointer is null for each pair, and the copy goes back
        // unchanged.
        if (const json::Value* value = style ? json::find(*style, styled) : nullptr)
            copy[own] = *value;
    }
    return copy;
}

// Decides whether a button takes the whole width. A "full_width" key settles it, even when it is
// false; without one, the button fills unless it is dense or has "expanded" set. So an empty map
// gives true, size "small" gives false, and size "small" with full_width true gives true.
bool SduiButtonComponents::fillsWidth(const json::Object& description)
{
    if (json::find(description, "full_width"))
        return SduiAction::flag(description, "full_width");
    const bool dense = SduiAction::flag(description, "dense") || json::readString(description, "size") == QLatin1String("small");
    return !SduiAction::flag(description, "expanded") && !dense;
}

// The one builder here that applies the "style" map and reads the variant from the description;
// the three below fix the variant and read just the flat keys.
QWidget* SduiButtonComponents::buildGenericButton(QWidget* context, const json::Object& description)
{
    return buildStyled(context, withStyleMap(description), variantOf(description));
}

QWidget* SduiButtonComponents::buildButtonPrimary(QWidget* context, const json::Object& description)
{
    return buildStyled(context, description, Variant::primary);
}

QWidget* SduiButtonComponents::buildButtonOutlined(QWidget* context, const json::Object& description)
{
    return buildStyled(context, description, Variant::outlined);
}

QWidget* SduiButtonComponents::buildButtonDanger(QWidget* context, const json::Object& description)
{
    return buildStyled(context, description, Variant::danger);
}

// Builds a floating button in one of two shapes, depending on whether there is a label: a 56 by 56
// square with an icon, or a button 56 high that widens with its text. The icon is present in both,
// with "add" when none is named, so the square form is not empty.
QWidget* SduiButtonComponents::buildFab(QWidget* context, const json::Object& description)
{
    const QColor background = colourOr(description, "background_color", QColor(0x2D, 0xD4, 0xBF));
    const QColor foreground = colourOr(description, "foreground_color", QColor(0x0F, 0x17, 0x2A));
    const QString label = Parser::tr(json::readString(description, "label"));
    const bool extended = !label.isEmpty();
    auto* button = new QPushButton(context);
    button->setObjectName(QStringLiteral("sduiFabButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("extended", extended);
    const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(json::readOptString(description, "icon").value_or(QStringLiteral("add")));
    button->setIcon(MaterialIcon::icon(icon, foreground, 24));
    button->setIconSize(QSize(24, 24));
    if (extended) {
        button->setText(escapeMnemonic(label));
        button->setFixedHeight(56);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                                             " padding: 0 20px 0 16px; font-size: 14px; font-weight: 600; }"
                                             "QPushButton:hover { background: %3; }")
                                  .arg(css(background), css(foreground), css(background.lighter(108))));
    } else {
        // The size is fixed in both directions here, while the labelled form fixes just its height
        // and lets the text set the width.
        button->setFixedSize(56, 56);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 16px; padding: 0; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(css(background), css(background.lighter(108))));
    }
    const json::Object action = Parser::componentAction(description).value_or(json::Object{});
    QObject::connect(button, &QPushButton::clicked, button, [button, action] { Parser::dispatchFrom(button, action); });
    return button;
}

// Builds a wide button, 48 high, whose "color" key is the fill, not the text; text and icon are
// white. Unlike buildStyled(), it has a fixed height and margins, and it does not look at
// confirm_message itself.
QWidget* SduiButtonComponents::buildActionButton(QWidget* context, const json::Object& description)
{
    const QColor background = colourOr(description, "color", QColor(0x10, 0xB9, 0x81));
    const QString label = Parser::tr(json::readString(description, "label", QStringLiteral("Action")));
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiActionButtonBox"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(outer);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* button = new SduiCaptionButton(escapeMnemonic(label), outer);
    button->setObjectName(QStringLiteral("sduiActionButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(48);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                         " font-size: 15px; font-weight: 600; padding: 0 16px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(css(background), css(background.lighter(108)), css(faded(background, 0.4))));
    // The icon is read as text here, and an empty or missing name leaves the button with its
    // caption alone.
    if (const QString icon = json::readString(description, "icon"); !icon.isEmpty()) {
        button->setIcon(MaterialIcon::icon(SduiIconRegistry::resolve(icon), Qt::white, 20));
        button->setIconSize(QSize(20, 20));
    }
    button->setEnabled(enabledOf(description));
    layout->addWidget(button);
    const json::Object action = Parser::componentAction(description).value_or(json::Object{});
    QObject::connect(button, &QPushButton::clicked, button, [button, action] { Parser::dispatchFrom(button, action); });
    return outer;
}

// Builds the row that opens an action sheet. The options are copied into the click handler, so
// each click opens the sheet afresh from the same list, and they are not checked until
// openActionSheet() runs.
QWidget* SduiButtonComponents::buildActionSheetTrigger(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    const QString label = Parser::tr(json::readString(description, "label", QStringLiteral("Actions")));
    // A sheet_title that is present is used even when empty; only a missing one falls back to the
    // row's label. The title is translated here, and openActionSheet() shows it as it comes.
    const QString sheetTitle = json::find(description, "sheet_title") ? Parser::tr(json::readString(description, "sheet_title")) : label;
    const json::Array options = json::readArray(description, "options");
    auto* row = new QPushButton(escapeMnemonic(label), context);
    row->setObjectName(QStringLiteral("sduiActionSheetTrigger"));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; border: none; border-radius: 8px;"
                                      " color: %1; font-size: 15px; }"
                                      "QPushButton:hover { background: %2; }")
                           .arg(theme.strongText().name(), theme.colorScheme().surfaceVariant.name()));
    const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(json::readOptString(description, "icon").value_or(QStringLiteral("more_vert")));
    row->setIcon(MaterialIcon::themed(icon, ThemeInk::secondaryText, 24));
    row->setIconSize(QSize(24, 24));
    QObject::connect(row, &QPushButton::clicked, row, [row, sheetTitle, options] {
        QPointer<QAbstractButton> guard(row);
        SduiTap::run(row, [guard, sheetTitle, options] { return openActionSheet(guard, sheetTitle, options); });
    });
    return row;
}

// Sets one query parameter in an address and leaves the path, the other parameters and the
// fragment in place. "/a?tab=x&p=1&tab=y#f" with "tab" and "b c" becomes "/a?tab=b%20c&p=1#f";
// "/a" alone becomes "/a?tab=b%20c". The other pairs keep the encoding they came with.
QString SduiButtonComponents::withQueryParameter(const QString& endpoint, const QString& name, const QString& value)
{
    QString base = endpoint;
    QString fragment;
    // The fragment is cut off first, because a "?" after the "#" belongs to the fragment and must
    // not be taken for the start of the query.
    if (const int hash = base.indexOf(u'#'); hash >= 0) {
        fragment = base.mid(hash);
        base.truncate(hash);
    }
    QString query;
    if (const int mark = base.indexOf(u'?'); mark >= 0) {
        query = base.mid(mark + 1);
        base.truncate(mark);
    }
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
    // Splitting an empty text would give one empty pair, so an empty query starts with an empty
    // list.
    QStringList pairs = query.isEmpty() ? QStringList() : query.split(u'&');
    bool replaced = false;
    for (QString& pair : pairs) {
        const int eq = pair.indexOf(u'=');
        // Names are compared decoded, so a name that is percent-encoded in the address still
        // matches. "+" is turned into a space before decoding; the other way round, an encoded
        // "%2B" would also end as a space. The replacement works on a temporary copy, and `pair`
        // itself is not changed.
        const QString key = QUrl::fromPercentEncoding((eq < 0 ? pair : pair.left(eq)).replace(u'+', u' ').toUtf8());
        if (key != name)
            continue;
        // One value for the parameter: the first occurrence takes it, later ones go.
        pair = replaced ? QString() : QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' + encoded;
        replaced = true;
    }
    // Removes the later duplicates blanked in the loop. Empty pairs from the address go too, so
    // "a=1&&b=2" loses its double "&".
    pairs.removeAll(QString());
    if (!replaced)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' + encoded;
    return base + u'?' + pairs.join(u'&') + fragment;
}

// Builds the action of one tab from the action shared by all tabs. The tab's value goes into the
// endpoint's query, and the type becomes refresh_sheet whatever the base said; other keys are
// kept. With "/x?page=2", "status" and "open" the endpoint is "/x?page=2&status=open". A base
// without an endpoint gets none, and then the value is not carried in the action.
json::Object SduiButtonComponents::segmentedTabAction(const json::Object& base, const QString& paramName, const QString& value)
{
    json::Object action = base;
    const QString endpoint = json::readString(action, "endpoint");
    if (!endpoint.isEmpty())
        action["endpoint"] = json::str(withQueryParameter(endpoint, paramName, value));
    action["type"] = "refresh_sheet";
    action["refresh_in_place"] = true;
    return action;
}

// Builds a strip of tabs that share one action and differ in their value. Which tab is selected
// comes from active_value at build time; a click changes nothing on the chips themselves, so a new
// selection shows when the strip is built again.
QWidget* SduiButtonComponents::buildSegmentedTabs(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    const QColor activeFill = Parser::semanticColor(json::find(description, "active_background_color"), theme.colorScheme().primaryContainer);
    const QColor activeText = Parser::semanticColor(json::find(description, "active_text_color"), theme.colorScheme().onPrimaryContainer);
    const QColor idleFill = Parser::semanticColor(json::find(description, "inactive_background_color"), theme.surface());
    const QColor idleText = Parser::semanticColor(json::find(description, "inactive_text_color"), theme.secondaryText());
    const QColor idleBorder = Parser::semanticColor(json::find(description, "border_color"), theme.border());
    const std::optional<QString> active = json::readOptString(description, "active_value");
    const QString param = json::readString(description, "param_name", QStringLiteral("value"));
    const json::Object base = json::readObject(description, "action");

    QHBoxLayout* row = nullptr;
    QWidget* strip = nullptr;
    QScrollArea* scroll = chipStrip(context, QStringLiteral("sduiSegmentedTabs"), &row, &strip);
    for (const json::Value& entry : json::readArray(description, "options")) {
        const json::Object* option = entry.if_object();
        if (!option)
            continue;
        const QString value = json::readString(*option, "value");
        // A tab without a label shows its value as the caption, translated in the same way.
        const QString caption = json::find(*option, "label") ? Parser::tr(json::readString(*option, "label")) : Parser::tr(value);
        // Without an active_value no tab is selected, not even one whose value is empty.
        const bool selected = active && *active == value;
        // The selected tab does not respond, since its content is already chosen, and without a
        // shared action none of them does.
        const bool tappable = !selected && !base.empty();
        const QString sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 12px; min-height: 0px; }")
                                  .arg(css(selected ? activeFill : idleFill), css(selected ? activeText : idleText),
                                       css(selected ? activeFill : idleBorder));
        QPushButton* chip = chipButton(strip, caption, sheet, selected, tappable);
        chip->setObjectName(QStringLiteral("sduiSegmentedTab"));
        chip->setProperty("selected", selected);
        chip->setProperty("tappable", tappable);
        if (selected) {
            chip->setIcon(MaterialIcon::icon(0xe5ca /* check */, activeText, 16));
            chip->setIconSize(QSize(16, 16));
        }
        if (tappable) {
            const json::Object action = segmentedTabAction(base, param, value);
            QObject::connect(chip, &QPushButton::clicked, chip, [chip, action] { Parser::dispatchFrom(chip, action); });
        }
        row->addWidget(chip);
    }
    finishStrip(scroll, strip, row);
    return scroll;
}

// Builds a strip of filter chips, each with its own action, from the first of "chips", "options"
// and "items" that is present. The choice is made by presence alone: if "chips" is there but is
// empty or not an array, the result is the empty element and the other keys are not tried.
QWidget* SduiButtonComponents::buildSegmentedFilterChips(QWidget* context, const json::Object& description)
{
    const json::Value* listValue = json::find(description, "chips");
    if (!listValue)
        listValue = json::find(description, "options");
    if (!listValue)
        listValue = json::find(description, "items");
    const json::Array* list = json::asArray(listValue);
    if (!list || list->empty())
        return Parser::emptyElement(context);

    const bool dark = Parser::isDark();
    const QColor activeColour = colourOr(description, "active_color", QColor(0x2D, 0xD4, 0xBF));
    const std::optional<QString> selectedId = json::readOptString(description, {"selected_id", "selected_value", "active_id"});
    const QMargins padding = Parser::parseEdgeInsets(json::find(description, "padding"), QMarginsF(4, 8, 4, 8)).toMargins();

    QHBoxLayout* row = nullptr;
    QWidget* strip = nullptr;
    QScrollArea* scroll = chipStrip(context, QStringLiteral("sduiFilterChips"), &row, &strip);
    // Replaces the zero margins set by chipStrip(). It has to happen before finishStrip(), which
    // measures the row with its margins.
    row->setContentsMargins(padding);
    for (const json::Value& entry : *list) {
        json::Object chipDescription;
        // A plain entry such as a text or a number becomes a chip with a label and nothing else.
        // Having no id, flag or action, it cannot be selected or tapped.
        if (const json::Object* object = entry.if_object())
            chipDescription = *object;
        else
            chipDescription["label"] = json::str(json::textForm(entry));
        const bool isMap = entry.is_object();
        const std::optional<QString> id = json::readOptString(chipDescription, {"id", "value"});
        // A chip can be selected by its own flag or by matching the strip's selected id, so
        // several can be selected at once. The match needs an id on both sides; two missing ids do
        // not count as equal.
        const bool selected = SduiAction::flag(chipDescription, "selected") || SduiAction::flag(chipDescription, "is_selected")
                           || (selectedId && id && *selectedId == *id);
        const bool solid = SduiAction::flag(chipDescription, "fill_active") || SduiAction::flag(chipDescription, "solid");
        // Labels from maps are translated; the text of a plain entry is shown as it is.
        QString caption = isMap ? Parser::tr(json::readString(chipDescription, "label")) : json::readString(chipDescription, "label");
        const QString count = json::readString(chipDescription, "count");
        // The count is added after translation, so the lookup sees the bare label: "Open" with 3
        // becomes "Open · 3".
        if (!count.isEmpty())
            caption += QStringLiteral(" · ") + count;
        QColor fill, border, text;
        double borderWidth = 1;
        // The solid flag matters only for a selected chip; an unselected one has the same neutral
        // colours either way.
        if (!selected) {
            fill = dark ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white);
            border = dark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0);
            text = dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
        } else if (solid) {
            fill = activeColour;
            border = activeColour;
            text = Qt::white;
            borderWidth = 1.5;
        } else {
            fill = faded(activeColour, dark ? 0.15 : 0.10);
            border = activeColour;
            text = dark ? activeColour : QColor(0x0F, 0x76, 0x6E);
            borderWidth = 1.5;
        }
        const json::Object* action = json::asObject(json::find(chipDescription, "action"));
        // The first call fills %1 and %2, the next the width and the last the border colour, so
        // the order of the calls must follow the markers. The width is written with a decimal
        // point in every locale, as style sheets need: 1 gives "1px" and 1.5 gives "1.5px".
        const QString sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: 15px; padding: 6px 14px; min-height: 0px; }")
                                  .arg(css(fill), css(text)).arg(borderWidth).arg(css(border));
        // Unlike a segmented tab, a selected chip stays tappable when it has an action, so its
        // action can, for example, clear the filter.
        QPushButton* chip = chipButton(strip, caption, sheet, selected, action != nullptr);
        chip->setObjectName(QStringLiteral("sduiFilterChip"));
        chip->setProperty("selected", selected);
        chip->setProperty("tappable", action != nullptr);
        if (action) {
            // `action` points into this round's chipDescription, which is gone after the round, so
            // the handler needs a copy of its own.
            const json::Object tap = *action;
            QObject::connect(chip, &QPushButton::clicked, chip, [chip, tap] { Parser::dispatchFrom(chip, tap); });
        }
        row->addWidget(chip);
    }
    finishStrip(scroll, strip, row);
    return scroll;
}
