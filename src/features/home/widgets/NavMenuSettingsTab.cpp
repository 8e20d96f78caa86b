/*
 * Builds the menu editor's widgets around one shared editing state, fills that state once, and
 * sends the edited result to the server. The constructor, a show event and a change notice from
 * the bootstrap cache each lead to ensureSectionsLoaded(), which either waits or loads from the
 * best source at hand. The list view and the row model are constructed on that state, while the
 * title field, the level menu and the move dialog write to it. Saving reads only the state, never
 * the widgets. Both coroutines watch the tab through a QPointer, because it can be destroyed while
 * they are suspended.
 */
#include "features/home/widgets/NavMenuSettingsTab.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/config/AppTheme.h"
#include "core/config/BootstrapCache.h"
#include "core/config/LocaleProvider.h"
#include "core/providers/AppProviders.h"
#include "core/services/DynamicStringService.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/home/NavMenuEditorState.h"
#include "features/home/NavMenuRowsModel.h"
#include "features/home/widgets/NavMenuListView.h"
#include "features/home/widgets/NavMoveSectionDialog.h"
#include "features/settings/SettingsRepository.h"
#include "l10n/AppLocalizations.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// Joins the two texts into one pill, so a label "X" with "30 px" reads "X · 30 px". The colours
// are read from the theme once, when the chip is made.
QLabel* legendChip(const QString& label, const QString& value, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    auto* chip = new PlainLabel(label + QStringLiteral(" · ") + value, parent);
    chip->setObjectName(QStringLiteral("navIndentLegend"));
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                       " padding: 3px 10px; font-size: 10pt; font-weight: 700; }")
                            .arg(theme.surface().name(), theme.bodyText().name(), theme.border().name()));
    return chip;
}

} // namespace

