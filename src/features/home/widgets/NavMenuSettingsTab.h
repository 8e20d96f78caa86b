#pragma once
// The navigation menu editor: a manager rearranges the tenant's menu (section order, entry order, moves
// between sections, nesting up to two levels, hiding entries, custom section titles) and saves it as the
// tenant's menu overrides, which every device's home shell then applies.
//
// Embeddable: the tenant settings screen shows it as a tab with its repository and the overrides it loaded;
// a server page's navigation builder places it with its component description (then it is "embedded": no
// legend, and the list takes the height of its rows instead of scrolling); the component registry opens
// it alone as a page, with its own title bar.
//
// The sections load once, from the description's sections, else the bootstrap's navigation, else a
// built-in menu. While the bootstrap's navigation is still loading and the editor depends on it, the editor
// waits for it with Save disabled, so that an editor opened too early never saves the built-in menu over
// the tenant's own.

#include "core/json/Json.h"
#include "core/models/NavConfig.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class BootstrapCache;
class LoadingIndicator;
class NavMenuEditorState;
class NavMenuListView;
class NavMenuRowsModel;
class PageTitleBar;
class QLabel;
class QPushButton;
class SettingsRepository;

class NavMenuSettingsTab : public QWidget {
    Q_OBJECT
public:
    // `repository` (not owned) must outlive the tab; none: each save makes one on the run's API client.
    explicit NavMenuSettingsTab(SettingsRepository* repository = nullptr,
                                std::optional<NavConfig> initialConfig = std::nullopt,
                                std::optional<json::Object> schema = std::nullopt, QWidget* parent = nullptr);
    ~NavMenuSettingsTab() override;

    bool isEmbedded() const { return schema_.has_value(); }
    bool isSaving() const { return saving_; }
    NavMenuEditorState& state() const { return *state_; }
    NavMenuListView* list() const { return list_; }
    QPushButton* saveButton() const { return save_; }

    // Sends the menu as it stands now; reports the outcome in a message bar.
    QCoro::Task<void> save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ensureSectionsLoaded();
    bool dependsOnBootstrap() const;
    NavConfig startingConfig() const;
    BootstrapCache& bootstrap() const;
    void setSaving(bool saving);
    void updateSaveButton();
    void fitEmbeddedHeight();
    void showLevelMenu(int row, const QRect& buttonRect);
    QCoro::Task<void> moveItemToSection(QString itemKey);

    SettingsRepository* repository_ = nullptr;
    std::optional<NavConfig> initialConfig_;
    std::optional<json::Object> schema_;
    NavMenuEditorState* state_ = nullptr;
    NavMenuRowsModel* model_ = nullptr;
    PageTitleBar* titleBar_ = nullptr;
    LoadingIndicator* loading_ = nullptr;
    NavMenuListView* list_ = nullptr;
    QPushButton* save_ = nullptr;
    LoadingIndicator* saveSpinner_ = nullptr;
    bool saving_ = false;
};
