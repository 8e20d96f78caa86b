#include "features/repair/widgets/showRepairUnifiedDispatchSheet.h"

#include "core/sdui/widgets/SduiComponentRegistry.h"

QCoro::Task<void> showRepairUnifiedDispatchSheet(QPointer<QWidget> context, json::Object ticket)
{
    Q_UNUSED(ticket);
    // The repair desk's own sheet is not part of the client yet.
    QString title = QStringLiteral("Repair Ticket");
    co_await SduiComponentRegistry::showComingSoonSheet(context, "RepairUnifiedDispatchSheet", std::move(title), 0xe869);
}
