/*
 * Keeps the kitchen board in step with the server and plays sounds for new tickets and active
 * alarms. start() makes the first load and a ticker that reloads from then on; each answer taken
 * passes through process(), which swaps the board and sets the alarm ticker. Ticket actions run
 * through act(), which sends the request and then reloads instead of editing the board locally. A
 * load number and two flags keep overlapping loads in order.
 */
#include "features/restaurant/KitchenDisplayProvider.h"

#include "core/api/ApiException.h"
#include "core/services/SoundAlertService.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"

#include <QDebug>
#include <QPointer>

const QString KitchenDisplayProvider::loadError = QStringLiteral("Could not load kitchen tickets.");
const QString KitchenDisplayProvider::unreadableAnswer = QStringLiteral("The server's answer could not be read.");

namespace {

bool shownOnBoard(const KitchenTicketModel& ticket)
{
    return ticket.status == u"pending" || ticket.status == u"preparing" || ticket.status == u"ready";
}

} // namespace

KitchenDisplayProvider::KitchenDisplayProvider(ApiClient& api, std::function<void(const QString&)> play, QObject* parent)
    : QObject(parent), repository_(api), play_(std::move(play))
{
}

KitchenDisplayProvider::~KitchenDisplayProvider() = default;

// A function given to the constructor takes the place of the sound service. The service's playback
// runs detached, so callers do not wait for the sound to end.
void KitchenDisplayProvider::play(const QString& sound)
{
    if (play_) {
        play_(sound);
        return;
    }
    startDetached(SoundAlertService::instance().play(sound), "KitchenDisplayProvider sound");
}

// Returns copies in board order, so the result stays valid after a reload replaces the board.
std::vector<KitchenTicketModel> KitchenDisplayProvider::ticketsWithStatus(const QString& status) const
{
    std::vector<KitchenTicketModel> out;
    for (const KitchenTicketModel& ticket : board_.tickets) {
        if (ticket.status == status)
            out.push_back(ticket);
    }
    return out;
}

void KitchenDisplayProvider::start()
{
    startDetached(load(), "KitchenDisplayProvider load");
    reloadTicker_ = Ticker::create();
    connect(reloadTicker_.get(), &Ticker::tick, this, [this] { startDetached(reload(), "KitchenDisplayProvider reload"); });
    reloadTicker_->start(reloadPeriodMs);
}

QCoro::Task<void> KitchenDisplayProvider::load()
{
    co_await fetch(true);
}

QCoro::Task<void> KitchenDisplayProvider::reload()
{
    // The running load may have been sent before the change that asked for this reload, so another
    // fetch must follow it. Several requests made meanwhile share that one fetch, and this call
    // returns without waiting for it.
    if (loadRunning_) {
        reloadWaiting_ = true;
        co_return;
    }
    co_await fetch(false);
}

QCoro::Task<void> KitchenDisplayProvider::fetch(bool spinner)
{
    // The provider can be destroyed while the request is out; the guard then turns null, and no
    // member may be touched after the await.
    QPointer<KitchenDisplayProvider> guard = this;
    const quint64 number = ++latestLoad_;
    loadRunning_ = true;
    if (spinner) {
        status_ = KitchenBoardStatus::loading;
        Q_EMIT changed();
    }
    std::optional<RestaurantRepository::KotBoard> answer;
    bool failed = false;
    try {
        answer = co_await repository_.fetchKot();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("KitchenDisplayProvider.fetch error: %1").arg(QString::fromUtf8(e.what()));
        failed = true;
    }
    // Only the newest load may change the state. If load 2 starts while load 1 is out, the answer
    // to 1 is dropped whichever comes first, and loadRunning_ stays set because it now belongs to
    // load 2.
    if (!guard || number != latestLoad_)
        co_return;
    loadRunning_ = false;
    if (answer) {
        // A failed background reload leaves the last board and status in place; only a load with
        // the spinner turns to the error state.
        process(std::move(*answer));
    } else if (failed && spinner) {
        status_ = KitchenBoardStatus::error;
        Q_EMIT changed();
    }
    // Runs after a failure too, so a waiting reload is not lost. The flag is cleared first, or the
    // next fetch would start yet another.
    if (reloadWaiting_) {
        reloadWaiting_ = false;
        startDetached(fetch(false), "KitchenDisplayProvider reload");
    }
}

