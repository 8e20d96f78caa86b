#pragma once
#include "features/devices/DeviceSessionModel.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <vector>

class ApiClient;
class DevicesRepository;
class ListStates;
class QVBoxLayout;

// The signed-in sessions of the company's web dashboard, one card per browser or device, each of which the
// administrator can sign out remotely.
class DevicesScreen : public QWidget {
    Q_OBJECT
public:
    // On the API client of the running root.
    explicit DevicesScreen(QWidget* parent = nullptr);
    DevicesScreen(ApiClient* api, QWidget* parent);
    ~DevicesScreen() override;

    void reload();
    // Asks for confirmation, then signs the session out and reloads.
    void signOut(const DeviceSessionModel& session);

    bool isLoading() const { return loading_; }
    const std::vector<DeviceSessionModel>& sessions() const { return sessions_; }

Q_SIGNALS:
    void loadSettled();
    // A sign-out ended (confirmed or not, succeeded or not).
    void signOutSettled();

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> revoke(DeviceSessionModel session);
    void render();
    QWidget* sessionCard(const DeviceSessionModel& session, int index);

    std::unique_ptr<DevicesRepository> repository_;
    // Each load carries a number; only the newest one may change the page.
    int generation_ = 0;
    bool loading_ = true;
    bool failed_ = false;
    std::vector<DeviceSessionModel> sessions_;
    ListStates* states_ = nullptr;
    QWidget* listPage_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};
