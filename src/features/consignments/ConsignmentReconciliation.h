#pragma once
#include "features/consignments/ConsignmentModel.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The returned quantities entered on a consignment's detail, and what they leave sold. Each load of the
// consignment starts again from the quantities the server holds.
class ConsignmentReconciliation {
public:
    void reset(const ConsignmentModel& consignment);
    // A typed quantity: a decimal number is stored for the line. Anything else (an empty field too) leaves
    // the line without a quantity until a number is typed: nothing is sold on it and saving is refused,
    // rather than an earlier number, no longer on screen, being kept and sent.
    void enter(const QString& lineId, const QString& text);
    bool hasQuantity(const ConsignmentItemModel& item) const { return !unreadable_.contains(item.id); }

    double returnedOf(const ConsignmentItemModel& item) const;
    // Dispatched less returned, the returned quantity first held between 0 and dispatched.
    static double sold(double dispatched, double returned);
    double soldOf(const ConsignmentItemModel& item) const { return sold(item.dispatchedQuantity, returnedOf(item)); }
    double projectedRevenue(const ConsignmentModel* consignment) const;
    // The message for the first line without a returned quantity, or whose returned quantity lies outside
    // 0 … dispatched; none when all fit.
    std::optional<QString> rangeError(const ConsignmentModel& consignment) const;
    // One (line id, returned quantity) per line, in the consignment's order.
    std::vector<std::pair<QString, double>> lines(const ConsignmentModel& consignment) const;

private:
    QHash<QString, double> returned_;
    QSet<QString> unreadable_;
};
