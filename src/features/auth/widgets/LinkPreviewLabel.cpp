/*
 * Draws coloured runs of text side by side on one shared baseline. The size hint and the painting
 * both measure each run through fontFor, so the width asked of the layout is the width drawn.
 */
#include "features/auth/widgets/LinkPreviewLabel.h"

#include <QFontDatabase>
#include <QPainter>

LinkPreviewLabel::LinkPreviewLabel(QWidget* parent) : QWidget(parent)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF());
    setFont(mono);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinkPreviewLabel::setParts(std::vector<Part> parts)
{
    parts_ = std::move(parts);
    // The size hint grows with the parts, so the layout must ask for it again; a repaint alone
    // would keep the old width.
    updateGeometry();
    update();
}

QString LinkPreviewLabel::text() const
{
    QString all;
    for (const Part& p : parts_)
        all += p.text;
    return all;
}

QFont LinkPreviewLabel::fontFor(const Part& part) const
{
    QFont f = font();
    f.setBold(part.bold);
    return f;
}

QSize LinkPreviewLabel::sizeHint() const
{
    int width = 0;
    for (const Part& p : parts_)
        width += QFontMetrics(fontFor(p)).horizontalAdvance(p.text);
    return QSize(width, QFontMetrics(font()).height() + 2);
}

QSize LinkPreviewLabel::minimumSizeHint() const { return QSize(40, QFontMetrics(font()).height() + 2); }

void LinkPreviewLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An address reads left to right on any page; drawn right to left, "https://" came out as "//:https".
    p.setLayoutDirection(Qt::LeftToRight);
    const QFontMetrics plain(font());
    const int ellipsis = plain.horizontalAdvance(QStringLiteral("\u2026"));
    // Centres the glyph box: with height 20, ascent 12 and descent 4 the baseline is 14, and the
    // text spans 2 to 18.
    const int baseline = (height() + plain.ascent() - plain.descent()) / 2;
    int x = 0;
    const int total = sizeHint().width();
    const bool cut = total > width();
    for (const Part& part : parts_) {
        const QFont f = fontFor(part);
        const QFontMetrics fm(f);
        p.setFont(f);
        p.setPen(part.color);
        const int advance = fm.horizontalAdvance(part.text);
        // In a cut line a part is drawn whole only if an ellipsis still fits after it: at width
        // 100 with an 8 px ellipsis, a part ending at 92 passes and one ending at 95 is elided.
        if (!cut || x + advance <= width() - ellipsis) {
            p.drawText(x, baseline, part.text);
            x += advance;
            continue;
        }
        // The first part that does not fit is cut, and nothing after it is drawn.
        const QString shown = fm.elidedText(part.text, Qt::ElideRight, std::max(0, width() - x));
        p.drawText(x, baseline, shown);
        break;
    }
}
