/*
 * Turns JSON descriptions of layout elements into Qt widget trees. Each builder makes a host
 * widget under `context`, reads its options with fallbacks, and sends the child descriptions back
 * to the parser, so nested elements recurse through it; tabs are handed as objects to their own
 * view instead. Containers and cards also pass their colours through the dark-theme guard and may
 * come back wrapped in a margin box. Theme colours are read while building, so a finished tree
 * keeps the colours of that moment. The navigation part builds no widget: it only extracts a menu
 * configuration.
 */
#include "core/sdui/widgets/SduiLayoutComponents.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SchemaTabsView.h"
#include "core/sdui/widgets/SduiColumnLayout.h"
#include "core/sdui/widgets/SduiDecoratedBox.h"
#include "core/sdui/widgets/SduiGridLayout.h"
#include "core/sdui/widgets/SduiRowLayout.h"
#include "core/sdui/widgets/SduiTapArea.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Parser = DynamicSchemaParser;

// Stands in for a border colour that is too light for the dark theme, in containers and cards
// alike.
const QColor kSlate(0x33, 0x41, 0x55);

// Layout margins are whole pixels, so each side is rounded to the nearest one: 7.6 becomes 8.
QMargins margins(const QMarginsF& m)
{
    return m.toMargins();
}

// A column of the description's children, inside `host`.
SduiColumnLayout* stackChildren(QWidget* host, const json::Object& description, SduiCrossAxis cross)
{
    auto* column = new SduiColumnLayout(host);
    column->setCrossAxis(cross);
    // Children are created with `host` as parent and added in description order. The layout is
    // returned so that a caller can still set margins, gap or alignment once the children are in.
    for (const json::Object& child : Parser::extractChildren(description))
        column->addWidget(Parser::buildComponent(host, child));
    return column;
}

// An outer box for "margin": the element sits inside it with that much room around.
QWidget* withMargin(QWidget* context, QWidget* element, const QMarginsF& margin)
{
    // Without a margin no extra widget is made and the caller gets the element itself.
    if (margin.isNull())
        return element;
    auto* outer = new QWidget(context);
    // The name tells the wrapper from the element: "sduiCard" sits inside "sduiCardMargin".
    outer->setObjectName(element->objectName() + QStringLiteral("Margin"));
    auto* layout = new SduiColumnLayout(outer);
    layout->setCrossAxis(SduiCrossAxis::stretch);
    layout->setContentsMargins(margins(margin));
    // The element was created under `context`; from here on the outer box owns it and places it.
    element->setParent(outer);
    layout->addWidget(element);
    // The parent layout now sees only the outer box, so that box must ask for room as the element
    // did. The policy is copied once, hence a builder has to set it before calling this.
    outer->setSizePolicy(element->sizePolicy());
    return outer;
}

} // namespace

QColor SduiLayoutComponents::guarded(const QColor& colour, const QColor& replacement, bool forceLight)
{
    // In the light theme, or with force_light, the colour is kept whatever its brightness.
    if (forceLight || !Parser::isDark())
        return colour;
    return AppTheme::estimateBrightness(colour) == Brightness::light ? replacement : colour;
}

// A container starts bare: background and border are set only when their key is present, and the
// radius falls back to 0. A card, by contrast, always has a background, a border and rounded
// corners.
QWidget* SduiLayoutComponents::buildContainer(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    const bool forceLight = SduiAction::flag(description, "force_light");
    auto* box = new SduiDecoratedBox(context);
    box->setObjectName(QStringLiteral("sduiContainer"));
    if (const json::Value* color = json::find(description, "color")) {
        const QString text = json::textForm(*color).trimmed();
        const QColor read = Parser::semanticColor(color, theme.surface());
        // Words that name theme colours skip the guard, since they already follow the theme; any
        // other value, such as a hex colour, goes through it. The comparison is case-sensitive, so
        // "Surface" is not exempt.
        const bool exempt = text.startsWith(QLatin1String("theme.")) || text == QLatin1String("surface")
                         || text == QLatin1String("card");
        box->setBackground(exempt ? read : guarded(read, theme.surface(), forceLight));
    }
    if (const json::Value* border = json::find(description, "border_color")) {
        const QString text = json::textForm(*border).trimmed();
        const QColor read = Parser::semanticColor(border, theme.border());
        // The exempt words differ from those of the background: "outline" and "border" instead of
        // "surface" and "card". A light colour outside them becomes slate in the dark theme, not
        // the theme's border colour.
        const bool exempt = text.startsWith(QLatin1String("theme.")) || text == QLatin1String("outline")
                         || text == QLatin1String("border");
        // The width is read only here, so "border_width" has no effect without "border_color".
        box->setBorder(exempt ? read : guarded(read, kSlate, forceLight),
                       Parser::parseDouble(description, "border_width").value_or(1));
    }
    box->setRadius(Parser::parseDouble(description, "border_radius").value_or(0));
    SduiColumnLayout* column = stackChildren(box, description, SduiCrossAxis::start);
    // One child stands in the box directly, filling it.
    if (column->count() == 1)
        column->setCrossAxis(SduiCrossAxis::stretch);
    column->setContentsMargins(margins(Parser::parseEdgeInsets(json::find(description, "padding"))));
    const std::optional<double> width = Parser::parseDouble(description, "width");
    const std::optional<double> height = Parser::parseDouble(description, "height");
    // Fractions are cut off and negative sizes become 0: 120.7 gives 120, and -5 gives 0. The size
    // applies to the box itself; a margin comes on top of it.
    if (width)
        box->setFixedWidth(std::max(0, int(*width)));
    if (height)
        box->setFixedHeight(std::max(0, int(*height)));
    return withMargin(context, box, Parser::parseEdgeInsets(json::find(description, "margin")));
}

