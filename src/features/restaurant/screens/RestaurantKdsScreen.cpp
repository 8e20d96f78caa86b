/*
 * Draws the kitchen board: tickets grouped as pending, preparing and ready, with buttons to
 * advance, cancel, print or silence them. The tickets belong to a KitchenDisplayProvider; this
 * widget holds no list of its own. Each changed signal leads to render, which picks the loading,
 * error or board page and rebuilds the sections from scratch. Button clicks go the other way, as
 * detached coroutines on the provider, and the screen redraws when the provider signals again.
 * Without an API client no provider is made and the error page stays.
 */
#include "features/restaurant/screens/RestaurantKdsScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/restaurant/KitchenDisplayProvider.h"
#include "features/restaurant/KitchenTicketSlip.h"
#include "features/restaurant/widgets/KdsCountdownBadge.h"
#include "features/restaurant/widgets/KotSlip.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used to work out how many columns fit, not to size a card: the grid stretches its columns to
// share the full width.
constexpr int kCardWidth = 330;
// Minutes after which a ticket's waiting time shows red.
constexpr int kLateMinutes = 15;
const QColor kAlarmRed(0xE5, 0x39, 0x35);
const QColor kGrey(0x75, 0x75, 0x75);

QLabel* label(const QString& text, QWidget* parent, int pixelSize = 14, bool bold = false)
{
    auto* l = new PlainLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

// The current client may be null, so this goes to the pointer overload, which handles that. The
// empty clock falls back to the system time.
RestaurantKdsScreen::RestaurantKdsScreen(QWidget* parent) : RestaurantKdsScreen(AppProviders::currentApi(), {}, {}, parent) {}

RestaurantKdsScreen::RestaurantKdsScreen(ApiClient& api, Clock now, std::function<void(const QString&)> play,
                                         QWidget* parent)
    : RestaurantKdsScreen(&api, std::move(now), std::move(play), parent)
{
}

// The other constructors end here. It builds all three pages first and the provider last, since
// the provider's signals lead to render, which needs the pages.
RestaurantKdsScreen::RestaurantKdsScreen(ApiClient* api, Clock now, std::function<void(const QString&)> play,
                                         QWidget* parent)
    : QWidget(parent), now_(std::move(now))
{
    setObjectName(QStringLiteral("restaurantKdsScreen"));
    // An empty std::function would throw when called, so a missing clock is replaced by UTC system
    // time. The same clock is passed on to the countdown badges, which lets a caller control the
    // time they see.
    if (!now_)
        now_ = [] { return QDateTime::currentDateTimeUtc(); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Kitchen Display"), this));

    stack_ = new QStackedWidget(this);
    loading_ = new LoadingIndicator(stack_);
    stack_->addWidget(loading_);
    // The retry closure is made before provider_ is set and reads the member when pressed, so it
    // finds the provider created later, or null when there was no client.
    error_ = new ErrorView(KitchenDisplayProvider::loadError, [this] {
        if (provider_)
            startDetached(provider_->load(), "RestaurantKdsScreen retry");
    }, stack_);
    error_->setObjectName(QStringLiteral("kdsError"));
    stack_->addWidget(error_);
    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("kdsBoard"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll_);
    // Installed on body, which makes body the layout's parent widget; renderSection gets it back
    // from there.
    sections_ = new QVBoxLayout(body);
    sections_->setContentsMargins(16, 12, 16, 16);
    sections_->setSpacing(10);
    scroll_->setWidget(body);
    stack_->addWidget(scroll_);
    column->addWidget(stack_, 1);

    // Pulling the board down reloads it through the same provider call as the retry button.
    auto* pull = new PullToRefresh(scroll_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, [this] {
        if (provider_)
            startDetached(provider_->load(), "RestaurantKdsScreen refresh");
    });

    if (!api) {
        stack_->setCurrentWidget(error_);
        return;
    }
    // As a child of this screen the provider is deleted with it. api is dereferenced here, which
    // the early return above allows.
    provider_ = new KitchenDisplayProvider(*api, std::move(play), this);
    // Connected before start, so a signal sent while it starts is not lost.
    connect(provider_, &KitchenDisplayProvider::changed, this, &RestaurantKdsScreen::render);
    connect(provider_, &KitchenDisplayProvider::failed, this,
            [this](const QString& message) { showSnackBar(this, message, snackColors::failure()); });
    provider_->start();
    // Draws the provider's present status at once, without waiting for its first changed signal.
    render();
}

RestaurantKdsScreen::~RestaurantKdsScreen() = default;

// The 32 stands for the 16-pixel margins on the left and right of the sections. A width of 1032
// leaves 1000, and 1000 / 330 gives 3 columns; a width of 300 gives 0, raised to 1. The result is
// never below 1, which the grid's division needs.
int RestaurantKdsScreen::columnsForWidth() const
{
    const int usable = qMax(1, width() - 32);
    return qMax(1, usable / kCardWidth);
}

void RestaurantKdsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizing fires often and a redraw replaces all cards, so it happens just when the column
    // count changes. Between those points the layout stretches the existing cards.
    if (provider_ && provider_->status() == KitchenBoardStatus::loaded && columnsForWidth() != columns_)
        render();
}

// Can be called at any time. In the loading and error states it switches the page and leaves the
// old cards alone, so the board is rebuilt just when there is data to show.
void RestaurantKdsScreen::render()
{
    if (!provider_)
        return;
    switch (provider_->status()) {
    case KitchenBoardStatus::loading:
        stack_->setCurrentWidget(loading_);
        return;
    case KitchenBoardStatus::error:
        stack_->setCurrentWidget(error_);
        return;
    case KitchenBoardStatus::loaded:
        break;
    }
    // Set before the sections are drawn, because renderSection divides by it, and kept so that
    // resizeEvent can compare against it.
    columns_ = columnsForWidth();
    // Removes the earlier sections; without this each redraw would add another set below the last.
    clearLayout(sections_);
    renderSection(QStringLiteral("Pending ("), QStringLiteral("pending"), "kdsSectionPending");
    renderSection(QStringLiteral("Preparing ("), QStringLiteral("preparing"), "kdsSectionPreparing");
    renderSection(QStringLiteral("Ready ("), QStringLiteral("ready"), "kdsSectionReady");
    // Takes up the spare height, so short sections stay at the top.
    sections_->addStretch(1);
    stack_->setCurrentWidget(scroll_);
}

// The title arrives with its bracket open and the count closes it: "Pending (" with 3 tickets
// becomes "Pending (3)". The heading is drawn for an empty section too, with a line of text in
// place of the grid.
void RestaurantKdsScreen::renderSection(const QString& title, const QString& status, const char* name)
{
    QWidget* body = sections_->parentWidget();
    const std::vector<KitchenTicketModel> tickets = provider_->ticketsWithStatus(status);
    QLabel* heading = label(title + QString::number(tickets.size()) + u')', body, 17, true);
    heading->setObjectName(QString::fromLatin1(name));
    heading->setProperty("role", QStringLiteral("heading"));
    sections_->addWidget(heading);
    if (tickets.empty()) {
        QLabel* none = label(QStringLiteral("Nothing here."), body);
        // Derived from the heading's name, for example kdsSectionPendingEmpty.
        none->setObjectName(QString::fromLatin1(name) + QStringLiteral("Empty"));
        none->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        sections_->addWidget(none);
        sections_->addSpacing(8);
        return;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // Equal stretch keeps the columns the same width even when a section has fewer tickets than
    // columns.
    for (int c = 0; c < columns_; ++c)
        grid->setColumnStretch(c, 1);
    int index = 0;
    for (const KitchenTicketModel& ticket : tickets) {
        // Fills row by row: with 3 columns, index 4 goes to row 1, column 1. Top alignment keeps a
        // short card from being stretched to the height of its tallest neighbour.
        grid->addWidget(ticketCard(ticket, body), index / columns_, index % columns_, Qt::AlignTop);
        ++index;
    }
    sections_->addLayout(grid);
    sections_->addSpacing(8);
}

// Builds one card, top to bottom: alarm row if active, number and waiting time, place, countdown,
// items, note, buttons. Object names end in the ticket id, so the widgets of different tickets can
// be told apart. The click handlers hold their own copy of the ticket, because the list it came
// from is local to renderSection and is gone by the time of a click.
QWidget* RestaurantKdsScreen::ticketCard(const KitchenTicketModel& ticket, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("kotCard_") + ticket.id);
    card->setProperty("alarm", ticket.isAlarmActive);
    if (ticket.isAlarmActive) {
        QColor tint = kAlarmRed;
        // Alpha runs from 0 to 255, so 28 is about 11 percent: a light red wash that leaves the
        // text readable.
        tint.setAlpha(28);
        // The selector names this one card, so its border and tint are not taken up by the labels
        // and buttons inside.
        card->setStyleSheet(QStringLiteral("QFrame#kotCard_%1 { background-color: rgba(%2, %3, %4, %5); border: 2px solid %6;"
                                           " border-radius: 12px; }")
                                .arg(ticket.id)
                                .arg(tint.red())
                                .arg(tint.green())
                                .arg(tint.blue())
                                .arg(tint.alpha())
                                .arg(kAlarmRed.name()));
    } else {
        // A card without an alarm gets no style sheet of its own; it is marked with a property
        // that an application style sheet can select on.
        card->setProperty("role", QStringLiteral("card"));
    }
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    if (ticket.isAlarmActive) {
        auto* alarmRow = new QHBoxLayout;
        QLabel* alarm = label(QStringLiteral("\U0001F6A8 Preparation alarm"), card, 14, true);
        alarm->setStyleSheet(QStringLiteral("color: %1;").arg(kAlarmRed.name()));
        alarmRow->addWidget(alarm, 1);
        auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), card);
        dismiss->setObjectName(QStringLiteral("kotDismiss_") + ticket.id);
        dismiss->setProperty("variant", QStringLiteral("text"));
        dismiss->setCursor(Qt::PointingHandCursor);
        connect(dismiss, &QPushButton::clicked, this, [this, ticket] {
            if (provider_)
                startDetached(provider_->dismissAlarm(ticket), "RestaurantKdsScreen dismiss");
        });
        alarmRow->addWidget(dismiss);
        column->addLayout(alarmRow);
    }

    auto* top = new QHBoxLayout;
    QLabel* number = label(ticket.kotNumber, card, 16, true);
    number->setObjectName(QStringLiteral("kotNumber_") + ticket.id);
    top->addWidget(number, 1);
    auto* print = new QToolButton(card);
    print->setObjectName(QStringLiteral("kotPrint_") + ticket.id);
    print->setToolTip(QStringLiteral("Print KOT"));
    print->setAutoRaise(true);
    print->setCursor(Qt::PointingHandCursor);
    print->setIcon(MaterialIcon::themed(glyph::print, ThemeInk::strongText, 20));
    connect(print, &QToolButton::clicked, this, [this, ticket] {
        // Needs no provider: the slip is printed from the captured ticket alone.
        startDetached(printKitchenTicket(this, ticket), "RestaurantKdsScreen print");
    });
    top->addWidget(print);
    // The limit itself counts as late: 14 minutes shows grey, 15 shows red. The tone property
    // records the same choice as the colour.
    const bool late = ticket.elapsedMinutes >= kLateMinutes;
    QLabel* chip = label(QString::number(ticket.elapsedMinutes) + QStringLiteral(" min"), card, 12, true);
    chip->setObjectName(QStringLiteral("kotElapsed_") + ticket.id);
    chip->setProperty("tone", late ? QStringLiteral("red") : QStringLiteral("grey"));
    const QColor chipColour = late ? kAlarmRed : kGrey;
    chip->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: %1; border-radius: 10px; padding: 2px 8px; }")
                            .arg(chipColour.name()));
    top->addWidget(chip);
    column->addLayout(top);

    const QString service = AppLocalizations::current().serviceType(ticket.serviceType);
    QLabel* where = label(ticket.tableName.value_or(service) + QStringLiteral(" \u00B7 ") + service, card, 13);
    where->setObjectName(QStringLiteral("kotWhere_") + ticket.id);
    where->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(where);

    // Tickets without a target time get no badge.
    if (ticket.targetCompletionAt) {
        auto* badge = new KdsCountdownBadge(*ticket.targetCompletionAt, now_, card);
        badge->setObjectName(QStringLiteral("kotCountdown_") + ticket.id);
        column->addWidget(badge);
    }
    for (const RestaurantOrderItemModel& item : ticket.items) {
        QLabel* line = label(KitchenTicketSlip::quantity(item.quantity) + QStringLiteral(" \u00D7 ") + item.name, card, 14);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    // An absent note and an empty one both leave the line out.
    if (ticket.kitchenNotes && !ticket.kitchenNotes->isEmpty()) {
        QLabel* notes = label(QStringLiteral("Note: ") + *ticket.kitchenNotes, card, 13);
        QFont f = notes->font();
        f.setItalic(true);
        notes->setFont(f);
        notes->setWordWrap(true);
        column->addWidget(notes);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("kotCancel_") + ticket.id);
    cancel->setProperty("variant", QStringLiteral("outlined"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, [this, ticket] { askCancel(ticket); });
    buttons->addWidget(cancel, 1);
    // The wording names the step that follows the ticket's status. The last branch takes any other
    // status; with the three sections drawn here that means ready.
    QString advanceText;
    if (ticket.status == u"pending")
        advanceText = QStringLiteral("Start Preparing");
    else if (ticket.status == u"preparing")
        advanceText = QStringLiteral("Mark Ready");
    else
        advanceText = QStringLiteral("Mark Served");
    auto* advance = new QPushButton(advanceText, card);
    advance->setObjectName(QStringLiteral("kotAdvance_") + ticket.id);
    advance->setCursor(Qt::PointingHandCursor);
    connect(advance, &QPushButton::clicked, this, [this, ticket] {
        if (provider_)
            startDetached(provider_->advance(ticket), "RestaurantKdsScreen advance");
    });
    // Stretch 2 against 1 makes the advance button about twice as wide as Cancel.
    buttons->addWidget(advance, 2);
    column->addSpacing(4);
    column->addLayout(buttons);
    return card;
}

// Returns at once; the question and the cancelling go on in a detached coroutine, which may
// outlast this screen.
void RestaurantKdsScreen::askCancel(const KitchenTicketModel& ticket)
{
    QPointer<RestaurantKdsScreen> guard = this;
    // The lambda captures nothing on purpose-built grounds: captures live in the lambda object,
    // which ends when askCancel returns, while parameters taken by value are copied into the
    // coroutine frame and last until it finishes.
    auto ask = [](QPointer<RestaurantKdsScreen> screen, KitchenTicketModel t) -> QCoro::Task<void> {
        const QString title = QStringLiteral("Cancel ") + t.kotNumber + u'?';
        const QString text = QStringLiteral("This cannot be undone.");
        const QString confirm = QStringLiteral("Yes, Cancel");
        const std::optional<QString> decline = QStringLiteral("No");
        const bool yes = co_await ConfirmDialog::ask(screen, title, text, confirm, true, std::nullopt, decline);
        // The screen may have been destroyed while the dialog was open, so the guard is tested
        // after the await and before provider_ is read. Declining ends here with nothing changed.
        if (!yes || !screen || !screen->provider_)
            co_return;
        co_await screen->provider_->cancel(t);
    };
    startDetached(ask(guard, ticket), "RestaurantKdsScreen cancel");
}
