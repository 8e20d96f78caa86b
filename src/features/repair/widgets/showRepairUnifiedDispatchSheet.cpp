/*
 * Turns a repair ticket into dispatch data and waits on the shared document sheet; a context
 * widget already destroyed means nothing is shown.
 */
#include "features/repair/widgets/showRepairUnifiedDispatchSheet.h"

#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/repair/RepairTicketShare.h"

QCoro::Task<void> showRepairUnifiedDispatchSheet(QPointer<QWidget> context, json::Object ticket)
{
    if (!context)
        co_return;
    UnifiedDocumentDispatchData data = RepairTicketShare::dispatchData(ticket);
    co_await showUnifiedDocumentDispatchSheet(context, std::move(data));
}
