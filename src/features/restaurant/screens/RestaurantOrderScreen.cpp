/*
 * Shows one restaurant order, with the lines already sent to the kitchen above the new ones, and
 * lets the user add, change, send and settle them. RestaurantOrderPad holds the order's state and
 * the widgets only mirror it: a button calls the pad, and when the pad emits changed, render()
 * refreshes the page from it. Steps that wait for a sheet or for the pad are coroutines started
 * detached. They hold a QPointer to the screen and test it after a wait before touching members,
 * because the page may be destroyed meanwhile. The pad uses a repository that the screen may own,
 * which fixes the order of destruction.
 */
#include "features/restaurant/screens/RestaurantOrderScreen.h"

#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/providers/SignedInCompany.h"
#include "features/auth/SignedInUser.h"
#include "features/inventory/InventoryRepository.h"
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/restaurant/BillSettlement.h"
#include "features/restaurant/RestaurantOrderPad.h"
#include "features/restaurant/RestaurantRepository.h"
#include "features/restaurant/screens/ItemCustomizationSheet.h"
#include "features/restaurant/screens/SettleBillSheet.h"
#include "features/restaurant/widgets/ChoiceChip.h"
#include "features/restaurant/widgets/KotSlip.h"
#include "features/restaurant/widgets/MinutesChipRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char16_t kRemove = 0xe15b; // remove
constexpr char16_t kCheck = 0xe86c;  // check_circle
// These three tints are fixed instead of coming from the theme: green marks a sent line, amber
// colours the note about unsent items, and orange marks an edited price.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kAmber(0xB2, 0x6A, 0x00);
const QColor kOrange(0xEF, 0x6C, 0x00);

QLabel* orderText(const QString& value, QWidget* parent, int pixelSize = 14, bool bold = false)
{
    QLabel* label = makeTextLabel(value, pixelSize, bold ? QFont::Bold : QFont::Normal, currentTheme().strongText(), parent);
    return label;
}

QLabel* grey(const QString& value, QWidget* parent, int pixelSize = 12)
{
    // The style sheet colour overrides the strong text colour that orderText() gave the label. A
    // caller that sets its own sheet on the result, as the seat badge does, replaces this one
    // entirely and must name a colour again.
    QLabel* label = orderText(value, parent, pixelSize);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    return label;
}

QString quantityText(double quantity)
{
    // Whole quantities lose their decimals and others keep one, so 2.0 reads "2" and 1.5 reads
    // "1.5". This is for display only; amounts are computed from the full quantity.
    return quantity == std::floor(quantity) ? QString::number(qint64(quantity)) : QString::number(quantity, 'f', 1);
}

