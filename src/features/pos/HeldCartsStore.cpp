#include "features/pos/HeldCartsStore.h"

#include "core/storage/AppPreferences.h"

#include <QDebug>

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
    try {
        const std::optional<QString> text = preferences_.readText(QString::fromLatin1(storageKey), "readText");
        if (!text || text->isEmpty())
            co_return;
        carts_ = decode(*text);
        Q_EMIT changed();
    } catch (const std::exception& e) {
        qDebug().noquote() << "HeldCartsStore.load error:" << e.what();
    } catch (...) {
        qDebug().noquote() << "HeldCartsStore.load error: unknown error";
    }
}
