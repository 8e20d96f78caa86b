/*
 * Builds the sheet that takes payment for one restaurant bill and sends its settlement. User input
 * is written into state_, and refresh() then copies texts, colours and visibility back from state_
 * to the widgets. The split rows are built separately by rebuildRows(), which has to run before
 * refresh() whenever rows are added or removed. submit() checks state_, sends its request through
 * the repository, hands the settled order to onSettled and closes the sheet. settle() shows the
 * sheet and collects that order through the same callback. The three coroutines that outlast a
 * wait hold a QPointer, since the sheet may be gone when they resume.
 */
#include "features/restaurant/screens/SettleBillSheet.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SheetFoot.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/customers/CustomersRepository.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/pos/widgets/DueDatePicker.h"
#include "features/restaurant/RestaurantRepository.h"
#include "features/restaurant/widgets/ChoiceChip.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr char16_t kSplit = 0xe0b6;    // call_split
constexpr char16_t kPerson = 0xe7fd;   // person
constexpr char16_t kCalendar = 0xe878; // event
// Fixed colours, not taken from the theme. Green marks a covered amount in both modes; amber is
// for a cash tender that falls short, kChangeOrange for a split balance still open, and red for
// the error line.
const QColor kPaidGreen(0x2E, 0x7D, 0x32);
const QColor kDueAmber(0xF5, 0x7F, 0x17);
const QColor kChangeOrange(0xEF, 0x6C, 0x00);
const QColor kRed(0xD3, 0x2F, 0x2F);

// The theme's strong text colour is applied when the label is made; a label that needs another
// colour gets its own stylesheet afterwards.
QLabel* billText(const QString& value, QWidget* parent, int pixelSize = 14, bool bold = false)
{
    QLabel* label = makeTextLabel(value, pixelSize, bold ? QFont::Bold : QFont::Normal, currentTheme().strongText(), parent);
    return label;
}

// Only the first character changes, so "cash" becomes "Cash". An empty code stays empty, because
// left(1) and mid(1) both accept it.
QString chipLabel(const QString& code)
{
    return code.left(1).toUpper() + code.mid(1);
}

// The drop-down names the codes as people write them.
const std::vector<std::pair<QString, QString>>& rowMethods()
{
    // Built once on first use, so the returned reference stays valid for the whole run. The code
    // becomes the item data that goes into state_; the label is only shown.
    static const std::vector<std::pair<QString, QString>> methods{
        {QStringLiteral("cash"), QStringLiteral("Cash")},
        {QStringLiteral("card"), QStringLiteral("Card")},
        {QStringLiteral("upi"), QStringLiteral("UPI")},
        {QStringLiteral("other"), QStringLiteral("Other")},
    };
    return methods;
}

// The input hint steers on-screen keyboards but does not filter what is typed, so state_ receives
// the raw text.
QLineEdit* amountEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setMinimumHeight(36);
    return edit;
}

} // namespace

