#pragma once
#include <QMenu>

// The status menu of an order (list card and details bar): "Mark <label>" for every status but the current
// one, a separator, "Delete". Each action's data is the status code, or `deleteChoice`.
class ServiceOrderStatusMenu : public QMenu {
    Q_OBJECT
public:
    static const QString deleteChoice;

    ServiceOrderStatusMenu(const QString& currentStatus, QWidget* parent);

Q_SIGNALS:
    // A status code or deleteChoice.
    void chosen(const QString& choice);
};
