/*
 * Builds the text-like elements of a server-driven page. Each builder reads a JSON description,
 * fills in defaults for missing fields and returns a new widget under the given context. The
 * colours chosen here are read from the theme at build time, so a theme change shows only after a
 * rebuild. Two event filters, for rounded corners and for line limits, stay attached to their
 * widgets and redo their work on every resize. Tappable and custom-painted parts go through
 * SduiTapArea, whose painters capture their values by copy because they run long after the builder
 * has returned.
 */
#include "core/sdui/widgets/SduiTextComponents.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/api/ApiClient.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiColumnLayout.h"
#include "core/sdui/widgets/SduiDecoratedBox.h"
#include "core/sdui/widgets/SduiTapArea.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiStatusBadge.h"

#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

const QString SduiTextComponents::defaultCopyToast = QStringLiteral("Endpoint copied to clipboard!");

namespace {

using Parser = DynamicSchemaParser;

// Writes the alpha as well, which QColor::name() leaves out by default. White with alpha 179
// becomes "rgba(255, 255, 255, 179)".
QString rgbaCss(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QLabel* label(QWidget* parent, const QString& text, const QString& name)
{
    auto* l = new PlainLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// Size and weight go through the font and the colour through the style sheet. The call replaces
// any style sheet the label had, so other rules must be set after it.
void setLook(QLabel* l, int pixelSize, QFont::Weight weight, const QColor& colour)
{
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgbaCss(colour)));
}

// A theme may carry no valid secondary colour; the strong text colour then stands in, so text and
// icons keep a usable colour.
QColor secondaryText(const AppTheme& theme)
{
    return theme.secondaryText().isValid() ? theme.secondaryText() : theme.strongText();
}

// The label is fixed to the pixmap's size so that layouts cannot stretch it. The code point is
// kept as a property because a pixmap no longer tells which icon it shows.
QLabel* iconLabel(QWidget* parent, const SduiIconRegistry::Icon& icon, const QColor& colour, int size)
{
    auto* glyph = new PlainLabel(parent);
    glyph->setObjectName(QStringLiteral("sduiIcon"));
    glyph->setPixmap(MaterialIcon::pixmap(icon, colour, size));
    glyph->setFixedSize(size, size);
    glyph->setProperty("codePoint", qint64(icon.codePoint));
    glyph->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return glyph;
}

// Rounds the corners of an image box by masking it whenever its size changes.
class RoundCorners : public QObject {
public:
    // The target is also the parent, so the filter lives as long as the widget and needs no other
    // owner.
    RoundCorners(QWidget* target, double radius) : QObject(target), radius_(radius) { target->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget already has its new size when this event arrives, so rect() is up to date. Qt
        // also sends a resize before a widget is first shown, which sets the first mask.
        if (event->type() == QEvent::Resize) {
            auto* widget = static_cast<QWidget*>(watched);
            QPainterPath path;
            path.addRoundedRect(QRectF(widget->rect()), radius_, radius_);
            widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
        // False lets the widget handle the event itself as well.
        return false;
    }

private:
    double radius_;
};

// Shows at most `lines` lines of a text at the label's width, the last one cut with an ellipsis.
class LineLimit : public QObject {
public:
    // Keeps its own copy of the full text, because the label soon holds only the shortened one and
    // a wider label must be able to show more again.
    LineLimit(QLabel* target, QString text, int lines) : QObject(target), text_(std::move(text)), lines_(lines)
    {
        target->installEventFilter(this);
    }
    static QString fit(const QString& text, const QFont& font, int width, int lines)
    {
        // Before the label has a width there is nothing to fit to, so the text stays whole until a
        // later resize.
        if (width <= 0)
            return text;
        const QFontMetrics metrics(font);
        QTextLayout layout(text, font);
        layout.beginLayout();
        QStringList shown;
        int start = 0;
        for (int i = 0; i < lines; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            start = line.textStart();
            // The last allowed line takes all the text that is left and cuts it to the width. With
            // two lines, and room for "one two" on the first, "one two three four" gives "one two"
            // and then "three four", which gets an ellipsis only if it is too wide. Line breaks in
            // this rest become spaces.
            if (i == lines - 1) {
                shown << metrics.elidedText(text.mid(start).simplified(), Qt::ElideRight, width);
                break;
            }
            shown << text.mid(start, line.textLength()).trimmed();
        }
        layout.endLayout();
        return shown.join(u'\n');
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            auto* target = static_cast<QLabel*>(watched);
            const QString shown = fit(text_, target->font(), target->contentsRect().width(), lines_);
            // Setting a label's text makes its layout work again and may bring another resize, so
            // an unchanged result is not set a second time.
            if (target->text() != shown)
                target->setText(shown);
        }
        return false;
    }

private:
    QString text_;
    int lines_;
};

// A block of one line of text and a pill or rule beside or below it, with fixed outer room.
QWidget* block(QWidget* context, const QString& name, const QMargins& room)
{
    auto* w = new QWidget(context);
    w->setObjectName(name);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // buildSectionHeader and buildSectionTitle cast this layout back to QVBoxLayout, so its type
    // must not change without them.
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(room);
    column->setSpacing(0);
    return w;
}

} // namespace

