/*
 * Builds a popup from the status table and reports the picked entry as one string, so a listener
 * tells a deletion from a status change by comparing it with deleteChoice.
 */
#include "features/service_orders/widgets/ServiceOrderStatusMenu.h"

#include "core/utils/MnemonicText.h"
#include "features/service_orders/ServiceOrderStatus.h"

const QString ServiceOrderStatusMenu::deleteChoice = QStringLiteral("delete");

ServiceOrderStatusMenu::ServiceOrderStatusMenu(const QString& currentStatus, QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("serviceOrderMenu"));
    // Closing the menu also deletes it, so each opening needs a new object.
    setAttribute(Qt::WA_DeleteOnClose);
    for (const ServiceOrderStatus::Entry& entry : ServiceOrderStatus::table()) {
        if (entry.code == currentStatus)
            continue;
        QAction* action = addAction(escapeMnemonic(QStringLiteral("Mark ") + entry.label));
        action->setData(entry.code);
    }
    addSeparator();
    addAction(QStringLiteral("Delete"))->setData(deleteChoice);
    connect(this, &QMenu::triggered, this, [this](QAction* action) { Q_EMIT chosen(action->data().toString()); });
}
