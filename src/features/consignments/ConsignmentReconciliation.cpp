/*
 * Keeps the returned quantities typed for one consignment and derives sold quantities and revenue
 * from them. reset() starts each loaded consignment, then enter() changes single lines. Two
 * containers keyed by line id work together: the last readable number, and a mark for lines whose
 * present text is unreadable.
 */
#include "features/consignments/ConsignmentReconciliation.h"

#include "core/utils/MoneyMath.h"

#include <QLocale>

#include <cmath>

#include <algorithm>

void ConsignmentReconciliation::reset(const ConsignmentModel& consignment)
{
    returned_.clear();
    unreadable_.clear();
    for (const ConsignmentItemModel& item : consignment.items)
        returned_.insert(item.id, item.returnedQuantity);
}

void ConsignmentReconciliation::enter(const QString& lineId, const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        unreadable_.insert(lineId);
        return;
    }
    unreadable_.remove(lineId);
    returned_.insert(lineId, value);
}

double ConsignmentReconciliation::returnedOf(const ConsignmentItemModel& item) const
{
    return returned_.value(item.id, item.returnedQuantity);
}

double ConsignmentReconciliation::sold(double dispatched, double returned)
{
    // A negative dispatched quantity gives a ceiling of 0, keeping the bounds in the order
    // std::clamp requires. With 10 dispatched, 12 returned is held to 10 and leaves 0 sold; -2 is
    // held to 0 and leaves 10.
    const double ceiling = std::max(0.0, dispatched);
    const double back = std::clamp(returned, 0.0, ceiling);
    return std::clamp(dispatched - back, 0.0, ceiling);
}

double ConsignmentReconciliation::projectedRevenue(const ConsignmentModel* consignment) const
{
    if (!consignment)
        return 0.0;
    double sum = 0.0;
    for (const ConsignmentItemModel& item : consignment->items) {
        if (hasQuantity(item))
            sum += soldOf(item) * item.unitPrice;
    }
    return money::clean(sum);
}

std::optional<QString> ConsignmentReconciliation::rangeError(const ConsignmentModel& consignment) const
{
    for (const ConsignmentItemModel& item : consignment.items) {
        if (!hasQuantity(item))
            return QStringLiteral("Enter the returned quantity of %1 (0 when none came back).").arg(item.productName);
        const double back = returnedOf(item);
        if (back < 0 || back > item.dispatchedQuantity) {
            return QStringLiteral("Returned quantity of %1 must be between 0 and %2.")
                .arg(item.productName, QLocale::c().toString(item.dispatchedQuantity, 'g', 12));
        }
    }
    return std::nullopt;
}

// Makes no check itself: a line with unreadable text yields its earlier number, so rangeError()
// has to pass first.
std::vector<std::pair<QString, double>> ConsignmentReconciliation::lines(const ConsignmentModel& consignment) const
{
    std::vector<std::pair<QString, double>> out;
    for (const ConsignmentItemModel& item : consignment.items)
        out.emplace_back(item.id, returnedOf(item));
    return out;
}
