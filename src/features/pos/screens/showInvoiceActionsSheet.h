#pragma once
#include "core/documents/InvoiceActionsData.h"

#include <QCoroTask>

class QWidget;

// The one entry after a counter sale, a restaurant or service-order settlement, from a quotation and from a
// sale's detail view (and for the server's post-sale record): opens the dispatch sheet for the finished
// document with the status "Paid" and the preview offered, on the shared API client. Completes when the
// sheet closes.
QCoro::Task<void> showInvoiceActionsSheet(QWidget* context, InvoiceActionsData data);
