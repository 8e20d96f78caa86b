/*
 * Builds a navigation row from a leading widget, an elided label and a trailing widget, and paints
 * the selected or hovered background behind them. The look is copied at construction and not
 * changed afterwards, so a new selection needs a new row. Only the hover flag changes later: the
 * enter and leave handlers set it and ask for a repaint. A left click released inside the row and
 * the activation keys both end in activated().
 */
#include "features/home/widgets/NavEntryRow.h"

#include "core/services/sync/widgets/ElidedLabel.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

NavEntryRow::NavEntryRow(QWidget* leading, const QString& label, QWidget* trailing, const Look& look, QWidget* parent)
    : QWidget(parent), look_(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(look.dense ? 40 : 46);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.leftPadding, 4, look.rightPadding, 4);
    row->setSpacing(12);
    // Either side widget may be null and is then skipped. Adding one to the layout makes it a
    // child of this row, which from then on owns it.
    if (leading)
        row->addWidget(leading);
    // A label longer than the row ends in "…"; the row's tooltip holds it whole (not the label's: a
    // tooltip takes the label's own text colour, which does not read on the tooltip's dark ground).
    label_ = new ElidedLabel(this);
    label_->setFullText(label);
    // With no tooltip of its own, the label lets the request pass up to its parent, this row.
    label_->setToolTip(QString());
    label_->setObjectName(QStringLiteral("navEntryLabel"));
    QFont font = label_->font();
    font.setPixelSize(look.fontPx);
    font.setWeight(look.selected || look.bold ? QFont::Bold : QFont::Medium);
    if (look.bold)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    label_->setFont(font);
    // A style sheet: the application's own sheet would override a palette colour.
    label_->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg((look.selected ? look.accent : look.text).name()));
    // On the page's reading side next to the icon, also for a Latin-only label on a right-to-left page
    // (the label would otherwise follow its own text to the far edge).
    label_->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (label_->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    row->addWidget(label_, 1);
    if (trailing)
        row->addWidget(trailing);
    // Added last, so the dot stands at the end of the row, after the trailing widget if there is
    // one.
    if (look.selected) {
        auto* dot = new QWidget(this);
        dot->setObjectName(QStringLiteral("navEntrySelectedDot"));
        dot->setFixedSize(6, 6);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(look.accent.name()));
        row->addWidget(dot);
    }
    setToolTip(plainToolTip(label));
}

NavEntryRow* NavEntryRow::helpSupport(const QString& title, const QString& phone, const Look& look, QWidget* parent)
{
    constexpr char16_t supportAgentGlyph = 0xf0e2;
    constexpr char16_t chevronGlyph = 0xe5cc;
    auto* tile = new PlainLabel(parent);
    tile->setPixmap(MaterialIcon::pixmap(supportAgentGlyph, Qt::white, 18));
    tile->setFixedSize(30, 30);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background:#16A34A;border-radius:8px;"));
    auto* chevron = new PlainLabel(parent);
    QColor muted = look.text;
    muted.setAlphaF(0.7);
    chevron->setPixmap(MaterialIcon::pixmap(chevronGlyph, muted, 18));
    // Tile and chevron start out under the given parent and move into the row when its layout
    // takes them.
    auto* row = new NavEntryRow(tile, title, chevron, look, parent);
    // Replaces the tooltip the constructor set from the title, so this must come after it.
    row->setToolTip(plainToolTip(phone));
    return row;
}

// Returns the whole text, not the shortened one that may be on screen.
QString NavEntryRow::label() const { return label_->fullText(); }

void NavEntryRow::paintEvent(QPaintEvent*)
{
    if (!look_.selected && !hovered_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixels keep the 1 px border sharp: a row 46 px high is painted from 1.5 to 44.5.
    path.addRoundedRect(QRectF(rect()).adjusted(4.5, 1.5, -4.5, -1.5), 10, 10);
    QColor fill = look_.accent;
    if (look_.selected) {
        fill.setAlphaF(look_.dark ? 0.22 : 0.12);
        QColor border = look_.accent;
        border.setAlphaF(look_.dark ? 0.45 : 0.35);
        painter.fillPath(path, fill);
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    } else {
        // Hover uses the text colour at a faint alpha, so it cannot be taken for the accent tint
        // of a selected row. A selected row does not change on hover.
        fill = look_.text;
        fill.setAlphaF(0.06);
        painter.fillPath(path, fill);
    }
}

void NavEntryRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void NavEntryRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT activated();
        return;
    }
    // Other keys go to the base class, which ignores them so that a parent can handle them.
    QWidget::keyPressEvent(event);
}

void NavEntryRow::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void NavEntryRow::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
