/*
 * Lists the staff members as cards and runs the actions offered for them. fetch() fills listing_
 * or error_, and render() builds the page from that state and from the rights of the signed-in
 * user. A menu choice goes through runAction(), which looks the member up again, to act(), which
 * opens the dialog or sends the request and reloads the list after a change. Inviting and managing
 * roles are coroutines of their own that also end in a reload. Each coroutine checks a QPointer
 * after waiting, before it uses the screen again.
 */
#include "features/staff/screens/StaffScreen.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/SignedInUser.h"
#include "features/staff/StaffAccess.h"
#include "features/staff/StaffRepository.h"
#include "features/staff/screens/ChangeRoleDialog.h"
#include "features/staff/screens/CommissionDialog.h"
#include "features/staff/screens/InviteUserSheet.h"
#include "features/staff/screens/PermissionsScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kAdminPanel = 0xef3d;
constexpr char16_t kPersonAdd = 0xe7fe;
constexpr char16_t kMoreVert = 0xe5d4;
constexpr int kFabSize = 56;

// Indexes of the pages in stack_; the constructor inserts the pages in this order.
enum Page { LoadingPage, ErrorPage, ListPage };

// Gives the menu text for an action key from StaffAccess::menuEntries(). Only "status" depends on
// the member: an approved one gets "Suspend", any other status "Reactivate". A key without a
// branch of its own, such as "delete", falls through to "Remove".
QString entryText(const QString& value, const StaffUserModel& member)
{
    if (value == u"resend")
        return QStringLiteral("Resend invite");
    if (value == u"permissions")
        return QStringLiteral("Permissions");
    if (value == u"role")
        return QStringLiteral("Change role");
    if (value == u"status")
        return member.status == QLatin1String(StaffUserModel::approvedStatus) ? QStringLiteral("Suspend")
                                                                              : QStringLiteral("Reactivate");
    if (value == u"commission")
        return QStringLiteral("Edit commission");
    return QStringLiteral("Remove");
}

} // namespace

StaffScreen::StaffScreen(QWidget* parent) : StaffScreen(AppProviders::currentApi(), parent) {}

// Builds the frame with its three pages and starts the first load. The api may be null:
// repository_ then stays empty, and fetch() ends on the error page.
StaffScreen::StaffScreen(ApiClient* api, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffScreen"));
    setAutoFillBackground(true);
    if (api)
        repository_ = std::make_shared<StaffRepository>(*api);
    const AppTheme theme = currentTheme();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Staff & Access"), this);
    rolesButton_ = bar->addAction(kAdminPanel, QStringLiteral("Manage Roles"), QStringLiteral("manageRolesButton"));
    connect(rolesButton_, &QToolButton::clicked, this, &StaffScreen::manageRoles);
    layout->addWidget(bar);

    stack_ = new QStackedWidget(this);
    stack_->insertWidget(LoadingPage, new LoadingIndicator(stack_));
    errorLabel_ = new PlainLabel(stack_);
    errorLabel_->setObjectName(QStringLiteral("staffError"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    errorLabel_->setContentsMargins(24, 24, 24, 24);
    stack_->insertWidget(ErrorPage, errorLabel_);
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listPage_ = new QWidget(scroll);
    auto* outer = new QVBoxLayout(listPage_);
    // The bottom margin keeps the last card clear of the floating button, which takes 56 + 24 = 80
    // pixels from the bottom edge; 96 leaves 16 to spare.
    outer->setContentsMargins(24, 16, 24, 96);
    // The cards get a layout of their own inside outer, so that render() can clear them without
    // removing the stretch that pushes them to the top.
    list_ = new QVBoxLayout;
    list_->setSpacing(10);
    outer->addLayout(list_);
    outer->addStretch(1);
    scroll->setWidget(listPage_);
    stack_->insertWidget(ListPage, scroll);
    layout->addWidget(stack_, 1);

    // Belongs to the screen and to no layout, so that it floats above the list; placeFab() sets
    // its position.
    fab_ = new QToolButton(this);
    fab_->setObjectName(QStringLiteral("inviteButton"));
    fab_->setToolTip(QStringLiteral("Invite team member"));
    fab_->setIcon(MaterialIcon::themed(kPersonAdd, ThemeInk::onPrimary, 24));
    fab_->setIconSize(QSize(24, 24));
    fab_->setFixedSize(kFabSize, kFabSize);
    // The hover colour is the primary colour made 12 percent brighter.
    fab_->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: none; border-radius: 16px; }"
                                       "QToolButton:hover { background-color: %2; }")
                            .arg(theme.colorScheme().primary.name(), theme.colorScheme().primary.lighter(112).name()));
    connect(fab_, &QToolButton::clicked, this, &StaffScreen::invite);
    fab_->hide();

    // The own row and the offered actions follow the signed-in user.
    if (const AppProviders* providers = AppProviders::current(); providers && providers->auth())
        connect(providers->auth(), &AuthProvider::changed, this, &StaffScreen::render);
    // Comes last because fetch() calls render() before its first suspension, and render() needs
    // rolesButton_, fab_ and stack_.
    reload();
}

