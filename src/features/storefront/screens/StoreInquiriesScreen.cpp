/*
 * Lists the questions visitors sent to the storefront and lets the user answer them, change their
 * status or delete them. Refresh, search, filter, pull and confirmed writes all end in reload,
 * which numbers the request and starts load; only the newest number may change the screen. load
 * puts the answer into model_ and the two counts, and render derives the chips, badge and visible
 * page from that state. Card buttons arrive as delegate actions and lead to a link, the status
 * menu or a delete. Coroutines check that the screen still exists before using it after a server
 * call.
 */
#include "features/storefront/screens/StoreInquiriesScreen.h"

#include "core/api/ApiOutcome.h"
#include "core/api/ApiEndpoints.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SearchLineEdit.h"
#include "core/widgets/SnackBar.h"
#include "features/storefront/widgets/InquiryCardDelegate.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Names that all open this screen; defineRoute registers each of them with the same builder.
const QStringList StoreInquiriesScreen::routeNames = {QStringLiteral("store_inquiries"), QStringLiteral("inquiries"),
                                                      QStringLiteral("storefront/inquiries")};

namespace {

constexpr char16_t kInbox = 0xe156;

const QColor kRed(0xEF, 0x44, 0x44);

const QString kInquiriesPath = QStringLiteral("/tenant/storefront/inquiries");

// Any state other than "unread" and "contacted" is worded as closed, so a new state needs its own
// branch here.
QString stateLabel(const QString& state)
{
    if (state == u"unread")
        return QStringLiteral("Mark as Unread");
    if (state == u"contacted")
        return QStringLiteral("Mark as Contacted");
    return QStringLiteral("Mark as Closed");
}

} // namespace

StoreInquiriesScreen::StoreInquiriesScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storeInquiriesScreen"));
    if (const AppProviders* providers = AppProviders::current())
        api_ = providers->api();
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Store Inquiries"), this);
    newBadge_ = bar->addTitleBadge(kRed, QStringLiteral("inquiriesNewBadge"));
    connect(bar->addAction(glyph::refresh, QStringLiteral("Refresh"), QStringLiteral("inquiriesRefresh")), &QToolButton::clicked,
            this, &StoreInquiriesScreen::reload);
    column->addWidget(bar);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->setSpacing(10);

    search_ = new SearchLineEdit(QStringLiteral("Search by customer name, phone, or message..."),
                                 QStringLiteral("inquiriesSearch"));
    connect(search_, &SearchLineEdit::submitted, this, &StoreInquiriesScreen::reload);
    connect(search_, &SearchLineEdit::cleared, this, &StoreInquiriesScreen::reload);
    bodyColumn->addWidget(new DesktopBoundedField(search_, 520));

    // The zeros stand only until render writes the real counts. The keys double as filter_ values,
    // and render finds the "all" and "unread" chips by them, so they must stay in step.
    chips_ = new FilterChipRow({{QStringLiteral("all"), QStringLiteral("All (0)")},
                                {QStringLiteral("unread"), QStringLiteral("Unread (0)")},
                                {QStringLiteral("contacted"), QStringLiteral("Contacted")},
                                {QStringLiteral("closed"), QStringLiteral("Closed")}},
                               QStringLiteral("inquiriesFilter_"), theme.colorScheme().primary, body);
    connect(chips_, &FilterChipRow::chipClicked, this, &StoreInquiriesScreen::chooseFilter);
    bodyColumn->addWidget(chips_);

    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.border().name()));
    bodyColumn->addWidget(divider);

    stack_ = new QStackedWidget;
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);

    empty_ = new QWidget(stack_);
    empty_->setObjectName(QStringLiteral("inquiriesEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* emptyIcon = new PlainLabel(empty_);
    QColor faded = theme.secondaryText();
    faded.setAlphaF(0.45);
    emptyIcon->setPixmap(MaterialIcon::pixmap(kInbox, faded, 72));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    emptyText_ = new PlainLabel(empty_);
    emptyText_->setObjectName(QStringLiteral("inquiriesEmptyText"));
    QFont ef = emptyText_->font();
    ef.setPixelSize(17);
    ef.setWeight(QFont::DemiBold);
    emptyText_->setFont(ef);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText_);
    auto* emptyLine = new PlainLabel(QStringLiteral("When visitors ask questions on your storefront, they appear here."), empty_);
    emptyLine->setAlignment(Qt::AlignCenter);
    emptyLine->setWordWrap(true);
    emptyLine->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    emptyColumn->addWidget(emptyLine);
    emptyColumn->addStretch(2);
    stack_->addWidget(empty_);

    model_ = new VectorListModel<StoreInquiryRecord>(this);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("inquiriesList"));
    list_->setModel(model_);
    ActionCardDelegate::prepareList(list_, false);
    delegate_ = new InquiryCardDelegate(list_);
    list_->setItemDelegate(delegate_);
    connect(delegate_, &InquiryCardDelegate::actionTriggered, this,
            [this](const QModelIndex& index, int action, const QRect& area) {
                // The pointer refers to the model's own record. A later reload can replace the
                // rows, so work that outlasts this handler gets copies: deleteInquiry takes the id
                // by value and showStatusMenu copies it.
                const StoreInquiryRecord* inquiry = VectorListModel<StoreInquiryRecord>::of(index);
                if (!inquiry)
                    return;
                switch (action) {
                case InquiryCardDelegate::call: openLink(inquiry->telLink()); break;
                case InquiryCardDelegate::whatsApp: openLink(inquiry->whatsAppLink()); break;
                case InquiryCardDelegate::email: openLink(inquiry->mailLink()); break;
                case InquiryCardDelegate::changeStatus: showStatusMenu(*inquiry, area); break;
                case InquiryCardDelegate::remove:
                    // Without an id there is no record to address on the server, so the button
                    // does nothing.
                    if (!inquiry->id.isEmpty())
                        startDetached(deleteInquiry(inquiry->id), "StoreInquiriesScreen delete");
                    break;
                default: break;
                }
            });
    stack_->addWidget(list_);
    bodyColumn->addWidget(stack_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &StoreInquiriesScreen::reload);

    column->addWidget(new DesktopContentArea(body, 1100, 32, this), 1);
    // render uses the chips, badge, empty text, model and stack, so it can only run after all of
    // them are built.
    render();
}

