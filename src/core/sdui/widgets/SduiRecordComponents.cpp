/*
 * Turns JSON descriptions from the server into widgets for records: a record card, a pipeline of
 * stages, a progress bar, a table, metric cards and three kinds of tile. The rules part works out
 * plain values such as initials, stripe colour, current stage or progress share without touching a
 * widget, and the builders below it turn those values into layouts. Surfaces are SduiTapArea
 * objects painted by a lambda, and a click sends a copy of the description's action through the
 * parser's dispatchFrom. A builder reads the theme once, adds what merely shows, calls finish() on
 * a tappable surface and returns the outermost widget. Descriptions that lack their essential
 * array give the parser's empty element instead.
 */
#include "core/sdui/widgets/SduiRecordComponents.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/SduiTableGridModel.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiDecoratedBox.h"
#include "core/sdui/widgets/SduiFlowLayout.h"
#include "core/sdui/widgets/SduiTapArea.h"
#include "core/utils/ColorHex.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/sdui/SduiStatusBadge.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Parser = DynamicSchemaParser;

// Both text colours follow the theme at the moment of the call. The builders bake the result into
// style sheets, pixmaps and paint lambdas, so a widget already built keeps its colours until it is
// built again.
QColor primaryText() { return Parser::isDark() ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x0F, 0x17, 0x2A); }
QColor mutedText() { return Parser::isDark() ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B); }

// When the theme has no valid secondary text colour the strong one is used, since an invalid
// QColor would write itself into a style sheet as black.
QColor secondaryColour(const AppTheme& theme)
{
    return theme.secondaryText().isValid() ? theme.secondaryText() : theme.strongText();
}

// Layouts take whole pixels. Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
QMargins whole(const QMarginsF& m)
{
    return QMargins(int(std::lround(m.left())), int(std::lround(m.top())), int(std::lround(m.right())), int(std::lround(m.bottom())));
}

// A colour text read by the registry (an unreadable one gives its default blue); the fallback when absent.
QColor colourText(const json::Object& description, const json::Keys& keys, const QColor& fallback)
{
    const json::Value* value = json::find(description, keys);
    return value ? SduiIconRegistry::parseColor(json::textForm(*value)) : fallback;
}

QLabel* plainLabel(QWidget* parent, const QString& content, int px, int weight, const QColor& colour, const QString& name = {})
{
    QLabel* l = makeTextLabel(content, px, weight, colour, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// One line, cut with an ellipsis at whatever width the label gets.
class ElidedLabel : public PlainLabel {
public:
    // The horizontal policy is Ignored so that the full text does not set a minimum width;
    // otherwise a long title would push the badge beside it out of the card. The tooltip carries
    // the whole text whatever the label shows.
    ElidedLabel(QString full, QWidget* parent) : PlainLabel(parent), full_(std::move(full))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(full_);
        setToolTip(plainToolTip(full_));
    }
    const QString& fullText() const { return full_; }

protected:
    // Cuts from full_ and not from text(), which holds the last cut, so the text grows back when
    // the label widens. Setting the text here does not feed back into the width, because the width
    // policy ignores the size hint.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, contentsRect().width())));
        QLabel::resizeEvent(event);
    }

private:
    QString full_;
};

