/*
 * Turns a model row into a painted card and answers, for hit tests, where its parts lie. The roles
 * of an index are first copied into a RowData, and heights, part rectangles, hit tests and
 * painting work from that copy, so the same code serves a row in the list and a copy drawn
 * elsewhere. partRect is the one source of geometry: partAt tests against it, the paint methods
 * draw into it and the title editor is placed by it, so moving a part there moves its target too.
 * Section titles are edited in line edits created here, and their text leaves through
 * onCustomTitleEdited as it is typed, not through setModelData.
 */
#include "features/home/widgets/NavMenuRowDelegate.h"

#include "core/config/AppTheme.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/home/NavMenuEditorState.h"
#include "features/home/NavMenuRowsModel.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int indent = NavMenuEditorState::indentPerLevel;

// The indent moves the left edge while the right edge stays 8 px inside the row. At depth 0 a row
// 600 px wide and 56 high gives a card 584 by 48 at offset (8, 4). The 120 px minimum wins on very
// narrow rows, where the card then runs past the row's right edge.
QRect itemCard(const QRect& rowRect, int depth)
{
    const int left = 8 + indent * std::clamp(depth, 0, NavMenuEditorState::deepestLevel);
    return QRect(rowRect.left() + left, rowRect.top() + 4, std::max(120, rowRect.width() - left - 8), rowRect.height() - 8);
}

// paintHeader undoes these four margins to get the row back from the card, so both places must
// change together.
QRect headerCard(const QRect& rowRect)
{
    return rowRect.adjusted(8, 8, -8, -4);
}

