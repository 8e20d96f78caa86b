#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;

// The share sheet of a newly created repair ticket (its "id", "device", "status", "share_text",
// "whatsapp_url", "customer_name", "customer_phone" and "defect"). Completes when the sheet closes.
QCoro::Task<void> showTicketShareSheet(QPointer<QWidget> context, json::Object ticket);
