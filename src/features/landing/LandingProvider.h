#pragma once
// The landing page's content holder. It starts with the built-in content, takes the copy of the last
// server answer kept in the preferences on the next turn of the event loop (so the first frame never waits
// for the disk), and takes a fresh answer from "/public/landing" on every refresh. A stored copy read after
// a server answer was applied is dropped: the page never goes back to older content.

#include "features/landing/LandingData.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class ApiClient;
class AppPreferences;
class Ticker;

class LandingProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* cacheKey = "merka_pos.landing_cache";

    // Starts reading the stored copy at once (without waiting for it). `preferences` may be null: then only
    // the built-in content and the server's answers are shown.
    explicit LandingProvider(AppPreferences* preferences, QObject* parent = nullptr);
    ~LandingProvider() override;

    const LandingData& data() const { return data_; }
    // Where the content shown came from.
    enum class Source { builtIn, stored, server };
    Source source() const { return source_; }
    // Counts the times the content was replaced.
    int revision() const { return revision_; }

    // Applies the stored copy when there is one and no server answer came first. Never fails.
    // (Started by the provider itself one turn of the event loop after it was made.)
    QCoro::Task<void> loadFromDisk();
    // Asks the server for the content; notifies when it starts and when it ends. Never fails.
    QCoro::Task<void> refresh(ApiClient& client);

Q_SIGNALS:
    void changed();
    // The stored copy was read (applied or not), or there was none.
    void diskReadSettled();

private:
    AppPreferences* preferences_ = nullptr;
    LandingData data_ = LandingData::fallback();
    Source source_ = Source::builtIn;
    int revision_ = 0;
    std::unique_ptr<Ticker> diskTurn_;
};