// Builds all widgets once; later changes only show, hide or refill them, apart from the split
// rows. The money and saleId parameters have been moved from before the body starts, so the code
// below has to use money_ and saleId_.
SettleBillSheet::SettleBillSheet(RestaurantRepository& repository, QString saleId, double total,
                                 CurrencyFormatter money, QWidget* parent)
    : QWidget(parent), repository_(repository), saleId_(std::move(saleId)), state_(total, signedInMinorDecimals()), money_(std::move(money))
{
    setObjectName(QStringLiteral("settleBillSheet"));
    const AppTheme theme = currentTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 18, 20, 8);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(billText(QStringLiteral("Settle Bill"), body, 20, true));
    titleRow->addStretch(1);
    split_ = new QToolButton(body);
    split_->setObjectName(QStringLiteral("settleSplitToggle"));
    split_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    split_->setIcon(MaterialIcon::themed(kSplit, ThemeInk::primary, 18));
    split_->setCursor(Qt::PointingHandCursor);
    split_->setAutoRaise(true);
    // Rows are rebuilt before the refresh because refresh() works on rows_, which must already
    // match the rows in state_.
    connect(split_, &QToolButton::clicked, this, [this] {
        state_.toggleSplit();
        rebuildRows();
        refresh();
    });
    titleRow->addWidget(split_);
    column->addLayout(titleRow);

    auto* totalLabel = billText(QStringLiteral("Total due: ") + money_.format(total), body, 15);
    totalLabel->setObjectName(QStringLiteral("settleTotalDue"));
    column->addWidget(totalLabel);

    // Customer box.
    auto* customerBox = new QFrame(body);
    customerBox->setObjectName(QStringLiteral("settleCustomerBox"));
    // The object name in the selector keeps the border on the frame itself; without it the labels
    // and buttons inside would inherit the rule too.
    customerBox->setStyleSheet(QStringLiteral("#settleCustomerBox { border: 1px solid %1; border-radius: 10px; }")
                                   .arg(theme.border().name()));
    auto* customerRow = new QHBoxLayout(customerBox);
    customerRow->setContentsMargins(12, 8, 8, 8);
    auto* personIcon = new PlainLabel(customerBox);
    personIcon->setPixmap(MaterialIcon::pixmap(kPerson, theme.secondaryText(), 22));
    customerRow->addWidget(personIcon);
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    customerName_ = billText(QString(), customerBox, 14);
    customerName_->setObjectName(QStringLiteral("settleCustomerName"));
    customerPhone_ = billText(QString(), customerBox, 12);
    customerPhone_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    who->addWidget(customerName_);
    who->addWidget(customerPhone_);
    customerRow->addLayout(who, 1);
    customerAdd_ = new QPushButton(MaterialIcon::themed(glyph::add, ThemeInk::primary, 18),
                                   QStringLiteral("Add Customer"), customerBox);
    customerAdd_->setObjectName(QStringLiteral("settleAddCustomer"));
    customerAdd_->setFlat(true);
    // The click cannot wait for a coroutine, so it is started detached; pickCustomer() checks for
    // itself whether the sheet still exists afterwards.
    connect(customerAdd_, &QPushButton::clicked, this, [this] { startDetached(pickCustomer(), "SettleBillSheet customer"); });
    customerRow->addWidget(customerAdd_);
    customerRemove_ = new QPushButton(QStringLiteral("Remove"), customerBox);
    customerRemove_->setObjectName(QStringLiteral("settleRemoveCustomer"));
    customerRemove_->setFlat(true);
    connect(customerRemove_, &QPushButton::clicked, this, [this] {
        state_.setCustomer(std::nullopt);
        refresh();
    });
    customerRow->addWidget(customerRemove_);
    column->addWidget(customerBox);

    errorLabel_ = billText(QString(), body, 13);
    errorLabel_->setObjectName(QStringLiteral("settleError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(kRed.name()));
    column->addWidget(errorLabel_);

    // One payment.
    single_ = new QWidget(body);
    auto* singleColumn = new QVBoxLayout(single_);
    singleColumn->setContentsMargins(0, 0, 0, 0);
    singleColumn->setSpacing(10);
    auto* chips = new QWidget(single_);
    new WrapLayout(chips, 8, 8);
    // One chip for each code, in the order of methodCodes(). methodChip() and refresh() match
    // chips to codes by position, so skipping or reordering a chip here would highlight the wrong
    // method.
    for (const QString& code : BillSettlement::methodCodes()) {
        auto* chip = new ChoiceChip(chipLabel(code), QStringLiteral("settleMethod_") + code, chips);
        connect(chip, &QPushButton::clicked, this, [this, code] {
            state_.setMethod(code);
            refresh();
        });
        chips->layout()->addWidget(chip);
        methodChips_.push_back(chip);
    }
    singleColumn->addWidget(chips);
    cashBox_ = new QWidget(single_);
    auto* cashColumn = new QVBoxLayout(cashBox_);
    cashColumn->setContentsMargins(0, 0, 0, 0);
    cashColumn->setSpacing(8);
    cashColumn->addWidget(billText(QStringLiteral("Cash Tendered by Customer"), cashBox_, 12));
    tender_ = amountEdit(cashBox_, QStringLiteral("settleTender"));
    tender_->setPlaceholderText(QStringLiteral("Cash Tendered by Customer"));
    // textChanged also fires when code sets the text, so a tender filled in by program reaches
    // state_ as well. refresh() does not write to this field, so there is no loop.
    connect(tender_, &QLineEdit::textChanged, this, [this](const QString& value) {
        state_.setTenderText(value);
        refresh();
    });
    cashColumn->addWidget(tender_);
    changeBox_ = new QFrame(cashBox_);
    changeBox_->setObjectName(QStringLiteral("settleChangeBox"));
    auto* changeRow = new QHBoxLayout(changeBox_);
    changeRow->setContentsMargins(12, 10, 12, 10);
    changeCaption_ = billText(QString(), changeBox_, 12, true);
    changeCaption_->setObjectName(QStringLiteral("settleChangeCaption"));
    changeAmount_ = billText(QString(), changeBox_, 18, true);
    changeAmount_->setObjectName(QStringLiteral("settleChangeAmount"));
    changeRow->addWidget(changeCaption_);
    changeRow->addStretch(1);
    changeRow->addWidget(changeAmount_);
    cashColumn->addWidget(changeBox_);
    singleColumn->addWidget(cashBox_);
    column->addWidget(single_);

    // Split payments.
    splitBox_ = new QWidget(body);
    auto* splitColumn = new QVBoxLayout(splitBox_);
    splitColumn->setContentsMargins(0, 0, 0, 0);
    splitColumn->setSpacing(8);
    // The rows get a host of their own, so rebuildRows() can empty rowsColumn_ without touching
    // the add button, the balance or the due date below it.
    auto* rowsHost = new QWidget(splitBox_);
    rowsColumn_ = new QVBoxLayout(rowsHost);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(8);
    splitColumn->addWidget(rowsHost);
    auto* addRow = new QPushButton(MaterialIcon::themed(glyph::add, ThemeInk::primary, 18),
                                   QStringLiteral("Add Payment"), splitBox_);
    addRow->setObjectName(QStringLiteral("settleAddPayment"));
    addRow->setFlat(true);
    connect(addRow, &QPushButton::clicked, this, [this] {
        state_.addRow();
        rebuildRows();
        refresh();
    });
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(addRow);
    addLine->addStretch(1);
    splitColumn->addLayout(addLine);
    auto* remainingRow = new QHBoxLayout;
    remainingRow->addWidget(billText(QStringLiteral("Remaining Balance"), splitBox_, 14, true));
    remainingRow->addStretch(1);
    remaining_ = billText(QString(), splitBox_, 16, true);
    remaining_->setObjectName(QStringLiteral("settleRemaining"));
    remainingRow->addWidget(remaining_);
    splitColumn->addLayout(remainingRow);
    dueDate_ = new QPushButton(MaterialIcon::themed(kCalendar, ThemeInk::primary, 18), QString(), splitBox_);
    dueDate_->setObjectName(QStringLiteral("settleDueDate"));
    dueDate_->setMinimumHeight(38);
    dueDate_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 10px;"
                                           " color: %1; font-weight: 600; }")
                                .arg(theme.colorScheme().primary.name()));
    connect(dueDate_, &QPushButton::clicked, this, [this] { startDetached(pickDueDate(), "SettleBillSheet due date"); });
    splitColumn->addWidget(dueDate_);
    column->addWidget(splitBox_);

    // Below the scrolling part: in view whatever the bill shows (split rows, an error line).
    settle_ = new ProgressButton(QStringLiteral("Settle Bill"), this);
    settle_->setObjectName(QStringLiteral("settleSubmit"));
    settle_->setDefault(true);
    settle_->setFixedHeight(50);
    settle_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                          " font-weight: 600; font-size: 15px; }"
                                          " QPushButton:disabled { background: %3; }")
                               .arg(theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name(),
                                    theme.border().name()));
    connect(settle_, &QPushButton::clicked, this, [this] { startDetached(submit(), "SettleBillSheet settle"); });
    // Takes up spare height, so the content stays at the top when the body is taller than it needs
    // to be.
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    addSheetFoot(outer)->addWidget(settle_);
    // Gives the empty labels their first text and hides whichever of the two payment boxes is not
    // in use. It has to come last, as refresh() uses the widgets without checking for null.
    refresh();
}