StoreInquiriesScreen::~StoreInquiriesScreen() = default;

QMenu* StoreInquiriesScreen::statusMenu() const { return menu_; }

void StoreInquiriesScreen::defineRoute()
{
    for (const QString& name : routeNames)
        AppRouter::define(name, [](const RouteSettings&) { return new StoreInquiriesScreen; });
}

void StoreInquiriesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first load waits until the screen is shown. Later shows, such as coming back to it, keep
    // the rows and do not load again.
    if (!started_) {
        started_ = true;
        reload();
    }
}

// Each call takes the filter and search text as they are now and a new generation number, so
// overlapping reloads need no cancelling: load ignores the older answers.
void StoreInquiriesScreen::reload()
{
    // Set before load starts, because a coroutine task runs at once up to its first suspension,
    // and without an API client load resets the flag in that stretch.
    loading_ = true;
    render();
    startDetached(load(++generation_, StoreInquiryRecord::listQuery(filter_, search_->text())),
                  "StoreInquiriesScreen load");
}

QCoro::Task<void> StoreInquiriesScreen::load(quint64 generation, ApiClient::Query query)
{
    QPointer<StoreInquiriesScreen> self(this);
    if (!api_) {
        loading_ = false;
        render();
        co_return;
    }
    QCoro::Task<json::Object> call = api_->get(kInquiriesPath, std::move(query));
    const ApiOutcome<json::Object> answer = co_await attemptCall(std::move(call));
    // Drops answers that a newer reload has overtaken. If request 3 answers after request 4 was
    // started, 3 differs from generation_ and is ignored; loading_ stays true until 4 answers.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    if (answer.value) {
        // Rows and counts are replaced together from one listing, so they agree. If no listing can
        // be made from the answer, the old ones stay.
        if (std::optional<StoreInquiryListing> listing = StoreInquiryListing::fromAnswer(*answer.value)) {
            unread_ = listing->unreadCount;
            total_ = listing->totalCount;
            model_->setRows(std::move(listing->inquiries));
        }
    }
    // Drawn before the message and the signal, so a listener on settled finds the screen already
    // up to date.
    render();
    if (!answer.value)
        showSnackBar(this, QStringLiteral("Failed to load inquiries: ") + answer.failure);
    Q_EMIT settled();
}

void StoreInquiriesScreen::chooseFilter(const QString& value)
{
    // Clicking the chip that is already chosen causes no new request.
    if (value == filter_)
        return;
    filter_ = value;
    chips_->setSelected(filter_);
    reload();
}

// Derives all that depends on the filter, counts and loading flag, so callers change the state
// first and then call this. With 12 inquiries, 3 of them unread, the chips read "All (12)" and
// "Unread (3)" and the badge "3 new"; with none unread the badge is hidden.
void StoreInquiriesScreen::render()
{
    chips_->setSelected(filter_);
    chips_->setLabel(QStringLiteral("all"), QStringLiteral("All (%1)").arg(total_));
    chips_->setLabel(QStringLiteral("unread"), QStringLiteral("Unread (%1)").arg(unread_));
    newBadge_->setVisible(unread_ > 0);
    newBadge_->setText(QString::number(unread_) + QStringLiteral(" new"));
    // The filter key itself goes into the sentence in capitals, for example "No UNREAD inquiries."
    emptyText_->setText(filter_ == u"all" ? QStringLiteral("No customer inquiries yet.")
                                          : QStringLiteral("No %1 inquiries.").arg(filter_.toUpper()));
    // Inquiries already on screen stay while a reload runs.
    if (model_->rowCount())
        stack_->setCurrentWidget(list_);
    else
        stack_->setCurrentWidget(loading_ ? loadingView_ : empty_);
}

