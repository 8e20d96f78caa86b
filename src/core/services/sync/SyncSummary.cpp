/*
 * Copies the engine's answers into one plain value and puts them into words. of() takes the
 * picture once, and attentionText() and outcomeLine() read only its fields, so a display shows the
 * moment of the copy until it takes another.
 */
#include "core/services/sync/SyncSummary.h"

#include "core/services/sync/SyncEngine.h"
#include "l10n/AppLocalizations.h"

SyncSummary SyncSummary::of(const SyncEngine& engine)
{
    SyncSummary s;
    // Without a session the counts, error and last time keep their defaults; a run in progress
    // wins over being online.
    if (!engine.hasSession()) {
        s.state = engine.isSyncing()       ? SyncState::syncing
                  : engine.reachesServer() ? SyncState::online
                                           : SyncState::offline;
        return s;
    }
    s.state = engine.displayState();
    s.pendingCount = engine.unsyncedCount();
    s.pendingSales = engine.unsyncedSales();
    s.pendingChanges = engine.unsyncedChanges();
    s.conflictCount = engine.conflictCount();
    s.rejectedCount = engine.rejectedCount();
    s.firstRejection = engine.firstRejection();
    s.keptDamagedFiles = engine.keptDamagedFiles();
    s.lastSyncedAt = engine.lastSyncedAt();
    s.now = engine.now();
    s.lastError = engine.lastError();
    s.lastRunFailed = engine.lastRunFailed();
    return s;
}

std::optional<QString> SyncSummary::attentionText() const
{
    const AppLocalizations texts = AppLocalizations::current();
    QStringList parts;
    if (rejectedCount > 0)
        parts << texts.syncItemsRejected(rejectedCount);
    if (keptDamagedFiles.size() == 1)
        parts << texts.syncFileSetAside();
    else if (keptDamagedFiles.size() > 1)
        parts << texts.syncFilesSetAside(int(keptDamagedFiles.size()));
    if (parts.isEmpty())
        return std::nullopt;
    QString text = parts.join(QStringLiteral("; "));
    // Only the first letter of the joined text is raised, so later parts stay as translated. The
    // early return above means there is at least one part here.
    text[0] = text[0].toUpper();
    return text;
}

QString SyncSummary::outcomeLine(const AppLocalizations& texts) const
{
    // Says what waits: sales, changes of other records, or both.
    if (pendingSales >= 1 && pendingChanges >= 1)
        return texts.unsyncedSalesAndChangesCount(pendingSales, pendingChanges);
    if (pendingChanges >= 1)
        return texts.unsyncedChangesCount(pendingChanges);
    // No changes wait at this point, so the whole count is worded as sales. Waiting items come
    // before a failure: 3 unsent sales after a failed run read as the count, not as "failed".
    if (pendingCount >= 1)
        return texts.unsyncedSalesCount(pendingCount);
    if (lastRunFailed)
        return texts.syncFailed();
    if (needsAttention())
        return texts.syncNeedsAttention();
    return texts.syncCompleted();
}
