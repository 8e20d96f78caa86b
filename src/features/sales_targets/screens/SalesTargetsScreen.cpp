/*
 * Shows one month's sales targets, with buttons to step through the months and a sheet to edit
 * them. Every change of state goes through reload(), which shows the loading view and starts
 * load(); load() stores a bundle or a failure and calls render(), which picks one of the three
 * pages of the stack. generation_ numbers the loads, so only the newest may change the screen.
 * Editing works on copies and, after a save, loads again instead of patching what is shown.
 */
#include "features/sales_targets/screens/SalesTargetsScreen.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/CountText.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/PlainToolTip.h"
#include "core/utils/Rounding.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/SurfaceCard.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PullToRefresh.h"
#include "core/providers/SignedInCompany.h"
#include "features/sales_targets/screens/EditTargetsSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

const QString SalesTargetsScreen::fallbackError = QStringLiteral("Could not load targets.");
// Indexed by month number less one, so the order matters.
const QStringList SalesTargetsScreen::monthNames = {
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),     QStringLiteral("April"),
    QStringLiteral("May"),     QStringLiteral("June"),     QStringLiteral("July"),      QStringLiteral("August"),
    QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

namespace {

constexpr char16_t kChevronLeft = 0xe5cb;
constexpr char16_t kChevronRight = 0xe5cc;
constexpr int kColumnWidth = 820;

// Without a colour the label takes the theme's strong text colour as it is at creation.
QLabel* label(const QString& text, QWidget* parent, int pixels = 14, int weight = QFont::Normal,
              std::optional<QColor> colour = std::nullopt)
{
    QLabel* l = makeTextLabel(text, pixels, weight, colour.value_or(currentTheme().strongText()), parent);
    return l;
}

QFrame* card(QWidget* parent, const QString& name) { return makeSurfaceCard(parent, name); }

QToolButton* stepButton(char16_t icon, const QString& tip, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(plainToolTip(tip));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(MaterialIcon::themed(icon, ThemeInk::strongText, 24));
    b->setIconSize(QSize(24, 24));
    return b;
}

} // namespace

// The empty Clock makes today() fall back to the system's local time.
SalesTargetsScreen::SalesTargetsScreen(QWidget* parent) : SalesTargetsScreen(AppProviders::currentApi(), signedInMoney(), Clock(), parent) {}

SalesTargetsScreen::SalesTargetsScreen(ApiClient& api, CurrencyFormatter money, Clock clock, QWidget* parent)
    : SalesTargetsScreen(&api, std::move(money), std::move(clock), parent)
{
}