void KitchenDisplayProvider::process(RestaurantRepository::KotBoard board)
{
    QSet<QString> ids;
    for (const KitchenTicketModel& ticket : board.tickets)
        ids.insert(ticket.id);
    bool arrived = false;
    // With no earlier ids, as on the first board, nothing counts as new. Otherwise going from
    // tickets {1, 2} to {2, 3} plays one sound for 3, and going to {2} plays none.
    if (!seenIds_.isEmpty()) {
        for (const QString& id : ids)
            arrived = arrived || !seenIds_.contains(id);
    }
    const QString sound = board.alertSettings.sound;
    if (arrived)
        play(sound);
    seenIds_ = std::move(ids);

    const int period = qMax(minimumAlarmSeconds, board.alertSettings.alarmRepeatSeconds);
    alertSettings_ = board.alertSettings;
    // The ticker is replaced only when the period changes. Every reload comes through here, and
    // restarting it each time would keep putting off the next alarm.
    if (!alarmPeriod_ || *alarmPeriod_ != period) {
        alarmPeriod_ = period;
        alarmTicker_ = Ticker::create();
        connect(alarmTicker_.get(), &Ticker::tick, this, &KitchenDisplayProvider::alarmTick);
        alarmTicker_->start(period * 1000);
    }
    // The move comes last because the ids, the sound and the alert settings are read from the
    // board above.
    board_ = std::move(board);
    status_ = KitchenBoardStatus::loaded;
    Q_EMIT changed();
}

void KitchenDisplayProvider::alarmTick()
{
    // While a spinner load runs or its error shows, the alarm stays silent.
    if (status_ != KitchenBoardStatus::loaded)
        return;
    // Only a ticket the board shows rings, so a ringing ticket always has a card to dismiss it on.
    for (const KitchenTicketModel& ticket : board_.tickets) {
        if (ticket.isAlarmActive && shownOnBoard(ticket)) {
            // One sound per tick is enough, however many tickets are ringing.
            play(alertSettings_.sound);
            return;
        }
    }
}

// Shared path of the ticket actions; the value of the request is discarded. A failure is reported
// through failed() and skips the reload, with the server's message for an ApiException and a fixed
// text for other exceptions.
template <typename T>
QCoro::Task<void> KitchenDisplayProvider::act(QCoro::Task<T> request)
{
    QPointer<KitchenDisplayProvider> guard = this;
    try {
        co_await std::move(request);
    } catch (const ApiException& e) {
        if (guard)
            Q_EMIT failed(e.message);
        co_return;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("KitchenDisplayProvider action error: %1").arg(QString::fromUtf8(e.what()));
        if (guard)
            Q_EMIT failed(unreadableAnswer);
        co_return;
    }
    if (guard)
        co_await reload();
}

// The strings are taken by value so that they live in the coroutine while it is suspended, even if
// the caller's copies are gone.
QCoro::Task<void> KitchenDisplayProvider::updateStatus(QString ticketId, QString status)
{
    co_await act(repository_.updateKotStatus(ticketId, status));
}

QCoro::Task<void> KitchenDisplayProvider::advance(KitchenTicketModel ticket)
{
    const std::optional<QString> next = ticket.nextStatus();
    // A ticket with no next status sends nothing and causes no reload.
    if (!next)
        co_return;
    co_await updateStatus(ticket.id, *next);
}

QCoro::Task<void> KitchenDisplayProvider::cancel(KitchenTicketModel ticket)
{
    const QString cancelled = QStringLiteral("cancelled");
    co_await updateStatus(ticket.id, cancelled);
}

// The alarm goes quiet here once the reload after the request brings a board where it is no longer
// active.
QCoro::Task<void> KitchenDisplayProvider::dismissAlarm(KitchenTicketModel ticket)
{
    co_await act(repository_.dismissKotAlarm(ticket.id));
}