// The font is set on the widget itself because resizeEvent measures the cut with fontMetrics(). It
// has to be in place before a layout gives the label its width.
ElidedLabel* elided(QWidget* parent, const QString& content, int px, int weight, const QColor& colour, const QString& name)
{
    auto* l = new ElidedLabel(content, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return l;
}

// The icon is rendered once, in its final colour, and the label is fixed to that square so a
// layout cannot stretch it. The codePoint property records which glyph was taken, as the pixmap no
// longer tells.
QLabel* glyph(QWidget* parent, const SduiIconRegistry::Icon& icon, const QColor& colour, int size)
{
    auto* l = new PlainLabel(parent);
    l->setObjectName(QStringLiteral("sduiIcon"));
    l->setPixmap(MaterialIcon::pixmap(icon, colour, size));
    l->setFixedSize(size, size);
    l->setProperty("codePoint", qint64(icon.codePoint));
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

QLabel* glyph(QWidget* parent, char16_t codePoint, const QColor& colour, int size)
{
    return glyph(parent, SduiIconRegistry::resolve(qint64(codePoint)), colour, size);
}

// A row of fixed-size content that scrolls sideways when the page is narrower than it.
QScrollArea* sideways(QWidget* parent, QWidget* content, const QString& name)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setObjectName(name);
    scroller->setFrameShape(QFrame::NoFrame);
    // The content keeps its own size, set by adjustSize below, instead of being squeezed into the
    // viewport; that is what makes it scroll.
    scroller->setWidgetResizable(false);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroller->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->adjustSize();
    // The scroll area becomes the owner here, which is why callers can build the content without a
    // parent.
    scroller->setWidget(content);
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is taken once, so the content must be complete before the call. Room for the
    // scroll bar is added whether or not it shows: a bar that appears later would otherwise cover
    // the bottom of the row, which cannot scroll vertically into view.
    scroller->setFixedHeight(content->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    return scroller;
}

// The circle with a record's initials.
class Avatar : public QWidget {
public:
    Avatar(QString letters, QColor fill, QColor ink, QWidget* parent)
        : QWidget(parent), letters_(std::move(letters)), fill_(fill), ink_(ink)
    {
        setObjectName(QStringLiteral("sduiRecordAvatar"));
        setFixedSize(36, 36);
        setProperty("letters", letters_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawEllipse(rect());
        // Works on a copy of the widget's font, so the family follows the widget while size and
        // boldness are fixed to suit the 36 px circle.
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink_);
        p.drawText(rect(), Qt::AlignCenter, letters_);
    }

private:
    QString letters_;
    QColor fill_;
    QColor ink_;
};

// One action of a record card's footer, in its filled or outlined form.
QWidget* cardActionButton(QWidget* parent, const json::Value& entry)
{
    // Three forms arrive here. Something that is not an object gives an empty element, an object
    // with a type is a full component for the parser, and the rest is the short form of label,
    // icon, colours and action built below.
    const json::Object* map = entry.if_object();
    if (!map)
        return Parser::emptyElement(parent);
    if (json::find(*map, "type"))
        return Parser::buildComponent(parent, *map);
    const bool dark = Parser::isDark();
    // The style can be an object of colours or the plain word "outlined". As a word it leaves this
    // pointer null, and the colour lookups go on to the entry itself.
    const json::Object* style = json::asObject(json::find(*map, "style"));
    const QString variant = json::readString(*map, "variant");
    const json::Value* styleValue = json::find(*map, "style");
    // Any one of these makes the button outlined: one of the three variant words, the outlined
    // flag, or the style word. The words are compared with regard to letter case.
    const bool outlined = variant == QLatin1String("outlined") || variant == QLatin1String("outline") ||
                          variant == QLatin1String("outline_primary") || SduiAction::flag(*map, "outlined") ||
                          (styleValue && styleValue->is_string() && json::textForm(*styleValue) == QLatin1String("outlined"));
    auto styleKey = [style](std::string_view key) -> const json::Value* { return style ? json::find(*style, key) : nullptr; };
    // Looks in the style object first, under its camelCase name, and then on the entry itself in
    // the order given. With both style.backgroundColor and color present the style wins; with
    // background_color and color the former does.
    auto pick = [&](std::string_view styleName, std::initializer_list<std::string_view> own) -> const json::Value* {
        if (const json::Value* v = styleKey(styleName))
            return v;
        for (std::string_view key : own) {
            if (const json::Value* v = json::find(*map, key))
                return v;
        }
        return nullptr;
    };
    // The two forms fill different colours: edge belongs to the outlined one and fill to the
    // filled one. The colour that is not used stays invalid, so the style sheets below must not
    // mix them.
    QColor fill;
    QColor ink;
    QColor edge;
    if (outlined) {
        edge = Parser::semanticColor(pick("borderColor", {"border_color"}), dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1));
        ink = Parser::semanticColor(pick("textColor", {"foreground_color"}), primaryText());
    } else {
        fill = Parser::semanticColor(pick("backgroundColor", {"background_color", "color"}), QColor(0x16, 0x65, 0x34));
        ink = Parser::semanticColor(pick("textColor", {"foreground_color"}), Qt::white);
    }
    auto* button = new QPushButton(Parser::tr(json::readString(*map, "label", QStringLiteral("Action"))), parent);
    button->setObjectName(QStringLiteral("sduiRecordCardAction"));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("outlined", outlined);
    if (const json::Value* icon = json::find(*map, "icon")) {
        button->setIcon(MaterialIcon::icon(SduiIconRegistry::resolve(*icon), ink, 14));
        button->setIconSize(QSize(14, 14));
    }
    // The min-height of 0 cancels a minimum that a wider style sheet may set on buttons and that
    // could override the fixed height of 36.
    button->setStyleSheet(outlined ? QStringLiteral("QPushButton { min-height: 0px; border: 1px solid %1; color: %2; background: transparent; border-radius: 8px; padding: 8px 10px; font-size: 12px; font-weight: 600; }")
                                         .arg(edge.name(QColor::HexArgb), ink.name(QColor::HexArgb))
                                   : QStringLiteral("QPushButton { min-height: 0px; border: none; color: %1; background: %2; border-radius: 8px; padding: 8px 10px; font-size: 12px; font-weight: 700; }")
                                         .arg(ink.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(36);
    // The action is copied into the handler because the description need not live until the click.
    // An entry without an action dispatches an empty object. With the button as context, the
    // connection ends when the button is destroyed.
    const json::Object action = Parser::componentAction(*map).value_or(json::Object{});
    QObject::connect(button, &QPushButton::clicked, button, [button, action] { Parser::dispatchFrom(button, action); });
    return button;
}

// The round marker and label of one pipeline stage.
class StageMark : public QAbstractButton {
public:
    enum class Kind { done, current, later };
    // The font is set before measuring, since a bold label is wider than a normal one. A label of
    // 50 px gives a width of 54, while a very short one gets 28 so that the 22 px marker fits. The
    // height is 22 for the marker, 6 for the gap and one line of text.
    StageMark(Kind kind, QString label, QColor colour, QColor labelColour, QWidget* parent)
        : QAbstractButton(parent), kind_(kind), colour_(colour), labelColour_(labelColour)
    {
        setText(label);
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(kind == Kind::current ? QFont::Bold : kind == Kind::done ? QFont::DemiBold : QFont::Normal);
        setFont(f);
        setFixedSize(std::max(28, fontMetrics().horizontalAdvance(label) + 4), 22 + 6 + fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // All three markers share the centre at y = 11, which lines them up with one another and
        // with the connector. With half of its pen the current ring reaches 10 + 1 = 11 px from
        // the centre and just fills the 22 px band; the later ring reaches 8.25 + 0.75 = 9.
        const QPointF centre(width() / 2.0, 11);
        if (kind_ == Kind::done) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour_);
            p.drawEllipse(centre, 10, 10);
            p.setFont(MaterialIcon::font(12));
            p.setPen(Qt::white);
            p.drawText(QRectF(centre.x() - 10, 1, 20, 20), Qt::AlignCenter, MaterialIcon::text(char16_t(0xe5ca)));
        } else if (kind_ == Kind::current) {
            QColor soft = colour_;
            soft.setAlphaF(0.2f);
            p.setBrush(soft);
            p.setPen(QPen(colour_, 2));
            p.drawEllipse(centre, 10, 10);
            p.setPen(Qt::NoPen);
            p.setBrush(colour_);
            p.drawEllipse(centre, 4, 4);
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour_, 1.5));
            p.drawEllipse(centre, 8.25, 8.25);
        }
        // The done marker leaves the icon font on the painter, so the label's own font has to be
        // set again. The label starts at y = 28, the 22 px band plus the 6 px gap counted in the
        // constructor.
        p.setFont(font());
        p.setPen(labelColour_);
        p.drawText(QRect(0, 28, width(), fontMetrics().height()), Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    Kind kind_;
    QColor colour_;
    QColor labelColour_;
};

// A 20 × 2 line between two stages, level with the markers.
QWidget* connector(QWidget* parent, const QColor& colour)
{
    // The tap area serves here for its paint callback and is disabled below, so the line takes no
    // taps. It fills y = 10 to 12, around the markers' centre at 11.
    auto* line = new SduiTapArea([colour](QPainter& painter, const QRect& rect, const SduiTapArea&) {
        painter.fillRect(QRectF(0, 10, rect.width(), 2), colour);
    }, parent);
    line->setObjectName(QStringLiteral("sduiPipelineConnector"));
    line->setEnabled(false);
    line->setFixedSize(20, 22);
    line->setProperty("colour", colour);
    return line;
}

// A rounded, bordered surface that runs the description's action when tapped (none: it does not react).
SduiTapArea* tappableSurface(QWidget* parent, const QColor& fill, const QColor& edge, double radius,
                             const std::optional<json::Object>& action, const QString& name)
{
    // The outline is moved in by half a pixel so that the 1 px pen lies fully inside the widget;
    // on the bare edge half of it would be clipped. Colours and radius are captured by value,
    // since the lambda outlives this call.
    auto* surface = new SduiTapArea([fill, edge, radius](QPainter& painter, const QRect& rect, const SduiTapArea& area) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, fill);
        // A thin film of middle grey marks a press on light and dark fills alike. The edge is
        // drawn after it and so keeps its colour.
        if (area.isDown())
            painter.fillPath(path, QColor(127, 127, 127, 30));
        painter.setPen(QPen(edge, 1));
        painter.drawPath(path);
    }, parent);
    surface->setObjectName(name);
    surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    surface->setProperty("tappable", action.has_value());
    // Without an action the surface looks the same but has no click handler, no hand cursor and no
    // keyboard focus. The map is copied for the handler, as the caller's optional is gone by the
    // time of a click.
    if (action) {
        surface->setCursor(Qt::PointingHandCursor);
        const json::Object map = *action;
        QObject::connect(surface, &QAbstractButton::clicked, surface, [surface, map] { Parser::dispatchFrom(surface, map); });
    } else {
        surface->setFocusPolicy(Qt::NoFocus);
    }
    return surface;
}

