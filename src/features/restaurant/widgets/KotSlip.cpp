/*
 * Offers a kitchen ticket in three ways: a dispatch sheet, a preview page and a thermal print.
 * KitchenTicketSlip supplies the content for each, and the functions here only show, push or send
 * it.
 */
#include "features/restaurant/widgets/KotSlip.h"

#include "core/api/ApiException.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/printing/ThermalPrinterService.h"
#include "features/restaurant/KitchenTicketSlip.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<void> showKotTicketSheet(QWidget* context, KitchenTicketModel ticket, std::function<void()> onPreview)
{
    UnifiedDocumentDispatchData data = KitchenTicketSlip::document(ticket, std::move(onPreview));
    co_await showUnifiedDocumentDispatchSheet(context, std::move(data));
}

void openKotPreviewPage(QWidget* context, const KitchenTicketModel& ticket)
{
    // Prefers the navigator around the context and falls back to the root one; with neither,
    // nothing opens.
    AppNavigator* navigator = context ? AppNavigator::of(context) : AppNavigator::root();
    if (!navigator)
        navigator = AppNavigator::root();
    if (!navigator)
        return;
    QString route;
    // The route is worked out before any page is made, so an ApiException ends in a message and
    // nothing is pushed.
    try {
        route = KitchenTicketSlip::previewRoute(ticket);
    } catch (const ApiException& e) {
        showSnackBar(context, e.message, snackColors::failure());
        return;
    }
    navigator->push(new DynamicSchemaPage({.route = route, .title = ticket.kotNumber}));
}

QCoro::Task<void> printKitchenTicket(QWidget* context, KitchenTicketModel ticket)
{
    // The widget may be destroyed while the printer works, so it is watched through a QPointer.
    QPointer<QWidget> guard = context;
    const QString number = ticket.kotNumber;
    showSnackBar(context, QStringLiteral("Printing ") + number + QStringLiteral("\u2026"), std::nullopt, 1000);
    QStringList lines = KitchenTicketSlip::lines(ticket);
    std::optional<QString> header = QString::fromLatin1(KitchenTicketSlip::printHeader);
    ThermalPrinterService printer;
    const bool printed = co_await printer.printToken(std::move(header), std::move(lines), number);
    // The outcome is shown only if the widget still exists and is visible; otherwise it is
    // dropped, whether or not the ticket was printed.
    if (!guard || !guard->isVisible())
        co_return;
    const QString message = printed
                                ? number + QStringLiteral(" sent to the kitchen printer.")
                                : QStringLiteral("No thermal printer connected \u2014 set one up in Settings \u2192 Printer & Hardware.");
    // The outcome replaces the "Printing" message in the same bar.
    showSnackBar(guard, message);
}
