/*
 * Draws the list of stores from the state of a store holder and carries out the taps on it. The
 * holder's change signal leads to render(), which throws the content away and builds it anew, so
 * no pointer to one of its widgets may be kept. The first show starts a load. A tapped row goes
 * through choose() into a switch coroutine, which closes the sheet on success and otherwise
 * reports the failure and leaves it open. show() puts the widget into a bottom sheet and waits for
 * the result that finish() hands over.
 */
#include "features/stores/screens/StoreSwitcherSheet.h"

#include "core/config/AppTheme.h"
#include "core/providers/AppProviders.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/BottomSheet.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/stores/StoreAccess.h"
#include "features/stores/screens/StoreEditorDialog.h"
#include "features/stores/screens/StoreManagementScreen.h"
#include "l10n/AppLocalizations.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t kStore = 0xe8d1;
constexpr char16_t kSettings = 0xe8b8;
constexpr int kRadius = 16;
// Used both for the row itself and for the list height worked out in render(); the two must agree
// or the list is cut off.
constexpr int kRowHeight = 60;
constexpr int kRowGap = 4;

// Null without a running root, an API client or preferences. A sheet built on null shows its title
// and nothing below it.
StoreProvider* switcherStores()
{
    const AppProviders* providers = AppProviders::current();
    return providers && providers->api() && providers->preferences() ? &providers->stores() : nullptr;
}

// Sheets cover the pages and leave the sync bar below free.
QWidget* areaFor(QWidget* window)
{
    // A hidden root, or one in another window, has no useful geometry for this sheet, so the whole
    // window serves instead. A null window comes back as null, and callers must be ready for that.
    if (AppNavigator* root = AppNavigator::root(); root && root->window() == window && root->isVisible())
        return root;
    return window;
}

} // namespace

StoreSwitcherSheet::StoreSwitcherSheet(QWidget* parent) : StoreSwitcherSheet(switcherStores(), parent) {}