// Puts the margins outside the painted surface, so they neither show its colour nor react to a
// tap. The inner widget may come with another parent or none; it moves under outer, which then
// owns it.
QWidget* padded(QWidget* parent, QWidget* inner, const QMargins& margins, const QString& name)
{
    auto* outer = new QWidget(parent);
    outer->setObjectName(name);
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(outer);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    inner->setParent(outer);
    layout->addWidget(inner);
    return outer;
}

} // namespace

// ---- rules ---------------------------------------------------------------------------------------------------

QString SduiRecordComponents::avatarText(const json::Object& description, const QString& title)
{
    // A given text is used as it stands, and initials are made when it is missing or empty. The
    // title "green tea shop" gives GT from its first two words and "tea" gives TE. A title that is
    // empty or all blanks ends in L.
    std::optional<QString> given;
    if (const json::Value* own = json::find(description, {"avatar_text", "initials"}))
        given = json::textForm(*own);
    if ((!given || given->isEmpty()) && !title.isEmpty()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = title.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (words.size() >= 2)
            given = (words[0].left(1) + words[1].left(1)).toUpper();
        else if (words.size() == 1)
            given = words[0].left(2).toUpper();
    }
    return given && !given->isEmpty() ? *given : QStringLiteral("L");
}

std::optional<QColor> SduiRecordComponents::stripeColour(const json::Object& description)
{
    // An explicit colour wins over the priority, but an empty text counts as not given. Otherwise
    // the priority word decides in any letter case: urgent and high are red, medium is amber, low
    // and normal are blue. Any other word gives no stripe, and the record card then leaves out the
    // extra left padding too.
    if (const json::Value* given = json::find(description, {"stripe_color", "priority_color", "accent_color"})) {
        const QString colour = json::textForm(*given);
        if (!colour.isEmpty())
            return SduiIconRegistry::parseColor(colour);
    }
    const QString priority = json::readString(description, "priority").toLower();
    if (priority == QLatin1String("urgent") || priority == QLatin1String("high"))
        return QColor(0xEF, 0x44, 0x44);
    if (priority == QLatin1String("medium"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (priority == QLatin1String("low") || priority == QLatin1String("normal"))
        return QColor(0x3B, 0x82, 0xF6);
    return std::nullopt;
}

json::Object SduiRecordComponents::cardAction(const json::Object& description)
{
    // The sources are tried in order: an action object, an on_click object, then action_target. A
    // value that is not an object, such as a plain string under action, is passed over. Some
    // action results in every case, so a record card can count on having one.
    if (const json::Object* given = json::asObject(json::find(description, "action")))
        return *given;
    if (const json::Object* given = json::asObject(json::find(description, "on_click")))
        return *given;
    const json::Value* target = json::find(description, "action_target");
    // With no target either, the result is an item_detail action that carries the whole
    // description as its item.
    if (!target)
        return json::Object{{"type", "item_detail"}, {"item", description}};
    const json::Value* type = json::find(description, "action_type");
    // A target without an action_type is treated as a modal_form. The description goes along as
    // item, so whatever handles the action has the record's data.
    return json::Object{{"type", type ? *type : json::Value("modal_form")}, {"target", *target}, {"item", description}};
}

json::Array SduiRecordComponents::pipelineStages(const json::Object& description)
{
    json::Array stages;
    const json::Array* given = json::asArray(json::find(description, "stages"));
    // A missing stages entry, or one that is not an array, gives these five defaults. An array
    // that was sent empty stays empty, and the tracker then shows an empty element.
    if (!given) {
        for (const char* label : {"New", "Contacted", "Qualified", "Proposal", "Won"})
            stages.push_back(json::Object{{"label", label}, {"key", json::str(QString::fromLatin1(label).toLower())}});
        return stages;
    }
    for (const json::Value& entry : *given) {
        // Objects pass through unchanged. Anything else is wrapped so that later code can read
        // label and key in one way: "Site Visit" gets that label and the key "site visit", and
        // null gets two empty texts.
        if (entry.is_object()) {
            stages.push_back(entry);
        } else {
            const QString label = entry.is_null() ? QString() : json::textForm(entry);
            stages.push_back(json::Object{{"label", json::str(label)}, {"key", json::str(label.toLower())}});
        }
    }
    return stages;
}

int SduiRecordComponents::pipelineCurrent(const json::Object& description, const json::Array& stages)
{
    int index = 0;
    if (const json::Value* step = json::find(description, "current_step"); step && step->is_number()) {
        // The number is a zero-based index, clamped while still a double because converting one
        // outside the range of int is undefined. So 2.9 gives 2, and -5 gives -1, which the return
        // raises to 0. With five stages 99 gives 5, one past the last, and the tracker then marks
        // all stages done.
        const double whole = std::trunc(step->to_number<double>());
        index = int(std::clamp(whole, -1.0, double(stages.size())));
    } else {
        // Without a number the stage is found by name, in any letter case, against key and label;
        // a stage that has no key is compared by its label. The first match ends the search, so of
        // two stages with one name the earlier counts. No match leaves 0, the first stage.
        const QString wanted = json::readString(description, {"current_stage", "active_stage"}).toLower();
        for (std::size_t i = 0; i < stages.size(); ++i) {
            const json::Object* stage = stages[i].if_object();
            if (!stage)
                continue;
            const QString label = json::readString(*stage, "label").toLower();
            const json::Value* key = json::find(*stage, "key");
            const QString keyText = key ? json::textForm(*key).toLower() : label;
            if (keyText == wanted || label == wanted) {
                index = int(i);
                break;
            }
        }
    }
    return std::max(0, index);
}

double SduiRecordComponents::progressShare(const json::Object& description)
{
    // The progress entry is preferred; percentage is read when progress is missing or not a
    // number. With neither the share stays 0.
    double share = 0;
    const json::Value* progress = json::find(description, "progress");
    const json::Value* percentage = json::find(description, "percentage");
    if (progress && progress->is_number())
        share = progress->to_number<double>();
    else if (percentage && percentage->is_number())
        share = percentage->to_number<double>();
    // Values above 1 are read as percent: 45 gives 0.45, and 250 gives 2.5, which is clamped to 1.
    // Exactly 1 is not divided and means a full bar, and a negative value ends at 0.
    if (share > 1)
        share /= 100.0;
    // This has to come before the clamp, which would let a NaN through and turn infinity into a
    // full bar.
    if (!std::isfinite(share))
        return 0;
    return std::clamp(share, 0.0, 1.0);
}

QString SduiRecordComponents::notificationMeta(const json::Object& description)
{
    // Either part can be missing, and the join puts the bullet between them just when both are
    // there.
    QStringList parts;
    const QString category = json::readString(description, "category");
    if (!category.isEmpty())
        parts << category.toUpper();
    QString stamp = json::readString(description, "timestamp");
    if (!stamp.isEmpty()) {
        // Replaces the first T with a blank and drops everything from the first dot on, so a time
        // written as 09:30:00.250Z is left as 09:30:00. A stamp that begins with a dot becomes
        // empty by this, hence the second check before it is added.
        const qsizetype t = stamp.indexOf(u'T');
        if (t >= 0)
            stamp[t] = u' ';
        const qsizetype dot = stamp.indexOf(u'.');
        if (dot >= 0)
            stamp.truncate(dot);
        if (!stamp.isEmpty())
            parts << stamp;
    }
    return parts.join(QStringLiteral("  \u2022  "));
}

// ---- builders ------------------------------------------------------------------------------------------------

QWidget* SduiRecordComponents::buildEntityRecordCard(QWidget* context, const json::Object& d)
{
    const AppTheme theme = currentTheme();
    const bool dark = Parser::isDark();
    // Title, subtitle, badge and the meta texts go through tr; amount, phone, email and note are
    // the record's own data and are shown as sent.
    const QString title = Parser::tr(json::readString(d, {"title", "name", "heading"}));
    const QString subtitle = Parser::tr(json::readString(d, {"subtitle", "company", "company_name"}));
    const QMargins margin = whole(Parser::parseEdgeInsets(json::find(d, "margin"), QMarginsF(0, 6, 0, 6)));
    const QMargins padding = whole(Parser::parseEdgeInsets(json::find(d, "padding"), QMarginsF(14, 14, 14, 14)));
    const double radius = Parser::parseDouble(d, "border_radius").value_or(16);
    const QColor fill = colourText(d, "background_color", dark ? QColor(0x16, 0x1F, 0x30) : theme.surface());
    const QColor edge = colourText(d, "border_color", dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xE2, 0xE8, 0xF0));
    const std::optional<QColor> stripe = stripeColour(d);

    // Two widgets make up the card. The outer one carries the margin, and the one inside paints
    // the surface and takes the tap, so a tap in the margin does not open the record.
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiEntityRecordCard"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(margin);
    // Painted in layers: fill, stripe, press film, edge. The stripe is a plain rectangle 4 px
    // wide, and the clip to the rounded path keeps it from sticking out at the corners. The save
    // and restore pair ends that clip before the film and the edge are drawn.
    auto* card = new SduiTapArea([fill, edge, radius, stripe](QPainter& painter, const QRect& rect, const SduiTapArea& area) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, fill);
        if (stripe) {
            painter.save();
            painter.setClipPath(path);
            painter.fillRect(QRectF(0, 0, 4, rect.height()), *stripe);
            painter.restore();
        }
        if (area.isDown())
            painter.fillPath(path, QColor(127, 127, 127, 24));
        painter.setPen(QPen(edge, 1));
        painter.drawPath(path);
    }, outer);
    card->setObjectName(QStringLiteral("sduiEntityRecordCardBody"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->setCursor(Qt::PointingHandCursor);
    card->setProperty("stripe", stripe ? QVariant(*stripe) : QVariant());
    outerLayout->addWidget(card);
    auto* column = new QVBoxLayout(card);
    // The stripe lies inside the card, so the left padding grows by its 4 px to keep the content
    // clear of it: the default 14 becomes 18.
    column->setContentsMargins(padding + QMargins(stripe ? 4 : 0, 0, 0, 0));
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    const QColor avatarFill = colourText(d, "avatar_bg", dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xE2, 0xE8, 0xF0));
    const QColor avatarInk = colourText(d, "avatar_fg", dark ? QColor(0x2D, 0xD4, 0xBF) : QColor(0x0F, 0x76, 0x6E));
    header->addWidget(new Avatar(avatarText(d, title), avatarFill, avatarInk, card), 0, Qt::AlignTop);
    header->addSpacing(10);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(elided(card, title, 15, QFont::Bold, primaryText(), QStringLiteral("sduiRecordTitle")));
    if (!subtitle.isEmpty())
        names->addWidget(elided(card, subtitle, 12, QFont::Normal, mutedText(), QStringLiteral("sduiRecordSubtitle")));
    names->addStretch(1);
    // The names take the spare width and their labels have no minimum of their own, so on a narrow
    // card a long title is cut while badge and amount stay whole.
    header->addLayout(names, 1);
    const QString badgeText = Parser::tr(json::readString(d, {"badge_text", "status_text", "stage", "status"}));
    const QString amount = json::readString(d, {"amount_text", "amount", "value"});
    // The end column exists when there is a badge or an amount; with neither, the names run on to
    // the card's padding.
    if (!badgeText.isEmpty() || !amount.isEmpty()) {
        header->addSpacing(8);
        auto* end = new QVBoxLayout;
        end->setSpacing(4);
        if (!badgeText.isEmpty()) {
            auto* badge = new SduiStatusBadge(badgeText, colourText(d, {"badge_color", "status_color"}, QColor(0x2D, 0xD4, 0xBF)),
                                              json::readString(d, "badge_style") == QLatin1String("solid"), card);
            badge->setObjectName(QStringLiteral("sduiRecordBadge"));
            end->addWidget(badge, 0, Qt::AlignRight);
        }
        if (!amount.isEmpty())
            end->addWidget(plainLabel(card, amount, 14, QFont::Bold, dark ? QColor(0x2D, 0xD4, 0xBF) : QColor(0x0F, 0x76, 0x6E), QStringLiteral("sduiRecordAmount")),
                           0, Qt::AlignRight);
        end->addStretch(1);
        header->addLayout(end);
    }
    column->addLayout(header);

    const QString phone = json::readString(d, "phone");
    const QString email = json::readString(d, "email");
    const json::Array* meta = json::asArray(json::find(d, {"meta_items", "tags"}));
    // One of the three is enough for the details block. For the meta entries it is the array that
    // counts, so an empty one still brings the block and its spacing.
    if (!phone.isEmpty() || !email.isEmpty() || meta) {
        column->addSpacing(10);
        auto* details = new QWidget(card);
        details->setObjectName(QStringLiteral("sduiRecordDetails"));
        auto* flow = new SduiFlowLayout(details);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setGaps(12, 4);
        flow->setAlignments(SduiFlowLayout::Alignment::start, SduiFlowLayout::CrossAlignment::center);
        // Icon and text go into a small widget of their own, so the flow layout places them as one
        // unit and cannot part them.
        auto item = [&](std::optional<SduiIconRegistry::Icon> icon, const QString& content) {
            auto* box = new QWidget(details);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(4);
            if (icon)
                row->addWidget(glyph(box, *icon, mutedText(), 13));
            row->addWidget(plainLabel(box, content, 12, QFont::Normal, mutedText(), QStringLiteral("sduiRecordDetail")));
            flow->addWidget(box);
        };
        if (!phone.isEmpty())
            item(SduiIconRegistry::resolve(qint64(0xe0b0) /* call */), phone);
        if (!email.isEmpty())
            item(SduiIconRegistry::resolve(qint64(0xe0be) /* email */), email);
        if (meta) {
            for (const json::Value& entry : *meta) {
                // Null entries are left out. An object can bring an icon and a text, while a plain
                // value is shown as text alone.
                if (entry.is_null())
                    continue;
                if (const json::Object* map = entry.if_object()) {
                    const json::Value* icon = json::find(*map, "icon");
                    item(icon ? std::optional(SduiIconRegistry::resolve(*icon)) : std::nullopt,
                         Parser::tr(json::readString(*map, {"text", "label", "value"})));
                } else {
                    item(std::nullopt, Parser::tr(json::textForm(entry)));
                }
            }
        }
        column->addWidget(details);
    }

    const QString note = json::readString(d, {"note", "description"});
    if (!note.isEmpty()) {
        column->addSpacing(8);
        auto* box = new SduiDecoratedBox(card);
        box->setObjectName(QStringLiteral("sduiRecordNote"));
        box->setBackground(dark ? QColor(0x0B, 0x0F, 0x19) : QColor(0xF1, 0xF5, 0xF9));
        box->setRadius(8);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(6);
        row->addWidget(glyph(box, char16_t(0xe26c) /* notes */, mutedText(), 14), 0, Qt::AlignTop);
        QLabel* noteText = plainLabel(box, note, 12, QFont::Normal, mutedText(), QStringLiteral("sduiRecordNoteText"));
        noteText->setWordWrap(true);
        // At most two lines.
        noteText->setMaximumHeight(noteText->fontMetrics().lineSpacing() * 2 + 2);
        row->addWidget(noteText, 1);
        column->addWidget(box);
    }
    // What is above only shows; taps on it are the card's.
    card->finish();

    // Children and action buttons have to be added after finish(). What is there before it leaves
    // its taps to the card, and a button treated that way would run the card's action instead of
    // its own.
    if (json::find(d, "children") && json::find(d, "children")->is_array()) {
        column->addSpacing(8);
        for (QWidget* child : Parser::buildChildren(card, *json::find(d, "children")))
            column->addWidget(child);
    }
    const json::Array* actions = json::asArray(json::find(d, {"actions", "buttons", "footer_actions"}));
    if (actions && !actions->empty()) {
        column->addSpacing(10);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // Equal stretch shares the width: three buttons in 300 px with two gaps of 8 get about 94
        // px each.
        for (const json::Value& entry : *actions)
            row->addWidget(cardActionButton(card, entry), 1);
        column->addLayout(row);
    }
    // Worked out now and captured by value, because d belongs to the caller and may be gone when
    // the card is clicked. As cardAction gives a result in every case, the card needs no inert
    // form like the one in tappableSurface.
    const json::Object action = cardAction(d);
    QObject::connect(card, &QAbstractButton::clicked, card, [card, action] { Parser::dispatchFrom(card, action); });
    return outer;
}