// Takes family and other traits from the base font and changes only size and weight. The lookup is
// case-sensitive, so callers pass the word in lower case, as buildText does.
QFont SduiTextComponents::styleFont(const QString& word, const QFont& base)
{
    struct Style {
        int pixelSize;
        QFont::Weight weight;
    };
    static const QHash<QString, Style> styles{
        {QStringLiteral("headline_large"), {32, QFont::Normal}}, {QStringLiteral("headline_medium"), {28, QFont::Normal}},
        {QStringLiteral("headline_small"), {24, QFont::Normal}}, {QStringLiteral("title_large"), {22, QFont::Normal}},
        {QStringLiteral("title_medium"), {16, QFont::Medium}},   {QStringLiteral("title_small"), {14, QFont::Medium}},
        {QStringLiteral("body_large"), {16, QFont::Normal}},     {QStringLiteral("body_small"), {12, QFont::Normal}},
        {QStringLiteral("label_large"), {14, QFont::Medium}},    {QStringLiteral("label_medium"), {12, QFont::Medium}},
        {QStringLiteral("label_small"), {11, QFont::Medium}},    {QStringLiteral("caption"), {12, QFont::Normal}},
    };
    // An unknown or empty word gives 14 pixels at normal weight. "body_medium" is not in the table
    // and gets its look this way.
    const Style style = styles.value(word, Style{14, QFont::Normal});
    QFont font = base;
    font.setPixelSize(style.pixelSize);
    font.setWeight(style.weight);
    return font;
}

// Without a colour the style decides: captions take the secondary colour, other styles the strong
// one. A given colour is used as read on a light page, and on a dark page only the listed greys
// and blacks are replaced.
QColor SduiTextComponents::textColour(const json::Value* color, const QString& style)
{
    const AppTheme theme = currentTheme();
    if (!color)
        return style == QLatin1String("caption") ? secondaryText(theme) : theme.strongText();
    const QColor read = Parser::semanticColor(color, theme.strongText());
    if (!Parser::isDark())
        return read;
    // Dark greys and near-blacks written for a white page would vanish on a dark one.
    const QString text = json::textForm(*color).trimmed().toLower();
    // The comparison uses the colour as written, trimmed and in lower case, not its parsed value.
    // " #6B7280" matches and becomes the lighter grey 94A3B8, while the same grey written in
    // another notation stays as it is.
    static const QStringList greys{QStringLiteral("#6b7280"), QStringLiteral("#64748b"), QStringLiteral("#4b5563")};
    static const QStringList blacks{QStringLiteral("#111827"), QStringLiteral("#1e293b"), QStringLiteral("#0f172a"),
                                    QStringLiteral("#000000"), QStringLiteral("#000")};
    if (greys.contains(text))
        return QColor(0x94, 0xA3, 0xB8);
    if (blacks.contains(text))
        return QColor(0xF8, 0xFA, 0xFC);
    return read;
}

