#pragma once
// A count and the thing it counts, in the singular for one ("1 item") and the plural otherwise ("0 items",
// "3 items"): the one rule for every count the client writes out in English.

#include <QString>

QString countText(qint64 count, const QString& singular, const QString& plural);
