/*
 * Turns a sync state into fixed, untranslated text; a value outside the enum falls past the switch
 * and gives an empty string.
 */
#include "core/services/sync/SyncState.h"

QString syncStateText(SyncState state)
{
    switch (state) {
    case SyncState::synced: return QStringLiteral("SyncState.synced");
    case SyncState::online: return QStringLiteral("SyncState.online");
    case SyncState::offline: return QStringLiteral("SyncState.offline");
    case SyncState::syncing: return QStringLiteral("SyncState.syncing");
    case SyncState::failed: return QStringLiteral("SyncState.failed");
    }
    return {};
}
