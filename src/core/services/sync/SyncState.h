#pragma once
#include <QString>

// What the sync display shows of the engine, in this order.
enum class SyncState { synced, online, offline, syncing, failed };

// "SyncState." followed by the value's name.
QString syncStateText(SyncState state);
