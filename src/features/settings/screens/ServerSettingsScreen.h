#pragma once
#include "features/settings/widgets/ServerAddressPage.h"

class AppPreferences;

// The server address page opened from the sign-in page and the account menu: it starts from the client's
// stored (normalised) address and closes with true after a save.
class ServerSettingsScreen : public ServerAddressPage {
    Q_OBJECT
public:
    explicit ServerSettingsScreen(AppPreferences& preferences, QWidget* parent = nullptr);

protected:
    QCoro::Task<QString> loadInitial() override;
    void leave() override;
};