// An empty string means that there is no error.
QString SettleBillSheet::errorText() const
{
    return error_.value_or(QString());
}

QString SettleBillSheet::changeCaption() const
{
    return changeCaption_->text();
}

QString SettleBillSheet::changeAmountText() const
{
    return changeAmount_->text();
}

QString SettleBillSheet::remainingText() const
{
    return remaining_->text();
}

// at() throws std::out_of_range for a row that does not exist; a negative row turns into a huge
// index and throws too. rebuildRows() replaces the widgets, so a pointer from here should not be
// kept across it.
QLineEdit* SettleBillSheet::rowAmount(int row) const
{
    return rows_.at(std::size_t(row)).amount;
}

QComboBox* SettleBillSheet::rowMethod(int row) const
{
    return rows_.at(std::size_t(row)).method;
}

QToolButton* SettleBillSheet::rowRemove(int row) const
{
    return rows_.at(std::size_t(row)).remove;
}

// Gives nullptr for a code that is not in methodCodes(), because indexOf() returns -1 for it.
ChoiceChip* SettleBillSheet::methodChip(const QString& code) const
{
    const qsizetype at = BillSettlement::methodCodes().indexOf(code);
    return at < 0 ? nullptr : methodChips_[std::size_t(at)];
}

// Takes the date as given; the limits of today to a year ahead are applied only by the picker in
// pickDueDate().
void SettleBillSheet::setDueDate(const QDate& date)
{
    state_.setDueDate(date);
    refresh();
}

