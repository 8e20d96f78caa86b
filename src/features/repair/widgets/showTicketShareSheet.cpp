#include "features/repair/widgets/showTicketShareSheet.h"

#include "core/sdui/widgets/SduiComponentRegistry.h"

QCoro::Task<void> showTicketShareSheet(QPointer<QWidget> context, json::Object ticket)
{
    Q_UNUSED(ticket);
    // The repair desk's own sheet is not part of the client yet.
    QString title = QStringLiteral("Share Repair Ticket");
    co_await SduiComponentRegistry::showComingSoonSheet(context, "TicketShareSheet", std::move(title), 0xe80d);
}
