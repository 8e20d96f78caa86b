/*
 * Lists the stores as cards and lets the user switch between them, edit them or add one. The
 * constructor builds the fixed frame, and render rebuilds the list from the current state of the
 * store holder whenever the holder or the sign-in state reports a change. The first show starts
 * the loading. Switching and editing run as detached coroutines: a switch sets switching_ and
 * redraws before and after its wait, while an edit relies on the holder's change notice.
 */
#include "features/stores/screens/StoreManagementScreen.h"

#include "core/providers/AppProviders.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/auth/AuthProvider.h"
#include "features/stores/StoreAccess.h"
#include "features/stores/screens/StoreEditorDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr char16_t kEdit = 0xe3c9;

// Gives null unless the application root exists and has both its API and its preferences; the
// holder is not asked for before that. The screen accepts null and then shows the title bar with
// an empty list.
StoreProvider* rootStores()
{
    const AppProviders* providers = AppProviders::current();
    return providers && providers->api() && providers->preferences() ? &providers->stores() : nullptr;
}

} // namespace

StoreManagementScreen::StoreManagementScreen(QWidget* parent) : StoreManagementScreen(rootStores(), parent) {}

StoreManagementScreen::StoreManagementScreen(StoreProvider* stores, QWidget* parent)
    : QWidget(parent), stores_(stores)
{
    setObjectName(QStringLiteral("storeManagementScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(QStringLiteral("Stores & Branches"), this));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("storesProgress"));
    // A range from 0 to 0 makes Qt show a moving busy bar without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    layout->addWidget(progress_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll);
    auto* outer = new QVBoxLayout(list_);
    outer->setContentsMargins(24, 16, 24, 24);
    outer->setSpacing(12);
    // The cards get a layout of their own inside the outer one, so render can clear them without
    // removing the stretch that keeps them at the top.
    listLayout_ = new QVBoxLayout;
    listLayout_->setSpacing(12);
    outer->addLayout(listLayout_);
    outer->addStretch(1);
    scroll->setWidget(list_);
    layout->addWidget(scroll, 1);

    if (stores_)
        connect(stores_, &StoreProvider::changed, this, &StoreManagementScreen::render);
    // The user's permission decides whether the edit and add buttons exist, so a change of the
    // signed-in user has to redraw the list too.
    if (const AppProviders* providers = AppProviders::current(); providers && providers->auth())
        connect(providers->auth(), &AuthProvider::changed, this, &StoreManagementScreen::render);
    render();
}

// Loads on the first show only. The flag is set before the load starts and is not reset here, so
// showing the screen again does not load again; the Retry button starts a new load after an error.
void StoreManagementScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (loadStarted_ || !stores_)
        return;
    loadStarted_ = true;
    startDetached(stores_->load(), "StoreManagementScreen.load");
}

// Rebuilds the whole list instead of updating single cards, so the widgets hold no state that
// could differ from the store holder. The order is error, cache notice, cards, add button.
void StoreManagementScreen::render()
{
    clearLayout(listLayout_);
    const AppTheme theme = currentTheme();
    if (!stores_) {
        progress_->hide();
        return;
    }
    const bool busy = switching_ || stores_->isLoading();
    progress_->setVisible(busy);

    // An error does not end the drawing: the stores the holder still has are listed below the
    // message.
    if (const std::optional<QString>& error = stores_->error()) {
        auto* row = new QWidget(list_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = new PlainLabel(*error, row);
        text->setObjectName(QStringLiteral("storesError"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colorScheme().error.name()));
        line->addWidget(text, 1);
        auto* retry = new QPushButton(QStringLiteral("Retry"), row);
        retry->setObjectName(QStringLiteral("storesRetry"));
        retry->setProperty("variant", QStringLiteral("text"));
        retry->setIcon(MaterialIcon::themed(glyph::refresh, ThemeInk::primary, 18));
        connect(retry, &QPushButton::clicked, this,
                [this] { startDetached(stores_->load(), "StoreManagementScreen.load"); });
        line->addWidget(retry);
        listLayout_->addWidget(row);
    }
    if (stores_->fromCache()) {
        auto* notice = new PlainLabel(QStringLiteral("Saved stores shown. Connect to the server to make changes."), list_);
        notice->setObjectName(QStringLiteral("storesCacheNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        listLayout_->addWidget(notice);
    }
    // Worked out once for each redraw, so the cards and the add button agree with each other.
    const bool canManage = StoreAccess::canManageNow(*stores_);
    for (const StoreBranch& store : stores_->stores())
        listLayout_->addWidget(storeCard(store, busy, canManage));

    // With cached stores the add button is left out, whereas the buttons on the cards stay visible
    // but disabled.
    if (!stores_->fromCache() && canManage) {
        auto* add = new QPushButton(QStringLiteral("Add New Store / Branch"), list_);
        add->setObjectName(QStringLiteral("addStoreButton"));
        add->setProperty("variant", QStringLiteral("outlined"));
        add->setIcon(MaterialIcon::themed(glyph::addBusiness, ThemeInk::primary, 20));
        add->setEnabled(!busy);
        connect(add, &QPushButton::clicked, this, &StoreManagementScreen::addStore);
        listLayout_->addWidget(add, 0, Qt::AlignLeft);
    }
}

QWidget* StoreManagementScreen::storeCard(const StoreBranch& store, bool busy, bool canManage)
{
    const AppTheme theme = currentTheme();
    const std::optional<StoreBranch>& current = stores_->currentStore();
    const bool isCurrent = current && current->id == store.id;
    // Cached stores can be looked at but not switched to or edited, and a running load or switch
    // locks the buttons of all cards.
    const bool locked = busy || stores_->fromCache();

    auto* card = new QFrame(list_);
    card->setObjectName(QStringLiteral("storeCard_%1").arg(store.id));
    card->setProperty("role", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* icon = new PlainLabel(card);
    icon->setPixmap(MaterialIcon::pixmap(isCurrent ? glyph::checkCircle : glyph::storefront,
                                         isCurrent ? theme.colorScheme().primary : theme.secondaryText(), 26));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* name = new PlainLabel(store.name, card);
    name->setProperty("role", QStringLiteral("heading"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    name->setFont(nameFont);
    column->addWidget(name);
    // Collects just the parts that apply. A selected primary store with the code ABC-01 reads
    // "ABC-01 · Primary · Selected"; if no part applies, the label is hidden and takes no space.
    QStringList parts;
    if (!store.code.isEmpty())
        parts << store.code;
    if (store.isPrimary)
        parts << QStringLiteral("Primary");
    if (isCurrent)
        parts << QStringLiteral("Selected");
    if (!store.isActive)
        parts << QStringLiteral("Inactive");
    auto* subtitle = new PlainLabel(parts.join(QStringLiteral(" \u00B7 ")), card);
    subtitle->setObjectName(QStringLiteral("storeSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    subtitle->setVisible(!parts.isEmpty());
    column->addWidget(subtitle);
    for (const QString& line : {store.address, store.phone}) {
        if (line.isEmpty())
            continue;
        auto* label = new PlainLabel(line, card);
        label->setWordWrap(true);
        column->addWidget(label);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The selected store needs no switch button, and an inactive one cannot be switched to from
    // here.
    if (store.isActive && !isCurrent) {
        auto* sw = new QPushButton(QStringLiteral("Switch to store"), card);
        sw->setObjectName(QStringLiteral("switchStore_%1").arg(store.id));
        sw->setProperty("variant", QStringLiteral("outlined"));
        sw->setEnabled(!locked);
        // The store is captured by value, because the reference points into the holder's list,
        // which may have changed by the time of the click.
        connect(sw, &QPushButton::clicked, this, [this, store] { switchTo(store); });
        buttons->addWidget(sw);
    }
    if (canManage) {
        auto* edit = new QPushButton(QStringLiteral("Edit branch"), card);
        edit->setObjectName(QStringLiteral("editStore_%1").arg(store.id));
        edit->setProperty("variant", QStringLiteral("text"));
        edit->setIcon(MaterialIcon::themed(kEdit, ThemeInk::primary, 18));
        edit->setEnabled(!locked);
        connect(edit, &QPushButton::clicked, this, [this, store] { editBranch(store); });
        buttons->addWidget(edit);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);
    return card;
}

// A switch that is still running makes further requests return without effect; they are not
// queued.
void StoreManagementScreen::switchTo(const StoreBranch& store)
{
    if (switching_ || !stores_)
        return;
    startDetached(runSwitch(store), "StoreManagementScreen.switch");
}

// The store is taken by value, so the task does not depend on the copy held by the clicked
// handler, whose button is cleared away by the render() below.
QCoro::Task<void> StoreManagementScreen::runSwitch(StoreBranch store)
{
    QPointer<StoreManagementScreen> self(this);
    switching_ = true;
    render();
    // A failed switch comes back as a message and not as an exception; an empty optional means
    // success.
    const std::optional<QString> failure = co_await stores_->trySwitchTo(store);
    // The screen may have been closed during the wait, so no member is used before this test.
    if (!self)
        co_return;
    // Cleared before render(), which would otherwise draw the progress bar and the locked buttons
    // again.
    switching_ = false;
    if (failure)
        showSnackBar(this, *failure, snackColors::failure());
    render();
    // Sent after a failed switch as well as a successful one, and last, when the list already
    // shows the result.
    Q_EMIT switchSettled();
}

void StoreManagementScreen::editBranch(const StoreBranch& store)
{
    // Asked again at the click, because the permission may have changed since the card was drawn.
    if (!stores_ || !StoreAccess::canManageNow(*stores_))
        return;
    std::optional<StoreBranch> edited = store;
    startDetached(runEditor(edited), "StoreManagementScreen.edit");
}

void StoreManagementScreen::addStore()
{
    if (!stores_ || !StoreAccess::canManageNow(*stores_))
        return;
    // The empty value makes StoreEditorDialog::edit open the create-store dialog instead of the
    // editor.
    std::optional<StoreBranch> none;
    startDetached(runEditor(none), "StoreManagementScreen.add");
}

// The screen serves as the context from which the dialog finds its parent window. No member is
// used after the wait, so unlike runSwitch this keeps no guarded pointer to the screen.
QCoro::Task<void> StoreManagementScreen::runEditor(std::optional<StoreBranch> store)
{
    // The result is not used: the holder's change notice redraws the list.
    co_await StoreEditorDialog::edit(this, *stores_, store);
}