QWidget* SduiRecordComponents::buildPipelineStageTracker(QWidget* context, const json::Object& d)
{
    const json::Array stages = pipelineStages(d);
    if (stages.empty())
        return Parser::emptyElement(context);
    const bool dark = Parser::isDark();
    const int current = pipelineCurrent(d, stages);
    const QColor active = colourText(d, "active_color", QColor(0x2D, 0xD4, 0xBF));
    const QColor done = colourText(d, "completed_color", QColor(0x10, 0xB9, 0x81));
    const QColor inactive = colourText(d, "inactive_color", dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1));
    const QMargins margin = whole(Parser::parseEdgeInsets(json::find(d, "margin"), QMarginsF(0, 8, 0, 8)));
    const QMargins padding = whole(Parser::parseEdgeInsets(json::find(d, "padding"), QMarginsF(8, 10, 8, 10)));

    // Built without a parent, since sideways hands it to the scroll area. The padding sits inside
    // the row and scrolls along with it, while the margin stays outside on the padded wrapper.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sduiPipelineStages"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const json::Object* stage = stages[i].if_object();
        const json::Object empty;
        const json::Object& s = stage ? *stage : empty;
        // A connector goes with the stage that follows it, so the line leading into the current
        // stage already has the done colour. With current = 2 of five stages, the lines into
        // stages 1 and 2 are done and those into 3 and 4 inactive.
        if (i > 0)
            layout->addWidget(connector(row, int(i) <= current ? done : inactive), 0, Qt::AlignTop);
        // Stages before the current index are done and those after it come later. When current
        // equals the number of stages no index matches it, and the whole pipeline shows as done.
        const StageMark::Kind kind = int(i) < current ? StageMark::Kind::done : int(i) == current ? StageMark::Kind::current : StageMark::Kind::later;
        const QColor colour = kind == StageMark::Kind::done ? done : kind == StageMark::Kind::current ? active : inactive;
        const QColor labelColour = kind == StageMark::Kind::current ? active
                                 : kind == StageMark::Kind::done   ? primaryText()
                                 : (dark ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8));
        auto* mark = new StageMark(kind, Parser::tr(json::readString(s, "label")), colour, labelColour, row);
        mark->setObjectName(QStringLiteral("sduiPipelineStage"));
        mark->setProperty("stageState", kind == StageMark::Kind::done ? QStringLiteral("completed")
                                        : kind == StageMark::Kind::current ? QStringLiteral("current") : QStringLiteral("upcoming"));
        // Stages react one by one, each through its own action; one without an action gets no
        // handler and stays out of the tab order. The copy is needed because stages is local to
        // this function and gone at the click.
        if (const json::Object* action = json::asObject(json::find(s, "action"))) {
            mark->setCursor(Qt::PointingHandCursor);
            const json::Object copy = *action;
            QObject::connect(mark, &QAbstractButton::clicked, mark, [mark, copy] { Parser::dispatchFrom(mark, copy); });
        } else {
            mark->setFocusPolicy(Qt::NoFocus);
        }
        layout->addWidget(mark, 0, Qt::AlignTop);
    }
    // Comes after the loop because sideways measures the row once, with all its marks. The
    // scroller has no parent for a moment, until padded takes it over.
    auto* scroller = sideways(nullptr, row, QStringLiteral("sduiPipelineScroller"));
    return padded(context, scroller, margin, QStringLiteral("sduiPipelineStageTracker"));
}