// Builds a decorated box that starts from theme defaults and lets the description override them.
// Its children stretch across the width, however many there are.
QWidget* SduiLayoutComponents::buildCard(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    const bool forceLight = SduiAction::flag(description, "force_light");
    auto* card = new SduiDecoratedBox(context);
    card->setObjectName(QStringLiteral("sduiCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    QColor background = theme.surface();
    // An empty or missing colour and the three surface words keep the default surface. Every other
    // value is resolved and guarded, including other "theme." words, which a container would
    // exempt.
    const QString colorText = json::readString(description, "color").trimmed();
    if (!colorText.isEmpty() && colorText != QLatin1String("surface") && colorText != QLatin1String("card")
        && colorText != QLatin1String("theme.surface"))
        background = guarded(Parser::semanticColor(json::find(description, "color"), theme.surface()), theme.surface(), forceLight);
    QColor border = theme.border();
    // Same scheme as the background: the listed words keep the theme's border, other values are
    // guarded with slate as the replacement.
    const QString borderText = json::readString(description, "border_color").trimmed();
    if (!borderText.isEmpty() && borderText != QLatin1String("outline") && borderText != QLatin1String("border")
        && borderText != QLatin1String("theme.outlineVariant"))
        border = guarded(Parser::semanticColor(json::find(description, "border_color"), theme.border()), kSlate, forceLight);
    card->setBackground(background);
    // A card's border is 1 pixel wide; "border_width" is not read here.
    card->setBorder(border, 1);
    card->setRadius(Parser::parseDouble(description, "border_radius").value_or(12));
    card->setElevation(Parser::parseDouble(description, "elevation").value_or(0));
    SduiColumnLayout* column = stackChildren(card, description, SduiCrossAxis::stretch);
    column->setContentsMargins(margins(Parser::parseEdgeInsets(json::find(description, "padding"), QMarginsF(16, 16, 16, 16))));
    // Without a "margin" key a card keeps 12 pixels free below it, which spaces stacked cards. The
    // returned widget is then the margin box, not the card itself.
    return withMargin(context, card, Parser::parseEdgeInsets(json::find(description, "margin"), QMarginsF(0, 0, 0, 12)));
}

// Builds a padded column as tall as its content. It creates no scroll area of its own, so
// scrolling depends on whatever widget holds the result.
QWidget* SduiLayoutComponents::buildScrollView(QWidget* context, const json::Object& description)
{
    auto* list = new QWidget(context);
    list->setObjectName(QStringLiteral("sduiScrollView"));
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    SduiColumnLayout* column = stackChildren(list, description, SduiCrossAxis::stretch);
    column->setContentsMargins(margins(Parser::parseEdgeInsets(json::find(description, "padding"), QMarginsF(16, 16, 16, 16))));
    return list;
}

QWidget* SduiLayoutComponents::buildGridView(QWidget* context, const json::Object& description)
{
    auto* grid = new QWidget(context);
    grid->setObjectName(QStringLiteral("sduiGrid"));
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // At least one column is needed to place anything, and twelve is the upper limit: 0 becomes 1,
    // 20 becomes 12, and a missing count gives 2.
    const int columns = std::clamp(Parser::parseCount(description, "cross_axis_count").value_or(2), 1, 12);
    auto* layout = new SduiGridLayout(columns, Parser::parseDouble(description, "spacing").value_or(12),
                                      Parser::parseDouble(description, "run_spacing").value_or(12), grid);
    for (const json::Object& child : Parser::extractChildren(description))
        layout->addWidget(Parser::buildComponent(grid, child));
    // Publishes the count after clamping, so a reader of the property sees the columns in use, not
    // the number the description asked for.
    grid->setProperty("columns", columns);
    return grid;
}

// Stacks a tappable header over a body. The open state is kept nowhere but in the body's own
// hidden flag, which each click reads and reverses.
QWidget* SduiLayoutComponents::buildAccordion(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    auto* section = new QWidget(context);
    section->setObjectName(QStringLiteral("sduiAccordion"));
    section->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QColor hover = theme.colorScheme().surfaceVariant;
    // The painter callback runs long after this function has returned, so it holds its own copy of
    // the colour.
    auto* header = new SduiTapArea([hover](QPainter& painter, const QRect& rect, const SduiTapArea& area) {
        if (area.underMouse() || area.isDown())
            painter.fillRect(rect, hover);
    }, section);
    header->setObjectName(QStringLiteral("sduiAccordionHeader"));
    header->setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the header when the mouse enters or leaves; otherwise the hover fill could
    // appear late or linger.
    header->setAttribute(Qt::WA_Hover);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    if (const json::Value* icon = json::find(description, "icon")) {
        auto* glyph = new PlainLabel(header);
        glyph->setPixmap(MaterialIcon::pixmap(SduiIconRegistry::resolve(*icon), theme.secondaryText(), 24));
        row->addWidget(glyph);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new PlainLabel(Parser::tr(json::readString(description, "title")), header);
    title->setObjectName(QStringLiteral("sduiAccordionTitle"));
    alignToPage(title);
    title->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme.strongText().name()));
    texts->addWidget(title);
    if (const std::optional<QString> subtitle = json::readOptString(description, "subtitle")) {
        auto* sub = new PlainLabel(Parser::tr(*subtitle), header);
        alignToPage(sub);
        sub->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme.secondaryText().name()));
        texts->addWidget(sub);
    }
    // The texts take all the spare width, which pushes the chevron to the far edge.
    row->addLayout(texts, 1);
    auto* chevron = new PlainLabel(header);
    row->addWidget(chevron);
    header->finish();
    layout->addWidget(header);

    auto* body = new QWidget(section);
    body->setObjectName(QStringLiteral("sduiAccordionBody"));
    // The children are built even when the section starts closed. Opening merely shows them, so
    // they keep their state between openings.
    SduiColumnLayout* column = stackChildren(body, description, SduiCrossAxis::stretch);
    column->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(body);

    const QColor chevronColour = theme.secondaryText();
    // Captures by value because the click connection keeps a copy after this function ends.
    // Visibility and chevron change together here, so the two can't disagree.
    auto setOpen = [body, chevron, chevronColour](bool open) {
        body->setVisible(open);
        chevron->setPixmap(MaterialIcon::pixmap(open ? 0xe5ce /* expand_less */ : 0xe5cf /* expand_more */, chevronColour, 24));
    };
    // Also gives the chevron its first picture, so it must run for a closed section too.
    setOpen(SduiAction::flag(description, "initially_expanded"));
    // isHidden() reads the body's own flag, whereas isVisible() would also be false while a parent
    // is hidden. With `body` as context the connection ends when the body is destroyed.
    QObject::connect(header, &QAbstractButton::clicked, body, [body, setOpen] { setOpen(body->isHidden()); });
    return section;
}