QString modifierNames(const std::vector<json::Object>& modifiers)
{
    QStringList names;
    for (const json::Object& modifier : modifiers) {
        const QString name = json::readString(modifier, "name");
        // Modifiers without a name are left out so the joined text has no stray commas: "Extra
        // cheese", "" and "No onion" give "Extra cheese, No onion". If none has a name the result
        // is empty, and lineRow() then leaves out the whole modifier line.
        if (!name.isEmpty())
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

// The price dialog's content: one field, Cancel and Apply. Closes with the typed text on Apply.
QWidget* priceDialog(QWidget* frame, double current)
{
    auto* content = new QWidget(frame);
    content->setObjectName(QStringLiteral("overridePriceDialog"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(orderText(QStringLiteral("Override Price"), content, 18, true));
    column->addWidget(grey(QStringLiteral("Unit Price"), content));
    // Starts from the current price with two decimals, so 120 appears as "120.00". It is selected
    // below, so typing replaces it at once.
    auto* field = new QLineEdit(QString::number(current, 'f', 2), content);
    field->setObjectName(QStringLiteral("overridePriceField"));
    // This is a hint for on-screen keyboards, not a validator: a hardware keyboard can still enter
    // other characters, so the text handed back is not guaranteed to be a number.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(36);
    field->selectAll();
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("overridePriceCancel"));
    auto* apply = new QPushButton(QStringLiteral("Apply"), content);
    apply->setObjectName(QStringLiteral("overridePriceApply"));
    apply->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    // Cancel closes the sheet without a value, which editPrice() tells apart from Apply by testing
    // whether the returned QVariant is valid. An empty field that is applied still returns a
    // string and so does not count as a cancel.
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { AdaptiveSheetHost::close(content); });
    const auto applyNow = [content, field] { AdaptiveSheetHost::close(content, field->text()); };
    QObject::connect(apply, &QPushButton::clicked, content, applyNow);
    QObject::connect(field, &QLineEdit::returnPressed, content, applyNow);
    // Focus is requested on the next turn of the event loop, because the content is still being
    // built here and is not yet on screen. With the field as the timer's context, the call is
    // dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    return content;
}

} // namespace

// For callers that hand over the repository. The delegated constructor runs in full first,
// including the start of the load, while the parameter still owns the object. Moving the
// unique_ptr afterwards does not move the repository itself, so the reference the pad received
// stays good. The pointer must not be null, since it is dereferenced straight away.
RestaurantOrderScreen::RestaurantOrderScreen(std::unique_ptr<RestaurantRepository> repository,
                                             std::optional<DiningTableModel> table, QString serviceType, QWidget* parent)
    : RestaurantOrderScreen(*repository, std::move(table), std::move(serviceType), parent)
{
    ownRepository_ = std::move(repository);
}

// For callers that keep the repository themselves; it must then outlive this screen. All widgets
// are built once here, and later changes go through render(), which rebuilds only the seat chips
// and the line rows. The table is optional: without one the order has no seat row.
RestaurantOrderScreen::RestaurantOrderScreen(RestaurantRepository& repository, std::optional<DiningTableModel> table,
                                             QString serviceType, QWidget* parent)
    : QWidget(parent), money_(signedInMoney())
{
    setObjectName(QStringLiteral("restaurantOrderScreen"));
    pad_ = new RestaurantOrderPad(repository, std::move(table), std::move(serviceType), this);
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new PageTitleBar(pad_->title(), this);
    // The back arrow closes with the pad's result, after asking about unsent lines.
    if (QToolButton* back = titleBar_->backButton()) {
        // With no receiver given, this removes every handler already attached to the button's
        // click. One left in place would run beside close() and could leave the page without
        // asking about unsent lines.
        disconnect(back, &QToolButton::clicked, nullptr, nullptr);
        connect(back, &QToolButton::clicked, this, [this] { startDetached(close(), "RestaurantOrderScreen close"); });
    }
    column->addWidget(titleBar_);

    stack_ = new QStackedWidget(this);
    loading_ = new LoadingIndicator(stack_);
    stack_->addWidget(loading_);
    // Retry runs the same load as the constructor. The callback needs no render() call of its own,
    // since the page follows the pad's changed signal.
    error_ = new ErrorView(QString(), [this] { startDetached(pad_->load(), "RestaurantOrderScreen retry"); }, stack_);
    error_->setObjectName(QStringLiteral("orderPadError"));
    stack_->addWidget(error_);

    content_ = new QWidget(stack_);
    auto* body = new QVBoxLayout(content_);
    body->setContentsMargins(16, 10, 16, 12);
    body->setSpacing(8);

    seatRow_ = new QWidget(content_);
    seatRow_->setObjectName(QStringLiteral("orderSeatRow"));
    auto* seatScroll = new QScrollArea(seatRow_);
    seatScroll->setFrameShape(QFrame::NoFrame);
    seatScroll->setWidgetResizable(true);
    // With the vertical bar off and a fixed height, a long run of seats scrolls sideways and does
    // not push the order lines down.
    seatScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    seatScroll->setFixedHeight(44);
    auto* seatHost = new QWidget(seatScroll);
    seatChips_ = new QHBoxLayout(seatHost);
    seatChips_->setContentsMargins(0, 0, 0, 0);
    seatChips_->setSpacing(6);
    seatScroll->setWidget(seatHost);
    auto* seatLayout = new QVBoxLayout(seatRow_);
    seatLayout->setContentsMargins(0, 0, 0, 0);
    seatLayout->addWidget(seatScroll);
    body->addWidget(seatRow_);

    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("orderLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    linesHost_ = new QWidget(scroll);
    lines_ = new QVBoxLayout(linesHost_);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(4);
    scroll->setWidget(linesHost_);
    body->addWidget(scroll, 1);
    empty_ = grey(QStringLiteral("No items yet. Tap \"Add Item\" to start the order."), content_, 14);
    empty_->setObjectName(QStringLiteral("orderEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    // The hint and the line list have the same stretch, and renderLines() shows just one of them
    // at a time, so whichever is visible takes all the space between the seats and the foot.
    body->addWidget(empty_, 1);

    // Foot.
    auto* foot = new QFrame(content_);
    foot->setObjectName(QStringLiteral("orderFoot"));
    foot->setStyleSheet(QStringLiteral("#orderFoot { border-top: 1px solid %1; }").arg(theme.border().name()));
    auto* footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(0, 8, 0, 0);
    footColumn->setSpacing(8);
    auto* add = new QPushButton(MaterialIcon::themed(glyph::add, ThemeInk::primary, 18), QStringLiteral("Add Item"), foot);
    add->setObjectName(QStringLiteral("orderAddItem"));
    add->setMinimumHeight(40);
    add->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 10px; color: %1;"
                                       " font-weight: 600; }")
                           .arg(theme.colorScheme().primary.name()));
    connect(add, &QPushButton::clicked, this, [this] { startDetached(addItem(), "RestaurantOrderScreen add item"); });
    footColumn->addWidget(add);
    auto* subtotalRow = new QHBoxLayout;
    subtotalRow->addWidget(orderText(QStringLiteral("Subtotal"), foot, 15));
    subtotalRow->addStretch(1);
    subtotal_ = orderText(QString(), foot, 17, true);
    subtotal_->setObjectName(QStringLiteral("orderSubtotal"));
    subtotalRow->addWidget(subtotal_);
    footColumn->addLayout(subtotalRow);
    pendingNote_ = orderText(QStringLiteral("Send new items to kitchen before settling the bill."), foot, 12);
    pendingNote_->setObjectName(QStringLiteral("orderPendingNote"));
    pendingNote_->setStyleSheet(QStringLiteral("color: %1;").arg(kAmber.name()));
    footColumn->addWidget(pendingNote_);
    // The chips take their starting value from the pad and write each choice back to it. render()
    // sets them from the pad again, so the pad's value is the one that counts.
    prep_ = new MinutesChipRow(QStringLiteral("Prep time"),
                               {{5, QStringLiteral("5m")}, {10, QStringLiteral("10m")}, {15, QStringLiteral("15m")},
                                {20, QStringLiteral("20m")}, {30, QStringLiteral("30m")}},
                               pad_->prepMinutes(), [this](int minutes) { pad_->setPrepMinutes(minutes); }, foot);
    prep_->setObjectName(QStringLiteral("orderPrepMinutes"));
    footColumn->addWidget(prep_);
    alert_ = new MinutesChipRow(QStringLiteral("Alert"),
                                {{0, QStringLiteral("At expiry")}, {2, QStringLiteral("2m before")},
                                 {5, QStringLiteral("5m before")}},
                                pad_->alertMinutes(), [this](int minutes) { pad_->setAlertMinutes(minutes); }, foot);
    alert_->setObjectName(QStringLiteral("orderAlertMinutes"));
    footColumn->addWidget(alert_);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    send_ = new ProgressButton(QStringLiteral("Send to Kitchen"), foot);
    send_->setObjectName(QStringLiteral("orderSend"));
    send_->setMinimumHeight(44);
    send_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 10px; color: %1;"
                                        " font-weight: 600; }"
                                        " QPushButton:disabled { color: %2; border-color: %2; }")
                             .arg(theme.colorScheme().primary.name(), theme.border().name()));
    connect(send_, &QPushButton::clicked, this, [this] { startDetached(sendToKitchen(), "RestaurantOrderScreen send"); });
    settle_ = new QPushButton(QStringLiteral("Settle Bill"), foot);
    settle_->setObjectName(QStringLiteral("orderSettle"));
    settle_->setMinimumHeight(44);
    settle_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                          " font-weight: 600; } QPushButton:disabled { background: %3; }")
                               .arg(theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name(),
                                    theme.border().name()));
    connect(settle_, &QPushButton::clicked, this, [this] { startDetached(settleBill(), "RestaurantOrderScreen settle"); });
    actions->addWidget(send_, 1);
    actions->addWidget(settle_, 1);
    footColumn->addLayout(actions);
    body->addWidget(foot);
    stack_->addWidget(content_);
    column->addWidget(stack_, 1);

    // Connected before the load starts so that no change is missed. The direct render() that
    // follows gives the stack its first page without waiting for a signal.
    connect(pad_, &RestaurantOrderPad::changed, this, &RestaurantOrderScreen::render);
    render();
    startDetached(pad_->load(), "RestaurantOrderScreen load");
}

