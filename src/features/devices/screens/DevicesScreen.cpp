/*
 * Shows the sessions as cards and runs two detached coroutines: fetch() loads the list, and
 * revoke() asks for confirmation, signs one session out and reloads on success. fetch() sets
 * loading_, failed_ and sessions_, and render() turns them into the loading, error or list view.
 * Both coroutines hold a guarded pointer to the screen and test it after each wait, because the
 * widget can be destroyed in the meantime.
 */
#include "features/devices/screens/DevicesScreen.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ListStates.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/devices/DevicesRepository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t kSupervisor = 0xe8d3;
constexpr char16_t kDevices = 0xe1b1;

} // namespace

DevicesScreen::DevicesScreen(QWidget* parent) : DevicesScreen(AppProviders::currentApi(), parent) {}

DevicesScreen::DevicesScreen(ApiClient* api, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("devicesScreen"));
    setAutoFillBackground(true);
    // Without an API client there is no repository: a load then ends in the error view, and a
    // confirmed sign-out sends nothing.
    if (api)
        repository_ = std::make_unique<DevicesRepository>(*api);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(QStringLiteral("Devices"), this));

    // The error view keeps its own name: the page says the same whatever failed.
    states_ = new ListStates(QString(), QStringLiteral("No active web sessions."), [this] { reload(); }, this);
    states_->emptyLabel()->setObjectName(QStringLiteral("devicesEmpty"));
    auto* scroll = new QScrollArea(states_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listPage_ = new QWidget(scroll);
    auto* outer = new QVBoxLayout(listPage_);
    outer->setContentsMargins(24, 16, 24, 24);
    list_ = new QVBoxLayout;
    list_->setSpacing(10);
    outer->addLayout(list_);
    // The stretch belongs to the outer layout and not to list_, so it survives the clearing in
    // render() and keeps the cards at the top.
    outer->addStretch(1);
    scroll->setWidget(listPage_);
    states_->setContent(scroll);
    layout->addWidget(states_, 1);

    // fetch() calls render() before its first wait, so the views have to exist by now.
    reload();
}

// Defined here because the header only declares DevicesRepository, and the unique_ptr needs the
// complete type to delete it.
DevicesScreen::~DevicesScreen() = default;

void DevicesScreen::reload()
{
    startDetached(fetch(), "DevicesScreen.load");
}

QCoro::Task<void> DevicesScreen::fetch()
{
    QPointer<DevicesScreen> self(this);
    // If a second reload starts while load 1 is waiting, generation_ becomes 2, and load 1 finds
    // that its number no longer matches when it resumes.
    const int generation = ++generation_;
    loading_ = true;
    render();
    // Stays empty on failure, which tells a failed load apart from a successful one with no
    // sessions.
    std::optional<std::vector<DeviceSessionModel>> sessions;
    // Whatever the failure, the page says the same: the server's text may hold the request's address.
    try {
        if (repository_)
            sessions = co_await repository_->fetchDevices();
    } catch (const std::exception&) {
    }
    // self is tested first because generation_ is a member and may be read only while the screen
    // exists. A load that was overtaken leaves without emitting loadSettled.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    failed_ = !sessions;
    // A failed load also empties the list, so sessions() does not return rows from an earlier
    // load.
    sessions_ = sessions.value_or(std::vector<DeviceSessionModel>{});
    render();
    Q_EMIT loadSettled();
}

void DevicesScreen::render()
{
    if (loading_) {
        states_->showLoading();
        return;
    }
    if (failed_) {
        states_->showError(QStringLiteral("Could not load devices."));
        return;
    }
    // Reached only after a successful load; the cards are then rebuilt from scratch, with their
    // index in the object name.
    clearLayout(list_);
    for (size_t i = 0; i < sessions_.size(); ++i)
        list_->addWidget(sessionCard(sessions_[i], int(i)));
    states_->showRows(!sessions_.empty());
}

QWidget* DevicesScreen::sessionCard(const DeviceSessionModel& session, int index)
{
    const AppTheme theme = currentTheme();
    auto* card = new QFrame(listPage_);
    card->setObjectName(QStringLiteral("deviceCard_%1").arg(index));
    card->setProperty("role", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    auto* icon = new PlainLabel(card);
    icon->setObjectName(QStringLiteral("deviceIcon"));
    icon->setProperty("impersonation", session.isImpersonation);
    icon->setPixmap(MaterialIcon::pixmap(session.isImpersonation ? kSupervisor : kDevices, theme.secondaryText(), 26));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new PlainLabel(session.userName, card);
    name->setObjectName(QStringLiteral("deviceUser"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    name->setFont(nameFont);
    texts->addWidget(name);
    auto* subtitle = new PlainLabel(session.subtitle(), card);
    subtitle->setObjectName(QStringLiteral("deviceSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* signOutButton = new QPushButton(QStringLiteral("Sign out"), card);
    signOutButton->setObjectName(QStringLiteral("deviceSignOut"));
    signOutButton->setProperty("variant", QStringLiteral("text"));
    // The session is captured by copy, since a reload replaces sessions_ and would leave a
    // reference dangling.
    connect(signOutButton, &QPushButton::clicked, this, [this, session] { signOut(session); });
    row->addWidget(signOutButton);
    return card;
}

void DevicesScreen::signOut(const DeviceSessionModel& session)
{
    startDetached(revoke(session), "DevicesScreen.signOut");
}

// Takes the session by value so that the coroutine owns it while the dialog and the request are
// pending.
QCoro::Task<void> DevicesScreen::revoke(DeviceSessionModel session)
{
    QPointer<DevicesScreen> self(this);
    const QString title = QStringLiteral("Sign out this device?");
    const QString text = session.userName + QStringLiteral(" will be signed out of the web dashboard on this device.");
    const QString label = QStringLiteral("Sign out");
    const bool confirmed = co_await ConfirmDialog::ask(this, title, text, label);
    if (!self)
        co_return;
    if (confirmed && repository_) {
        std::optional<QString> failure;
        try {
            co_await repository_->revoke(session.token);
        } catch (const std::exception& e) {
            // The text is kept until self has been tested again, as the snack bar needs a living
            // screen.
            failure = errorText(e);
        }
        if (!self)
            co_return;
        if (failure)
            showSnackBar(this, *failure, snackColors::failure());
        else
            reload();
    }
    // reload() only starts the load, so this signal does not mean that the new list is already
    // shown.
    Q_EMIT signOutSettled();
}
