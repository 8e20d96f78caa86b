#pragma once
#include "features/staff/StaffListing.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class ApiClient;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StaffRepository;

// The company's team with each member's role and status. Users who may manage staff invite members,
// change roles, suspend and reactivate, edit commissions, send invitations again and remove members;
// users who may edit permissions open a member's permission grid. Nobody changes their own row.
class StaffScreen : public QWidget {
    Q_OBJECT
public:
    // The named route of the server-driven page where roles are edited.
    static constexpr const char* rolesRoute = "/api/tenant/views/roles";

    // On the API client of the running root.
    explicit StaffScreen(QWidget* parent = nullptr);
    StaffScreen(ApiClient* api, QWidget* parent);
    ~StaffScreen() override;

    void reload();
    // Runs a row menu entry ("resend", "permissions", "role", "status", "commission", "delete") for the
    // member with that id.
    void runAction(const QString& value, const QString& memberId);
    void invite();
    void manageRoles();

    bool isLoading() const { return loading_; }
    const std::optional<StaffListing>& listing() const { return listing_; }
    const std::shared_ptr<StaffRepository>& repository() const { return repository_; }

Q_SIGNALS:
    void loadSettled();
    // A row action or the invitation ended, whatever its outcome.
    void actionSettled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> act(QString value, StaffUserModel member);
    QCoro::Task<void> openInvite();
    QCoro::Task<void> openRoles();
    void render();
    QWidget* memberCard(const StaffUserModel& member);
    void placeFab();

    std::shared_ptr<StaffRepository> repository_;
    int generation_ = 0;
    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<StaffListing> listing_;

    QToolButton* rolesButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QWidget* listPage_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QToolButton* fab_ = nullptr;
};