RestaurantOrderScreen::~RestaurantOrderScreen()
{
    // The pad goes first: it refers to the repository this screen may own.
    delete pad_;
    // Deleting the pad also takes it out of this widget's child list, so QWidget's own destructor
    // won't delete it again. Left to that destructor, it would go only after the members, and so
    // after an owned repository had been freed.
    pad_ = nullptr;
}

// Brings the page in line with the pad. Loading wins over an error, and an error wins over the
// content, so the seats, lines and foot are refreshed only when neither applies. It must be able
// to run at any time and any number of times, as each changed signal calls it.
void RestaurantOrderScreen::render()
{
    if (!pad_)
        return;
    if (pad_->isLoading()) {
        stack_->setCurrentWidget(loading_);
        return;
    }
    if (pad_->error()) {
        error_->setMessage(*pad_->error());
        stack_->setCurrentWidget(error_);
        return;
    }
    stack_->setCurrentWidget(content_);
    seatRow_->setVisible(pad_->table().has_value());
    // Without a table the seat row is hidden and its chips are not built at all.
    if (pad_->table())
        renderSeats();
    renderLines();
    subtotal_->setText(money_.format(pad_->subtotal()));
    // New lines drive the foot: with at least one, the note, the prep time and the alert choice
    // appear and sending is enabled. With none they disappear and the send button is disabled.
    // Whether the bill can be settled is the pad's own decision.
    const bool pending = !pad_->newLines().empty();
    pendingNote_->setVisible(pending);
    prep_->setVisible(pending);
    alert_->setVisible(pending);
    prep_->setValue(pad_->prepMinutes());
    alert_->setValue(pad_->alertMinutes());
    send_->setBusy(pad_->isSending());
    send_->setActionEnabled(pending);
    settle_->setEnabled(pad_->canSettle());
}