StaffScreen::~StaffScreen() = default;

void StaffScreen::reload()
{
    startDetached(fetch(), "StaffScreen.load");
}

// Loads the list and shows the loading page meanwhile. Success and failure both replace error_ and
// listing_ together, so an old list does not stay behind a new error.
QCoro::Task<void> StaffScreen::fetch()
{
    QPointer<StaffScreen> self(this);
    // Numbers the loads, so that only the latest one may write its result. If a reload starts
    // while load 1 is waiting, generation_ becomes 2, and load 1 finds 1 != 2 on its return and
    // leaves without a render or a signal.
    const int generation = ++generation_;
    loading_ = true;
    render();
    std::optional<StaffListing> listing;
    std::optional<QString> failure;
    try {
        // Thrown inside the try block, so that a missing repository takes the same path as a
        // failed request.
        if (!repository_)
            throw std::runtime_error("Could not load staff.");
        const std::shared_ptr<StaffRepository> repository = repository_;
        listing = co_await repository->fetchUsers();
    } catch (const std::exception& e) {
        failure = errorText(e, QStringLiteral("Could not load staff."));
    }
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    error_ = failure;
    listing_ = std::move(listing);
    render();
    Q_EMIT loadSettled();
}

// Rebuilds what is visible from the current state. It runs on each load and whenever AuthProvider
// reports a change, so it has to work in any state, including in the middle of a load.
void StaffScreen::render()
{
    const bool manage = StaffAccess::canManage(signedInUser());
    rolesButton_->setVisible(manage);
    // Inviting needs the roles from the listing, so the button appears only for managers and only
    // once a list is there.
    fab_->setVisible(manage && !loading_ && !error_ && listing_);
    placeFab();
    if (loading_) {
        stack_->setCurrentIndex(LoadingPage);
        return;
    }
    if (error_ || !listing_) {
        errorLabel_->setText(error_.value_or(QStringLiteral("Could not load staff.")));
        stack_->setCurrentIndex(ErrorPage);
        return;
    }
    // The cards are rebuilt from scratch on each call; without the clearing, a second render would
    // add all members again below the first set.
    clearLayout(list_);
    for (const StaffUserModel& member : listing_->users)
        list_->addWidget(memberCard(member));
    stack_->setCurrentIndex(ListPage);
}

