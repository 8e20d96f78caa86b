#pragma once

#include <QString>

// One row of the recent transactions of the redesigned dashboard.
struct RecentTransactionItem {
    QString id;
    QString reference;
    QString customerName;
    QString initials;
    QString date;
    QString amountText;
    QString statusLabel;
    QString statusVariant;

    bool isCompleted() const
    {
        const QString label = statusLabel.toLower();
        return statusVariant == u"success" || label == u"completed" || label == u"paid";
    }

    bool operator==(const RecentTransactionItem&) const = default;
};
