#include "features/pos/HeldCartsStore.h"

#include "core/storage/AppPreferences.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

std::vector<HeldCart> decode(const QString& text)
{
    const json::Value value = json::parse(text);
    const json::Array* list = value.if_array();
    if (!list)
        throw json::TypeError("the stored held carts are not a list");
    std::vector<HeldCart> carts;
    carts.reserve(list->size());
    for (const json::Value& element : *list) {
        if (!element.is_object())
            throw json::TypeError("a stored held cart is not an object");
        carts.push_back(HeldCart::fromJson(element));
    }
    return carts;
}

} // namespace

HeldCartsStore::HeldCartsStore(AppPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences)
{
}

QCoro::Task<void> HeldCartsStore::load()
{
    const QString key = QString::fromLatin1(storageKey);
    std::optional<QString> text;
    try {
        text = preferences_.readText(key, "readText");
        if (!text || text->isEmpty()) {
            finishLoad(std::nullopt);
            co_return;
        }
        std::vector<HeldCart> stored = decode(*text);
        finishLoad(std::move(stored));
        co_return;
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.load error:" << e.what();
    } catch (...) {
        qDebug().noquote() << "HeldCartsStore.load error: unknown error";
    }
    // The next write replaces the stored text; keep it aside first so whatever it held can be recovered.
    if (text)
        preferences_.writeText(QString::fromLatin1(unreadableKey), *text, "writeText");
    finishLoad(std::nullopt);
}

void HeldCartsStore::finishLoad(std::optional<std::vector<HeldCart>> stored)
{
    const bool firstLoad = !loaded_;
    loaded_ = true;
    if (stored && !firstLoad) {
        carts_ = std::move(*stored);
        Q_EMIT changed();
    } else if (stored) {
        std::vector<HeldCart> merged;
        merged.reserve(stored->size() + carts_.size());
        for (HeldCart& held : *stored) {
            const bool removed = removedEarly_.contains(held.id);
            const bool parkedAgain = std::any_of(carts_.begin(), carts_.end(),
                                                 [&](const HeldCart& c) { return c.id == held.id; });
            if (!removed && !parkedAgain)
                merged.push_back(std::move(held));
        }
        for (HeldCart& held : carts_)
            merged.push_back(std::move(held));
        carts_ = std::move(merged);
        Q_EMIT changed();
    }
    removedEarly_.clear();
    if (writePending_)
        persist();
}

void HeldCartsStore::add(HeldCart cart)
{
    carts_.push_back(std::move(cart));
    Q_EMIT changed();
    persist();
}

void HeldCartsStore::remove(const QString& id)
{
    std::erase_if(carts_, [&](const HeldCart& c) { return c.id == id; });
    if (!loaded_)
        removedEarly_ << id;
    Q_EMIT changed();
    persist();
}

void HeldCartsStore::persist()
{
    if (!loaded_) {
        writePending_ = true;
        return;
    }
    writePending_ = false;
    try {
        json::Array list;
        list.reserve(carts_.size());
        for (const HeldCart& held : carts_)
            list.push_back(held.toJson());
        if (!preferences_.writeText(QString::fromLatin1(storageKey), json::writeString(list), "writeText"))
            qDebug().noquote() << "HeldCartsStore.persist error: the preferences could not be written";
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.persist error:" << e.what();
    }
}
