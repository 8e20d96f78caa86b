#pragma once
// What the offline store set aside for someone to look at, as the sync engine last counted it for the
// signed-in session: outbox items the server refused for good or that could not be read (kept in their
// file, rejected, not sent again until the user retries), and whole files that could not be read (kept
// beside the store under "<name>.damaged-<time>.json"). Anything here needs the user's attention.

#include <QString>
#include <QStringList>

#include <optional>

struct SetAsideItems {
    int rejectedCount = 0;
    std::optional<QString> firstRejection; // the message of the oldest rejected item
    QStringList keptFiles;                 // full paths, by name

    bool any() const { return rejectedCount > 0 || !keptFiles.isEmpty(); }
    bool operator==(const SetAsideItems&) const = default;
};
