/*
 * Shows the cash register page as a stack of four views: loading, error, no open shift and open
 * shift. The provider holds the shift, and its changed() signal runs render(), which picks the
 * view. The shift's figures are kept here in metrics_ and come from a separate detail request,
 * scheduled by render() or started after a refresh or a cash movement. The dialogs work on the
 * same provider, so what they change reaches the page through that signal. Coroutines guard the
 * screen with a QPointer, as it may be destroyed while they wait.
 */
#include "features/cash_register/screens/CashRegisterScreen.h"

#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/providers/SignedInCompany.h"
#include "features/cash_register/CashRegisterDetail.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "features/cash_register/screens/CashMovementSheet.h"
#include "features/cash_register/screens/CloseRegisterSheet.h"
#include "features/cash_register/screens/OpenRegisterSheet.h"
#include "features/cash_register/screens/RegisterHistoryScreen.h"
#include "features/cash_register/widgets/CashRegisterStatusCard.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QString CashRegisterScreen::routeName = QStringLiteral("cash_register");

namespace {

constexpr char16_t kHistory = 0xe889;
constexpr char16_t kPointOfSale = 0xf17e;
constexpr char16_t kLockOpen = 0xe898;
constexpr char16_t kLock = 0xe897;
constexpr char16_t kAdd = 0xe145;
constexpr char16_t kRemove = 0xe15b;
// The open shift's column stays readable on wide windows.
constexpr int kColumnWidth = 640;

// An empty variant leaves the style property unset and gives the icon the onPrimary colour, to
// stand on a filled button. With a variant such as "outlined" the icon takes the primary colour
// instead.
QPushButton* button(const QString& text, char16_t icon, const char* objectName, const QString& variant,
                    QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setCursor(Qt::PointingHandCursor);
    if (!variant.isEmpty())
        b->setProperty("variant", variant);
    const AppTheme theme = currentTheme();
    const QColor colour = variant.isEmpty() ? theme.colorScheme().onPrimary : theme.colorScheme().primary;
    b->setIcon(MaterialIcon::icon(icon, colour, 20));
    b->setIconSize(QSize(20, 20));
    return b;
}

} // namespace

// Passes a pointer, not a reference, because there may be no API client; the private constructor
// accepts null.
CashRegisterScreen::CashRegisterScreen(QWidget* parent) : CashRegisterScreen(AppProviders::currentApi(), signedInMoney(), parent) {}

CashRegisterScreen::CashRegisterScreen(ApiClient& api, CurrencyFormatter money, QWidget* parent)
    : CashRegisterScreen(&api, std::move(money), parent)
{
}