void SettleBillSheet::setCustomer(const CustomerModel& customer)
{
    state_.setCustomer(customer);
    refresh();
}

// Builds every row again from state_ instead of patching the list, because the handlers and object
// names carry the row's index. With three rows, removing row 1 turns the old row 2 into row 1, and
// its handlers must then write to index 1.
void SettleBillSheet::rebuildRows()
{
    clearLayout(rowsColumn_);
    rows_.clear();
    const AppTheme theme = currentTheme();
    for (std::size_t i = 0; i < state_.rows().size(); ++i) {
        const PaymentEntry& entry = state_.rows()[i];
        RowWidgets row;
        // Made without a parent; adding it to rowsColumn_ further down hands it to the host
        // widget, which then owns it.
        row.line = new QWidget;
        auto* line = new QHBoxLayout(row.line);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        row.method = new QComboBox(row.line);
        row.method->setObjectName(QStringLiteral("settleRowMethod%1").arg(i));
        row.method->setToolTip(QStringLiteral("Method"));
        row.method->setMinimumHeight(36);
        for (const auto& [code, label] : rowMethods())
            row.method->addItem(label, code);
        // findData() returns -1 for a code the list does not have, and max() turns that into 0,
        // the first entry. The signal is connected only afterwards, so this initial selection does
        // not write to state_.
        row.method->setCurrentIndex(std::max(0, row.method->findData(entry.methodCode)));
        // The combo box is captured as a plain pointer by value, because row is a local that ends
        // with each pass of the loop.
        connect(row.method, &QComboBox::currentIndexChanged, this, [this, i, box = row.method](int) {
            state_.setRowMethod(i, box->currentData().toString());
        });
        line->addWidget(row.method, 2);
        row.amount = amountEdit(row.line, QStringLiteral("settleRowAmount%1").arg(i));
        row.amount->setPlaceholderText(QStringLiteral("Amount"));
        row.amount->setText(BillSettlement::amountFieldText(entry.amount));
        // textEdited fires for the user's typing but not for setText() above. The handler
        // refreshes without rebuilding, so the field being typed in keeps its focus and cursor.
        connect(row.amount, &QLineEdit::textEdited, this, [this, i](const QString& value) {
            state_.setRowAmountText(i, value);
            refresh();
        });
        line->addWidget(row.amount, 3);
        row.remove = new QToolButton(row.line);
        row.remove->setObjectName(QStringLiteral("settleRowRemove%1").arg(i));
        row.remove->setIcon(MaterialIcon::themed(glyph::trash, ThemeInk::secondaryText, 20));
        row.remove->setAutoRaise(true);
        row.remove->setToolTip(QStringLiteral("Remove payment"));
        connect(row.remove, &QToolButton::clicked, this, [this, i] {
            state_.removeRow(i);
            rebuildRows();
            refresh();
        });
        line->addWidget(row.remove);
        rowsColumn_->addWidget(row.line);
        rows_.push_back(row);
    }
}

