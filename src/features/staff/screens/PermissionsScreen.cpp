/*
 * Loads one member's permission bundle, turns it into an editable grid and sends the whole grid
 * back on Save. The constructor builds the empty pages and starts load(), which fills bundle_ and
 * grid_, builds the switches when editing is allowed and lets render() pick the page. From then on
 * grid_ holds the truth: applyPreset(), toggleModule() and setAction() change it, and sync()
 * copies it back into the widgets. The two coroutines hold a QPointer to the screen, because it
 * can be destroyed while a request is running.
 */
#include "features/staff/screens/PermissionsScreen.h"

#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/auth/SignedInUser.h"
#include "features/staff/StaffRepository.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Icon code points that are passed to MaterialIcon::themed().
constexpr char16_t kDoneAll = 0xe877;
constexpr char16_t kSave = 0xe161;
constexpr char16_t kExpandMore = 0xe5cf;
constexpr char16_t kExpandLess = 0xe5ce;

// These values are the indexes of the pages in stack_, so the constructor has to insert the pages
// in this same order.
enum PermissionsPage { PermissionsLoadingPage, MessagePage, GridPage };

} // namespace

const QString PermissionsScreen::privilegedText =
    QStringLiteral("This user has an administrator role and always has full access.");
const QString PermissionsScreen::ownGridText = QStringLiteral("You cannot change your own permissions.");