// An empty link, or one the launcher says it cannot open, is ignored without a message.
void StoreInquiriesScreen::openLink(const QUrl& url)
{
    UrlLauncher& launcher = UrlLauncher::current();
    if (!url.isEmpty() && launcher.canOpen(url))
        launcher.open(url);
}

// Builds a new menu each time, because the states on offer depend on the inquiry. The actions hold
// copies of the id and state, since the referenced record may be replaced while the menu is open.
void StoreInquiriesScreen::showStatusMenu(const StoreInquiryRecord& inquiry, const QRect& area)
{
    if (inquiry.id.isEmpty())
        return;
    // A menu left from an earlier click is removed, so two are not open for different inquiries.
    if (menu_)
        menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("inquiryStatusMenu"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->setToolTip(QStringLiteral("Change Status"));
    const QString id = inquiry.id;
    for (const QString& state : inquiry.menuStates()) {
        QAction* action = menu_->addAction(stateLabel(state));
        connect(action, &QAction::triggered, this,
                [this, id, state] { startDetached(updateStatus(id, state), "StoreInquiriesScreen status"); });
    }
    // The area is in viewport coordinates, so it is mapped to the screen to open the menu under
    // the button. popup returns at once; the choice arrives later through triggered.
    menu_->popup(list_->viewport()->mapToGlobal(area.bottomLeft()));
}

QCoro::Task<void> StoreInquiriesScreen::updateStatus(QString id, QString state)
{
    QPointer<StoreInquiriesScreen> self(this);
    QPointer<ApiClient> api = api_;
    if (!api || id.isEmpty())
        co_return;
    // Captures copies and not the screen, so the request can be built without touching a member.
    std::function<QCoro::Task<json::Object>()> send = [api, id, state] {
        return api->put(ApiEndpoints::storefrontInquiryStatus(id), json::Value(json::Object{{"status", json::str(state)}}));
    };
    const std::optional<QString> failure = co_await writeFailure(std::move(send), true);
    if (!self)
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Failed to update status: ") + *failure);
        co_return;
    }
    // Shows the new status at once, without waiting for the reload. The typed field and the source
    // JSON are changed together so the record does not contradict itself.
    model_->changeFirst([&id](const StoreInquiryRecord& inquiry) { return inquiry.id == id; },
                        [&state](StoreInquiryRecord& inquiry) {
                            inquiry.status = state;
                            inquiry.source["status"] = json::str(state);
                        });
    showSnackBar(this, QStringLiteral("Inquiry marked as ") + state);
    // The counts, and whether the row still fits the filter, come from the server: under "unread",
    // an inquiry just marked contacted stays listed until this answer arrives.
    reload();
}

QCoro::Task<void> StoreInquiriesScreen::deleteInquiry(QString id)
{
    QPointer<StoreInquiriesScreen> self(this);
    if (id.isEmpty())
        co_return;
    const QString title = QStringLiteral("Delete Inquiry");
    const QString text = QStringLiteral("Are you sure you want to permanently delete this customer inquiry?");
    const QString confirm = QStringLiteral("Delete");
    // Nothing is sent until the user has confirmed; declining ends the coroutine with the list
    // unchanged.
    const bool yes = co_await ConfirmDialog::ask(this, title, text, confirm);
    QPointer<ApiClient> api = api_;
    if (!self || !yes || !api)
        co_return;
    std::function<QCoro::Task<json::Object>()> send = [api, id] { return api->del(ApiEndpoints::storefrontInquiry(id)); };
    const std::optional<QString> failure = co_await writeFailure(std::move(send), false);
    if (!self)
        co_return;
    // On failure the row stays, because it is removed only once the server has accepted the
    // delete.
    if (failure) {
        showSnackBar(this, QStringLiteral("Failed to delete inquiry: ") + *failure);
        co_return;
    }
    model_->removeAll([&id](const StoreInquiryRecord& inquiry) { return inquiry.id == id; });
    showSnackBar(this, QStringLiteral("Inquiry deleted successfully"));
    // Brings the counts up to date, which the removal above leaves alone. If that was the last
    // row, the loading view shows until the answer arrives, not the empty page.
    reload();
}