// Brings the widgets in line with state_, error_ and saving_. It leaves the tender field and the
// row inputs alone, so it can run on every keystroke without disturbing the typing.
void SettleBillSheet::refresh()
{
    const AppTheme theme = currentTheme();
    split_->setText(state_.isSplit() ? QStringLiteral("Cancel Split") : QStringLiteral("Split Payment"));

    const std::optional<CustomerModel>& customer = state_.customer();
    customerName_->setText(customer ? customer->name : QStringLiteral("No customer assigned"));
    QFont nf = customerName_->font();
    nf.setWeight(customer ? QFont::DemiBold : QFont::Normal);
    customerName_->setFont(nf);
    customerPhone_->setText(customer ? customer->phone : QString());
    // A customer without a phone number gets no blank second line.
    customerPhone_->setVisible(customer && !customer->phone.isEmpty());
    customerAdd_->setVisible(!customer);
    customerRemove_->setVisible(customer.has_value());

    // A failed input check is run again on each refresh, so its message can change to the next
    // problem as inputs are corrected. A message from the repository is not recomputed; it stays
    // until the next submit().
    if (errorIsCheck_) {
        error_ = state_.problem();
        errorIsCheck_ = error_.has_value();
    }
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());

    single_->setVisible(!state_.isSplit());
    splitBox_->setVisible(state_.isSplit());
    for (std::size_t i = 0; i < methodChips_.size(); ++i)
        methodChips_[i]->setChosen(BillSettlement::methodCodes()[qsizetype(i)] == state_.method());
    // This box sits inside single_, so in split mode it stays hidden whatever method is set.
    cashBox_->setVisible(state_.method() == u"cash");
    // One box serves both outcomes: a tender that covers the bill shows the change in green, a
    // short one shows what is still due in amber.
    const bool covers = state_.tenderCovers();
    const QColor tone = covers ? kPaidGreen : kDueAmber;
    changeCaption_->setText(covers ? QStringLiteral("CHANGE DUE TO CUSTOMER") : QStringLiteral("REMAINING DUE BALANCE"));
    changeAmount_->setText(money_.format(covers ? state_.changeDue() : state_.remainingDue()));
    // The background is the same tone at alpha 28 of 255, about 11 percent. HexArgb puts the alpha
    // first, so the green #2e7d32 becomes #1c2e7d32.
    changeBox_->setStyleSheet(QStringLiteral("#settleChangeBox { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                  .arg(tone.name(), QColor(tone.red(), tone.green(), tone.blue(), 28).name(QColor::HexArgb)));
    const QString toneText = QStringLiteral("background: transparent; color: %1;").arg(tone.name());
    changeCaption_->setStyleSheet(toneText);
    changeAmount_->setStyleSheet(toneText);

    // The last row cannot be removed: with two rows both buttons work, with one its button is
    // disabled.
    for (const RowWidgets& row : rows_)
        row.remove->setEnabled(rows_.size() > 1);
    // Rows that add up to more than the bill can make the balance negative; it is then shown as
    // zero. The colour follows balanceLeft() and not the figure shown.
    const double balance = state_.remainingBalance();
    remainingColour_ = state_.balanceLeft() ? kChangeOrange : kPaidGreen;
    remaining_->setText(money_.format(balance > 0 ? balance : 0.0));
    remaining_->setStyleSheet(QStringLiteral("color: %1;").arg(remainingColour_.name()));
    // The button shows only while a balance stays open. Hiding it does not clear a date already
    // held in state_.
    dueDate_->setVisible(state_.balanceLeft());
    dueDate_->setText(state_.dueDate() ? QStringLiteral("Due: ") + state_.dueDate()->toString(QStringLiteral("yyyy-MM-dd"))
                                       : QStringLiteral("Set Due Date (required)"));
    // Taken from saving_ each time, so typing during a running settlement does not make the button
    // look ready again.
    settle_->setBusy(saving_);
}

// Does nothing when no providers or no API are available. The customers repository is a local of
// the coroutine, so it lives until the picker has answered.
QCoro::Task<void> SettleBillSheet::pickCustomer()
{
    const AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    QPointer<SettleBillSheet> self(this);
    CustomersRepository customers(*providers->api(), providers->database());
    const std::optional<CustomerModel> picked = co_await CustomerPickerSheet::pick(this, customers);
    // The sheet may have been destroyed while the picker was open, so self is tested before any
    // member is used. A cancelled pick leaves the current customer in place.
    if (!self || !picked)
        co_return;
    setCustomer(*picked);
}

QCoro::Task<void> SettleBillSheet::pickDueDate()
{
    QPointer<SettleBillSheet> self(this);
    const QDate today = QDate::currentDate();
    // Opens on the date already set, or on tomorrow when there is none: on 10 March it suggests 11
    // March.
    const QDate shown = state_.dueDate().value_or(today.addDays(1));
    // A bill's balance is due within a year.
    const std::optional<QDateTime> picked = co_await DueDatePicker::pick(this, today, shown, today.addDays(365), std::nullopt);
    if (!self || !picked)
        co_return;
    // Only the day is kept; the time of the picked value is dropped.
    setDueDate(picked->date());
}

// Checks the inputs, sends the settlement and closes the sheet on success. saving_ is set before
// the first wait, so a second click during the request returns at once and does not send the bill
// twice.
QCoro::Task<void> SettleBillSheet::submit()
{
    if (saving_)
        co_return;
    if (const std::optional<QString> problem = state_.problem()) {
        error_ = problem;
        // Marks the message as an input check, which lets refresh() replace or clear it as the
        // inputs change.
        errorIsCheck_ = true;
        refresh();
        co_return;
    }
    saving_ = true;
    error_.reset();
    errorIsCheck_ = false;
    refresh();
    QPointer<SettleBillSheet> self(this);
    // The request is built before the wait, so edits made while it is under way do not change what
    // is sent.
    RestaurantRepository::SettleRequest request = state_.request(saleId_);
    std::optional<RestaurantSaleModel> settled;
    std::optional<QString> failure;
    try {
        settled = co_await repository_.settle(std::move(request));
    } catch (const std::exception& e) {
        // The leading :: is needed because the member errorText() hides the free function of that
        // name. The fallback text leaves the outcome open, since an error here does not prove that
        // the bill is unsettled.
        failure = ::errorText(e, QStringLiteral("The settlement could not be confirmed. Check the bill before trying again."));
    }
    // Members must not be touched once the sheet is gone. The result is then dropped without a
    // message, even if the settlement went through.
    if (!self)
        co_return;
    saving_ = false;
    // Exactly one of failure and settled is filled at this point, so settled may be dereferenced
    // only after this return. errorIsCheck_ is still false here, so refresh() keeps the message.
    if (failure) {
        error_ = failure;
        refresh();
        co_return;
    }
    const RestaurantSaleModel result = state_.withCustomerContact(*settled);
    refresh();
    // Has to run before the close, because settle() reads the stored order once the sheet's
    // closing resumes it.
    if (onSettled)
        onSettled(result);
    AdaptiveSheetHost::close(this, true);
}

// Shows the sheet and waits for it to close. The context and the repository are not copied, so the
// caller must keep both alive until this finishes.
QCoro::Task<std::optional<RestaurantSaleModel>> SettleBillSheet::settle(QWidget* context, RestaurantRepository& repository,
                                                                       QString saleId, double total,
                                                                       CurrencyFormatter money)
{
    // Shared between this coroutine and the sheet's callback, so the order outlives the sheet that
    // delivered it.
    auto settled = std::make_shared<std::optional<RestaurantSaleModel>>();
    // Captured as a pointer so that copies of the builder refer to the caller's repository.
    RestaurantRepository* repo = &repository;
    const AdaptiveSheetBuilder builder = [repo, saleId, total, money, settled](QWidget* frame) -> QWidget* {
        auto* sheet = new SettleBillSheet(*repo, saleId, total, money, frame);
        sheet->onSettled = [settled](const RestaurantSaleModel& sale) { *settled = sale; };
        return sheet;
    };
    const QVariant closedWith = co_await showAdaptiveSheet(context, builder);
    // An invalid value means that the sheet was dismissed; submit() closes it with true, which is
    // valid.
    if (!closedWith.isValid())
        co_return std::nullopt;
    co_return *settled;
}