// Text, font and colour are settled first; the line limit comes last because it copies the
// finished text.
QWidget* SduiTextComponents::buildText(QWidget* context, const json::Object& description)
{
    auto* l = label(context, Parser::tr(json::readString(description, "text")), QStringLiteral("sduiText"));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString style = json::readString(description, "style").toLower();
    QFont font = styleFont(style, l->font());
    // Must follow styleFont, so that "bold" wins over the weight of the style.
    if (SduiAction::flag(description, "bold"))
        font.setWeight(QFont::Bold);
    font.setItalic(SduiAction::flag(description, "italic"));
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgbaCss(textColour(json::find(description, "color"), style))));
    // A text the server left untranslated still sits on the page's side, not on its own language's.
    l->setAlignment(Qt::AlignVCenter);
    alignToPage(l, Parser::parseTextAlign(json::find(description, "align")));
    // A missing, zero or negative count means no limit. With a limit, the full text remains
    // reachable through the tooltip and the "fullText" property after the label itself has been
    // shortened.
    if (const std::optional<int> lines = Parser::parseCount(description, "max_lines"); lines && *lines > 0) {
        l->setProperty("maxLines", *lines);
        l->setProperty("fullText", l->text());
        l->setToolTip(plainToolTip(l->text()));
        l->setWordWrap(*lines > 1);
        // With the Ignored policy and no minimum width, a long text cannot force its layout wider.
        // The layout chooses the width and LineLimit fits the text to it.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(0);
        // Not a leak: the filter makes the label its parent and is deleted with it.
        new LineLimit(l, l->text(), *lines);
    }
    return l;
}

// Width and height are each optional. A given one is cut to whole pixels, so 120.7 becomes 120,
// and fixes that side of the widget; a missing one leaves that side to the layout.
QWidget* SduiTextComponents::buildImageNetwork(QWidget* context, const json::Object& description)
{
    const QString url = json::readString(description, "url");
    if (url.isEmpty())
        return Parser::emptyElement(context);
    const std::optional<double> width = Parser::parseDouble(description, "width");
    const std::optional<double> height = Parser::parseDouble(description, "height");
    QString base;
    // The base address comes from the page scope around the context. It stays empty when there is
    // no scope or the scope has no API client.
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(context); scope && scope->apiClient())
        base = scope->apiClient()->baseUrl;
    auto* image = new AppNetworkImage(url, base, width ? std::optional<int>(int(*width)) : std::nullopt,
                                      height ? std::optional<int>(int(*height)) : std::nullopt, ImageFit::cover,
                                      AppNetworkImage::defaultFallbackIcon, Qt::AlignCenter, context);
    image->setObjectName(QStringLiteral("sduiImage"));
    if (width)
        image->setFixedWidth(int(*width));
    if (height)
        image->setFixedHeight(int(*height));
    // A missing radius means 8. Zero or a negative number means square corners: -4 is recorded as
    // 0 in the property and no mask filter is attached.
    const double radius = Parser::parseDouble(description, "border_radius").value_or(8);
    image->setProperty("cornerRadius", std::max(0.0, radius));
    if (radius > 0)
        new RoundCorners(image, radius);
    return image;
}

// Without a "color" the badge is a fixed blue, whatever the theme. A given colour goes through the
// same semantic lookup as the other elements.
QWidget* SduiTextComponents::buildBadge(QWidget* context, const json::Object& description)
{
    const QColor colour = json::find(description, "color")
                            ? Parser::semanticColor(json::find(description, "color"), currentTheme().strongText())
                            : QColor(0x21, 0x96, 0xF3);
    auto* badge = new SduiStatusBadge(Parser::tr(json::readString(description, {"label", "text"})), colour,
                                      json::readString(description, "badge_style") == QLatin1String("solid"), context);
    // The limit is cut to whole pixels and never goes below zero: 80.9 gives 80 and -5 gives 0.
    // Without "max_width" no limit is set.
    if (const std::optional<double> max = Parser::parseDouble(description, "max_width"))
        badge->setFitWidth(std::max(0, int(*max)));
    return badge;
}

