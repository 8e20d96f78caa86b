/*
 * Delays colour picks, sends the last one and reports once when a flushed save has settled.
 * schedule() parks the colour in pending_, and the timer's tick runs flush(), which moves it to
 * settling_, starts the second timer and calls send(). The server's answer or that timer,
 * whichever comes first, then leads to flushed().
 */
#include "features/settings/BrandColorSaver.h"

#include "core/api/ApiClient.h"
#include "core/utils/ColorHex.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"
#include "features/auth/AuthProvider.h"
#include "features/settings/SettingsRepository.h"

#include <functional>

namespace {

QCoro::Task<void> persistColour(ApiClient* api, QString text, std::function<void()> answered)
{
    SettingsRepository repository(*api);
    // The result is not looked at: saveBrandColor() returns false for a failed request instead of
    // throwing, so answered() runs then too.
    co_await repository.saveBrandColor(text);
    answered();
}

QCoro::Task<void> updateProfileColour(ApiClient* api, QString name, QString text)
{
    SettingsRepository repository(*api);
    const SettingsRepository::ProfileChanges nameAndColourOnly;
    co_await repository.updateProfile(name, text, nameAndColourOnly);
}

} // namespace

BrandColorSaver::BrandColorSaver(ApiClient* api, AuthProvider* auth, QObject* parent)
    : QObject(parent), api_(api), auth_(auth), timer_(Ticker::create()), settleTimer_(Ticker::create())
{
    connect(timer_.get(), &Ticker::tick, this, [this] {
        timer_->stop();
        flush();
    });
    connect(settleTimer_.get(), &Ticker::tick, this, [this] {
        if (settling_)
            settle(*settling_);
    });
}

BrandColorSaver::~BrandColorSaver() { flush(); }

void BrandColorSaver::schedule(const QColor& colour)
{
    pending_ = colour;
    timer_->stop();
    timer_->start(debounceMs);
}

void BrandColorSaver::sendNow(const QColor& colour)
{
    timer_->stop();
    pending_.reset();
    send(colour);
}

void BrandColorSaver::flush()
{
    timer_->stop();
    if (!pending_)
        return;
    const QColor colour = *pending_;
    pending_.reset();
    settling_ = colour;
    settleTimer_->start(settleMs);
    send(colour);
}

void BrandColorSaver::settle(const QColor& colour)
{
    // Lets at most one report through per flush. If the timer settled at 300 ms, an answer at 400
    // ms finds settling_ empty; an answer for red is ignored while blue is settling.
    if (!settling_ || *settling_ != colour)
        return;
    settling_.reset();
    settleTimer_->stop();
    Q_EMIT flushed(colour);
}

void BrandColorSaver::send(const QColor& colour)
{
    if (!api_) {
        settle(colour); // nothing goes out
        return;
    }
    const QString text = toHexColor(colour);
    // The request may be answered after the saver is gone, for instance when the destructor
    // flushes.
    QPointer<BrandColorSaver> self(this);
    startDetached(persistColour(api_.data(), text,
                                [self, colour] {
                                    if (self)
                                        self->settle(colour);
                                }),
                  "BrandColorSaver.persist");
    // The profile follows whenever a company is signed in; the server decides whether this user may change it.
    if (!auth_ || !auth_->company())
        return;
    const QString name = auth_->company()->name;
    startDetached(updateProfileColour(api_.data(), name, text), "BrandColorSaver.profile");
}
