/*
 * Keeps a state and, once loaded, an image for each address. state() answers from its own table,
 * then from the loader's cache, and only then starts a fetch, whose end is announced by settled().
 */
#include "features/chat/widgets/ChatImageStore.h"

#include "core/services/ImageLoader.h"
#include "core/utils/Detached.h"
#include "core/utils/ImageUrl.h"

#include <QPointer>

namespace {

QCoro::Task<void> fetch(QPointer<ChatImageStore> store, QString address, QString resolved,
                        std::function<void(const QString&, std::optional<QImage>)> done)
{
    std::optional<QImage> image = co_await ImageLoader::shared().load(resolved);
    // done holds a bare pointer to the store, so it may run only while the store still exists.
    if (store)
        done(address, std::move(image));
}

} // namespace

ChatImageStore::ChatImageStore(QString baseUrl, QObject* parent) : QObject(parent), baseUrl_(std::move(baseUrl)) {}

ChatImageStore::State ChatImageStore::state(const QString& address)
{
    if (const auto it = states_.constFind(address); it != states_.constEnd())
        return *it;
    const std::optional<QString> resolved = resolveAttachmentImageUrl(address, baseUrl_);
    // Failures are remembered too, so a failed address is not tried again.
    if (!resolved) {
        states_.insert(address, State::failed);
        return State::failed;
    }
    if (std::optional<QImage> hit = ImageLoader::shared().cached(*resolved)) {
        images_.insert(address, *hit);
        states_.insert(address, State::loaded);
        return State::loaded;
    }
    // Recorded before the fetch starts, so repeated asks do not start a second one.
    states_.insert(address, State::loading);
    std::function<void(const QString&, std::optional<QImage>)> done = [this](const QString& a, std::optional<QImage> image) {
        if (image && !image->isNull()) {
            images_.insert(a, *image);
            states_.insert(a, State::loaded);
        } else {
            states_.insert(a, State::failed);
        }
        // Sent after the tables are updated, so a slot that calls state() sees the result.
        Q_EMIT settled(a);
    };
    QPointer<ChatImageStore> self(this);
    startDetached(fetch(self, address, *resolved, std::move(done)), "ChatImageStore.fetch");
    return State::loading;
}
