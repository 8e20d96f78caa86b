#pragma once
#include "features/consignments/ConsignmentModel.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The returned quantities entered on a consignment's detail, and what they leave sold. Each load of the
// consignment starts again from the quantities the server holds.
class ConsignmentReconciliation {
public:
    void reset(const ConsignmentModel& consignment);
    // A typed quantity: a decimal number is stored for the line; anything else (an empty field too) keeps the
    // line's last value and gives false.
    bool enter(const QString& lineId, const QString& text);

    double returnedOf(const ConsignmentItemModel& item) const;
    // Dispatched less returned, the returned quantity first held between 0 and dispatched.
    static double sold(double dispatched, double returned);
    double soldOf(const ConsignmentItemModel& item) const { return sold(item.dispatchedQuantity, returnedOf(item)); }
    double projectedRevenue(const ConsignmentModel* consignment) const;
    // The message for the first line whose returned quantity lies outside 0 … dispatched; none when all fit.
    std::optional<QString> rangeError(const ConsignmentModel& consignment) const;
    // One (line id, returned quantity) per line, in the consignment's order.
    std::vector<std::pair<QString, double>> lines(const ConsignmentModel& consignment) const;

private:
    QHash<QString, double> returned_;
};