void RestaurantOrderScreen::renderSeats()
{
    // The chips are rebuilt from nothing, since the pad may have gained a seat or changed the
    // active one. Keep no pointer to a chip across renders.
    clearLayout(seatChips_);
    for (int seat : pad_->seats()) {
        auto* chip = new ChoiceChip(QStringLiteral("Seat %1").arg(seat), QStringLiteral("seatChip%1").arg(seat));
        chip->setChosen(seat == pad_->activeSeat());
        // The seat number is captured by value: the loop variable is gone by the time the chip is
        // clicked.
        connect(chip, &QPushButton::clicked, this, [this, seat] { pad_->setActiveSeat(seat); });
        seatChips_->addWidget(chip);
    }
    auto* add = new ChoiceChip(QStringLiteral("Add Seat"), QStringLiteral("seatAdd"), nullptr, glyph::add);
    connect(add, &QPushButton::clicked, this, [this] { pad_->addSeat(); });
    seatChips_->addWidget(add);
    seatChips_->addStretch(1);
}

// Rebuilds all the rows from the pad's two lists. Each row's handlers carry its position in the
// list, so the rows must be rebuilt whenever a line is added or removed, or a button would act on
// a different line.
void RestaurantOrderScreen::renderLines()
{
    clearLayout(lines_);
    const bool any = !pad_->sentLines().empty() || !pad_->newLines().empty();
    empty_->setVisible(!any);
    // QScrollArea puts its widget inside a viewport, so the first parent is the viewport and the
    // second is the scroll area. Hiding the scroll area itself frees its space for the empty hint;
    // another widget wrapped around the host would break this climb.
    linesHost_->parentWidget()->parentWidget()->setVisible(any);
    // The right to change prices is read from the signed-in user at each render and applied to new
    // lines only; sent lines get false below.
    const bool canEdit = RestaurantOrderPad::canOverridePrices(signedInUser());
    if (!pad_->sentLines().empty()) {
        // The labels and rows are made without a parent. Adding them to the layout gives them to
        // the widget that holds it, which then owns them.
        lines_->addWidget(grey(QStringLiteral("Sent to Kitchen"), nullptr, 12));
        for (std::size_t i = 0; i < pad_->sentLines().size(); ++i)
            lines_->addWidget(lineRow(i, true, false));
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().border().name()));
        lines_->addWidget(divider);
    }
    if (!pad_->newLines().empty()) {
        lines_->addWidget(grey(QStringLiteral("New Items (not yet sent)"), nullptr, 12));
        for (std::size_t i = 0; i < pad_->newLines().size(); ++i)
            lines_->addWidget(lineRow(i, false, canEdit));
    }
    lines_->addStretch(1);
}

