#pragma once
#include "features/settings/widgets/ServerAddressPage.h"

#include <memory>

class AppPreferences;

// The first-run server address page of the route table. It starts from the address last saved on a server
// address page, else the stored server address as written, else the build's default. After a save it
// closes with true, or, as the only page of the window, gives way to the sign-in page.
class ServerAddressScreen : public ServerAddressPage {
    Q_OBJECT
public:
    // The route it gives way to when nothing is under it.
    static constexpr const char* nextRoute = "login";

    // On the run's preferences wrapper, or one of its own on the platform's store before start-up made one.
    explicit ServerAddressScreen(QWidget* parent = nullptr);
    // On the given wrapper (tests, portable installs); it must outlive the page.
    explicit ServerAddressScreen(AppPreferences& preferences, QWidget* parent = nullptr);
    ~ServerAddressScreen() override;

protected:
    QCoro::Task<QString> loadInitial() override;
    void leave() override;

private:
    ServerAddressScreen(std::unique_ptr<AppPreferences> own, QWidget* parent);

    std::unique_ptr<AppPreferences> own_;
};
