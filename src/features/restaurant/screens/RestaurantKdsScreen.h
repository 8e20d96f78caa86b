#pragma once
#include "core/models/KitchenTicketModel.h"
#include "features/restaurant/KitchenDisplayProvider.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class ApiClient;
class ErrorView;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The kitchen display: the open kitchen tickets in three sections (pending, preparing, ready), each card
// moving its ticket on, cancelling it, printing it and silencing its alarm. It reloads every 5 s, chimes when
// a ticket arrives and repeats the alarm while a ticket's preparation alarm is active.
class RestaurantKdsScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // On the API client of the running root.
    explicit RestaurantKdsScreen(QWidget* parent = nullptr);
    // `now`: the countdowns' clock; `play`: how sounds are played (the sound service when none).
    RestaurantKdsScreen(ApiClient& api, Clock now, std::function<void(const QString&)> play = {},
                        QWidget* parent = nullptr);
    ~RestaurantKdsScreen() override;

    KitchenDisplayProvider* provider() const { return provider_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RestaurantKdsScreen(ApiClient* api, Clock now, std::function<void(const QString&)> play, QWidget* parent);

    void render();
    void renderSection(const QString& title, const QString& status, const char* name);
    QWidget* ticketCard(const KitchenTicketModel& ticket, QWidget* parent);
    int columnsForWidth() const;
    void askCancel(const KitchenTicketModel& ticket);

    Clock now_;
    QPointer<KitchenDisplayProvider> provider_;
    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    int columns_ = 0;
};
