/*
 * Turns the invoice data into the general dispatch document and waits for the dispatch sheet that
 * is opened on it.
 */
#include "features/pos/screens/showInvoiceActionsSheet.h"

#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"

QCoro::Task<void> showInvoiceActionsSheet(QWidget* context, InvoiceActionsData data)
{
    UnifiedDocumentDispatchData document = UnifiedDocumentDispatchData::fromInvoiceActions(data);
    co_await showUnifiedDocumentDispatchSheet(context, std::move(document));
}
