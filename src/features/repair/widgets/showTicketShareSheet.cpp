#include "features/repair/widgets/showTicketShareSheet.h"

#include "core/services/UrlLauncher.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/repair/RepairTicketShare.h"
#include "features/repair/widgets/TicketShareSheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariant>

QCoro::Task<void> showTicketShareSheet(QPointer<QWidget> context, json::Object ticket)
{
    if (!context)
        co_return;
    AdaptiveSheetBuilder builder = [ticket](QWidget* frame) -> QWidget* { return new TicketShareSheet(ticket, frame); };
    const QVariant choice = co_await showAdaptiveSheet(context, std::move(builder));
    if (!context)
        co_return;
    const QString chosen = choice.toString();
    if (chosen == u"whatsapp") {
        // Only an https address on the WhatsApp host is opened; anything else the server sends is refused.
        const QUrl address = RepairTicketShare::whatsAppAddress(ticket);
        UrlLauncher& launcher = UrlLauncher::current();
        const bool opened = !address.isEmpty() && launcher.canOpen(address) && launcher.open(address);
        if (!opened && context)
            showSnackBar(context, QStringLiteral("Could not open WhatsApp."), std::nullopt, 4000);
    } else if (chosen == u"share") {
        // The desktop has no share sheet: the text goes to the clipboard for the app the user chooses.
        const json::Value* text = ticket.if_contains("share_text");
        const QString shareText = text ? json::anyTextOf(*text).value_or(QString()) : QString();
        if (!shareText.isEmpty()) {
            QGuiApplication::clipboard()->setText(shareText);
            showSnackBar(context, QStringLiteral("Ticket message copied to clipboard."));
        }
    }
}
