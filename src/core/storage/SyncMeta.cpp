#include "core/storage/SyncMeta.h"

#include "core/storage/StoreDirectory.h"

SyncMeta::SyncMeta(StoreDirectory& directory)
    : JsonFile(directory, QStringLiteral("sync_meta.json"), Top::Object)
{
}

std::optional<QString> SyncMeta::get(const QString& key)
{
    const json::Value* value = load().get_object().if_contains(StoreDirectory::utf8(key));
    if (!value)
        return std::nullopt;
    return json::textOf(*value);
}

void SyncMeta::set(const QString& key, const QString& value)
{
    json::Value root = take();
    json::Value& stored = root.get_object()[StoreDirectory::utf8(key)];
    const json::Value text = json::str(value);
    // The same text again (a pull that brought no newer cursor) leaves the file alone.
    const bool changed = stored != text;
    stored = text;
    finish(std::move(root), changed);
}