// A "code_point" wins over a name, and the whole description is then passed on so that the
// registry can read it. Otherwise the "icon" name is used, with "widgets" when there is none.
QWidget* SduiTextComponents::buildIcon(QWidget* context, const json::Object& description)
{
    const SduiIconRegistry::Icon icon = json::find(description, "code_point")
                                          ? SduiIconRegistry::resolve(json::Value(description))
                                          : SduiIconRegistry::resolve(json::readOptString(description, "icon").value_or(QStringLiteral("widgets")));
    const int size = int(Parser::parseDouble(description, "size").value_or(24));
    const AppTheme theme = currentTheme();
    const QColor colour = json::find(description, "color") ? Parser::semanticColor(json::find(description, "color"), theme.border())
                                                           : secondaryText(theme);
    // At least one pixel, so that a size of zero or less still gives a valid pixmap and label
    // size.
    return iconLabel(context, icon, colour, std::max(1, size));
}

// The widget takes up "height", and the line inside it is "thickness" high, centred. With a height
// of 16 and a thickness of 2 the line runs from 7 to 9.
QWidget* SduiTextComponents::buildDivider(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    const int height = std::max(0, int(Parser::parseDouble(description, "height").value_or(16)));
    const double thickness = Parser::parseDouble(description, "thickness").value_or(1);
    const QColor colour = Parser::semanticColor(json::find(description, "color"), theme.border());
    // A thickness above the height gives a negative top, and the widget's edges clip the line so
    // that it fills the whole height.
    auto* rule = new SduiTapArea([thickness, colour](QPainter& painter, const QRect& rect, const SduiTapArea&) {
        const double top = (rect.height() - thickness) / 2;
        painter.fillRect(QRectF(0, top, rect.width(), thickness), colour);
    }, context);
    rule->setObjectName(QStringLiteral("sduiDivider"));
    // The tap area is a button; disabling it keeps the rule from being clicked or focused.
    rule->setEnabled(false);
    rule->setFixedHeight(height);
    rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return rule;
}

// Lays out the code, with an optional note below it, beside a copy button that stays at the top
// when the code wraps.
QWidget* SduiTextComponents::buildCodeSnippet(QWidget* context, const json::Object& description)
{
    const bool dark = Parser::isDark();
    auto* box = new SduiDecoratedBox(context);
    box->setObjectName(QStringLiteral("sduiCodeSnippet"));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box->setBackground(dark ? QColor(0x0B, 0x11, 0x20) : QColor(0xF1, 0xF5, 0xF9));
    box->setBorder(dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1), 1);
    box->setRadius(8);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The code is not run through the translation, unlike the note, the tooltip and the toast, so
    // it is shown and copied exactly as the server sent it.
    const QString code = json::readString(description, {"code", "text"});
    auto* codeLabel = label(box, code, QStringLiteral("sduiCode"));
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    mono.setWeight(QFont::DemiBold);
    codeLabel->setFont(mono);
    codeLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgbaCss(dark ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x0F, 0x17, 0x2A))));
    // Code reads left to right on every page.
    codeLabel->setLayoutDirection(Qt::LeftToRight);
    texts->addWidget(codeLabel);
    const QString note = Parser::tr(json::readString(description, {"description", "subtitle"}));
    if (!note.isEmpty()) {
        auto* sub = label(box, note, QStringLiteral("sduiCodeDescription"));
        alignToPage(sub);
        setLook(sub, 11, QFont::Normal, dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B));
        texts->addWidget(sub);
    }
    // The texts take all spare width, and the copy button keeps its own.
    row->addLayout(texts, 1);
    auto* copy = new QToolButton(box);
    copy->setObjectName(QStringLiteral("sduiCopyButton"));
    copy->setAutoRaise(true);
    copy->setCursor(Qt::PointingHandCursor);
    copy->setIcon(MaterialIcon::icon(0xe14d /* content_copy */, dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x47, 0x55, 0x69), 18));
    copy->setIconSize(QSize(18, 18));
    copy->setToolTip(plainToolTip(Parser::tr(QStringLiteral("Copy Endpoint"))));
    row->addWidget(copy, 0, Qt::AlignTop);
    const QString toast = Parser::tr(json::readString(description, "copy_toast", defaultCopyToast));
    // The button is also the context of the connection, so the handler ends with it and the
    // captured pointer stays valid. Code and toast are captured by value, as the description may
    // be gone by the time of a click.
    QObject::connect(copy, &QToolButton::clicked, copy, [copy, code, toast] {
        QGuiApplication::clipboard()->setText(code);
        showSnackBar(copy, toast, std::nullopt, 2000);
    });
    return box;
}