QWidget* RestaurantOrderScreen::lineRow(std::size_t index, bool sent, bool canEdit)
{
    // This reference is only for use while the row is being built. The button handlers capture the
    // index instead, because the pad's list can change before a click comes.
    const RestaurantOrderItemModel& line = sent ? pad_->sentLines()[index] : pad_->newLines()[index];
    const AppTheme theme = currentTheme();
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("%1Line%2").arg(sent ? QStringLiteral("sent") : QStringLiteral("new")).arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(8);

    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    QLabel* name = orderText(line.name, row, 14);
    QFont nf = name->font();
    nf.setWeight(QFont::DemiBold);
    name->setFont(nf);
    nameRow->addWidget(name);
    // Seat 1 counts as the default and gets no badge; a line for seat 2 shows "Seat 2".
    if (line.seat != 1) {
        QLabel* badge = grey(QStringLiteral("Seat %1").arg(line.seat), row, 11);
        badge->setObjectName(QStringLiteral("seatBadge"));
        badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                                 .arg(theme.secondaryText().name(), theme.inputFill().name()));
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);
    details->addLayout(nameRow);
    if (line.variant && !line.variant->isEmpty())
        details->addWidget(grey(QStringLiteral("• ") + *line.variant, row));
    if (const QString mods = modifierNames(line.modifiers); !mods.isEmpty())
        details->addWidget(grey(QStringLiteral("+ ") + mods, row));
    if (line.spiceLevel && !line.spiceLevel->isEmpty())
        details->addWidget(grey(QStringLiteral("🌶 ") + *line.spiceLevel, row));
    if (!line.note.isEmpty())
        details->addWidget(grey(QStringLiteral("Note: ") + line.note, row));
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(6);
    QLabel* unit = grey(money_.format(line.price), row);
    unit->setObjectName(QStringLiteral("lineUnitPrice"));
    priceRow->addWidget(unit);
    if (line.isOverridden()) {
        QLabel* edited = orderText(QStringLiteral("(edited)"), row, 12);
        edited->setObjectName(QStringLiteral("lineEdited"));
        edited->setStyleSheet(QStringLiteral("color: %1; font-style: italic;").arg(kOrange.name()));
        priceRow->addWidget(edited);
    }
    // The pencil needs both the user's right and an unsent line, so a sent line never offers a
    // price change whatever the caller passes.
    if (canEdit && !sent) {
        auto* pencil = new QToolButton(row);
        pencil->setObjectName(QStringLiteral("linePriceEdit"));
        pencil->setAutoRaise(true);
        pencil->setToolTip(QStringLiteral("Override Price"));
        pencil->setIcon(MaterialIcon::themed(glyph::edit, ThemeInk::secondaryText, 16));
        connect(pencil, &QToolButton::clicked, this, [this, index] { startDetached(editPrice(index), "RestaurantOrderScreen price"); });
        priceRow->addWidget(pencil);
    }
    priceRow->addStretch(1);
    details->addLayout(priceRow);
    layout->addLayout(details, 1);

    // A sent line is fixed: it shows a tick and its quantity, for example "× 2". Only a new line
    // gets the minus and plus buttons, which change the pad and leave the visible number to the
    // next render.
    if (sent) {
        auto* check = new PlainLabel(row);
        check->setPixmap(MaterialIcon::pixmap(kCheck, kGreen, 18));
        layout->addWidget(check);
        layout->addWidget(orderText(QStringLiteral("× ") + quantityText(line.quantity), row, 14));
    } else {
        auto* minus = new QToolButton(row);
        minus->setObjectName(QStringLiteral("lineMinus"));
        minus->setIcon(MaterialIcon::themed(kRemove, ThemeInk::strongText, 18));
        minus->setToolTip(QStringLiteral("One less"));
        connect(minus, &QToolButton::clicked, this, [this, index] { pad_->decrease(index); });
        auto* plus = new QToolButton(row);
        plus->setObjectName(QStringLiteral("linePlus"));
        plus->setIcon(MaterialIcon::themed(glyph::add, ThemeInk::strongText, 18));
        plus->setToolTip(QStringLiteral("One more"));
        connect(plus, &QToolButton::clicked, this, [this, index] { pad_->increase(index); });
        QLabel* quantity = orderText(quantityText(line.quantity), row, 14, true);
        quantity->setObjectName(QStringLiteral("lineQuantity"));
        quantity->setMinimumWidth(24);
        quantity->setAlignment(Qt::AlignCenter);
        layout->addWidget(minus);
        layout->addWidget(quantity);
        layout->addWidget(plus);
    }
    // The amount is worked out from the unrounded quantity, not the displayed one: a price of 120
    // at 1.5 gives 180. The fixed width keeps the amounts of all rows in one column.
    QLabel* amount = orderText(money_.format(line.price * line.quantity), row, 14, true);
    amount->setObjectName(QStringLiteral("lineAmount"));
    amount->setFixedWidth(90);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(amount);
    return row;
}