StoreSwitcherSheet::StoreSwitcherSheet(StoreProvider* stores, QWidget* parent) : QWidget(parent), stores_(stores)
{
    setObjectName(QStringLiteral("storeSwitcherSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(12);
    auto* title = new PlainLabel(AppLocalizations::current().switchStore(), this);
    title->setProperty("role", QStringLiteral("heading"));
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    column->addLayout(content_);
    if (stores_)
        connect(stores_, &StoreProvider::changed, this, &StoreSwitcherSheet::render);
    // Shows at once whatever the holder already has; the load waits for the first show event.
    render();
}

// Without a holder the sheet takes the one of the running root.
QCoro::Task<QVariant> StoreSwitcherSheet::show(QWidget* context, StoreProvider* stores)
{
    QWidget* window = context ? context->window() : nullptr;
    QWidget* area = areaFor(window);
    auto* sheet = new BottomSheet(window, kRadius);
    sheet->setObjectName(QStringLiteral("storeSwitcherBottomSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet deletes itself on closing, while the host lives in this coroutine's frame. That is
    // why the result is read from the host and the sheet is not touched after the wait.
    AdaptiveSheetHost host(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, kRadius / 2, 0, 0);
    // The content must be a direct child of the bottom sheet, because fitSheet() finds the sheet
    // through its parent.
    layout->addWidget(stores ? new StoreSwitcherSheet(stores, sheet) : new StoreSwitcherSheet(sheet));
    if (area)
        sheet->placeOver(area, AppTheme::sheetMaxWidth, area->height());
    sheet->open();
    // Waiting for a signal that has already been emitted would never end, so a sheet closed by now
    // skips the wait.
    if (!host.isClosed())
        co_await qCoro(&host, &AdaptiveSheetHost::closed);
    co_return host.result();
}

void StoreSwitcherSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the widget is hidden and shown; only the first one loads.
    // Later loads come from the retry button.
    if (loadStarted_ || !stores_)
        return;
    loadStarted_ = true;
    startDetached(stores_->load(), "StoreSwitcherSheet.load");
}

// Can run from inside a click on one of the widgets it replaces: a tapped row reaches it through
// choose() and runSwitch() before its click handler returns.
void StoreSwitcherSheet::render()
{
    clearLayout(content_);
    const AppTheme theme = currentTheme();
    if (!stores_)
        return;

    // Loading is asked first, so a repeated load shows the spinner instead of the error or the
    // list from before.
    if (stores_->isLoading()) {
        auto* spinner = new LoadingIndicator(this);
        spinner->setObjectName(QStringLiteral("storeSwitcherLoading"));
        spinner->setMinimumHeight(72);
        content_->addWidget(spinner);
    } else if (const std::optional<QString>& error = stores_->error()) {
        // A button reads "&" as the mark of a shortcut key, so the error text has to be escaped.
        auto* retry = new QPushButton(escapeMnemonic(*error + QStringLiteral("\nRetry loading stores")), this);
        retry->setObjectName(QStringLiteral("storeSwitcherRetry"));
        retry->setProperty("variant", QStringLiteral("text"));
        retry->setIcon(MaterialIcon::themed(glyph::refresh, ThemeInk::primary, 18));
        retry->setMinimumHeight(56);
        connect(retry, &QPushButton::clicked, this,
                [this] { startDetached(stores_->load(), "StoreSwitcherSheet.load"); });
        content_->addWidget(retry);
    } else {
        auto* scroll = new FittingScrollArea(this);
        scroll->setObjectName(QStringLiteral("storeSwitcherList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* rows = new QWidget(scroll);
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(kRowGap);
        // The same conditions are checked again in choose(), which can also be called without a
        // row.
        const bool enabled = !switching_ && !stores_->fromCache();
        for (const StoreBranch& store : stores_->activeStores())
            rowsLayout->addWidget(storeRow(store, enabled));
        scroll->setWidget(rows);
        scroll->viewport()->setAutoFillBackground(false);
        // QScrollArea::setWidget() turns the background fill of its widget on, so switching it off
        // has to come afterwards.
        rows->setAutoFillBackground(false);
        // As high as its rows, up to the limit; it scrolls beyond.
        const int count = int(stores_->activeStores().size());
        // Gaps lie only between rows: 3 rows need 3 * 60 + 2 * 4 = 188 pixels, 6 rows need 380 and
        // are held at 360 with scrolling. qMax keeps an empty list at 0 instead of -4.
        const int wanted = count * kRowHeight + qMax(0, count - 1) * kRowGap;
        scroll->setFixedHeight(qMin(maxListHeight, wanted));
        scroll->setVerticalScrollBarPolicy(wanted <= maxListHeight ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        content_->addWidget(scroll);
    }
    // Independent of the three states above. Stores from the cache bring the notice and no add
    // button, even for a user who may manage stores.
    if (stores_->fromCache()) {
        auto* notice = new PlainLabel(QStringLiteral("Saved stores shown. Connect to the server to switch stores."), this);
        notice->setObjectName(QStringLiteral("storeSwitcherCacheNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        content_->addWidget(notice);
    } else if (StoreAccess::canManageNow(*stores_)) {
        auto* divider = new QFrame(this);
        divider->setProperty("role", QStringLiteral("divider"));
        content_->addWidget(divider);
        auto* add = new QPushButton(QStringLiteral("Add New Store / Branch"), this);
        add->setObjectName(QStringLiteral("storeSwitcherAdd"));
        add->setProperty("variant", QStringLiteral("outlined"));
        add->setIcon(MaterialIcon::themed(glyph::addBusiness, ThemeInk::primary, 20));
        add->setEnabled(!switching_ && !stores_->isLoading());
        connect(add, &QPushButton::clicked, this, &StoreSwitcherSheet::addStore);
        content_->addWidget(add);
    }
    // Asks for all stores, not just the active ones listed above, so the management page stays
    // within reach when none is active.
    if (!stores_->stores().empty()) {
        auto* manage = new QPushButton(QStringLiteral("Manage stores && branches"), this);
        manage->setObjectName(QStringLiteral("storeSwitcherManage"));
        manage->setProperty("variant", QStringLiteral("text"));
        manage->setIcon(MaterialIcon::themed(kSettings, ThemeInk::primary, 18));
        manage->setEnabled(!switching_);
        connect(manage, &QPushButton::clicked, this, &StoreSwitcherSheet::manageStores);
        content_->addWidget(manage, 0, Qt::AlignLeft);
    }
    if (switching_) {
        auto* progress = new QProgressBar(this);
        progress->setObjectName(QStringLiteral("storeSwitcherProgress"));
        // An empty range makes the bar run without a percentage, as the length of a switch is not
        // known.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(3);
        content_->addWidget(progress);
    }
    // The sheet fits what it now shows, once the new rows are laid out.
    QMetaObject::invokeMethod(this, &StoreSwitcherSheet::fitSheet, Qt::QueuedConnection);
}

// Does nothing when the widget stands in something other than a bottom sheet, or before the sheet
// is open; show() does the first placing itself.
void StoreSwitcherSheet::fitSheet()
{
    auto* sheet = qobject_cast<BottomSheet*>(parentWidget());
    if (!sheet || !sheet->isVisible())
        return;
    // From the inside out: the sheet's layout takes its size from this widget, whose own layout
    // must be up to date first.
    layout()->activate();
    sheet->layout()->activate();
    QWidget* area = areaFor(sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr);
    sheet->placeOver(area, AppTheme::sheetMaxWidth, area ? area->height() : sheet->height());
}

// The row is made without a parent; the layout it is added to in render() gives it one.
QWidget* StoreSwitcherSheet::storeRow(const StoreBranch& store, bool enabled)
{
    const AppTheme theme = currentTheme();
    const std::optional<StoreBranch>& current = stores_->currentStore();
    const bool isCurrent = current && current->id == store.id;

    auto* row = new QPushButton;
    row->setObjectName(QStringLiteral("storeRow_%1").arg(store.id));
    row->setFlat(true);
    // The checked state only drives the fill of the current store. A click toggles it as well,
    // until the next render() builds the row anew.
    row->setCheckable(true);
    row->setChecked(isCurrent);
    row->setEnabled(enabled);
    row->setFixedHeight(kRowHeight);
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border-radius: 10px; padding: 0px; } "
                                      "QPushButton:checked { background-color: %1; }")
                           .arg(theme.colorScheme().primaryContainer.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(12);
    auto* icon = new PlainLabel(row);
    icon->setPixmap(MaterialIcon::pixmap(isCurrent ? kStore : glyph::storefront,
                                         isCurrent ? theme.colorScheme().primary : theme.secondaryText(), 24));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new PlainLabel(store.name, row);
    QFont nameFont = name->font();
    nameFont.setPixelSize(15);
    nameFont.setWeight(isCurrent ? QFont::Bold : QFont::Medium);
    name->setFont(nameFont);
    texts->addWidget(name);
    QStringList parts;
    if (!store.code.isEmpty())
        parts << store.code;
    if (store.isPrimary)
        parts << QStringLiteral("Primary store");
    if (!store.address.isEmpty())
        parts << store.address;
    // With code "S1", the primary flag and address "Main St" the line reads "S1 · Primary store ·
    // Main St". A store with none of them gets no second line.
    if (!parts.isEmpty()) {
        auto* subtitle = new PlainLabel(parts.join(QStringLiteral(" \u00B7 ")), row);
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        texts->addWidget(subtitle);
    }
    line->addLayout(texts, 1);
    if (isCurrent) {
        auto* check = new PlainLabel(row);
        check->setPixmap(MaterialIcon::pixmap(glyph::checkCircle, theme.colorScheme().primary, 22));
        line->addWidget(check);
    }
    // Lets a press on text or icon go to the button beneath. It has to come after the last label
    // is made, since it only reaches those that exist.
    for (QLabel* label : row->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(row, &QPushButton::clicked, this, [this, store] { choose(store); });
    return row;
}

void StoreSwitcherSheet::choose(const StoreBranch& store)
{
    if (switching_ || !stores_ || stores_->fromCache())
        return;
    const std::optional<StoreBranch>& current = stores_->currentStore();
    // Tapping the current store switches nothing and just closes the sheet.
    if (current && current->id == store.id) {
        finish(false);
        return;
    }
    startDetached(runSwitch(store), "StoreSwitcherSheet.switch");
}

// Takes the store by value: render() below replaces the row whose click handler holds the store
// that was passed in, so a reference might not last over the wait.
QCoro::Task<void> StoreSwitcherSheet::runSwitch(StoreBranch store)
{
    QPointer<StoreSwitcherSheet> self(this);
    switching_ = true;
    render();
    const std::optional<QString> failure = co_await stores_->trySwitchTo(store);
    // The sheet can be dismissed while the switch runs. The switch itself is not called back, but
    // no member may be touched from here on.
    if (!self)
        co_return;
    switching_ = false;
    // No message means success. The sheet then closes, so the list is not drawn again.
    if (!failure) {
        finish(true);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Could not switch store: ") + *failure, snackColors::failure());
    render();
    Q_EMIT switchFailed();
}

void StoreSwitcherSheet::addStore()
{
    // The button is drawn only for users with the right, but that right may have changed since,
    // and this method can be called directly.
    if (!stores_ || !StoreAccess::canManageNow(*stores_))
        return;
    startDetached(runAdd(), "StoreSwitcherSheet.add");
}

QCoro::Task<void> StoreSwitcherSheet::runAdd()
{
    QPointer<StoreSwitcherSheet> self(this);
    // Empty stands for a new store. It is kept in the frame so that it lasts until the editor is
    // done.
    std::optional<StoreBranch> none;
    const bool created = co_await StoreEditorDialog::edit(this, *stores_, none);
    // An editor that created nothing leaves the sheet open as it was.
    if (self && created)
        finish(true);
}

void StoreSwitcherSheet::manageStores()
{
    // The sheet stands over the pages: it gives way before the management page opens under it.
    QPointer<AppNavigator> nav = AppNavigator::of(this);
    // Copied before finish(), since closing may delete this sheet; after that only the two local
    // pointers are used.
    StoreProvider* stores = stores_;
    finish(true);
    if (nav)
        nav->push(new StoreManagementScreen(stores, nullptr));
}

void StoreSwitcherSheet::finish(const QVariant& result)
{
    AdaptiveSheetHost::close(this, result);
}
