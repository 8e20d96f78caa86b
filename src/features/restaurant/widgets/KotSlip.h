#pragma once
#include "core/models/KitchenTicketModel.h"

#include <QCoroTask>

#include <functional>

class QWidget;

// A kitchen ticket as a document in the dispatch sheet; completes when the sheet closes. The sheet's preview
// entry runs `onPreview` (the server's ticket preview page) instead of the document preview.
QCoro::Task<void> showKotTicketSheet(QWidget* context, KitchenTicketModel ticket, std::function<void()> onPreview);

// Prints the ticket's slip on the saved thermal printer and reports the outcome in snack bars; completes
// once the outcome is shown (nothing is shown when `context` has closed meanwhile).
QCoro::Task<void> printKitchenTicket(QWidget* context, KitchenTicketModel ticket);

// Pushes the server's preview page of the ticket, titled with its number, on the navigator of `context`: the
// preview action the order pad hands to showKotTicketSheet.
void openKotPreviewPage(QWidget* context, const KitchenTicketModel& ticket);
