#pragma once
// sync_meta.json: {key: text}, "last_synced_at" and the pull cursors.

#include "core/storage/JsonFile.h"

#include <optional>

class SyncMeta : public JsonFile {
public:
    explicit SyncMeta(StoreDirectory& directory);

    std::optional<QString> get(const QString& key);
    void set(const QString& key, const QString& value);
};
