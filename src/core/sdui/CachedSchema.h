#pragma once
#include "core/json/Json.h"

#include <QDateTime>

// One page schema read back from the schema cache, with the time it was stored (the epoch when unknown).
struct CachedSchema {
    json::Object schema;
    QDateTime cachedAt;
};
