#pragma once
// The company's own settings on the platform server, in five tabs: the business profile, the receipt
// texts, the money format, the navigation menu and the appearance of this device. One load serves the four
// server tabs; each tab saves its own part.

#include "features/settings/TenantSettingsBundle.h"

#include <QCoroTask>
#include <QWidget>

#include <array>
#include <memory>

class ApiClient;
class ErrorView;
class FinancialSettingsTab;
class NavMenuSettingsTab;
class ProfileSettingsTab;
class QStackedWidget;
class QTabBar;
class ReceiptsSettingsTab;
class SettingsRepository;

class TenantSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* formLabelsRoute = "/api/tenant/views/settings-form-labels";

    // On the run's API client.
    explicit TenantSettingsScreen(QWidget* parent = nullptr);
    TenantSettingsScreen(ApiClient* api, QWidget* parent);
    ~TenantSettingsScreen() override;

    // Loads every server tab afresh; what was typed and not saved is dropped.
    QCoro::Task<void> reload();

    QTabBar* tabBar() const { return tabs_; }
    SettingsRepository* repository() const { return repository_.get(); }
    ProfileSettingsTab* profileTab() const { return profile_; }
    ReceiptsSettingsTab* receiptsTab() const { return receipts_; }
    FinancialSettingsTab* financialTab() const { return financial_; }
    NavMenuSettingsTab* navigationTab() const { return navigation_; }

Q_SIGNALS:
    // After every finished load, successful or not.
    void loaded();

private:
    void showFailure(const QString& message);
    void openFormLabels();

    std::unique_ptr<SettingsRepository> repository_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    // Per server tab: the spinner, the error view and the tab itself.
    std::array<QStackedWidget*, 4> serverPages_{};
    std::array<ErrorView*, 4> errors_{};
    ProfileSettingsTab* profile_ = nullptr;
    ReceiptsSettingsTab* receipts_ = nullptr;
    FinancialSettingsTab* financial_ = nullptr;
    NavMenuSettingsTab* navigation_ = nullptr;
    int loadNumber_ = 0;
};
