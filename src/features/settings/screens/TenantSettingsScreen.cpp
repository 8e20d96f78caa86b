/*
 * Builds the five settings tabs and fills four of them from one request. A tab bar drives a stack
 * by index; each server page is itself a stack that shows a spinner, an error or its tab. A reload
 * throws the old tabs away, fetches one bundle and builds new tabs from it, with loadNumber_
 * making sure that only the latest reload may do so. The appearance tab needs no server and stays
 * as it is.
 */
#include "features/settings/screens/TenantSettingsScreen.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "features/home/widgets/NavMenuSettingsTab.h"
#include "features/settings/SettingsRepository.h"
#include "features/settings/widgets/AppPreferencesBody.h"
#include "features/settings/widgets/FinancialSettingsTab.h"
#include "features/settings/widgets/ProfileSettingsTab.h"
#include "features/settings/widgets/ReceiptsSettingsTab.h"
#include "features/settings/widgets/SettingsPageParts.h"
#include "l10n/AppLocalizations.h"

#include <QDebug>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kTune = 0xe429;

} // namespace

TenantSettingsScreen::TenantSettingsScreen(QWidget* parent) : TenantSettingsScreen(AppProviders::currentApi(), parent) {}

TenantSettingsScreen::TenantSettingsScreen(ApiClient* api, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tenantSettingsScreen"));
    setAutoFillBackground(true);
    if (api) {
        const AppProviders* providers = AppProviders::current();
        // The bootstrap data is optional: without running providers the repository gets a null
        // pointer.
        repository_ = std::make_unique<SettingsRepository>(*api, providers ? &providers->bootstrap() : nullptr);
    }
    const AppLocalizations l10n = AppLocalizations::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new PageTitleBar(l10n.settingsTitle(), this);
    QToolButton* labels = bar->addAction(kTune, QStringLiteral("Custom Form Labels"), QStringLiteral("customFormLabels"));
    connect(labels, &QToolButton::clicked, this, &TenantSettingsScreen::openFormLabels);
    layout->addWidget(bar);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    // The order must match the order in which pages_ is filled, server tabs 0 to 3 and then
    // appearance, because only the index links a tab to its page. Escaping keeps an ampersand in a
    // label from being taken as a shortcut mark.
    for (const QString& label : {l10n.tabProfile(), l10n.tabReceipts(), l10n.tabFinancial(), l10n.tabNavigationMenu(),
                                 l10n.tabAppearance()})
        tabs_->addTab(escapeMnemonic(label));
    layout->addWidget(tabs_);

    pages_ = new QStackedWidget(this);
    // Fixes the positions reload relies on: 0 is the spinner, 1 the error view, and 2 is left for
    // the tab built from the loaded data.
    for (int i = 0; i < 4; ++i) {
        auto* page = new QStackedWidget(pages_);
        page->setObjectName(QStringLiteral("settingsTabPage%1").arg(i));
        page->addWidget(new LoadingIndicator(page));
        // Retrying from one tab reloads all four, since they share a single request.
        errors_[i] = new ErrorView(QString(), [this] { startDetached(reload(), "TenantSettingsScreen.reload"); }, page);
        errors_[i]->setObjectName(QStringLiteral("settingsError%1").arg(i));
        page->addWidget(errors_[i]);
        serverPages_[i] = page;
        pages_->addWidget(page);
    }
    QVBoxLayout* column = nullptr;
    QScrollArea* appearance =
        SettingsPageParts::scrollingColumn(pages_, QStringLiteral("appearanceTab"), column);
    column->addWidget(new AppPreferencesBody(column->parentWidget()));
    pages_->addWidget(appearance);
    layout->addWidget(pages_, 1);
    // Both sides stand at index 0 by now, so they start in step although the signal of the first
    // addTab has passed.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    // Runs up to its first wait inside the constructor, so the server pages and error views must
    // exist by now.
    startDetached(reload(), "TenantSettingsScreen.reload");
}

TenantSettingsScreen::~TenantSettingsScreen() = default;

void TenantSettingsScreen::showFailure(const QString& message)
{
    for (int i = 0; i < 4; ++i) {
        errors_[i]->setMessage(message);
        serverPages_[i]->setCurrentWidget(errors_[i]);
    }
}

QCoro::Task<void> TenantSettingsScreen::reload()
{
    // Marks this run as the latest. If a second reload starts while the first waits, the counter
    // goes from 1 to 2; the first then finds 1 against 2 and stops without building tabs or
    // emitting loaded.
    const int number = ++loadNumber_;
    for (QStackedWidget* page : serverPages_) {
        // The tabs of the last load go: their unsaved edits are dropped with them.
        while (page->count() > 2) {
            QWidget* old = page->widget(2);
            // removeWidget only takes the tab out of the stack and does not delete it. Deletion
            // waits for the event loop, in case the reload was started from the tab's own code.
            page->removeWidget(old);
            old->deleteLater();
        }
        page->setCurrentIndex(0);
    }
    // Cleared before the wait, so the accessors return null during a load and after a failed one,
    // not a tab about to be deleted.
    profile_ = nullptr;
    receipts_ = nullptr;
    financial_ = nullptr;
    navigation_ = nullptr;
    if (!repository_) {
        showFailure(QStringLiteral("Could not load settings."));
        Q_EMIT loaded();
        co_return;
    }
    QPointer<TenantSettingsScreen> self(this);
    SettingsRepository& repository = *repository_;
    std::optional<TenantSettingsBundle> bundle;
    QString failure;
    try {
        bundle = co_await repository.fetchAll();
    } catch (const ApiException& e) {
        // The API's own message is shown to the user; any other exception goes to the log and the
        // user sees a general text.
        failure = e.message;
    } catch (const std::exception& e) {
        qDebug() << "TenantSettingsScreen.reload error:" << e.what();
        failure = QStringLiteral("Could not load settings.");
    }
    // self is tested first, because loadNumber_ can be read only while the screen exists.
    if (!self || number != loadNumber_)
        co_return;
    if (!bundle) {
        showFailure(failure);
        Q_EMIT loaded();
        co_return;
    }
    profile_ = new ProfileSettingsTab(*repository_, *bundle, serverPages_[0]);
    receipts_ = new ReceiptsSettingsTab(*repository_, bundle->receipts, serverPages_[1]);
    financial_ = new FinancialSettingsTab(*repository_, bundle->financial, serverPages_[2]);
    navigation_ = new NavMenuSettingsTab(repository_.get(), bundle->nav, std::nullopt, serverPages_[3]);
    // Has the same order as serverPages_, so one index pairs each tab with its page.
    const std::array<QWidget*, 4> built{profile_, receipts_, financial_, navigation_};
    for (int i = 0; i < 4; ++i) {
        serverPages_[i]->addWidget(built[i]);
        serverPages_[i]->setCurrentWidget(built[i]);
    }
    Q_EMIT loaded();
}

void TenantSettingsScreen::openFormLabels()
{
    DynamicSchemaPage::Inputs inputs;
    inputs.route = QString::fromLatin1(formLabelsRoute);
    inputs.title = QStringLiteral("Custom Form Labels");
    // Created without a parent, so it has to be either pushed or deleted here; otherwise it would
    // leak.
    auto* page = new DynamicSchemaPage(inputs);
    if (AppNavigator* nav = AppNavigator::of(this))
        nav->push(page);
    else
        delete page;
}
