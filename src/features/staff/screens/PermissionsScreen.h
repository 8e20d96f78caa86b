#pragma once
#include "features/staff/PermissionGrid.h"
#include "features/staff/PermissionGridBundle.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class PageTitleBar;
class ProgressButton;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StaffRepository;

// One member's permissions as a grid of modules and their actions: single switches, a whole module at
// once, four presets, and one Save for the whole grid. Members whose role always has full access are shown
// as such and cannot be edited, and nobody edits their own grid.
class PermissionsScreen : public QWidget {
    Q_OBJECT
public:
    static const QString privilegedText;
    static const QString ownGridText;

    PermissionsScreen(std::shared_ptr<StaffRepository> repository, QString memberId, QWidget* parent = nullptr);
    ~PermissionsScreen() override;

    void applyPreset(const QString& name);
    void toggleModule(int index);
    void setAction(int module, int action, bool on);
    void save();

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const std::optional<PermissionGridBundle>& bundle() const { return bundle_; }
    const PermissionGrid& grid() const { return grid_; }

Q_SIGNALS:
    void loadSettled();
    void saveSettled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ModuleView {
        QLabel* subtitle = nullptr;
        std::vector<QCheckBox*> switches;
    };

    QCoro::Task<void> load();
    QCoro::Task<void> send();
    void render();
    void buildGrid();
    void sync();
    void placeSave();
    bool editable() const;

    std::shared_ptr<StaffRepository> repository_;
    QString memberId_;
    std::optional<PermissionGridBundle> bundle_;
    PermissionGrid grid_;
    bool loading_ = true;
    bool saving_ = false;
    std::optional<QString> error_;

    PageTitleBar* titleBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* gridPage_ = nullptr;
    QVBoxLayout* modules_ = nullptr;
    std::vector<ModuleView> views_;
    ProgressButton* saveButton_ = nullptr;
};