// No render() is needed here: loading_ starts as true, and the first page put into a
// QStackedWidget becomes the current one, so the loading indicator shows until load() ends.
PermissionsScreen::PermissionsScreen(std::shared_ptr<StaffRepository> repository, QString memberId, QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)), memberId_(std::move(memberId))
{
    setObjectName(QStringLiteral("permissionsScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleBar_ = new PageTitleBar(QStringLiteral("Permissions"), this);
    layout->addWidget(titleBar_);

    stack_ = new QStackedWidget(this);
    stack_->insertWidget(PermissionsLoadingPage, new LoadingIndicator(stack_));
    message_ = new PlainLabel(stack_);
    message_->setObjectName(QStringLiteral("permissionsMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setContentsMargins(24, 24, 24, 24);
    stack_->insertWidget(MessagePage, message_);
    gridPage_ = new QWidget(stack_);
    stack_->insertWidget(GridPage, gridPage_);
    layout->addWidget(stack_, 1);

    // The button is a child of the screen and sits in no layout, so it floats above the stack.
    // placeSave() has to position it by hand.
    saveButton_ = new ProgressButton(QStringLiteral("Save"), this);
    saveButton_->setObjectName(QStringLiteral("permissionsSave"));
    saveButton_->setIcon(MaterialIcon::themed(kSave, ThemeInk::onPrimary, 20));
    saveButton_->setMinimumHeight(48);
    saveButton_->setStyleSheet(QStringLiteral("QPushButton { border-radius: 16px; padding: 0px 22px; }"));
    connect(saveButton_, &QPushButton::clicked, this, &PermissionsScreen::save);
    // Hidden explicitly, so that placeSave() returns early on resizes until render() finds the
    // grid editable.
    saveButton_->hide();

    // Has to stay last. A QCoro task runs at once up to its first suspension, and load() goes on
    // to use the title bar, the stack and the Save button.
    startDetached(load(), "PermissionsScreen.load");
}

PermissionsScreen::~PermissionsScreen() = default;

// The one rule for editing, asked by render(), by each change to the grid and by save(). It is
// worked out anew on each call, so a change of the signed-in user counts from the next click on.
// It is false before a bundle has arrived, which also lets callers use bundle_ after a true
// answer.
bool PermissionsScreen::editable() const
{
    const std::optional<UserModel> user = signedInUser();
    return bundle_ && !bundle_->isPrivileged && !(user && user->id == memberId_);
}

// Runs once, from the constructor. An exception ends up as text in error_ and leaves bundle_
// empty, so editable() stays false and Save stays hidden. loadSettled is emitted in both cases,
// but not if the screen is gone.
QCoro::Task<void> PermissionsScreen::load()
{
    // The QPointer turns null when the screen is destroyed. The local shared_ptr keeps the
    // repository alive for the request even if the screen, and repository_ with it, goes away
    // meanwhile.
    QPointer<PermissionsScreen> self(this);
    const std::shared_ptr<StaffRepository> repository = repository_;
    std::optional<PermissionGridBundle> bundle;
    std::optional<QString> failure;
    try {
        bundle = co_await repository->fetchPermissions(memberId_);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // No member may be touched before this check, since the screen may have been deleted during
    // the wait.
    if (!self)
        co_return;
    loading_ = false;
    error_ = failure;
    if (bundle) {
        // The grid is read from the local bundle, so this has to come before the move on the next
        // line.
        grid_ = PermissionGrid(bundle->grid);
        bundle_ = std::move(bundle);
        titleBar_->setTitle(QStringLiteral("Permissions \u00B7 ") + bundle_->userName);
        // buildGrid() reads bundle_ and, through sync(), grid_, so both are set by now. For a
        // privileged member or the user's own grid no switches are created at all.
        if (editable())
            buildGrid();
    }
    render();
    Q_EMIT loadSettled();
}

// Picks the page by the first state that applies: loading, error, no bundle, privileged role, own
// grid, and last the editable grid. The privileged test has to come before the general editable()
// test, otherwise a privileged member would get the text about one's own permissions.
void PermissionsScreen::render()
{
    saveButton_->setVisible(!loading_ && editable());
    if (loading_) {
        stack_->setCurrentIndex(PermissionsLoadingPage);
    } else if (error_) {
        message_->setText(*error_);
        stack_->setCurrentIndex(MessagePage);
    } else if (!bundle_) {
        message_->clear();
        stack_->setCurrentIndex(MessagePage);
    } else if (bundle_->isPrivileged) {
        message_->setText(privilegedText);
        stack_->setCurrentIndex(MessagePage);
    } else if (!editable()) {
        message_->setText(ownGridText);
        stack_->setCurrentIndex(MessagePage);
    } else {
        stack_->setCurrentIndex(GridPage);
    }
    // Save may just have become visible, and placeSave() skipped it while it was hidden.
    placeSave();
}

// Creates the preset row and one collapsible card per module. It may run only once, because
// gridPage_ can take just one layout. views_ is filled in the order of bundle_->modules, and the
// switches in the order of each module's actions. The click handlers and sync() rely on these
// matching indexes.
void PermissionsScreen::buildGrid()
{
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(gridPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* chips = new QWidget(gridPage_);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(24, 14, 24, 10);
    chipRow->setSpacing(8);
    // The first three presets have fixed names from PermissionGrid. The fourth passes the member's
    // own role as the preset name, so "Role default" means something different for each role.
    const struct {
        const char* name;
        QString label;
        QString preset;
    } presets[] = {
        {"presetFull", QStringLiteral("Full access"), QString::fromLatin1(PermissionGrid::fullPreset)},
        {"presetViewOnly", QStringLiteral("View only"), QString::fromLatin1(PermissionGrid::viewOnlyPreset)},
        {"presetClear", QStringLiteral("Clear"), QString::fromLatin1(PermissionGrid::clearPreset)},
        {"presetRoleDefault", QStringLiteral("Role default"), bundle_->role},
    };
    for (const auto& p : presets) {
        auto* chip = new QPushButton(escapeMnemonic(p.label), chips);
        chip->setObjectName(QString::fromLatin1(p.name));
        chip->setProperty("variant", QStringLiteral("outlined"));
        chip->setStyleSheet(QStringLiteral("QPushButton { border-radius: 16px; min-height: 32px; padding: 0px 14px; }"));
        // Copied for the lambda, because the presets array is gone by the time a chip is clicked.
        const QString preset = p.preset;
        connect(chip, &QPushButton::clicked, this, [this, preset] { applyPreset(preset); });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    column->addWidget(chips);

    auto* scroll = new QScrollArea(gridPage_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    // Room under the last card for the floating Save button.
    listColumn->setContentsMargins(24, 4, 24, 88);
    listColumn->setSpacing(10);
    views_.clear();
    for (size_t m = 0; m < bundle_->modules.size(); ++m) {
        const PermissionModule& module = bundle_->modules[m];
        auto* card = new QFrame(list);
        card->setObjectName(QStringLiteral("moduleCard_") + module.slug);
        card->setProperty("role", QStringLiteral("card"));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 8, 12, 8);
        cardColumn->setSpacing(4);
        auto* header = new QHBoxLayout;
        auto* expand = new QToolButton(card);
        expand->setObjectName(QStringLiteral("moduleExpand_") + module.slug);
        expand->setAutoRaise(true);
        expand->setCheckable(true);
        expand->setIconSize(QSize(22, 22));
        expand->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        expand->setIcon(MaterialIcon::themed(kExpandMore, ThemeInk::secondaryText, 22));
        header->addWidget(expand);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new PlainLabel(module.label, card);
        QFont titleFont = title->font();
        titleFont.setPixelSize(15);
        titleFont.setBold(true);
        title->setFont(titleFont);
        texts->addWidget(title);
        ModuleView view;
        view.subtitle = new PlainLabel(card);
        view.subtitle->setObjectName(QStringLiteral("moduleSubtitle_") + module.slug);
        view.subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        texts->addWidget(view.subtitle);
        header->addLayout(texts, 1);
        auto* toggleAll = new QToolButton(card);
        toggleAll->setObjectName(QStringLiteral("moduleToggleAll_") + module.slug);
        toggleAll->setAutoRaise(true);
        toggleAll->setToolTip(QStringLiteral("Toggle all"));
        toggleAll->setIcon(MaterialIcon::themed(kDoneAll, ThemeInk::primary, 22));
        toggleAll->setIconSize(QSize(22, 22));
        // The handlers keep indexes, not references into the bundle. toggleModule() and
        // setAction() check them against the current bundle before use.
        const int index = int(m);
        connect(toggleAll, &QToolButton::clicked, this, [this, index] { toggleModule(index); });
        header->addWidget(toggleAll);
        cardColumn->addLayout(header);

        auto* body = new QWidget(card);
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(44, 0, 8, 4);
        bodyColumn->setSpacing(2);
        for (size_t a = 0; a < module.actions.size(); ++a) {
            // A label from the server: an "&" is text, not a shortcut mark.
            auto* sw = new QCheckBox(escapeMnemonic(module.actions[a].label), body);
            sw->setObjectName(QStringLiteral("actionSwitch_%1_%2").arg(module.slug, module.actions[a].slug));
            sw->setMinimumHeight(32);
            const int action = int(a);
            // Connected to clicked, not toggled: setChecked() in sync() emits toggled but not
            // clicked, so refreshing the switches does not call setAction() again.
            connect(sw, &QCheckBox::clicked, this, [this, index, action](bool on) { setAction(index, action, on); });
            bodyColumn->addWidget(sw);
            view.switches.push_back(sw);
        }
        // Cards start collapsed. The expand button is checkable and starts unchecked, so its first
        // click opens the body and swaps the arrow.
        body->hide();
        cardColumn->addWidget(body);
        connect(expand, &QToolButton::toggled, this, [expand, body, theme](bool open) {
            body->setVisible(open);
            expand->setIcon(MaterialIcon::themed(open ? kExpandLess : kExpandMore, ThemeInk::secondaryText, 22));
        });
        listColumn->addWidget(card);
        // The view is stored as a copy, so this has to follow the loop that fills its switches.
        views_.push_back(view);
    }
    listColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // The subtitles are still empty and the switches still off here; this gives them their first
    // values from grid_.
    sync();
}

// Writes the state of grid_ into all subtitles and switches, whichever part changed. A module with
// 4 actions of which 1 is on reads "1/4 enabled".
void PermissionsScreen::sync()
{
    if (!bundle_)
        return;
    for (size_t m = 0; m < views_.size() && m < bundle_->modules.size(); ++m) {
        const PermissionModule& module = bundle_->modules[m];
        views_[m].subtitle->setText(QStringLiteral("%1/%2 enabled")
                                        .arg(grid_.enabledCount(module))
                                        .arg(module.actions.size()));
        for (size_t a = 0; a < views_[m].switches.size(); ++a)
            views_[m].switches[a]->setChecked(grid_.isOn(module.slug, module.actions[a].slug));
    }
}

// Changes only the grid in memory; nothing is sent until save(). As a public method it checks
// editable() itself instead of relying on the page being hidden.
void PermissionsScreen::applyPreset(const QString& name)
{
    if (!bundle_ || !editable())
        return;
    grid_.applyPreset(*bundle_, name);
    sync();
}

void PermissionsScreen::toggleModule(int index)
{
    if (!bundle_ || !editable() || index < 0 || index >= int(bundle_->modules.size()))
        return;
    grid_.toggleModule(bundle_->modules[size_t(index)]);
    sync();
}

// Turns the two indexes into the slugs that the grid uses as keys. Indexes out of range are
// ignored: with 3 actions, 0 to 2 are accepted and 3 returns without a change. The sync()
// afterwards also brings the module's count up to date.
void PermissionsScreen::setAction(int module, int action, bool on)
{
    if (!bundle_ || !editable() || module < 0 || module >= int(bundle_->modules.size()))
        return;
    const PermissionModule& m = bundle_->modules[size_t(module)];
    if (action < 0 || action >= int(m.actions.size()))
        return;
    grid_.set(m.slug, m.actions[size_t(action)].slug, on);
    sync();
}

// Ignores a second call while a request is running. That works because send() sets saving_ before
// its first suspension, so the flag is already true when startDetached() returns.
void PermissionsScreen::save()
{
    if (saving_ || !editable())
        return;
    startDetached(send(), "PermissionsScreen.save");
}

QCoro::Task<void> PermissionsScreen::send()
{
    QPointer<PermissionsScreen> self(this);
    const std::shared_ptr<StaffRepository> repository = repository_;
    saving_ = true;
    saveButton_->setBusy(true);
    std::optional<QString> failure;
    try {
        // toJson() runs before the wait, so the request carries the grid as it was at the click.
        // Switches changed during the request go out with the next save.
        co_await repository->savePermissions(memberId_, grid_.toJson());
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the button can be used again. A failure leaves
    // grid_ as it is, and the next click sends the edits again.
    saving_ = false;
    saveButton_->setBusy(false);
    if (failure)
        showSnackBar(this, *failure, snackColors::failure());
    else
        showSnackBar(this, QStringLiteral("Permissions saved."), snackColors::success());
    Q_EMIT saveSettled();
}

void PermissionsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSave();
}

// Keeps Save 24 pixels from the right and bottom edges and at least 120 by 48 in size. On a 400 by
// 700 screen, a button of the minimum size lands at x = 400 - 120 - 24 = 256 and y = 700 - 48 - 24
// = 628.
void PermissionsScreen::placeSave()
{
    // isHidden() tells whether the button itself was hidden, so the position is also set when the
    // screen has not been shown yet.
    if (saveButton_->isHidden())
        return;
    const QSize size = saveButton_->sizeHint().expandedTo(QSize(120, 48));
    saveButton_->setGeometry(width() - size.width() - 24, height() - size.height() - 24, size.width(), size.height());
    saveButton_->raise();
}
