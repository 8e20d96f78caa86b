#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;

// The document dispatch sheet of a repair ticket (its "id" or "ticket_id", device, status, customer,
// defect, "ticket_number" and "company_name"). Completes when the sheet closes.
QCoro::Task<void> showRepairUnifiedDispatchSheet(QPointer<QWidget> context, json::Object ticket);
