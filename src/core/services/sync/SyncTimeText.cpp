/*
 * Words the age of a time in its largest whole unit, rounded down: 3599 seconds read as 59
 * minutes, 3600 as 1 hour.
 */
#include "core/services/sync/SyncTimeText.h"

#include "l10n/AppLocalizations.h"

QString SyncTimeText::relative(const QDateTime& time, const QDateTime& now)
{
    const AppLocalizations texts = AppLocalizations::current();
    const qint64 seconds = time.secsTo(now);
    // A time later than `now` gives negative seconds and lands here too.
    if (seconds < 60)
        return texts.timeJustNow();
    if (seconds < 60 * 60)
        return texts.timeMinutesAgo(seconds / 60);
    if (seconds < 24 * 60 * 60)
        return texts.timeHoursAgo(seconds / 3600);
    return texts.timeDaysAgo(seconds / 86400);
}