// Picks a product, asks for its options if it has some, and then adds it to the pad. Dismissing
// either sheet ends the task with the order unchanged, so a product with options is never added
// without them.
QCoro::Task<void> RestaurantOrderScreen::addItem()
{
    const AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    QPointer<RestaurantOrderScreen> self(this);
    // The picker is given ownership of this repository, so it does not depend on this coroutine to
    // keep it alive.
    auto inventory = std::make_unique<InventoryRepository>(*providers->api(), providers->database());
    const std::optional<ProductModel> product = co_await ProductPickerSheet::pick(this, std::move(inventory));
    // The screen is tested before the product: the steps below use pad_, money_ and this, none of
    // which may be touched once the page is gone.
    if (!self || !product)
        co_return;
    if (!product->hasCustomizations()) {
        pad_->addProduct(*product);
        co_return;
    }
    const std::optional<ItemCustomization::Result> options =
        co_await ItemCustomizationSheet::pick(this, *product, money_);
    if (!self || !options)
        co_return;
    pad_->addCustomised(*product, *options);
}

QCoro::Task<void> RestaurantOrderScreen::editPrice(std::size_t index)
{
    // The click only brings a position, so it is checked against the present list before the line
    // is read.
    if (index >= pad_->newLines().size())
        co_return;
    QPointer<RestaurantOrderScreen> self(this);
    // The price is copied out, so neither the builder nor the dialog holds a reference into the
    // pad's list while the sheet is open.
    const double current = pad_->newLines()[index].price;
    const AdaptiveSheetBuilder builder = [current](QWidget* frame) { return priceDialog(frame, current); };
    const QVariant typed = co_await showAdaptiveSheet(this, builder, std::nullopt, std::nullopt, 360);
    if (!self || !typed.isValid())
        co_return;
    // The text is passed on as typed; neither the dialog nor this method turns it into a number.
    pad_->setPrice(index, typed.toString());
}