// The model is constructed on *state_, so state_ has to be initialised first. Members initialise
// in the order the class declares them, not the order written here, so that declaration order must
// stay.
NavMenuSettingsTab::NavMenuSettingsTab(SettingsRepository* repository, std::optional<NavConfig> initialConfig,
                                       std::optional<json::Object> schema, QWidget* parent)
    : QWidget(parent),
      repository_(repository),
      initialConfig_(std::move(initialConfig)),
      schema_(std::move(schema)),
      state_(new NavMenuEditorState(this)),
      model_(new NavMenuRowsModel(*state_, this))
{
    setObjectName(QStringLiteral("NavMenuSettingsTab"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A title in the description replaces this default unless it is missing or null.
    QString title = QStringLiteral("Navigation Menu");
    if (schema_) {
        if (const json::Value* given = schema_->if_contains("title"); given && !given->is_null())
            title = json::textForm(*given);
    }
    titleBar_ = new PageTitleBar(DynamicStringService::t(title), this);
    titleBar_->setObjectName(QStringLiteral("navMenuTitleBar"));
    // Stays hidden until showEvent() can tell from the parent whether the tab stands alone as a
    // page.
    titleBar_->hide();
    column->addWidget(titleBar_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(isEmbedded() ? 0 : 16, isEmbedded() ? 0 : 12, isEmbedded() ? 0 : 16, isEmbedded() ? 0 : 16);
    body->setSpacing(10);
    column->addLayout(body, 1);

    if (!isEmbedded()) {
        auto* legend = new QHBoxLayout;
        legend->setSpacing(6);
        legend->addWidget(legendChip(NavMenuEditorState::navigationLevelLabel(0), QStringLiteral("0 px"), this));
        legend->addWidget(legendChip(NavMenuEditorState::navigationLevelLabel(1), QStringLiteral("30 px"), this));
        legend->addWidget(legendChip(NavMenuEditorState::navigationLevelLabel(2), QStringLiteral("60 px"), this));
        legend->addStretch(1);
        body->addLayout(legend);
    }
    auto* hint = new PlainLabel(
        QStringLiteral("Tip: drag any item across a section header, or use its move button for a quick transfer."), this);
    hint->setObjectName(QStringLiteral("navMenuHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11pt;").arg(theme.secondaryText().name()));
    body->addWidget(hint);

    loading_ = new LoadingIndicator(this);
    loading_->setObjectName(QStringLiteral("navMenuLoading"));
    body->addWidget(loading_, 0, Qt::AlignHCenter);

    list_ = new NavMenuListView(*state_, *model_, this);
    // An edited title goes straight into the state under its section key, which is how save()
    // comes to include it.
    list_->rowDelegate()->onCustomTitleEdited = [this](const QString& sectionKey, const QString& text) {
        state_->setCustomTitle(sectionKey, text);
    };
    // With no scroll bar of its own, the embedded list must be as tall as its rows. The height is
    // therefore fixed and set again whenever the content height changes.
    if (isEmbedded()) {
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(list_, &NavMenuListView::contentHeightChanged, this, &NavMenuSettingsTab::fitEmbeddedHeight);
    }
    // Standing alone, the list takes the spare height; embedded, its fixed height decides and it
    // gets no stretch.
    body->addWidget(list_, isEmbedded() ? 0 : 1);
    connect(list_, &NavMenuListView::levelMenuRequested, this, &NavMenuSettingsTab::showLevelMenu);
    // The row number is turned into the entry's key at once, because rows can be renumbered while
    // the move dialog is open.
    connect(list_, &NavMenuListView::moveRequested, this, [this](int row) {
        const QString key = model_->data(model_->index(row), NavMenuRowsModel::keyRole).toString();
        startDetached(moveItemToSection(key), "NavMenuSettingsTab.moveItemToSection");
    });
    // A move needs a second section to go to, so with one section the move control is off and with
    // two it is on. Connected before the first load below, so that a change signalled during
    // loading is heard too.
    connect(state_, &NavMenuEditorState::changed, this, [this] {
        list_->rowDelegate()->setCanMove(state_->sections().size() >= 2);
    });

    save_ = new QPushButton(AppLocalizations::current().text(QStringLiteral("save"), QStringLiteral("Save")), this);
    save_->setObjectName(QStringLiteral("navMenuSaveButton"));
    save_->setMinimumHeight(50);
    save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The spinner sits in a layout inside the button and takes the place of its text, which
    // updateSaveButton() empties during a save.
    auto* spinnerBox = new QHBoxLayout(save_);
    spinnerBox->setContentsMargins(0, 0, 0, 0);
    saveSpinner_ = new LoadingIndicator(save_);
    saveSpinner_->setObjectName(QStringLiteral("navMenuSaveSpinner"));
    saveSpinner_->setRing(20, 2.5, theme.colorScheme().onPrimary);
    saveSpinner_->hide();
    spinnerBox->addWidget(saveSpinner_, 0, Qt::AlignCenter);
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(save(), "NavMenuSettingsTab.save"); });
    body->addWidget(save_);
    if (isEmbedded())
        column->addStretch(0);

    // The tab is the context of both the connection and the timer, so neither one calls into it
    // after it is destroyed.
    connect(&bootstrap(), &BootstrapCache::changed, this, [this] {
        // Looked at on the next turn: the cache notifies the end of its disk load just before the refresh
        // that follows it counts as running, and that moment must not pass for "loaded without a menu".
        if (!state_->isLoaded())
            QTimer::singleShot(0, this, &NavMenuSettingsTab::ensureSectionsLoaded);
    });
    // With the navigation already at hand this fills the list before the tab is first shown;
    // otherwise it puts the tab in its waiting look.
    ensureSectionsLoaded();
}

// Nothing is released by hand: the widgets, state and model are children of the tab, and the
// repository belongs to the caller.
NavMenuSettingsTab::~NavMenuSettingsTab() = default;

// Looked up on each call: the cache of the current providers when there are any, else the shared
// instance.
BootstrapCache& NavMenuSettingsTab::bootstrap() const
{
    AppProviders* providers = AppProviders::current();
    return providers ? providers->bootstrap() : BootstrapCache::instance();
}

// Picks the overrides to start from: those given to the constructor, then "nav_config" of the
// description, then the bootstrap's. A "nav_config" that fails to parse falls through to the
// bootstrap instead of stopping the load.
NavConfig NavMenuSettingsTab::startingConfig() const
{
    if (initialConfig_)
        return *initialConfig_;
    if (schema_) {
        if (const json::Object* given = json::asObject(schema_->if_contains("nav_config"))) {
            try {
                return NavConfig::fromJson(*given);
            } catch (const std::exception&) {
                // An unreadable configuration in the description is ignored.
            }
        }
    }
    return bootstrap().nav();
}

// The tab can do without the bootstrap only if it has both its own sections and its own
// configuration. A description with sections but no "nav_config", and no initial configuration,
// still gives true.
bool NavMenuSettingsTab::dependsOnBootstrap() const
{
    const bool ownSections = schema_ && !NavMenuEditorState::sectionsFromSchema(*schema_).empty();
    const bool ownConfig = initialConfig_ || (schema_ && json::asObject(schema_->if_contains("nav_config")));
    return !ownSections || !ownConfig;
}

// Can be called any number of times: once the state is loaded it returns at once, so later cache
// notices and show events do not overwrite edits in progress.
void NavMenuSettingsTab::ensureSectionsLoaded()
{
    if (state_->isLoaded())
        return;
    BootstrapCache& cache = bootstrap();
    // Waits only if both hold. An editor with its own sections and configuration loads even while
    // the navigation is on its way.
    if (dependsOnBootstrap() && cache.isNavigationLoading()) {
        // Loaded when the bootstrap notifies that its navigation arrived.
        loading_->show();
        list_->hide();
        updateSaveButton();
        return;
    }
    std::vector<NavSectionDescriptor> descriptors;
    std::vector<NavItemConfig> schemaItems;
    if (schema_) {
        descriptors = NavMenuEditorState::sectionsFromSchema(*schema_);
        // Items are collected whether or not the description also gave sections; elements that are
        // not objects are skipped.
        if (const json::Array* items = json::asArray(schema_->if_contains("items"))) {
            for (const json::Value& element : *items) {
                if (element.is_object())
                    schemaItems.push_back(NavItemConfig::fromJson(element));
            }
        }
    }
    // Each source is tried only if the one before gave nothing: the description, the cache's
    // effective sections, then the built-in ones.
    if (descriptors.empty())
        descriptors = NavMenuEditorState::parseSectionCollection(cache.effectiveSections());
    if (descriptors.empty())
        descriptors = NavMenuEditorState::builtInSections();
    // Has to come before updateSaveButton(), which enables Save only for a loaded state.
    state_->load(descriptors, startingConfig(), schemaItems);
    loading_->hide();
    list_->show();
    updateSaveButton();
}

// The title bar is decided on each show, because the parent can be set or changed after
// construction. Showing the tab also gives a load that was put off another try.
void NavMenuSettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Pushed as a page of its own it needs its own title bar; inside the settings tabs or a server page
    // the page around it has one.
    titleBar_->setVisible(!isEmbedded() && qobject_cast<AppNavigator*>(parentWidget()) != nullptr);
    ensureSectionsLoaded();
}

