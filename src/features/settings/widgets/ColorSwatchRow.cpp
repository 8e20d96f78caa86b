/*
 * Draws a row of round colour buttons of which the owner decides the marked one. A click only
 * reports the colour through picked; the mark moves when the owner answers with setSelected(),
 * which compares the colour with each swatch.
 */
#include "features/settings/widgets/ColorSwatchRow.h"

#include "core/utils/ColorHex.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr char16_t kCheck = 0xe5ca;

class Swatch : public QAbstractButton {
public:
    Swatch(const QColor& colour, int diameter, QWidget* parent) : QAbstractButton(parent), colour_(colour)
    {
        // Adds 3 pixels on each side for the ring: diameter 32 makes a 38 pixel widget, and
        // paintEvent() takes the margin off again.
        setFixedSize(diameter + 6, diameter + 6);
        setCursor(Qt::PointingHandCursor);
        setToolTip(plainToolTip(toHexColor(colour)));
        setCheckable(true);
        setAutoExclusive(false);
    }
    const QColor& colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline is centred on the circle's edge, so the wide ring reaches 1.25 pixels
        // outwards and stays within the margin.
        const qreal ring = isChecked() ? 2.5 : 1.0;
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setBrush(colour_);
        p.setPen(QPen(isChecked() ? theme.strongText() : theme.border(), ring));
        p.drawEllipse(box);
        if (isChecked()) {
            // Rounded down: a 32 pixel circle gets a 17 pixel check mark, a 24 pixel one gets 13.
            const int size = int(box.width() * 0.55);
            const QPixmap check = MaterialIcon::pixmap(kCheck, AppTheme::readableOn(colour_), size);
            p.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0), check);
        }
    }

private:
    QColor colour_;
};

} // namespace

ColorSwatchRow::ColorSwatchRow(const QString& prefix, const QList<QColor>& colours, int diameter, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const QColor& colour : colours) {
        auto* swatch = new Swatch(colour, diameter, this);
        swatch->setObjectName(prefix + QLatin1Char('-') + toHexColor(colour).mid(1));
        connect(swatch, &QAbstractButton::clicked, this, [this, colour] {
            // The button has already toggled itself when clicked arrives; without this, clicking
            // the marked swatch would clear its mark.
            setSelected(selected_); // a click must not change the mark before the owner decides
            Q_EMIT picked(colour);
        });
        row->addWidget(swatch);
        swatches_.append(swatch);
    }
    row->addStretch(1);
}

void ColorSwatchRow::setSelected(const std::optional<QColor>& colour)
{
    // Kept even if no swatch matches, since the click handler restores from it. No colour unmarks
    // all swatches.
    selected_ = colour;
    for (QAbstractButton* button : swatches_) {
        // The cast holds because the constructor puts nothing but Swatch objects in the list.
        const auto* swatch = static_cast<Swatch*>(button);
        button->setChecked(colour && colour->rgba() == swatch->colour().rgba());
    }
}

// Compares alpha too and returns the first match, or null when the row lacks the colour.
QAbstractButton* ColorSwatchRow::swatch(const QColor& colour) const
{
    for (QAbstractButton* button : swatches_) {
        if (static_cast<Swatch*>(button)->colour().rgba() == colour.rgba())
            return button;
    }
    return nullptr;
}
