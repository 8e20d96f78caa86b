#pragma once
// One queued sale as the sync engine sends it: the sale's id and the sale record (with its "_store_id").

#include "core/json/Json.h"

#include <QString>

struct OutboxSale {
    QString id;
    json::Object payload;
};