QWidget* SduiRecordComponents::buildProgressBarStat(QWidget* context, const json::Object& d)
{
    const bool dark = Parser::isDark();
    const QMargins margin = whole(Parser::parseEdgeInsets(json::find(d, "margin"), QMarginsF(0, 6, 0, 6)));
    const QMargins padding = whole(Parser::parseEdgeInsets(json::find(d, "padding"), QMarginsF(0, 4, 0, 4)));
    auto* box = new QWidget(context);
    box->setObjectName(QStringLiteral("sduiProgressBarStat"));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(box);
    // Nothing is painted behind the stat, so margin and padding can be added into one: the
    // defaults give 6 + 4 = 10 px above and below.
    column->setContentsMargins(margin + padding);
    column->setSpacing(0);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(8);
    caption->addWidget(plainLabel(box, Parser::tr(json::readString(d, "label")), 13, QFont::DemiBold, primaryText(), QStringLiteral("sduiProgressLabel")));
    const QString count = json::readString(d, {"count", "count_text"});
    if (!count.isEmpty()) {
        QLabel* pill = plainLabel(box, count, 11, QFont::DemiBold, mutedText(), QStringLiteral("sduiProgressCount"));
        pill->setStyleSheet(pill->styleSheet() + QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 1px 7px; }")
                                                     .arg((dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xE2, 0xE8, 0xF0)).name()));
        caption->addWidget(pill);
    }
    // The stretch keeps label and count together at the start and pushes the value to the far end.
    caption->addStretch(1);
    const QString value = json::readString(d, {"value", "value_text", "amount"});
    if (!value.isEmpty())
        caption->addWidget(plainLabel(box, value, 13, QFont::Bold, primaryText(), QStringLiteral("sduiProgressValue")));
    column->addLayout(caption);
    column->addSpacing(6);
    const double share = progressShare(d);
    const QColor bar = colourText(d, {"bar_color", "color"}, QColor(0x2D, 0xD4, 0xBF));
    const QColor track = colourText(d, "track_color", dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xE2, 0xE8, 0xF0));
    auto* meter = new SduiTapArea([share, bar, track](QPainter& painter, const QRect& rect, const SduiTapArea&) {
        QPainterPath whole;
        whole.addRoundedRect(QRectF(rect), 4, 4);
        painter.fillPath(whole, track);
        // The clip keeps the filled part within the track's rounded ends. It matters for small
        // shares: 0.02 of 200 px is a bar 4 px wide, too narrow for two corners of 4, so its shape
        // no longer matches the track's. At 0 the bare track is left.
        if (share > 0) {
            painter.setClipPath(whole);
            QPainterPath filled;
            filled.addRoundedRect(QRectF(0, 0, rect.width() * share, rect.height()), 4, 4);
            painter.fillPath(filled, bar);
        }
    }, box);
    meter->setObjectName(QStringLiteral("sduiProgressBar"));
    // The meter is for display, so it is disabled and takes no taps. The share property below
    // holds the number behind the drawing.
    meter->setEnabled(false);
    meter->setFixedHeight(7);
    meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    meter->setProperty("share", share);
    column->addWidget(meter);
    const QString subtitle = Parser::tr(json::readString(d, "subtitle"));
    if (!subtitle.isEmpty()) {
        column->addSpacing(4);
        QLabel* sub = plainLabel(box, subtitle, 11, QFont::Normal, dark ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8), QStringLiteral("sduiProgressSubtitle"));
        sub->setWordWrap(true);
        column->addWidget(sub);
    }
    return box;
}

