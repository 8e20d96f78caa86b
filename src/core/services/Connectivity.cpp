/*
 * One kind other than "none" suffices; an empty list means disconnected.
 */
#include "core/services/Connectivity.h"

bool Connectivity::isConnected(const QStringList& kinds)
{
    for (const QString& kind : kinds) {
        if (kind != none)
            return true;
    }
    return false;
}