// Sends the new lines through the pad and reports the outcome. An error is shown in a snack bar, a
// ticket opens its sheet, and an outcome with neither ends quietly.
QCoro::Task<void> RestaurantOrderScreen::sendToKitchen()
{
    QPointer<RestaurantOrderScreen> self(this);
    const RestaurantOrderPad::SendOutcome outcome = co_await pad_->send();
    if (!self)
        co_return;
    if (outcome.error) {
        showSnackBar(this, *outcome.error, snackColors::failure());
        co_return;
    }
    if (!outcome.ticket)
        co_return;
    // The ticket is copied because the preview callback may run after this coroutine has ended and
    // its outcome is gone. The callback also holds the QPointer instead of this, so it does
    // nothing if the page has been closed.
    const KitchenTicketModel ticket = *outcome.ticket;
    std::function<void()> preview = [self, ticket] {
        if (self)
            openKotPreviewPage(self, ticket);
    };
    // The sheet is not awaited, so sending counts as finished once the sheet has been started.
    startDetached(showKotTicketSheet(this, ticket, std::move(preview)), "RestaurantOrderScreen ticket");
}

QCoro::Task<void> RestaurantOrderScreen::settleBill()
{
    // Checked again here even though render() disables the button. It also guards the sale id read
    // below: that dereference relies on the pad having an open order whenever it allows settling.
    if (!pad_->canSettle())
        co_return;
    QPointer<RestaurantOrderScreen> self(this);
    const CompanyModel* signedIn = signedInCompany();
    // The company is copied before the wait, as the pointer belongs to the sign-in state and might
    // not hold until the bill is settled. With nobody signed in it stays empty, and a null pointer
    // is passed on later.
    const std::optional<CompanyModel> company = signedIn ? std::optional<CompanyModel>(*signedIn) : std::nullopt;
    const QString saleId = *pad_->openOrderId();
    const std::optional<RestaurantSaleModel> settled =
        co_await SettleBillSheet::settle(this, pad_->repository(), saleId, pad_->amountDue(), money_);
    if (!self || !settled)
        co_return;
    // The pad is told before the invoice sheet is prepared, so a failure there still leaves the
    // bill recorded as settled on this page.
    pad_->settled();
    bool opened = true;
    try {
        InvoiceActionsData data = BillSettlement::invoiceActionsFor(*settled, company ? &*company : nullptr);
        co_await showInvoiceActionsSheet(this, std::move(data));
    } catch (const std::exception&) {
        opened = false;
    }
    // Reached after the invoice sheet as well, so the screen is tested once more before the
    // message is shown on it.
    if (!opened && self)
        showSnackBar(this, QStringLiteral("Could not open the invoice actions for this bill."), std::nullopt, 4000);
}

// Leaves the page, asking first if there are unsent lines. Inside this class the name hides
// QWidget::close(), so calling close() here starts this task and does not close the widget
// directly.
QCoro::Task<void> RestaurantOrderScreen::close()
{
    if (closing_)
        co_return;
    // Blocks a second press of the back arrow while the question is open, which would otherwise
    // stack another dialog. Every path on which the screen survives must clear it again, or the
    // arrow would stop working.
    closing_ = true;
    QPointer<RestaurantOrderScreen> self(this);
    if (!pad_->newLines().empty()) {
        const bool discard = co_await ConfirmDialog::ask(
            this, QStringLiteral("Discard unsent items?"),
            QStringLiteral("The new items have not been sent to the kitchen and will be lost."),
            QStringLiteral("Discard"));
        if (!self)
            co_return;
        if (!discard) {
            closing_ = false;
            co_return;
        }
    }
    // Cleared before the pop because the page may be destroyed by it, and no member should be
    // touched afterwards.
    closing_ = false;
    // Pops only when this screen is the top page, so a page opened over it in the meantime is not
    // closed by mistake. The value passed tells the opener whether the order was changed.
    if (AppNavigator* navigator = AppNavigator::of(this); navigator && navigator->top() == this)
        navigator->pop(pad_->hasChanged());
}