// Both public constructors end here. The widgets are built before the provider, because render()
// needs them as soon as a signal arrives.
CashRegisterScreen::CashRegisterScreen(ApiClient* api, CurrencyFormatter money, QWidget* parent)
    : QWidget(parent), money_(std::move(money))
{
    setObjectName(QStringLiteral("cashRegisterScreen"));
    const AppTheme theme = currentTheme();
    const AppLocalizations texts = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new PageTitleBar(texts.featureCashRegister(), this);
    auto* history = new QToolButton(bar);
    history->setObjectName(QStringLiteral("registerHistoryButton"));
    history->setToolTip(texts.history());
    history->setAutoRaise(true);
    history->setCursor(Qt::PointingHandCursor);
    history->setIcon(MaterialIcon::themed(kHistory, ThemeInk::strongText, 24));
    history->setIconSize(QSize(24, 24));
    bar->layout()->addWidget(history);
    connect(history, &QToolButton::clicked, this, &CashRegisterScreen::openHistory);
    column->addWidget(bar);

    stack_ = new QStackedWidget(this);
    loading_ = new LoadingIndicator(stack_);
    stack_->addWidget(loading_);
    // The error view also stands in when there is no provider; its retry then does nothing.
    error_ = new ErrorView(texts.couldNotLoadCashRegister(), [this] {
        if (provider_)
            startDetached(provider_->loadCurrent(), "CashRegisterScreen retry");
    }, stack_);
    stack_->addWidget(error_);

    // No shift: an invitation to open one.
    empty_ = new QWidget(stack_);
    empty_->setObjectName(QStringLiteral("registerNoShift"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(16);
    emptyColumn->addStretch(1);
    auto* icon = new PlainLabel(empty_);
    icon->setPixmap(MaterialIcon::pixmap(kPointOfSale, QColor(0x9E, 0x9E, 0x9E), 48));
    icon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(icon);
    auto* none = new PlainLabel(texts.noRegisterOpen(), empty_);
    none->setObjectName(QStringLiteral("registerNoneText"));
    none->setAlignment(Qt::AlignCenter);
    QFont noneFont = none->font();
    noneFont.setPixelSize(16);
    none->setFont(noneFont);
    emptyColumn->addWidget(none);
    auto* openRow = new QHBoxLayout;
    openRow->addStretch(1);
    QPushButton* open = button(texts.openRegister(), kLockOpen, "registerOpenButton", QString(), empty_);
    connect(open, &QPushButton::clicked, this, [this] { startDetached(openRegister(), "CashRegisterScreen open"); });
    openRow->addWidget(open);
    openRow->addStretch(1);
    emptyColumn->addLayout(openRow);
    emptyColumn->addStretch(1);
    stack_->addWidget(empty_);

    // An open shift: its card and what can be done with it.
    open_ = new QScrollArea(stack_);
    open_->setObjectName(QStringLiteral("registerOpenShift"));
    open_->setWidgetResizable(true);
    open_->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget() below hands the page to the scroll area, which then owns
    // it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("registerOpenShiftPage"));
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 16);
    centre->addStretch(1);
    auto* shift = new QWidget(page);
    shift->setMaximumWidth(kColumnWidth);
    shift->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* shiftColumn = new QVBoxLayout(shift);
    shiftColumn->setContentsMargins(0, 0, 0, 0);
    shiftColumn->setSpacing(16);
    card_ = new CashRegisterStatusCard({}, shift);
    shiftColumn->addWidget(card_);
    auto* moves = new QHBoxLayout;
    moves->setSpacing(12);
    QPushButton* cashIn = button(texts.cashIn(), kAdd, "registerCashInButton",
                                 QStringLiteral("outlined"), shift);
    QPushButton* cashOut = button(texts.cashOut(), kRemove, "registerCashOutButton",
                                  QStringLiteral("outlined"), shift);
    connect(cashIn, &QPushButton::clicked, this, [this] {
        startDetached(recordMovement(QStringLiteral("cash_in")), "CashRegisterScreen cash in");
    });
    connect(cashOut, &QPushButton::clicked, this, [this] {
        startDetached(recordMovement(QStringLiteral("cash_out")), "CashRegisterScreen cash out");
    });
    moves->addWidget(cashIn, 1);
    moves->addWidget(cashOut, 1);
    shiftColumn->addLayout(moves);
    QPushButton* close = button(texts.closeRegister(), kLock, "registerCloseButton", QString(), shift);
    connect(close, &QPushButton::clicked, this, [this] { startDetached(closeRegister(), "CashRegisterScreen close"); });
    shiftColumn->addWidget(close);
    shiftColumn->addStretch(1);
    // The stretch of 100 against 1 on either side gives the column nearly the whole width until
    // its maximum stops it. In a view 1000 wide, 968 remain inside the margins: the column takes
    // 640 and the sides about 164 each.
    centre->addWidget(shift, 100);
    centre->addStretch(1);
    open_->setWidget(page);
    stack_->addWidget(open_);
    column->addWidget(stack_, 1);

    auto* pull = new PullToRefresh(open_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &CashRegisterScreen::refreshFromTop);

    if (api) {
        provider_ = new CashRegisterProvider(CashRegisterRepository(*api), this);
        // Connected before the load starts, so no state change is missed. The provider is a child
        // of the screen and goes with it.
        connect(provider_, &CashRegisterProvider::changed, this, &CashRegisterScreen::render);
        startDetached(provider_->loadCurrent(), "CashRegisterScreen loadCurrent");
    }
    // Sets the first view without waiting for a signal: the error view without a provider,
    // otherwise whatever the provider's status asks for.
    render();
}

CashRegisterScreen::~CashRegisterScreen() = default;

void CashRegisterScreen::defineRoute()
{
    AppRouter::define(routeName, [](const RouteSettings&) { return new CashRegisterScreen; });
}

double CashRegisterScreen::expectedCash() const
{
    // With an opening float of 100 and a server figure of 250 the result is 250. While the
    // figures, or this one among them, are missing it is 100, and without a shift or figures it is
    // 0.
    const double opening = provider_ && provider_->current() ? provider_->current()->openingBalance : 0.0;
    if (!metrics_)
        return opening;
    return CashRegisterDetail::metric(*metrics_, CashRegisterDetail::expectedCashKey).value_or(opening);
}

void CashRegisterScreen::render()
{
    if (!provider_) {
        stack_->setCurrentWidget(error_);
        return;
    }
    switch (provider_->status()) {
    case CashRegisterStatus::loading:
        stack_->setCurrentWidget(loading_);
        return;
    case CashRegisterStatus::error:
        // The provider's own message is preferred; the general text fills in when it has none.
        error_->setMessage(provider_->error().value_or(AppLocalizations::current().couldNotLoadCashRegister()));
        stack_->setCurrentWidget(error_);
        return;
    case CashRegisterStatus::loaded:
        break;
    }
    const std::optional<CashRegisterModel>& current = provider_->current();
    if (!current) {
        // Figures and the failure mark belong to the shift that ended. Clearing both lets the next
        // shift fetch its own, even if the last fetch failed.
        metrics_.reset();
        metricsFailed_ = false;
        stack_->setCurrentWidget(empty_);
        return;
    }
    // A figure that is missing or not yet loaded shows as zero, so the card can appear before the
    // detail request has answered.
    auto figure = [this](std::string_view key) {
        return metrics_ ? CashRegisterDetail::metric(*metrics_, key).value_or(0.0) : 0.0;
    };
    // The order is fixed by the card: terminal, opening float, sales, cash in, cash out, expected
    // cash.
    card_->setTexts({current->terminalId, money_.format(current->openingBalance),
                     money_.format(figure(CashRegisterDetail::totalSalesKey)),
                     money_.format(figure(CashRegisterDetail::cashInKey)),
                     money_.format(figure(CashRegisterDetail::cashOutKey)), money_.format(expectedCash())});
    stack_->setCurrentWidget(open_);
    // A shift without figures fetches them just after this, once: after a failure only a refresh asks again.
    if (!metrics_ && !metricsLoading_ && !metricsFailed_) {
        // Set already here and not only in refreshMetrics(), so that another render() before the
        // timer fires does not schedule a second fetch.
        metricsLoading_ = true;
        // The zero timer starts the fetch from the event loop, after this render() has returned.
        // With the screen as its context it is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, [this] { startDetached(refreshMetrics(), "CashRegisterScreen metrics"); });
    }
}

QCoro::Task<void> CashRegisterScreen::refreshMetrics()
{
    QPointer<CashRegisterScreen> self(this);
    // The shift may have gone between scheduling and running. Calling render() here starts no
    // loop, because without a current shift it returns before the part that schedules a fetch.
    if (!provider_ || !provider_->current()) {
        metricsLoading_ = false;
        metrics_.reset();
        render();
        co_return;
    }
    metricsLoading_ = true;
    // Copied, because the provider's current shift may be replaced during the wait; the copy is
    // compared with it afterwards.
    const QString id = provider_->current()->id;
    // A repository of its own lives in the coroutine's frame, so the request does not lean on the
    // provider's, which goes with the screen.
    CashRegisterRepository repository(provider_->repository().api());
    std::optional<json::Object> metrics;
    try {
        metrics = (co_await repository.fetchDetail(id)).metrics;
    } catch (const std::exception&) {
        // The card keeps what it showed; the close dialog says that the figures are missing.
    }
    // This check has to come before any member is touched. Once it passes, provider_ is valid too,
    // being a child of the screen.
    if (!self)
        co_return;
    // Cleared before the shift is compared, so an answer that is dropped does not leave the flag
    // set and block later fetches.
    metricsLoading_ = false;
    // An answer for a shift that is no longer the current one is of no use.
    if (!provider_->current() || provider_->current()->id != id)
        co_return;
    // A success also lifts an earlier failure. After a failure older figures stay in metrics_, and
    // no render() is needed since nothing on the card changed.
    metricsFailed_ = !metrics;
    if (metrics) {
        metrics_ = std::move(metrics);
        render();
    }
}

void CashRegisterScreen::refreshFromTop()
{
    if (provider_)
        startDetached(reloadAll(), "CashRegisterScreen refresh");
}

QCoro::Task<void> CashRegisterScreen::reloadAll()
{
    QPointer<CashRegisterScreen> self(this);
    // The shift is loaded first because refreshMetrics() asks for the figures by the current
    // shift's id. The caller has already made sure that there is a provider.
    co_await provider_->loadCurrent();
    if (self)
        co_await self->refreshMetrics();
}

QCoro::Task<void> CashRegisterScreen::openRegister()
{
    if (provider_)
        co_await OpenRegisterSheet::present(this, *provider_);
}

QCoro::Task<void> CashRegisterScreen::recordMovement(QString type)
{
    if (!provider_)
        co_return;
    QPointer<CashRegisterScreen> self(this);
    co_await CashMovementSheet::present(this, *provider_, std::move(type));
    // The figures are fetched again whether or not a movement was recorded, as the dialog's result
    // is not used. A recorded one changes the cash totals, which only the server's detail carries.
    if (self)
        co_await self->refreshMetrics();
}

QCoro::Task<void> CashRegisterScreen::closeRegister()
{
    if (!provider_)
        co_return;
    QPointer<CashRegisterScreen> self(this);
    // Both values are taken before the dialog opens. Without figures the expected cash is just the
    // opening float, so the flag tells the dialog that the number is not the server's.
    const double expected = expectedCash();
    const bool metricsMissing = !metrics_;
    co_await CloseRegisterSheet::present(this, *provider_, expected, money_, metricsMissing);
    if (!self)
        co_return;
    // This also runs after a cancelled dialog. The shift is then still open, and render() finds it
    // without figures and can schedule a new fetch.
    metrics_.reset();
    render();
}

void CashRegisterScreen::openHistory()
{
    if (!provider_)
        return;
    // The page is created only once a navigator is found, so it is not left without an owner. It
    // shares this screen's provider and money format.
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->push(new RegisterHistoryScreen(*provider_, money_));
}