QWidget* SduiRecordComponents::buildTableGrid(QWidget* context, const json::Object& d)
{
    const json::Array* headers = json::asArray(json::find(d, "headers"));
    // The headings define the columns, so without them there is nothing to build, whatever the
    // rows hold.
    if (!headers || headers->empty())
        return Parser::emptyElement(context);
    QStringList headings;
    // A null heading becomes an empty one rather than being left out, which would shift the
    // headings after it against their cells.
    for (const json::Value& h : *headers)
        headings << Parser::tr(h.is_null() ? QString() : json::textForm(h));
    const AppTheme theme = currentTheme();
    auto* view = new QTableView(context);
    view->setObjectName(QStringLiteral("sduiTableGrid"));
    // The view is passed as parent because setModel does not take ownership; this is what frees
    // the model together with the view.
    auto* model = new SduiTableGridModel(headings, json::find(d, "rows"), view);
    view->setModel(model);
    view->verticalHeader()->hide();
    // The grid is for reading: cells cannot be edited or selected, and the view stays out of the
    // tab order.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setWordWrap(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setDefaultSectionSize(34);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column widths from the headings and the first rows only: measuring every row of a long table would
    // cost what the view saves by painting only what shows.
    const QFontMetrics metrics(view->font());
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    for (int c = 0; c < model->columnCount(); ++c) {
        // A heading counts with its bold width plus 28 and a cell with its plain width plus 24;
        // the widest wins, up to 320. A heading of 60 and a widest cell of 100 give max(88, 124) =
        // 124. The loop relies on the model having no more columns than there are headings, and on
        // its rows having a cell for each of those columns.
        int width = boldMetrics.horizontalAdvance(headings[c]) + 28;
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
            width = std::max(width, metrics.horizontalAdvance(model->cells()[std::size_t(r)][c]) + 24);
        view->setColumnWidth(c, std::min(width, 320));
    }
    // Set before the height is worked out below, because the section padding of 6 px above and
    // below is part of the header's size hint.
    view->setStyleSheet(QStringLiteral("QTableView { background: %1; border: 1px solid %2; border-radius: 8px; gridline-color: %2; color: %3; }"
                                       " QHeaderView::section { background: %4; color: %3; border: none; border-bottom: 1px solid %2; padding: 6px 8px; }")
                            .arg(theme.surface().name(), theme.border().name(), theme.strongText().name(),
                                 theme.colorScheme().surfaceVariant.name()));
    // As tall as its rows, up to a dozen; a longer table scrolls inside its own frame.
    const int shown = std::min(model->rowCount(), 12);
    const int headerHeight = view->horizontalHeader()->sizeHint().height();
    // The 34 is the section size set on the vertical header above, and the two must stay equal.
    // Five rows take 170 px and thirty rows take 12 * 34 = 408, to which come the header, the
    // frame and room for a horizontal scroll bar, whether or not it shows.
    view->setFixedHeight(headerHeight + shown * 34 + 2 * view->frameWidth() + view->horizontalScrollBar()->sizeHint().height());
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return view;
}

