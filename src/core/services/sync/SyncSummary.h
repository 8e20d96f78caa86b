#pragma once
#include "core/services/sync/SyncState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;
class SyncEngine;

// What the sync display tells of the engine. The status bar and the sync sheet both read this one picture,
// so they cannot tell two stories about the same run: a run that failed is never "completed" on one and
// "failed" on the other, and a sale or file set aside shows on both.
struct SyncSummary {
    SyncState state = SyncState::online;
    int pendingCount = 0;
    // The parts of pendingCount: sales, and changes of other records.
    int pendingSales = 0;
    int pendingChanges = 0;
    int conflictCount = 0;
    int rejectedCount = 0;
    std::optional<QString> firstRejection;
    QStringList keptDamagedFiles;
    std::optional<QDateTime> lastSyncedAt;
    // The time the summary was taken, on the engine's clock: how long ago lastSyncedAt was.
    QDateTime now = QDateTime::currentDateTime();
    std::optional<QString> lastError;
    bool lastRunFailed = false;

    // The engine as the signed-in session sees it. Without a session (before sign-in, after sign-out) only
    // whether the client is online, or a run is in progress, shows: nothing of a session that ended.
    static SyncSummary of(const SyncEngine& engine);

    // Something waits for the user rather than for a run: items the server refused for good, or rows or
    // files of the offline store that could not be read and were set aside.
    bool needsAttention() const { return rejectedCount > 0 || !keptDamagedFiles.isEmpty(); }
    // What was set aside, in a few words of the current language ("2 item(s) rejected; an offline file was
    // set aside"); none when nothing was.
    std::optional<QString> attentionText() const;
    // How often the display reads the summary again while nothing changes: "Synced 5m ago" must not stand
    // still.
    static constexpr int refreshMs = 30000;

    // The sheet's first line: what waits to be sent, else how the last run ended ("Sync failed", "Needs
    // attention", or "Sync completed." when it went through and nothing was set aside).
    QString outcomeLine(const AppLocalizations& texts) const;
    // Whether that line reports something wrong (shown in the error colour).
    bool outcomeIsProblem() const { return pendingCount < 1 && (lastRunFailed || needsAttention()); }
};
