#include "features/repair/widgets/showRepairUnifiedDispatchSheet.h"

#include "core/sdui/widgets/SduiComponentRegistry.h"

QCoro::Task<void> showRepairUnifiedDispatchSheet(QPointer<QWidget> context, json::Object ticket)
{
    Q_UNUSED(ticket);
    // The repair desk's own sheet is not part of the client yet.
    co_await SduiComponentRegistry::showComingSoonSheet(context, "RepairUnifiedDispatchSheet",
                                                        QStringLiteral("Repair Ticket"), 0xe869);
}
