#pragma once
// The native screens and sheets that server-driven pages, server actions and shared screen elements open
// although they belong to a feature above the core: the core names the shape of each entry, and the
// application fills them once at start-up (app/FeatureScreenRegistrations). An entry left empty opens
// nothing, as an action of a type without a behaviour does.

#include "core/documents/InvoiceActionsData.h"
#include "core/json/Json.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ApiClient;
class QWidget;

struct NativeScreenHooks {
    // Each completes when its sheet or dialog closes.
    using InvoiceActionsSheet = std::function<QCoro::Task<void>(QWidget* context, InvoiceActionsData data)>;
    using TicketSheet = std::function<QCoro::Task<void>(QPointer<QWidget> context, json::Object ticket)>;
    using ClockInDialog = std::function<QCoro::Task<void>(QPointer<QWidget> context, QPointer<ApiClient> api)>;
    using QuotationForm = std::function<QCoro::Task<void>(
        QWidget* context, CurrencyFormatter formatter, std::optional<QString> customerId,
        std::optional<QString> customerName, std::optional<QString> leadId, std::optional<QString> notes,
        std::optional<QString> terms)>;
    using ChatConversation = std::function<QWidget*(int conversationId, const QString& title)>;
    using Screen = std::function<QWidget*()>;
    using CounterSaleHandoff = std::function<void(const json::Value* payload, const QString& kind)>;

    // The dispatch sheet of a finished document (post-sale records and answers).
    InvoiceActionsSheet invoiceActionsSheet;
    // The document dispatch sheet of a repair ticket.
    TicketSheet repairDispatchSheet;
    // The share sheet of a newly created repair ticket.
    TicketSheet ticketShareSheet;
    // The attendance PIN dialog of the signed-in session (`api` null: the application's client).
    ClockInDialog clockInDialog;
    // The quotation form, prefilled from a server sheet.
    QuotationForm quotationForm;
    // One chat conversation, as a page.
    ChatConversation chatConversation;
    // The staff and support chat list, as a page.
    Screen staffChatList;
    // Hands an action's payload ("rx" or "repair") to the next counter sale.
    CounterSaleHandoff counterSaleHandoff;

    // The one table of the application.
    static NativeScreenHooks& current();
};