QWidget* SduiLayoutComponents::buildColumn(QWidget* context, const json::Object& description)
{
    auto* column = new QWidget(context);
    column->setObjectName(QStringLiteral("sduiColumn"));
    SduiColumnLayout* layout = stackChildren(column, description,
                                             Parser::parseCrossAxis(json::find(description, "cross_axis_alignment")));
    // The gap is in whole pixels with the fraction cut off: a spacing of 7.9 gives 7.
    layout->setGap(int(Parser::parseDouble(description, "spacing").value_or(0)));
    // The column is as tall as its content, so the main-axis alignment has no room to act on.
    return column;
}

// Yields one of three forms: a wrapping flow, a horizontally scrolling strip, or a plain row that
// shares out its width. "wrap" is tested first, so it wins over the scroll flags.
QWidget* SduiLayoutComponents::buildRow(QWidget* context, const json::Object& description)
{
    if (SduiAction::flag(description, "wrap"))
        return buildWrap(context, description);
    const int gap = int(Parser::parseDouble(description, "spacing").value_or(0));
    const SduiCrossAxis cross = Parser::parseCrossAxis(json::find(description, "cross_axis_alignment"));

    if (SduiAction::flag(description, "scrollable") || SduiAction::flag(description, "scroll_horizontal")
        || SduiAction::flag(description, "is_scrollable")) {
        auto* scroll = new QScrollArea(context);
        scroll->setObjectName(QStringLiteral("sduiRowScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The strip keeps its own width instead of being fitted to the viewport, so a long row
        // scrolls.
        scroll->setWidgetResizable(false);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* strip = new QWidget(scroll);
        strip->setObjectName(QStringLiteral("sduiRow"));
        auto* layout = new SduiRowLayout(strip);
        layout->setGap(gap);
        layout->setCrossAxis(cross);
        // Padding is read for the scrolling form only; the plain row below doesn't use it.
        layout->setContentsMargins(margins(Parser::parseEdgeInsets(json::find(description, "padding"))));
        // A strip has no given width to share out, so every child is added as fixed and "flex" or
        // "expanded" is ignored.
        for (const json::Object& child : Parser::extractChildren(description))
            layout->addElement(Parser::buildComponent(strip, child), SduiRowLayout::Fit::fixed, 1);
        // Needs all children in the layout first. The area leaves this size alone, and the
        // resulting height sets the height of the area below.
        strip->resize(layout->sizeHint());
        scroll->setWidget(strip);
        // Room for the scroll bar is reserved even while it isn't shown, so it never covers the
        // row: a 40 pixel strip with a 14 pixel bar makes an area of 54.
        scroll->setFixedHeight(strip->height() + scroll->horizontalScrollBar()->sizeHint().height());
        return scroll;
    }

    auto* row = new QWidget(context);
    row->setObjectName(QStringLiteral("sduiRow"));
    auto* layout = new SduiRowLayout(row);
    layout->setGap(gap);
    layout->setCrossAxis(cross);
    layout->setMainAxis(Parser::parseMainAxis(json::find(description, "main_axis_alignment")));
    // Alignment needs spare width to act on, so naming one makes the row fill its parent; an
    // explicit "start" counts too.
    bool fills = json::find(description, "main_axis_alignment") != nullptr;
    for (const json::Object& child : Parser::extractChildren(description)) {
        QWidget* element = Parser::buildComponent(row, child);
        const json::Value* flex = json::find(child, "flex");
        const json::Value* expanded = json::find(child, "expanded");
        const json::Value* flexible = json::find(child, "flexible");
        const json::Value* type = json::find(child, "type");
        const QString typeText = type && type->is_string() ? json::toQString(type->get_string()) : QString();
        // The order of these tests decides. A child of type "icon" with "flex": 2 expands with
        // share 2, while the same icon without flex falls to the next branch and stays fixed.
        // "expanded": true likewise wins over "flexible": false.
        if (SduiAction::flag(child, "expanded") || (flex && flex->is_number())) {
            // A flex below 1 is no valid share: it counts as 1.
            const int share = flex && flex->is_number() ? std::max(1, Parser::parseCount(child, "flex").value_or(1)) : 1;
            layout->addElement(element, SduiRowLayout::Fit::expanding, share);
            fills = true;
        } else if ((flexible && flexible->is_bool() && !flexible->get_bool())
                   || (expanded && expanded->is_bool() && !expanded->get_bool()) || typeText == QLatin1String("icon")
                   || typeText == QLatin1String("badge")) {
            // Reached by icons, badges and children that opt out with a real boolean false. A
            // missing flag or the text "false" doesn't opt out, so such a child ends up flexible.
            layout->addElement(element, SduiRowLayout::Fit::fixed, 1);
        } else {
            layout->addElement(element, SduiRowLayout::Fit::flexible, 1);
        }
    }
    // One child with a share is enough to make the row claim the full width; otherwise it asks
    // only for its preferred width.
    row->setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->setProperty("fillsWidth", fills);
    return row;
}

// Also serves rows with "wrap" set. These then follow the rules here: gaps default to 8 instead of
// 0, and the main alignment comes from "alignment", not "main_axis_alignment".
QWidget* SduiLayoutComponents::buildWrap(QWidget* context, const json::Object& description)
{
    auto* wrap = new QWidget(context);
    wrap->setObjectName(QStringLiteral("sduiWrap"));
    wrap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new SduiFlowLayout(wrap);
    layout->setGaps(int(Parser::parseDouble(description, "spacing").value_or(8)),
                    int(Parser::parseDouble(description, "run_spacing").value_or(8)));
    layout->setAlignments(parseWrapAlignment(json::find(description, "alignment")),
                          parseWrapCrossAlignment(json::find(description, "cross_axis_alignment")));
    for (const json::Object& child : Parser::extractChildren(description))
        layout->addWidget(Parser::buildComponent(wrap, child));
    return wrap;
}

QWidget* SduiLayoutComponents::buildTabs(QWidget* context, const json::Object& description)
{
    // A "tabs" value that is not a list holds no tab objects.
    std::vector<json::Object> tabs;
    if (const json::Array* list = json::asArray(json::find(description, "tabs"))) {
        for (const json::Value& entry : *list) {
            // Entries that aren't objects are dropped, so the initial index counts the kept tabs:
            // in [5, A, B] index 1 is B.
            if (const json::Object* tab = entry.if_object())
                tabs.push_back(*tab);
        }
    }
    if (tabs.empty())
        return Parser::emptyElement(context);
    // Four or more tabs scroll even without a flag. The size must be read before the list is moved
    // into the view below.
    const bool scrollable = SduiAction::flag(description, "is_scrollable") || SduiAction::flag(description, "scrollable")
                         || tabs.size() > 3;
    const int initial = Parser::parseCount(description, {"initial_index", "active_index"}).value_or(0);
    auto* view = new SchemaTabsView(std::move(tabs), initial, scrollable, context);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return view;
}

SduiFlowLayout::Alignment SduiLayoutComponents::parseWrapAlignment(const json::Value* value)
{
    // Lower-casing lets camel case match the joined spelling: "spaceBetween" becomes
    // "spacebetween". A missing or unknown word ends at start.
    const QString word = value ? json::textForm(*value).toLower() : QString();
    using A = SduiFlowLayout::Alignment;
    if (word == QLatin1String("center"))
        return A::center;
    if (word == QLatin1String("end") || word == QLatin1String("trailing"))
        return A::end;
    if (word == QLatin1String("space_between") || word == QLatin1String("spacebetween"))
        return A::spaceBetween;
    if (word == QLatin1String("space_around") || word == QLatin1String("spacearound"))
        return A::spaceAround;
    if (word == QLatin1String("space_evenly") || word == QLatin1String("spaceevenly"))
        return A::spaceEvenly;
    return A::start;
}

SduiFlowLayout::CrossAlignment SduiLayoutComponents::parseWrapCrossAlignment(const json::Value* value)
{
    // Words the flow can't express, such as "stretch", fall through to start.
    const QString word = value ? json::textForm(*value).toLower() : QString();
    if (word == QLatin1String("center"))
        return SduiFlowLayout::CrossAlignment::center;
    if (word == QLatin1String("end") || word == QLatin1String("trailing"))
        return SduiFlowLayout::CrossAlignment::end;
    return SduiFlowLayout::CrossAlignment::start;
}

// Tries the sources in order: a ready "nav_config", then the section keys, then "items" when it
// looks like sections. The first usable one wins.
std::optional<NavConfig> SduiLayoutComponents::navigationConfigFromSchema(const json::Object& description)
{
    // A standard exception thrown while reading malformed data counts as having no configuration,
    // so it doesn't reach the caller.
    try {
        if (const json::Object* given = json::asObject(json::find(description, "nav_config"))) {
            NavConfig config = NavConfig::fromJson(*given);
            // A configuration without items doesn't end the search; the section keys still get
            // their turn.
            if (!config.items.empty())
                return config;
        }
        const json::Value* sections = json::find(description, {"tree_data", "sections", "menu_structure"});
        if (!sections) {
            const json::Array* items = json::asArray(json::find(description, "items"));
            // One entry with "items" or "children" is enough to treat the whole list as sections.
            // A flat list such as [{"title": "A"}] has none and yields no configuration.
            const bool ofSections = items && std::any_of(items->begin(), items->end(), [](const json::Value& entry) {
                const json::Object* o = entry.if_object();
                return o && (json::has(*o, "items") || json::has(*o, "children"));
            });
            if (ofSections)
                sections = json::find(description, "items");
        }
        const json::Array* list = json::asArray(sections);
        if (!list || list->empty())
            return std::nullopt;
        // The same list goes in under both keys, so either one leads to it. Unlike "nav_config",
        // this result is returned without checking that it has items.
        return NavConfig::fromJson(json::Object{{"tree", *list}, {"sections", *list}});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
