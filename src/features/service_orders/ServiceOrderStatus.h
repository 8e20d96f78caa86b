#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The workshop's status and priority codes, in the order every screen lists them. The first five statuses
// are the flow from intake to settlement; "cancelled" stands outside it.
class ServiceOrderStatus {
public:
    struct Entry {
        QString code;
        QString label;
    };

    static const QString received;
    static const QString settled; // "delivered_settled": changing to it settles the order into a sale
    static const QString cancelled;

    static const std::vector<Entry>& table();
    // "low", "normal", "high", "urgent" with the words the screens show for them.
    static const std::vector<Entry>& priorities();
    // The label of a known code; none for a code the table does not hold.
    static std::optional<QString> labelOf(const QString& code);
    // The label of a priority code, or the code itself when it is none of the four.
    static QString priorityLabel(const QString& code);
    // The place of the code among the five workflow steps; -1 for "cancelled" and unknown codes.
    static int workflowStep(const QString& code);
    // Whether the business works on repairs or services, from its active mode: lower-cased and trimmed, it
    // contains "repair", "auto", "tech" or "service_order".
    static bool isServiceBusinessMode(const QString& mode);
};
