/*
 * Holds the landing content and replaces it from two places: the copy kept in the preferences,
 * read shortly after construction, and the server, read by refresh(). Both parse completely before
 * touching data_, so a failed read leaves the current content in place. source_ decides between
 * them when they overlap, and revision_ rises with each replacement.
 */
#include "features/landing/LandingProvider.h"

#include "core/api/ApiClient.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"

#include <QDebug>
#include <QPointer>

LandingProvider::LandingProvider(AppPreferences* preferences, QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
{
    // A moment after the first frame (a hand-advanced clock in tests), the read.
    diskTurn_ = Ticker::create();
    connect(diskTurn_.get(), &Ticker::tick, this, [this] {
        // Stopping on the first tick keeps a later one from starting the read again.
        diskTurn_->stop();
        startDetached(loadFromDisk(), "LandingProvider.loadFromDisk");
    });
    diskTurn_->start(1);
}

LandingProvider::~LandingProvider() = default;

QCoro::Task<void> LandingProvider::loadFromDisk()
{
    try {
        const std::optional<QString> stored =
            preferences_ ? preferences_->readText(QString::fromLatin1(cacheKey), "LandingProvider.loadFromDisk")
                         : std::nullopt;
        if (stored && !stored->isEmpty()) {
            const json::Value decoded = json::parse(*stored);
            const json::Object* object = json::asObject(decoded);
            if (!object)
                throw LandingParseError("the stored landing content is not an object");
            LandingData parsed = LandingData::fromJson(*object);
            // refresh() may have finished first; the older stored copy must not replace its
            // content.
            if (source_ != Source::server) {
                data_ = std::move(parsed);
                source_ = Source::stored;
                ++revision_;
                Q_EMIT changed();
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "LandingProvider.loadFromDisk error:" << e.what();
    }
    Q_EMIT diskReadSettled();
    co_return;
}

QCoro::Task<void> LandingProvider::refresh(ApiClient& client)
{
    // The provider may be destroyed while the request is pending, so members are touched after the
    // co_await only once this pointer has been checked.
    QPointer<LandingProvider> self(this);
    Q_EMIT changed();
    try {
        const QString path = QStringLiteral("/public/landing");
        const json::Object answer = co_await client.get(path);
        if (!self)
            co_return;
        if (!answer.empty()) {
            data_ = LandingData::fromJson(answer);
            source_ = Source::server;
            ++revision_;
            // The raw answer is stored, not the parsed records, so loadFromDisk() can read it with
            // the same fromJson. An answer that fails to parse never gets here.
            if (preferences_)
                preferences_->writeText(QString::fromLatin1(cacheKey), json::writeString(answer),
                                        "LandingProvider.refresh");
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "LandingProvider.refresh error:" << e.what();
    }
    if (self)
        Q_EMIT changed();
}
