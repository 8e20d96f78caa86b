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
    root.get_object()[StoreDirectory::utf8(key)] = json::str(value);
    save(std::move(root));
}
