#pragma once
#include "features/restaurant/RestaurantRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Ticker;

enum class KitchenBoardStatus { loading, loaded, error };

// The kitchen display's state: the board of open tickets, reloaded every 5 s, with the new-ticket chime and
// the repeating preparation alarm. Emits changed() after every state change and failed() with the message of
// an action the server refused.
//
// One load runs at a time: a reload asked for while one runs waits for it and then runs once, and an answer
// that a newer load has overtaken is dropped. The timers and any answer still on its way end with the holder.
class KitchenDisplayProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int reloadPeriodMs = 5000;
    // The alarm repeats at least this far apart, whatever the server asks.
    static constexpr int minimumAlarmSeconds = 5;
    static const QString loadError;
    // An action's answer that has the wrong shape.
    static const QString unreadableAnswer;

    // `play`: how a sound is played (the sound service when none).
    explicit KitchenDisplayProvider(ApiClient& api, std::function<void(const QString&)> play = {},
                                    QObject* parent = nullptr);
    ~KitchenDisplayProvider() override;

    KitchenBoardStatus status() const { return status_; }
    const RestaurantRepository::KotBoard& board() const { return board_; }
    const KdsAlertSettings& alertSettings() const { return alertSettings_; }
    // Seconds between alarm repeats of the running alarm timer; none before the first result.
    std::optional<int> alarmPeriodSeconds() const { return alarmPeriod_; }
    // The open tickets of one status, in the server's order.
    std::vector<KitchenTicketModel> ticketsWithStatus(const QString& status) const;

    // Starts the first load (with the spinner) and the 5 s reload.
    void start();
    // With the spinner: the board shows loading until the answer, then the board or the load error.
    QCoro::Task<void> load();
    // Silent: the board stays until an answer comes; a failure changes nothing.
    QCoro::Task<void> reload();

    // The actions on a ticket; each reloads silently after it succeeded and reports a refusal in failed().
    QCoro::Task<void> advance(KitchenTicketModel ticket);
    QCoro::Task<void> cancel(KitchenTicketModel ticket);
    QCoro::Task<void> dismissAlarm(KitchenTicketModel ticket);

Q_SIGNALS:
    void changed();
    void failed(const QString& message);

private:
    QCoro::Task<void> fetch(bool spinner);
    void process(RestaurantRepository::KotBoard board);
    void alarmTick();
    QCoro::Task<void> updateStatus(QString ticketId, QString status);
    // Runs an action's request: a failure goes to failed(), a success reloads silently.
    template <typename T>
    QCoro::Task<void> act(QCoro::Task<T> request);
    void play(const QString& sound);

    RestaurantRepository repository_;
    std::function<void(const QString&)> play_;
    KitchenBoardStatus status_ = KitchenBoardStatus::loading;
    RestaurantRepository::KotBoard board_;
    KdsAlertSettings alertSettings_;
    QSet<QString> seenIds_;
    std::optional<int> alarmPeriod_;
    std::unique_ptr<Ticker> reloadTicker_;
    std::unique_ptr<Ticker> alarmTicker_;
    // Each load's number; only the answer of the newest one is processed.
    quint64 latestLoad_ = 0;
    bool loadRunning_ = false;
    bool reloadWaiting_ = false;
};