// Stacks title, optional subtitle and a one-pixel rule. "text_color" and "divider_color" replace
// the theme's colours for the title and the rule.
QWidget* SduiTextComponents::buildSectionHeader(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    QWidget* w = block(context, QStringLiteral("sduiSectionHeader"), QMargins(4, 18, 4, 8));
    auto* column = static_cast<QVBoxLayout*>(w->layout());
    auto* title = label(w, Parser::tr(json::readString(description, "title")), QStringLiteral("sduiSectionHeaderTitle"));
    alignToPage(title);
    setLook(title, 16, QFont::Bold, Parser::semanticColor(json::find(description, "text_color"), theme.strongText()));
    column->addWidget(title);
    const QString subtitleText = Parser::tr(json::readString(description, "subtitle"));
    // The gap of 2 belongs to the subtitle, so a header without one has just the 8 pixels between
    // title and rule.
    if (!subtitleText.isEmpty()) {
        auto* subtitle = label(w, subtitleText, QStringLiteral("sduiSectionHeaderSubtitle"));
        alignToPage(subtitle);
        setLook(subtitle, 12, QFont::Normal, secondaryText(theme));
        column->addSpacing(2);
        column->addWidget(subtitle);
    }
    column->addSpacing(8);
    auto* rule = new QWidget(w);
    rule->setObjectName(QStringLiteral("sduiSectionHeaderRule"));
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(rgbaCss(Parser::semanticColor(json::find(description, "divider_color"), theme.border()))));
    column->addWidget(rule);
    return w;
}

// A bordered box with everything centred. The icon is always there; an empty title or message adds
// no label, so no gap of 8 is left for it.
QWidget* SduiTextComponents::buildEmptyState(QWidget* context, const json::Object& description)
{
    const AppTheme theme = currentTheme();
    auto* box = new SduiDecoratedBox(context);
    box->setObjectName(QStringLiteral("sduiEmptyState"));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box->setBackground(Parser::semanticColor(json::find(description, "background_color"), theme.surface()));
    box->setBorder(theme.border(), 1);
    box->setRadius(12);
    auto* column = new SduiColumnLayout(box);
    column->setCrossAxis(SduiCrossAxis::center);
    column->setContentsMargins(24, 16, 24, 16);
    column->setGap(8);
    const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(json::readOptString(description, "icon").value_or(QStringLiteral("notifications_none")));
    column->addWidget(iconLabel(box, icon, secondaryText(theme), 38));
    const QString title = Parser::tr(json::readString(description, "title"));
    if (!title.isEmpty()) {
        auto* l = label(box, title, QStringLiteral("sduiEmptyStateTitle"));
        l->setAlignment(Qt::AlignCenter);
        setLook(l, 16, QFont::Bold, Parser::semanticColor(json::find(description, "text_color"), theme.strongText()));
        column->addWidget(l);
    }
    const QString message = Parser::tr(json::readString(description, {"description", "message"}));
    if (!message.isEmpty()) {
        auto* l = label(box, message, QStringLiteral("sduiEmptyStateMessage"));
        l->setAlignment(Qt::AlignCenter);
        setLook(l, 14, QFont::Normal, Parser::semanticColor(json::find(description, "subtitle_color"), secondaryText(theme)));
        column->addWidget(l);
    }
    return box;
}