// Connected only when embedded; a tab that stands alone keeps its flexible, scrolling list.
void NavMenuSettingsTab::fitEmbeddedHeight()
{
    list_->setFixedHeight(list_->contentHeight());
}

// The one place that changes the flag, so the button cannot get out of step with it.
void NavMenuSettingsTab::setSaving(bool saving)
{
    saving_ = saving;
    updateSaveButton();
}

// Derives the button's whole look from two facts. While saving it is disabled, empty and shows the
// spinner; before the load it is disabled but keeps its text. The minimum height set in the
// constructor keeps it from shrinking when the text goes.
void NavMenuSettingsTab::updateSaveButton()
{
    save_->setEnabled(!saving_ && state_->isLoaded());
    save_->setText(saving_ ? QString() : AppLocalizations::current().text(QStringLiteral("save"), QStringLiteral("Save")));
    saveSpinner_->setVisible(saving_);
}

// Sends the configuration, then fetches the tenant's configuration again and reports the outcome.
// After each wait the tab may be gone, so `self` is tested before any member is touched.
QCoro::Task<void> NavMenuSettingsTab::save()
{
    // A second call during a running save does nothing, and a state that is not loaded is never
    // sent.
    if (saving_ || !state_->isLoaded())
        co_return;
    QPointer<NavMenuSettingsTab> self(this);
    setSaving(true);
    // Taken before the first wait: edits made during the upload are not part of this save and need
    // another.
    const NavConfig config = state_->buildConfig();
    AppProviders* providers = AppProviders::current();
    // The client and the locale provider are not owned here and may go away during the upload,
    // hence the guarded pointers.
    QPointer<ApiClient> api = providers ? providers->api() : nullptr;
    QPointer<LocaleProvider> locale = providers ? providers->locale() : nullptr;
    BootstrapCache& cache = bootstrap();
    // Lives in the coroutine's frame, so a repository made for this save lasts until the awaited
    // call has finished.
    std::unique_ptr<SettingsRepository> own;
    SettingsRepository* repository = repository_;
    try {
        if (!repository) {
            // Thrown inside the outer try, so a missing connection is reported through the same
            // failure bar as a failed request.
            if (!api)
                throw std::runtime_error("no connection to the server is set up");
            own = std::make_unique<SettingsRepository>(*api, &cache);
            repository = own.get();
        }
        co_await repository->updateNavConfig(config);
        if (!self)
            co_return;
        // The server has already taken the new menu at this point. A failed refresh is therefore
        // only logged, and the success message still appears.
        try {
            // The tenant's configuration again, in the language shown, so every menu follows the change.
            if (locale)
                co_await locale->refreshFromServer();
            else if (api)
                co_await cache.hydrate(*api, true);
        } catch (const std::exception& e) {
            qDebug().noquote() << "NavMenuSettingsTab.save error:" << e.what();
        }
        if (!self)
            co_return;
        showSnackBar(self, DynamicStringService::t(QStringLiteral("Navigation menu updated.")), snackColors::success());
    } catch (const std::exception& e) {
        // The request can also fail after the tab was destroyed; then there is nothing to show the
        // message on.
        if (self) {
            showSnackBar(self,
                         errorText(e, QStringLiteral("Could not save the navigation menu: %1").arg(QString::fromUtf8(e.what()))),
                         snackColors::failure());
        }
    }
    // Reached after success and failure alike. The returns in between happen only when the tab is
    // gone, so a living tab does not stay locked in its saving look.
    if (self)
        self->setSaving(false);
}