// Callers pass the painter's current font, which still carries the weight of the text drawn
// before. The default weight is therefore what takes bold off again for the next, lighter line.
QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The text in at most two lines, the last one cut with an ellipsis.
void drawTwoLines(QPainter* painter, const QRect& area, const QString& text)
{
    QTextLayout layout(text, painter->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    struct Line {
        int start;
        int length;
    };
    // Up to three lines are laid out although two are drawn: a third one is the sign that the text
    // doesn't fit and the second line needs the ellipsis.
    std::vector<Line> lines;
    while (lines.size() < 3) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the start and length are read, since it decides where the
        // line breaks.
        line.setLineWidth(area.width());
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetrics metrics(painter->font());
    const int shown = int(std::min<size_t>(lines.size(), 2));
    const int height = shown * metrics.height();
    // Centres the block on the lines really drawn. With a 17 px line height in a 42 px area, two
    // lines start 4 px down and a single one 12 px down.
    int y = area.top() + (area.height() - height) / 2;
    for (int i = 0; i < shown; ++i) {
        QString part = text.mid(lines[size_t(i)].start, lines[size_t(i)].length).trimmed();
        // When text remains after the second line, that line gets everything from its start
        // onwards. This makes it too long for the area, so elidedText cuts it and adds the
        // ellipsis; the wrapped piece alone would fit and show no cut.
        if (i == 1 && lines.size() > 2)
            part = text.mid(lines[1].start).trimmed();
        part = metrics.elidedText(part, Qt::ElideRight, area.width());
        painter->drawText(QRect(area.left(), y, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, part);
        y += metrics.height();
    }
}

// Builds a soft shadow from stacked, nearly transparent rounded rectangles, largest first. Each
// layer reaches less far out than the one before, so the overlap darkens towards the card. With
// elevation 8 the first layer spreads 4 px sideways and 7.2 px below, the last 0.5 and 0.9. The
// painter is left without a pen and with the shadow brush, so callers set both before drawing the
// card.
void paintElevation(QPainter* painter, const QRectF& card, qreal radius, qreal elevation)
{
    painter->setPen(Qt::NoPen);
    const int steps = std::max(1, int(elevation));
    for (int i = steps; i >= 1; --i) {
        painter->setBrush(QColor(0, 0, 0, 10));
        painter->drawRoundedRect(card.adjusted(-i * 0.5, i * 0.3, i * 0.5, i * 0.9), radius + i * 0.5, radius + i * 0.5);
    }
}

void paintIcon(QPainter* painter, char16_t code, const QColor& colour, const QRect& box, int size)
{
    // QRect::center rounds down for even sizes, and the + 1 makes up for it: a 22 px icon in a 32
    // px box starts at 15 - 11 + 1 = 5 and leaves 5 px on both sides.
    const QPixmap pixmap = MaterialIcon::pixmap(code, colour, size);
    painter->drawPixmap(QRect(box.center().x() - size / 2 + 1, box.center().y() - size / 2 + 1, size, size), pixmap);
}

} // namespace

NavMenuRowDelegate::NavMenuRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Takes a snapshot that doesn't follow later model changes. An invalid index gives an entry row
// with empty texts, depth 0 and visible false, unlike the default of the struct, which is true.
NavMenuRowDelegate::RowData NavMenuRowDelegate::rowData(const QModelIndex& index)
{
    RowData row;
    row.header = index.data(NavMenuRowsModel::headerRole).toBool();
    row.key = index.data(NavMenuRowsModel::keyRole).toString();
    row.title = index.data(NavMenuRowsModel::titleRole).toString();
    row.depth = index.data(NavMenuRowsModel::depthRole).toInt();
    row.dragged = index.data(NavMenuRowsModel::draggedRole).toBool();
    row.visible = index.data(NavMenuRowsModel::visibleRole).toBool();
    row.emptySection = index.data(NavMenuRowsModel::emptySectionRole).toBool();
    row.customTitle = index.data(NavMenuRowsModel::customTitleRole).toString();
    return row;
}

// An empty section's header is 18 px taller, which is the height of the hint line paintHeader adds
// under the title field. emptySection has no effect on entries.
int NavMenuRowDelegate::heightOf(const RowData& row)
{
    if (!row.header)
        return itemHeight;
    return row.emptySection ? emptyHeaderHeight : headerHeight;
}

// Gives a part's rectangle in the coordinates of rowRect, whether that is a row in the viewport or
// a floating copy. A part that doesn't belong to the row's kind gives an empty rectangle, which
// contains no point.
QRect NavMenuRowDelegate::partRect(Part part, const QRect& rowRect, const RowData& row)
{
    if (row.header) {
        const QRect card = headerCard(rowRect);
        // The 56 px kept free on the right are the 12 px margin, the 32 px handle and a 12 px gap
        // between text and handle.
        const int textWidth = std::max(60, card.width() - 14 - 56);
        switch (part) {
        case Part::card:
            return card;
        case Part::title:
            return QRect(card.left() + 14, card.top() + 10, textWidth, 16);
        case Part::titleField:
            return QRect(card.left() + 14, card.top() + 46, textWidth, 34);
        case Part::sectionDragHandle:
            return QRect(card.right() - 12 - 32 + 1, card.center().y() - 16, 32, 32);
        default:
            return {};
        }
    }
    const QRect card = itemCard(rowRect, row.depth);
    const int cy = card.center().y();
    // The buttons are chained from the right edge inwards, so a change to one shifts those left of
    // it. In a row 600 px wide starting at 0, the card's right() is 591, which puts the handle at
    // 554, the move button at 518 and the level button at 388. The + 1 is there because
    // QRect::right() is the last pixel inside the rectangle.
    const QRect handle(card.right() - 6 - 32 + 1, cy - 16, 32, 32);
    const QRect move(handle.left() - 4 - 32, cy - 16, 32, 32);
    const QRect level(move.left() - 6 - 124, cy - 15, 124, 30);
    // A nested entry needs 22 px more before its box, for the sub-entry arrow that paintItem draws
    // at 8 to 28 px in the card.
    const int boxLeft = row.depth > 0 ? card.left() + 34 : card.left() + 12;
    const QRect checkbox(boxLeft, cy - 12, 24, 24);
    switch (part) {
    case Part::card:
        return card;
    case Part::checkbox:
        return checkbox;
    case Part::title:
        // The title takes what is left between the box and the level button, with 10 px on both
        // sides. In the 600 px row at depth 0 the box ends at pixel 43, so the title starts at 53
        // and is 388 - 10 - 43 - 10 = 325 px wide.
        return QRect(checkbox.right() + 10, card.top() + 3, std::max(20, level.left() - 10 - checkbox.right() - 10),
                     card.height() - 6);
    case Part::levelButton:
        return level;
    case Part::moveButton:
        return move;
    case Part::dragHandle:
        return handle;
    default:
        return {};
    }
}

// The first matching part wins, so on a narrow row where parts overlap the drag handle goes before
// the buttons and the box. A hit on a title counts as card, since titles aren't in the lists, and
// a point in the margin around the card gives none.
NavMenuRowDelegate::Part NavMenuRowDelegate::partAt(const QPoint& point, const QRect& rowRect, const RowData& row)
{
    static const std::vector<Part> headerParts{Part::sectionDragHandle, Part::titleField};
    static const std::vector<Part> itemParts{Part::dragHandle, Part::moveButton, Part::levelButton, Part::checkbox};
    const std::vector<Part>& parts = row.header ? headerParts : itemParts;
    for (Part part : parts) {
        if (partRect(part, rowRect, row).contains(point))
            return part;
    }
    return partRect(Part::card, rowRect, row).contains(point) ? Part::card : Part::none;
}

// Draws the whole row without the base class, so selection and focus from the option don't show.
// The initial liftedRow_ of -1 matches no valid row, which leaves every row in its normal look.
void NavMenuRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const RowData row = rowData(index);
    paintRow(painter, option.rect, row, index.row() == liftedRow_ ? Look::placeholder : Look::normal);
}