// Returns at least two colours, which lets the banner's gradient and its shadow use the result
// without checking for an empty list.
std::vector<QColor> SduiTextComponents::bannerColours(const json::Object& description)
{
    std::vector<QColor> colours;
    // The first non-empty list wins and the lists are not merged. An empty "gradient_colors" falls
    // through to "colors".
    for (const char* key : {"gradient_colors", "colors"}) {
        const json::Array* list = json::asArray(json::find(description, key));
        if (!list || list->empty())
            continue;
        for (const json::Value& entry : *list)
            colours.push_back(SduiIconRegistry::parseColor(json::textForm(entry)));
        break;
    }
    if (colours.empty()) {
        // A single background colour is doubled, which makes the gradient a flat fill. With no
        // colour at all the banner gets a fixed pair of greens.
        if (const json::Value* one = json::find(description, {"background_color", "color"})) {
            const QColor c = SduiIconRegistry::parseColor(json::textForm(*one));
            colours = {c, c};
        } else {
            colours = {QColor(0x0F, 0x76, 0x6E), QColor(0x06, 0x5F, 0x46)};
        }
    }
    // A list with one entry ends up here: one red becomes two reds. The list cannot be empty at
    // this point, so front() is valid.
    if (colours.size() < 2)
        colours = {colours.front(), colours.front()};
    return colours;
}