// Offers the nesting levels with the entry's present depth ticked. popup() returns at once, so the
// handlers keep keys, not the row number, which may be out of date by the time a level is chosen.
void NavMenuSettingsTab::showLevelMenu(int row, const QRect& buttonRect)
{
    const QModelIndex index = model_->index(row);
    const QString key = index.data(NavMenuRowsModel::keyRole).toString();
    const QString sectionKey = index.data(NavMenuRowsModel::sectionKeyRole).toString();
    const int depth = index.data(NavMenuRowsModel::depthRole).toInt();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("nav-level-") + key);
    // A new menu is made for each request, so each one must delete itself on closing or they would
    // pile up as children of the tab.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int level = 0; level <= NavMenuEditorState::deepestLevel; ++level) {
        QAction* option = menu->addAction(NavMenuEditorState::navigationLevelLabel(level));
        option->setObjectName(QStringLiteral("nav-level-option-%1-%2").arg(key).arg(level));
        option->setCheckable(true);
        option->setChecked(level == depth);
        connect(option, &QAction::triggered, this, [this, sectionKey, key, level] {
            // The section's index is looked up when the level is chosen, since the order may have
            // changed. If the section is gone, nothing happens.
            const auto& sections = state_->sections();
            for (int s = 0; s < int(sections.size()); ++s) {
                if (sections[size_t(s)].key == sectionKey) {
                    state_->changeItemDepth(s, key, level);
                    return;
                }
            }
        });
    }
    // The button's rectangle is in viewport coordinates, while popup() wants a screen position.
    menu->popup(list_->viewport()->mapToGlobal(buttonRect.bottomLeft()));
}

// Asks for a target section, then moves the entry there. The key is taken by value because the
// coroutine needs its own copy after it suspends.
QCoro::Task<void> NavMenuSettingsTab::moveItemToSection(QString itemKey)
{
    QPointer<NavMenuSettingsTab> self(this);
    const auto& sections = state_->sections();
    QString ownKey;
    QString itemTitle;
    for (const NavWorkingSection& section : sections) {
        if (const int i = section.indexOf(itemKey); i >= 0) {
            ownKey = section.key;
            itemTitle = section.items[size_t(i)].title;
            break;
        }
    }
    // An entry that is in no section any more ends the move without a dialog.
    if (ownKey.isEmpty())
        co_return;
    std::vector<NavMoveSectionDialog::Target> targets;
    for (const NavWorkingSection& section : sections) {
        if (section.key == ownKey)
            continue;
        // The trimmed custom title is shown when there is one, with the built-in title beneath it
        // if they differ. " Shop " over "Sales" gives "Shop" with subtitle "Sales"; an empty
        // custom title gives "Sales" alone.
        const QString custom = section.customTitle.trimmed();
        NavMoveSectionDialog::Target target{section.key, custom.isEmpty() ? section.title : custom, QString()};
        if (!custom.isEmpty() && custom != section.title)
            target.subtitle = section.title;
        targets.push_back(std::move(target));
    }
    // Captures copies, so the builder does not depend on the sections staying as they are.
    AdaptiveSheetBuilder builder = [itemTitle, targets](QWidget* frame) {
        return new NavMoveSectionDialog(itemTitle, targets, frame);
    };
    const std::optional<QColor> background;
    const std::optional<int> maxHeight;
    const std::optional<int> maxWidth = 460;
    const QVariant chosen = co_await showAdaptiveSheet(this, std::move(builder), background, maxHeight, maxWidth);
    // An invalid value means that the dialog was closed without a choice, as Cancel does.
    if (!self || !chosen.isValid())
        co_return;
    // The sections may have moved while the dialog was open: find both again by key.
    int from = -1;
    int to = -1;
    // Read again through `self`, since indexes found before the wait may no longer fit.
    const auto& now = self->state_->sections();
    for (int s = 0; s < int(now.size()); ++s) {
        if (now[size_t(s)].indexOf(itemKey) >= 0 && from < 0)
            from = s;
        if (now[size_t(s)].key == chosen.toString())
            to = s;
    }
    self->state_->moveItemBetweenSections(from, itemKey, to);
}
