/*
 * Lays out a label and an amount side by side in one row, with the styling fixed when the row is
 * built. A sub-row differs in its indent mark, tighter margins, smaller type and lighter weight.
 */
#include "features/pos/widgets/TotalsRow.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QHBoxLayout>
#include <QLabel>

TotalsRow::TotalsRow(const QString& label, const QString& value, std::optional<QColor> valueColor, bool isSubRow,
                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("totalsRow"));
    // The theme is read once and goes into the style strings below, so a row that already exists
    // keeps its colours if the theme changes later.
    const AppTheme theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    const int pad = isSubRow ? 1 : 2;
    row->setContentsMargins(0, pad, 0, pad);
    label_ = new PlainLabel(isSubRow ? QStringLiteral("  └ ") + label : label, this);
    // "-$2.00" keeps its sign in front of its digits on a right-to-left page.
    value_ = new PlainLabel(inOwnReadingOrder(value, layoutDirection()), this);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int points = isSubRow ? 11 : 13;
    label_->setStyleSheet(
        QStringLiteral("font-size: %1pt; color: %2;").arg(points).arg(theme.secondaryText().name()));
    // A colour given by the caller wins for ordinary rows and sub-rows alike; it never touches the
    // label.
    const QColor ink = valueColor.value_or(isSubRow ? theme.secondaryText() : theme.strongText());
    value_->setStyleSheet(QStringLiteral("font-size: %1pt; font-weight: %2; color: %3;")
                              .arg(points)
                              .arg(isSubRow ? 400 : 600)
                              .arg(ink.name()));
    // Only the label stretches, which pushes the amount to the far edge.
    row->addWidget(label_, 1);
    row->addWidget(value_);
}

QString TotalsRow::labelText() const { return label_->text(); }
QString TotalsRow::valueText() const { return value_->text(); }