// The constructor the others end in. A null client leaves repository_ empty: load() then reports
// fallbackError and openEdit() does nothing.
SalesTargetsScreen::SalesTargetsScreen(ApiClient* api, CurrencyFormatter money, Clock clock, QWidget* parent)
    : QWidget(parent), money_(std::move(money)), clock_(std::move(clock))
{
    setObjectName(QStringLiteral("salesTargetsScreen"));
    if (api)
        repository_.emplace(*api);
    // Opens on the current month; from here on year_ and month_ change only through changeMonth().
    year_ = today().year();
    month_ = today().month();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Sales Targets"), this));

    auto* band = new QWidget(this);
    band->setFixedHeight(48);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(16, 0, 16, 0);
    bandRow->addStretch(1);
    QToolButton* previous = stepButton(kChevronLeft, QStringLiteral("Previous month"), QStringLiteral("targetsPrevious"), band);
    connect(previous, &QToolButton::clicked, this, [this] { changeMonth(-1); });
    bandRow->addWidget(previous);
    monthLabel_ = label(QString(), band, 16, QFont::DemiBold);
    monthLabel_->setObjectName(QStringLiteral("targetsMonth"));
    monthLabel_->setAlignment(Qt::AlignCenter);
    // A fixed minimum keeps the arrows from shifting as short and long month names alternate.
    monthLabel_->setMinimumWidth(160);
    bandRow->addWidget(monthLabel_);
    QToolButton* next = stepButton(kChevronRight, QStringLiteral("Next month"), QStringLiteral("targetsNext"), band);
    connect(next, &QToolButton::clicked, this, [this] { changeMonth(1); });
    bandRow->addWidget(next);
    bandRow->addStretch(1);
    column->addWidget(band);

    stack_ = new QStackedWidget(this);
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);
    // The error page gets reload() as its callback, so trying again loads the month currently
    // named in the band.
    error_ = new ErrorView(fallbackError, [this] { reload(); }, stack_);
    error_->setObjectName(QStringLiteral("targetsError"));
    stack_->addWidget(error_);
    auto* scroll = new QScrollArea(stack_);
    scroll->setObjectName(QStringLiteral("targetsPage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 8, 16, 16);
    centre->addStretch(1);
    auto* content = new QWidget(page);
    content->setMaximumWidth(kColumnWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    // With 100 parts against 1 on each side, the content takes nearly all the width until it
    // reaches its 820 pixel maximum; beyond that the side stretches share the rest and keep it
    // centred.
    centre->addWidget(content, 100);
    centre->addStretch(1);
    scroll->setWidget(page);
    page_ = scroll;
    stack_->addWidget(scroll);
    column->addWidget(stack_, 1);
    auto* pull = new PullToRefresh(scroll, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &SalesTargetsScreen::reload);

    // Must come last: reload() renders at once and needs the month label, the stack and its pages
    // to exist.
    reload();
}

QDate SalesTargetsScreen::today() const { return (clock_ ? clock_() : QDateTime::currentDateTime()).date(); }

// Steps one month at a time. December plus 1 gives 13, which becomes January of the next year;
// January minus 1 gives 0, which becomes December of the year before. The wrap sets 1 or 12
// outright, so larger steps would need other arithmetic.
void SalesTargetsScreen::changeMonth(int step)
{
    month_ += step;
    if (month_ > 12) {
        month_ = 1;
        ++year_;
    } else if (month_ < 1) {
        month_ = 12;
        --year_;
    }
    reload();
}

void SalesTargetsScreen::reload()
{
    // Set before render(), so the loading view and the new month name appear before the request is
    // answered.
    loading_ = true;
    failure_.reset();
    render();
    // Passes year and month by value, so this load keeps its month even if the arrows are clicked
    // while it waits.
    startDetached(load(++generation_, year_, month_), "SalesTargetsScreen load");
}

QCoro::Task<void> SalesTargetsScreen::load(quint64 generation, int year, int month)
{
    // Turns null if the screen is destroyed during the request. It is tested before generation_,
    // which is itself a member and could not be read any more.
    QPointer<SalesTargetsScreen> self(this);
    std::optional<SalesTargetsBundle> bundle;
    std::optional<QString> failure;
    if (!repository_) {
        failure = fallbackError;
    } else {
        // Copied into the coroutine's frame so that it outlasts the screen if need be.
        SalesTargetsRepository repository = *repository_;
        try {
            // The month comes first in this call.
            bundle = co_await repository.fetchTargets(month, year, today());
        } catch (const std::exception& e) {
            failure = errorText(e, fallbackError);
        }
    }
    // The band names the month of the last load: earlier answers are dropped.
    if (!self || generation != generation_)
        co_return;
    // Reached only by the newest load. If two quick clicks start loads 5 and 6, the answer to 5
    // finds generation_ at 6 and returns, and the loading view stays until 6 is done.
    loading_ = false;
    failure_ = failure;
    // Empty after a failure, which also drops the bundle of the month shown before, so its figures
    // cannot appear or be edited under the new month's name.
    bundle_ = std::move(bundle);
    render();
}

QCoro::Task<void> SalesTargetsScreen::openEdit()
{
    // Without a loaded bundle there is nothing to fill the sheet with.
    if (!repository_ || !bundle_)
        co_return;
    QPointer<SalesTargetsScreen> self(this);
    SalesTargetsRepository repository = *repository_;
    // The bundle, year and month are copied before the wait, so the sheet saves to the month it
    // was opened for, whatever the screen does meanwhile.
    SalesTargetsBundle bundle = *bundle_;
    const int year = year_;
    const int month = month_;
    const bool saved = co_await EditTargetsSheet::present(this, repository, std::move(bundle), year, month);
    // Fetches again so that the server's new progress figures appear. The screen may be gone by
    // now, hence the check of self first.
    if (self && saved)
        reload();
}

// Loading wins over failure, and failure over content, so the code below the two early returns can
// rely on bundle_ being set.
void SalesTargetsScreen::render()
{
    monthLabel_->setText(monthNames.value(month_ - 1) + u' ' + QString::number(year_));
    if (loading_) {
        stack_->setCurrentWidget(loadingView_);
        return;
    }
    if (failure_ || !bundle_) {
        error_->setMessage(failure_.value_or(fallbackError));
        stack_->setCurrentWidget(error_);
        return;
    }
    stack_->setCurrentWidget(page_);
    // The cards are built anew on each render; without clearing, those of the last month would
    // stay above the new ones.
    clearLayout(column_);
    QWidget* content = column_->parentWidget();
    const AppTheme theme = currentTheme();
    // A reference into bundle_, valid for this call only; the edit handler therefore goes through
    // openEdit(), which reads bundle_ afresh.
    const SalesTargetsBundle& b = *bundle_;

    QFrame* company = card(content, QStringLiteral("targetsCompanyCard"));
    auto* companyColumn = new QVBoxLayout(company);
    companyColumn->setContentsMargins(16, 14, 16, 14);
    companyColumn->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(label(QStringLiteral("Company target"), company, 16, QFont::Bold), 1);
    auto* edit = new QPushButton(QStringLiteral("Edit"), company);
    edit->setObjectName(QStringLiteral("targetsEdit"));
    edit->setProperty("variant", QStringLiteral("text"));
    edit->setCursor(Qt::PointingHandCursor);
    connect(edit, &QPushButton::clicked, this, [this] { startDetached(openEdit(), "SalesTargetsScreen edit"); });
    titleRow->addWidget(edit);
    companyColumn->addLayout(titleRow);

    auto* bar = new QProgressBar(company);
    bar->setObjectName(QStringLiteral("targetsProgress"));
    // A thousand steps give the bar a resolution of a tenth of a percent: a progress of 0.4567
    // becomes 456.7 and is rounded to 457.
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(b.progress() * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                      " QProgressBar::chunk { background: %2; border-radius: 4px; }")
                           .arg(theme.colorScheme().surfaceVariant.name(), theme.colorScheme().primary.name()));
    companyColumn->addWidget(bar);
    // The percentage is the server's own and is not clamped, unlike the bar, so the text can read
    // above 100% while the bar is simply full.
    QLabel* line = label(money_.format(b.achieved) + QStringLiteral(" of ") + money_.format(b.companyTargetAmount)
                             + QStringLiteral(" (") + formatFixed(b.percentage, 1) + QStringLiteral("%)"),
                         company, 15, QFont::DemiBold);
    line->setObjectName(QStringLiteral("targetsCompanyLine"));
    companyColumn->addWidget(line);
    QLabel* remaining = label(money_.format(b.remaining) + QStringLiteral(" remaining \u00B7 ")
                                  + money_.format(b.dailyRunRateNeeded) + QStringLiteral("/day for ")
                                  + countText(b.remainingDays, QStringLiteral("day"), QStringLiteral("days")),
                              company, 12, QFont::Normal, theme.secondaryText());
    remaining->setObjectName(QStringLiteral("targetsRemainingLine"));
    companyColumn->addWidget(remaining);
    column_->addWidget(company);

    column_->addSpacing(4);
    column_->addWidget(label(QStringLiteral("By salesperson"), content, 16, QFont::Bold));
    // One card per salesperson, in the order of the bundle; an empty list leaves just the heading.
    for (const UserTargetModel& user : b.userTargets) {
        QFrame* userCard = card(content, QStringLiteral("targetsUserCard"));
        auto* row = new QHBoxLayout(userCard);
        row->setContentsMargins(16, 12, 16, 12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(user.name, userCard, 15, QFont::DemiBold));
        texts->addWidget(label(money_.format(user.achievedAmount) + QStringLiteral(" of ") + money_.format(user.targetAmount)
                                   + QStringLiteral(" \u00B7 ") + countText(user.salesCount, QStringLiteral("sale"), QStringLiteral("sales")),
                               userCard, 13, QFont::Normal, theme.secondaryText()));
        row->addLayout(texts, 1);
        // Rounded to a whole percent here, while the company line keeps one decimal.
        QLabel* percent = label(formatFixed(user.percentage, 0) + u'%', userCard, 16, QFont::Bold);
        percent->setObjectName(QStringLiteral("targetsUserPercent"));
        row->addWidget(percent);
        column_->addWidget(userCard);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // page.
    column_->addStretch(1);
}
