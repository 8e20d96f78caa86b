#pragma once
// Changes of several cache buckets that reach "cache_items.json" in one write (AppDatabase::applyCacheBatch),
// in the order they were added. Each step does what its own AppDatabase call does: a sync phase that fills
// a handful of buckets writes the large file once instead of once per bucket.

#include "core/json/Json.h"
#include "core/storage/WaitingChanges.h"
#include "core/storage/RowTexts.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

class CacheBatch {
public:
    // A replace with rows that were only found the same as the bucket's text in the file, but for some changes
    // (see RowTexts::sameAsFile), met a bucket that no longer stands there as it did, changes still waiting
    // for it, or a file whose changes do not go to the journal: nothing of the batch was done, and it must be
    // given again with the rows themselves.
    class TextMoved : public std::runtime_error {
    public:
        TextMoved() : std::runtime_error("The cached bucket changed while its rows were compared with it.") {}
    };

    // As AppDatabase::replaceCacheBucket, with or without the changes it must not undo.
    void replace(QString bucket, json::Array rows, std::optional<WaitingChanges> waiting = std::nullopt);
    // The same with rows already in their stored text (the bucket is the one the rows were made for).
    void replace(RowTexts rows, std::optional<WaitingChanges> waiting = std::nullopt);
    // As AppDatabase::upsertCacheItems; given `waiting`, the rows of records whose change still waits are
    // passed over, and waiting effects are made on the others (a server's changes since the last pull).
    void upsert(QString bucket, json::Array rows, std::optional<WaitingChanges> waiting = std::nullopt);
    // As AppDatabase::deleteCacheItems; given `waiting`, records whose change still waits keep their rows.
    void remove(QString bucket, QStringList ids, std::optional<WaitingChanges> waiting = std::nullopt);

    bool empty() const { return m_steps.empty(); }
    std::size_t size() const { return m_steps.size(); }

private:
    friend class CacheFile;
    enum class Kind { Replace, Upsert, Remove };
    struct Step {
        Kind kind;
        QString bucket;
        json::Array rows;
        std::optional<WaitingChanges> waiting;
        QStringList ids;
        std::optional<RowTexts> texts; // a replace's rows, when they come as text
    };
    std::vector<Step> m_steps;
};