void NavMenuRowDelegate::paintRow(QPainter* painter, const QRect& rowRect, const RowData& row, Look look) const
{
    // Saving here covers the early returns in paintHeader and paintItem as well, so their pens,
    // brushes and fonts don't leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.header)
        paintHeader(painter, partRect(Part::card, rowRect, row), row, look);
    else
        paintItem(painter, partRect(Part::card, rowRect, row), rowRect, row, look);
    painter->restore();
}

void NavMenuRowDelegate::paintHeader(QPainter* painter, const QRect& card, const RowData& row, Look look) const
{
    const AppTheme theme = currentTheme();
    const ColorScheme& scheme = theme.colorScheme();
    // Half a pixel of inset puts the 1 px outline on pixel centres, which keeps it sharp under
    // antialiasing.
    const QRectF box = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look == Look::placeholder) {
        painter->setPen(QPen(scheme.primary, 1.5, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 12, 12);
        return;
    }
    if (look == Look::proxy)
        paintElevation(painter, box, 12, 8);
    painter->setPen(QPen(look == Look::proxy ? scheme.primary : theme.border(), 1));
    painter->setBrush(scheme.surfaceVariant);
    painter->drawRoundedRect(box, 12, 12);

    const RowData& r = row;
    // Rebuilds the row rectangle by reversing the margins of headerCard, because partRect expects
    // a row and not a card.
    const QRect rowRect = card.adjusted(-8, -8, 8, 4);
    painter->setPen(theme.secondaryText());
    painter->setFont(pixelFont(painter->font(), 13, QFont::Bold));
    const QRect title = partRect(Part::title, rowRect, r);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(r.title.toUpper(), Qt::ElideRight, title.width()));
    painter->setFont(pixelFont(painter->font(), 11));
    painter->drawText(QRect(title.left(), card.top() + 30, title.width(), 14), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Custom section title"));
    if (look == Look::proxy) {
        // The field itself is a live editor; the floating copy shows what it holds.
        const QRect field = partRect(Part::titleField, rowRect, r);
        painter->setPen(theme.border());
        painter->setBrush(theme.inputFill());
        painter->drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setPen(r.customTitle.isEmpty() ? theme.secondaryText() : theme.strongText());
        painter->setFont(pixelFont(painter->font(), 13));
        painter->drawText(field.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, r.customTitle);
    }
    if (r.emptySection) {
        painter->setPen(theme.secondaryText());
        painter->setFont(pixelFont(painter->font(), 12));
        // The hint takes 86 to 104 px of the card, which fits only the taller header: 118 px less
        // 12 px of margins gives a card of 106.
        painter->drawText(QRect(title.left(), card.top() + 86, title.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Empty section — drop an item below this header"));
    }
    paintIcon(painter, glyph::dragIndicator, theme.secondaryText(), partRect(Part::sectionDragHandle, rowRect, r), 22);
}

void NavMenuRowDelegate::paintItem(QPainter* painter, const QRect& card, const QRect& rowRect, const RowData& row,
                                   Look look) const
{
    const AppTheme theme = currentTheme();
    const ColorScheme& scheme = theme.colorScheme();
    // The inset is a full pixel here because the proxy and dragged outlines are 2 px wide and
    // would otherwise spill over the card's edge.
    const QRectF box = QRectF(card).adjusted(1, 1, -1, -1);
    if (look == Look::placeholder) {
        painter->setPen(QPen(scheme.primary, 1.5, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 10, 10);
        return;
    }
    if (look == Look::proxy) {
        paintElevation(painter, box, 12, 8);
        painter->setPen(QPen(scheme.primary, 2));
        painter->setBrush(theme.surface());
        painter->drawRoundedRect(box, 12, 12);
    } else if (row.dragged) {
        // Applies to rows the model marks as dragged that are drawn neither as the empty slot nor
        // as the floating copy.
        painter->setPen(QPen(scheme.primary, 2));
        painter->setBrush(scheme.primaryContainer);
        painter->drawRoundedRect(box, 10, 10);
    } else {
        painter->setPen(QPen(theme.border(), 1));
        painter->setBrush(theme.surface());
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

    const QColor muted = theme.secondaryText();
    // The text colour has to match the fill chosen above: the floating copy lies on the plain
    // surface even when its row is marked as dragged, so it keeps the strong text colour.
    const QColor text = row.dragged && look != Look::proxy ? scheme.onPrimaryContainer : theme.strongText();
    if (row.depth > 0)
        paintIcon(painter, glyph::subEntryArrow, muted, QRect(card.left() + 8, card.center().y() - 10, 20, 20), 18);
    paintIcon(painter, row.visible ? glyph::checked : glyph::unchecked, row.visible ? scheme.primary : muted,
              partRect(Part::checkbox, rowRect, row), 22);

    painter->setPen(row.visible ? text : muted);
    painter->setFont(pixelFont(painter->font(), 14, QFont::Medium));
    drawTwoLines(painter, partRect(Part::title, rowRect, row), row.title);

    const QRect level = partRect(Part::levelButton, rowRect, row);
    painter->setPen(QPen(theme.border(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(level).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->setPen(text);
    painter->setFont(pixelFont(painter->font(), 12));
    // The margins of 10 and 22 px leave 92 of the button's 124 px, the same width the label is
    // elided to. The right margin keeps room for the arrow.
    painter->drawText(level.adjusted(10, 0, -22, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(NavMenuEditorState::navigationLevelLabel(row.depth),
                                                        Qt::ElideRight, level.width() - 32));
    paintIcon(painter, glyph::dropDown, muted, QRect(level.right() - 22, level.top(), 20, level.height()), 20);

    // canMove_ changes just the look of the button. partAt doesn't know about it and still returns
    // moveButton for a faded one.
    QColor moveColour = muted;
    if (!canMove_)
        moveColour.setAlphaF(0.35);
    paintIcon(painter, glyph::moveToSection, moveColour, partRect(Part::moveButton, rowRect, row), 20);
    paintIcon(painter, glyph::dragIndicator, muted, partRect(Part::dragHandle, rowRect, row), 22);

    if (look == Look::proxy) {
        // The level the drag asks for, in a badge over the copy's top left corner.
        QFont font = pixelFont(painter->font(), 13, QFont::ExtraBold);
        font.setPointSizeF(10);
        painter->setFont(font);
        const QString label = NavMenuEditorState::navigationLevelLabel(row.depth);
        // The text is measured after the badge font is set on the painter, and the 14 px extra
        // leave 7 px on both sides of the centred label.
        const int width = painter->fontMetrics().horizontalAdvance(label) + 14;
        // The badge begins 10 px above the card, which is 6 px above rowRect, so the area painted
        // for a floating entry must reach beyond the row's own rectangle.
        const QRectF badge(card.left() + 8, card.top() - 10, width, painter->fontMetrics().height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.primary);
        painter->drawRoundedRect(badge, 6, 6);
        painter->setPen(scheme.onPrimary);
        painter->drawText(badge, Qt::AlignCenter, label);
    }
}

QSize NavMenuRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(option.rect.width(), heightOf(rowData(index)));
}

// Entries get no editor. A header's field belongs to the key its row had when the field was
// created, and reports under that key from then on.
QWidget* NavMenuRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!index.data(NavMenuRowsModel::headerRole).toBool())
        return nullptr;
    const QString key = index.data(NavMenuRowsModel::keyRole).toString();
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("section-title-") + key);
    field->setMaxLength(120);
    // Only a click puts the cursor in a title: opening the editor must not select the first one.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setAccessibleName(QStringLiteral("Custom section title"));
    field->setPlaceholderText(index.data(NavMenuRowsModel::firstItemTitleRole).toString());
    field->setText(index.data(NavMenuRowsModel::customTitleRole).toString());
    // textEdited fires for the user's typing but not for setText, so refreshing the field in
    // setEditorData doesn't come back as an edit. The key is captured by value because the index
    // may no longer be valid when the user types.
    connect(field, &QLineEdit::textEdited, this, [this, key](const QString& text) {
        if (onCustomTitleEdited)
            onCustomTitleEdited(key, text);
    });
    return field;
}

void NavMenuRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    const QString text = index.data(NavMenuRowsModel::customTitleRole).toString();
    // Setting the text again would move the cursor to the end and drop the selection and undo
    // history, so a field that already shows the model's title is left alone.
    if (field->text() != text)
        field->setText(text);
    field->setPlaceholderText(index.data(NavMenuRowsModel::firstItemTitleRole).toString());
}

// The empty override also keeps the base class from writing the field's text into the model when
// the editor is committed.
void NavMenuRowDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // Every edit already reached the editing state as it was typed.
}

void NavMenuRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    editor->setGeometry(partRect(Part::titleField, option.rect, rowData(index)));
}