// Builds one row with the name, a subtitle and, if the user may do anything with this member, an
// action menu. The subtitle joins e-mail, role label and state with dots; an active member gets no
// state.
QWidget* StaffScreen::memberCard(const StaffUserModel& member)
{
    const AppTheme theme = currentTheme();
    auto* card = new QFrame(listPage_);
    card->setObjectName(QStringLiteral("staffCard_") + member.id);
    card->setProperty("role", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 8, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new PlainLabel(member.name, card);
    name->setObjectName(QStringLiteral("staffName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    name->setFont(nameFont);
    texts->addWidget(name);
    QStringList parts{member.email, member.roleLabel};
    // Tested before isActive(), so an invited member reads "Invited" and not "Suspended", even if
    // not active yet.
    if (member.isInvited())
        parts << QStringLiteral("Invited");
    else if (!member.isActive())
        parts << QStringLiteral("Suspended");
    auto* subtitle = new PlainLabel(parts.join(QStringLiteral(" \u00B7 ")), card);
    subtitle->setObjectName(QStringLiteral("staffSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    const QStringList entries = StaffAccess::menuEntries(member, signedInUser());
    // StaffAccess decides on the entries from the member and the signed-in user. With none, the
    // card gets no button instead of an empty menu.
    if (!entries.isEmpty()) {
        auto* menuButton = new QToolButton(card);
        menuButton->setObjectName(QStringLiteral("staffMenu_") + member.id);
        menuButton->setAutoRaise(true);
        menuButton->setToolTip(QStringLiteral("Actions"));
        menuButton->setIcon(MaterialIcon::themed(kMoreVert, ThemeInk::secondaryText, 22));
        menuButton->setIconSize(QSize(22, 22));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
        // The menu gets the button as its parent because setMenu() does not take ownership; it is
        // deleted together with the card.
        auto* menu = new QMenu(menuButton);
        for (const QString& value : entries) {
            QAction* action = menu->addAction(escapeMnemonic(entryText(value, member)));
            action->setData(value);
            // The lambda keeps the id and not the member, because a reload replaces listing_ while
            // the menu may still be open.
            const QString id = member.id;
            connect(action, &QAction::triggered, this, [this, value, id] { runAction(value, id); });
        }
        menuButton->setMenu(menu);
        row->addWidget(menuButton);
    }
    return card;
}

// Looks the member up by id in the current listing. If a reload has dropped that member, the loop
// ends and nothing happens.
void StaffScreen::runAction(const QString& value, const QString& memberId)
{
    if (!listing_ || !repository_)
        return;
    for (const StaffUserModel& member : listing_->users) {
        if (member.id != memberId)
            continue;
        // The rights are checked again here: a menu built before a change of user must not act.
        if (!StaffAccess::menuEntries(member, signedInUser()).contains(value))
            return;
        // act() takes the key and the member by value. References would dangle once a reload
        // replaces listing_ during one of its waits.
        startDetached(act(value, member), "StaffScreen.action");
        return;
    }
}

// Runs one menu action to its end. The branches set changed only after the server call has
// returned, so a cancelled dialog leads to no reload and no message. Any exception becomes a snack
// bar text, and actionSettled follows in each case while the screen exists.
QCoro::Task<void> StaffScreen::act(QString value, StaffUserModel member)
{
    QPointer<StaffScreen> self(this);
    const std::shared_ptr<StaffRepository> repository = repository_;
    // Copied before any wait, since the role sheet is built from it and listing_ may change later.
    const StaffRoles roles = listing_ ? listing_->roles : StaffRoles{};
    bool changed = false;
    std::optional<QString> failure;
    try {
        if (value == u"permissions") {
            // The screen is pushed without waiting for it to close, so the action settles at once
            // and the list is not reloaded.
            if (AppNavigator* nav = AppNavigator::of(this))
                nav->push(new PermissionsScreen(repository, member.id));
        } else if (value == u"resend") {
            co_await repository->resendInvite(member.id);
            // Resending leaves changed false: a message is shown, but the list is not loaded
            // again.
            if (self)
                showSnackBar(this, QStringLiteral("New invitation code generated."));
        } else if (value == u"status") {
            co_await repository->toggleStatus(member.id);
            changed = true;
        } else if (value == u"delete") {
            const QString title = QStringLiteral("Remove ") + member.name + u'?';
            const QString text = QStringLiteral("This cannot be undone.");
            const QString label = QStringLiteral("Remove");
            const bool confirmed = co_await ConfirmDialog::ask(this, title, text, label);
            // The dialog may outlive this screen, so the deletion needs both the confirmation and
            // a screen that still exists.
            if (confirmed && self) {
                co_await repository->deleteUser(member.id);
                changed = true;
            }
        } else if (value == u"role") {
            AdaptiveSheetBuilder builder = [member, roles](QWidget* frame) {
                return new ChangeRoleDialog(member.name, roles, member.role, frame);
            };
            const QVariant chosen = co_await showAdaptiveSheet(this, std::move(builder));
            const QString key = chosen.toString();
            // An invalid result means that no role was chosen. Choosing the role the member
            // already has sends no request either.
            if (self && chosen.isValid() && key != member.role) {
                co_await repository->updateRole(member.id, key);
                changed = true;
            }
        } else if (value == u"commission") {
            AdaptiveSheetBuilder builder = [member](QWidget* frame) { return new CommissionDialog(member, frame); };
            const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
            // Only a map counts as an answer; a sheet closed without one gives another type, and
            // nothing is sent. The map carries the commission under "type" and "rate".
            if (self && result.typeId() == QMetaType::QVariantMap) {
                const QVariantMap map = result.toMap();
                co_await repository->updateCommission(member.id, map.value(QStringLiteral("type")).toString(),
                                                      map.value(QStringLiteral("rate")).toDouble());
                changed = true;
            }
        }
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // A failure is reported and the old list stays on screen; only a successful change triggers a
    // reload.
    if (failure)
        showSnackBar(this, *failure, snackColors::failure());
    else if (changed)
        reload();
    Q_EMIT actionSettled();
}

// Checks the rights again at the click. The test of listing_ matters as well, because openInvite()
// dereferences it before its first wait.
void StaffScreen::invite()
{
    if (!repository_ || !listing_ || !StaffAccess::canManage(signedInUser()))
        return;
    startDetached(openInvite(), "StaffScreen.invite");
}

QCoro::Task<void> StaffScreen::openInvite()
{
    QPointer<StaffScreen> self(this);
    std::shared_ptr<StaffRepository> repository = repository_;
    StaffRoles roles = listing_->roles;
    // The builder holds its own copies of the repository pointer and the roles, so the sheet does
    // not depend on listing_, which a reload may replace.
    AdaptiveSheetBuilder builder = [repository, roles](QWidget* frame) {
        return new InviteUserSheet(repository, roles, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    if (!self)
        co_return;
    // The sheet closes with true only after an accepted invitation; any other way of closing it
    // leaves the list as it is.
    if (result.isValid() && result.toBool())
        reload();
    Q_EMIT actionSettled();
}

void StaffScreen::manageRoles()
{
    if (!StaffAccess::canManage(signedInUser()))
        return;
    startDetached(openRoles(), "StaffScreen.roles");
}

// Opens the roles page and waits until it returns, then reloads, because role changes made there
// can affect the labels and the roles offered here. Without a navigator it ends without doing
// anything.
QCoro::Task<void> StaffScreen::openRoles()
{
    QPointer<StaffScreen> self(this);
    AppNavigator* nav = AppNavigator::of(this);
    if (!nav)
        co_return;
    const RouteSettings route{QString::fromLatin1(rolesRoute), {}};
    co_await nav->pushForResult(AppRouter::onGenerateRoute(route));
    if (self)
        reload();
}

void StaffScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFab();
}

// Keeps the button 24 pixels from the right and bottom edges: on a 400 by 700 screen it goes to x
// = 400 - 56 - 24 = 320 and y = 700 - 56 - 24 = 620. Moving it works while it is hidden too, so
// callers need not check. raise() keeps it above the stack.
void StaffScreen::placeFab()
{
    fab_->move(width() - kFabSize - 24, height() - kFabSize - 24);
    fab_->raise();
}