// The banner is a tap area inside a plain outer widget. With an action it gets an arrow, a hand
// cursor and a click handler; without one it is only a picture that ignores mouse and focus.
QWidget* SduiTextComponents::buildHeaderBanner(QWidget* context, const json::Object& description)
{
    const std::vector<QColor> colours = bannerColours(description);
    const std::optional<json::Object> action = Parser::componentAction(description);
    // The outer box leaves room below the banner and for its shadow.
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiHeaderBannerOuter"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 16);
    auto* banner = new SduiTapArea([colours](QPainter& painter, const QRect& rect, const SduiTapArea& area) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        // Spreads the colours evenly from the top left to the bottom right corner: three colours
        // land at 0, 0.5 and 1.
        for (std::size_t i = 0; i < colours.size(); ++i)
            gradient.setColorAt(colours.size() == 1 ? 0 : double(i) / double(colours.size() - 1), colours[i]);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect), 16, 16);
        painter.fillPath(path, gradient);
        // A faint white layer over the gradient shows that the banner is pressed.
        if (area.isDown())
            painter.fillPath(path, QColor(255, 255, 255, 30));
    }, outer);
    banner->setObjectName(QStringLiteral("sduiHeaderBanner"));
    banner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The shadow is the first gradient colour at a quarter of full opacity, so it matches the
    // banner. setGraphicsEffect hands the effect over to the banner, which deletes it.
    auto* shadow = new QGraphicsDropShadowEffect(banner);
    QColor shade = colours.front();
    shade.setAlphaF(0.25f);
    shadow->setColor(shade);
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(10);
    banner->setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    const QString iconName = json::readString(description, "icon", QStringLiteral("chat"));
    // A missing name means "chat". For a name that is given, "support_agent" is passed along as
    // the fallback icon.
    const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(iconName, SduiIconRegistry::named(QStringLiteral("support_agent")));
    // Used here only to paint the disc. As a button it would swallow clicks on the icon, were it
    // not for the banner's finish() below.
    auto* circle = new SduiTapArea([](QPainter& painter, const QRect& rect, const SduiTapArea&) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 46));
        painter.drawEllipse(rect);
    }, banner);
    circle->setFixedSize(48, 48);
    auto* circleLayout = new QHBoxLayout(circle);
    circleLayout->setContentsMargins(10, 10, 10, 10);
    circleLayout->addWidget(iconLabel(circle, icon, Qt::white, 28));
    row->addWidget(circle, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = label(banner, Parser::tr(json::readString(description, "title")), QStringLiteral("sduiHeaderBannerTitle"));
    alignToPage(title);
    setLook(title, 15, QFont::Bold, Qt::white);
    texts->addWidget(title);
    const QString subtitleText = Parser::tr(json::readString(description, "subtitle"));
    if (!subtitleText.isEmpty()) {
        auto* subtitle = label(banner, subtitleText, QStringLiteral("sduiHeaderBannerSubtitle"));
        alignToPage(subtitle);
        setLook(subtitle, 12, QFont::Normal, QColor(255, 255, 255, 179));
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    if (action) {
        auto* arrow = new PlainLabel(banner);
        arrow->setObjectName(QStringLiteral("sduiHeaderBannerArrow"));
        // The arrow points the way the page reads. Without a context the page counts as left to
        // right.
        const bool rtl = context && context->layoutDirection() == Qt::RightToLeft;
        arrow->setPixmap(MaterialIcon::pixmap(rtl ? 0xe5e0 /* arrow_back_ios */ : 0xe5e1 /* arrow_forward_ios */, QColor(255, 255, 255, 179), 14));
        row->addWidget(arrow, 0, Qt::AlignVCenter);
        banner->setCursor(Qt::PointingHandCursor);
        const json::Object tapAction = *action;
        // The action is copied into the handler, since the local one is gone when the click comes.
        // The banner as context ends the connection with it.
        QObject::connect(banner, &QAbstractButton::clicked, banner, [banner, tapAction] { Parser::dispatchFrom(banner, tapAction); });
    } else {
        // Mouse events pass through to whatever lies behind. Disabling the banner instead would
        // also disable its labels and could change how they are drawn.
        banner->setAttribute(Qt::WA_TransparentForMouseEvents);
        banner->setFocusPolicy(Qt::NoFocus);
    }
    // Must come after the last child is added, the arrow included, or a tap on that child would
    // not count as a click on the banner.
    banner->finish();
    outerLayout->addWidget(banner);
    return outer;
}

// Puts a small muted title and an optional pill with a badge or count side by side. Its greys
// depend only on dark or light mode, not on the description.
QWidget* SduiTextComponents::buildSectionTitle(QWidget* context, const json::Object& description)
{
    const bool dark = Parser::isDark();
    QWidget* w = block(context, QStringLiteral("sduiSectionTitle"), QMargins(4, 14, 4, 8));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The cast relies on block() having given the widget a QVBoxLayout.
    static_cast<QVBoxLayout*>(w->layout())->addLayout(row);
    auto* title = new PlainLabel(Parser::tr(json::readString(description, "title")), w);
    title->setObjectName(QStringLiteral("sduiSectionTitleText"));
    alignToPage(title);
    setLook(title, 14, QFont::Bold, dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x47, 0x55, 0x69));
    // setLook has no setting for letter spacing, so the font it has just set is read back, spaced
    // by 0.3 pixels and set again.
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    title->setFont(spaced);
    row->addWidget(title);
    // An empty "badge" is present and hides the count.
    const json::Value* pillValue = json::find(description, {"badge", "count"});
    // With neither key present the text stays empty and no pill is made.
    const QString pillText = pillValue ? json::textForm(*pillValue) : QString();
    if (!pillText.isEmpty()) {
        auto* pill = new PlainLabel(pillText, w);
        pill->setObjectName(QStringLiteral("sduiSectionTitlePill"));
        // The pill needs padding and a radius, so its whole look, font included, comes from one
        // style sheet instead of setLook.
        pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 8px; font-size: 11px; font-weight: 700;")
                                .arg(rgbaCss(dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xE2, 0xE8, 0xF0)),
                                     rgbaCss(dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B))));
        row->addWidget(pill);
    }
    // The stretch takes the spare width and keeps title and pill together at the start of the row,
    // which is the right side in a right-to-left layout.
    row->addStretch(1);
    return w;
}