QWidget* SduiRecordComponents::buildNotificationItem(QWidget* context, const json::Object& d)
{
    const AppTheme theme = currentTheme();
    // This one result decides both whether the surface reacts and whether the chevron at the end
    // is shown, so the two cannot disagree.
    const std::optional<json::Object> action = Parser::componentAction(d);
    const QColor fill = Parser::semanticColor(json::find(d, "background_color"), theme.surface());
    const QColor edge = Parser::semanticColor(json::find(d, "divider_color"), theme.border());
    SduiTapArea* item = tappableSurface(context, fill, edge, 12, action, QStringLiteral("sduiNotificationItem"));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    const QColor tint = Parser::semanticColor(json::find(d, "icon_color"), theme.colorScheme().primary);
    const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(json::readOptString(d, "icon").value_or(QStringLiteral("notifications_active")));
    auto* square = new SduiDecoratedBox(item);
    QColor soft = tint;
    soft.setAlphaF(0.13f);
    square->setBackground(soft);
    square->setRadius(10);
    // The margins of 9 below leave 40 - 18 = 22 px, exactly the size of the glyph. Behind it lies
    // the icon's own colour at 13%.
    square->setFixedSize(40, 40);
    auto* squareLayout = new QHBoxLayout(square);
    squareLayout->setContentsMargins(9, 9, 9, 9);
    squareLayout->addWidget(glyph(square, icon, tint, 22));
    row->addWidget(square, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(item, Parser::tr(json::readString(d, "title")), 14, QFont::Bold, theme.strongText(), QStringLiteral("sduiNotificationTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    // The subtitle label is made even when its text is empty, unlike the meta line below, which is
    // left out together with its spacing.
    QLabel* subtitle = plainLabel(item, Parser::tr(json::readString(d, "subtitle")), 12, QFont::Normal, secondaryColour(theme), QStringLiteral("sduiNotificationSubtitle"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    const QString meta = notificationMeta(d);
    if (!meta.isEmpty()) {
        texts->addSpacing(2);
        texts->addWidget(plainLabel(item, meta, 10, QFont::DemiBold, secondaryColour(theme), QStringLiteral("sduiNotificationMeta")));
    }
    row->addLayout(texts, 1);
    if (action)
        row->addWidget(glyph(item, char16_t(0xe5cc) /* chevron_right */, secondaryColour(theme), 20), 0, Qt::AlignVCenter);
    // Called once the contents are in place, so that icon, labels and chevron leave their taps to
    // the surface. A widget added later would not be covered.
    item->finish();
    return padded(context, item, QMargins(0, 4, 0, 4), QStringLiteral("sduiNotificationItemOuter"));
}

QWidget* SduiRecordComponents::buildListTile(QWidget* context, const json::Object& d)
{
    const AppTheme theme = currentTheme();
    const std::optional<json::Object> action = Parser::componentAction(d);
    const QColor fill = Parser::semanticColor(json::find(d, "background_color"), theme.surface());
    const QColor edge = Parser::semanticColor(json::find(d, {"divider_color", "border_color"}), theme.border());
    SduiTapArea* tile = tappableSurface(context, fill, edge, 12, action, QStringLiteral("sduiListTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(14);
    const json::Object* leading = json::asObject(json::find(d, "leading"));
    // The icon comes from the leading object or, failing that, from the tile's own entries, and
    // the colour is looked up the same way but separately. A leading object with just a color
    // therefore still tints an icon named on the tile.
    const json::Value* leadingIcon = leading ? json::find(*leading, "icon") : nullptr;
    if (!leadingIcon)
        leadingIcon = json::find(d, {"leading_icon", "icon"});
    if (leadingIcon) {
        const json::Value* colourWord = leading ? json::find(*leading, "color") : nullptr;
        if (!colourWord)
            colourWord = json::find(d, "color");
        const QColor colour = Parser::semanticColor(colourWord, theme.colorScheme().primary);
        row->addWidget(glyph(tile, SduiIconRegistry::resolve(*leadingIcon), colour, 24), 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(tile, Parser::tr(json::readString(d, "title")), 14, QFont::DemiBold, theme.strongText(), QStringLiteral("sduiListTileTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    // The key's presence decides and not its text, so an empty subtitle still gets its label.
    if (json::find(d, "subtitle")) {
        QLabel* subtitle = plainLabel(tile, Parser::tr(json::readString(d, "subtitle")), 13, QFont::Normal, secondaryColour(theme), QStringLiteral("sduiListTileSubtitle"));
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    const json::Object* trailing = json::asObject(json::find(d, "trailing"));
    // An empty trailing object counts as none, and the chevron then depends on the action. One
    // with any entry shows its icon, or the chevron if it names none, even on a tile that does not
    // react.
    if (trailing && !trailing->empty()) {
        const json::Value* size = json::find(*trailing, "size");
        // Cut to a whole number and kept at 1 or more: 0.5 becomes 0 and is raised to 1, as a
        // pixmap needs some size. A size that is missing or not a number gives 18.
        const int px = size && size->is_number() ? std::max(1, int(size->to_number<double>())) : 18;
        const json::Value* icon = json::find(*trailing, "icon");
        const SduiIconRegistry::Icon glyphIcon = icon ? SduiIconRegistry::resolve(*icon) : SduiIconRegistry::resolve(qint64(0xe5cc));
        QLabel* end = glyph(tile, glyphIcon, Parser::semanticColor(json::find(*trailing, "color"), secondaryColour(theme)), px);
        end->setObjectName(QStringLiteral("sduiListTileTrailing"));
        row->addWidget(end, 0, Qt::AlignVCenter);
    } else if (action) {
        QLabel* end = glyph(tile, char16_t(0xe5cc), secondaryColour(theme), 18);
        end->setObjectName(QStringLiteral("sduiListTileTrailing"));
        row->addWidget(end, 0, Qt::AlignVCenter);
    }
    tile->finish();
    return padded(context, tile, QMargins(0, 4, 0, 4), QStringLiteral("sduiListTileOuter"));
}

QWidget* SduiRecordComponents::buildLineItemTile(QWidget* context, const json::Object& d)
{
    const AppTheme theme = currentTheme();
    std::optional<json::Object> action;
    // Read straight from the action entry, where the list tile and the notification ask
    // componentAction. A value that is not an object leaves the tile without a reaction and
    // without the arrow.
    if (const json::Object* map = json::asObject(json::find(d, "action")))
        action = *map;
    SduiTapArea* tile = tappableSurface(context, theme.surface(), theme.border(), 12, action, QStringLiteral("sduiLineItemTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(12);
    if (const json::Value* icon = json::find(d, "leading_icon"))
        row->addWidget(glyph(tile, SduiIconRegistry::resolve(*icon), theme.colorScheme().primary, 22), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(tile, Parser::tr(json::readString(d, "title")), 14, QFont::DemiBold, theme.strongText(), QStringLiteral("sduiLineItemTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    if (json::find(d, "subtitle")) {
        QLabel* subtitle = plainLabel(tile, Parser::tr(json::readString(d, "subtitle")), 12, QFont::Normal, secondaryColour(theme), QStringLiteral("sduiLineItemSubtitle"));
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    if (action) {
        // The arrow has a separate glyph for right-to-left layouts. The direction is read from the
        // context once, at build time, and a null context counts as left to right.
        const bool rtl = context && context->layoutDirection() == Qt::RightToLeft;
        row->addWidget(glyph(tile, char16_t(rtl ? 0xe5e0 : 0xe5e1), secondaryColour(theme), 14), 0, Qt::AlignVCenter);
    }
    tile->finish();
    return padded(context, tile, QMargins(0, 4, 0, 4), QStringLiteral("sduiLineItemTileOuter"));
}

QWidget* SduiRecordComponents::buildMetricsRow(QWidget* context, const json::Object& d)
{
    const json::Array* metrics = json::asArray(json::find(d, "metrics"));
    if (!metrics || metrics->empty())
        return Parser::emptyElement(context);
    // As in the stage tracker, the row has no parent until sideways passes it to the scroll area.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sduiMetricsCards"));
    auto* layout = new QHBoxLayout(row);
    // Margins and gaps add to the fixed cards of 155 px: four of them take 16 + 4 * 155 + 3 * 10 +
    // 6 = 672 px, and a narrower page scrolls.
    layout->setContentsMargins(16, 8, 6, 8);
    layout->setSpacing(10);
    for (const json::Value& entry : *metrics) {
        const json::Object* metric = entry.if_object();
        // An entry that is not an object is passed over before a card is made, so it leaves no gap
        // in the row.
        if (!metric)
            continue;
        auto* card = new SduiDecoratedBox(row);
        card->setObjectName(QStringLiteral("sduiMetricCard"));
        // Background, border and text colours are the same dark set in both themes. The white
        // value text depends on that, so a themed background would need themed text as well.
        card->setBackground(QColor(0x1E, 0x29, 0x3B));
        card->setBorder(QColor(0x33, 0x41, 0x55), 1);
        card->setRadius(12);
        card->setFixedWidth(155);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        // The 12 px margins leave 155 - 24 = 131 px for the value, and beside the icon the label
        // gets 131 - 16 - 6 = 109. Longer texts end in an ellipsis, with the whole text in the
        // tooltip.
        top->addWidget(elided(card, json::readString(*metric, "label"), 11, QFont::DemiBold, QColor(0x94, 0xA3, 0xB8), QStringLiteral("sduiMetricLabel")), 1);
        const json::Value* icon = json::find(*metric, "icon");
        top->addWidget(glyph(card, icon ? SduiIconRegistry::resolve(*icon) : SduiIconRegistry::resolve(std::optional<QString>(QStringLiteral("star"))),
                             colourText(*metric, "color", QColor(0x10, 0xB9, 0x81)), 16));
        column->addLayout(top);
        column->addWidget(elided(card, json::readString(*metric, "value"), 16, QFont::Bold, Qt::white, QStringLiteral("sduiMetricValue")));
        layout->addWidget(card);
    }
    // Has to follow the loop, since sideways fixes the height from the finished row. The scroller
    // is then handed to the context directly; there is no outer widget here, as the row's own
    // margins give the space around the cards.
    auto* scroller = sideways(nullptr, row, QStringLiteral("sduiMetricsRow"));
    scroller->setParent(context);
    return scroller;
}
