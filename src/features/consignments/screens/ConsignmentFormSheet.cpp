/*
 * Builds the form for a new consignment and sends it to the repository. The constructor lays out
 * the widgets once; after that renderLines() rebuilds the line cards and the total from lines_, so
 * code that changes lines_ calls it afterwards. The customer and product buttons start coroutines
 * that wait for a picker and then feed setCustomer() and appendLine(). submit() checks the input,
 * copies it, waits for the request, and then either shows the error or closes the sheet with true.
 * The coroutines hold a QPointer to the form, because it may be destroyed while they wait.
 */
#include "features/consignments/screens/ConsignmentFormSheet.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/PlainToolTip.h"
#include "core/utils/Rounding.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SheetFoot.h"
#include "core/widgets/SnackBar.h"
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/pos/screens/CustomerPickerSheet.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kPerson = 0xe7fd;
constexpr char16_t kCalendar = 0xe916;
constexpr char16_t kRemove = 0xe15b;
constexpr char16_t kDelete = 0xe872;
constexpr qint64 kDueAfterSeconds = 1296000; // 15 days

// The object name is the same on each line card, so it tells the kind of button, not the row. The
// caller connects the click.
QToolButton* iconButton(char16_t glyph, const QColor& colour, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(glyph, colour, 18));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* bold(const QString& text, int pixels, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

ConsignmentFormSheet::ConsignmentFormSheet(ConsignmentsRepository repository, CurrencyFormatter formatter, QWidget* parent)
    : QWidget(parent), repository_(repository), formatter_(std::move(formatter))
{
    setObjectName(QStringLiteral("consignmentFormSheet"));
    const AppTheme theme = currentTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    // Lets the body follow the width of the scroll area; otherwise it would keep its own size and
    // not fill the sheet.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    column->addWidget(bold(QStringLiteral("New consignment"), 20, body));

    customerButton_ = new QPushButton(MaterialIcon::themed(kPerson, ThemeInk::primary, 20),
                                      QStringLiteral("Select customer"), body);
    customerButton_->setObjectName(QStringLiteral("consignmentCustomer"));
    customerButton_->setCursor(Qt::PointingHandCursor);
    customerButton_->setMinimumHeight(44);
    customerButton_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border: 1px solid %1; "
                                                  "border-radius: 8px; }")
                                       .arg(theme.border().name()));
    // A slot cannot wait for a coroutine, so the task is handed to startDetached. The other two
    // buttons do the same.
    connect(customerButton_, &QPushButton::clicked, this,
            [this] { startDetached(pickCustomer(), "ConsignmentFormSheet customer"); });
    column->addWidget(customerButton_);

    auto* dueRow = new QHBoxLayout;
    auto* calendar = new PlainLabel(body);
    calendar->setPixmap(MaterialIcon::pixmap(kCalendar, theme.colorScheme().primary, 20));
    dueRow->addWidget(calendar);
    dueRow->addWidget(new PlainLabel(QStringLiteral("Due date"), body), 1);
    // The seconds are added to the present moment and the time of day is then dropped: opened on
    // 10 March at 14:00, the form proposes 25 March.
    due_ = new QDateEdit(QDateTime::currentDateTime().addSecs(kDueAfterSeconds).date(), body);
    due_->setObjectName(QStringLiteral("consignmentDueDate"));
    due_->setCalendarPopup(true);
    due_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Today itself is still allowed as a due date.
    due_->setMinimumDate(QDate::currentDate());
    due_->setMaximumDate(QDate(2100, 1, 1));
    dueRow->addWidget(due_);
    column->addLayout(dueRow);

    auto* itemsHeader = new QHBoxLayout;
    itemsHeader->addWidget(bold(QStringLiteral("Items"), 14, body), 1);
    auto* add = new QPushButton(MaterialIcon::themed(glyph::add, ThemeInk::primary, 18), QStringLiteral("Add product"), body);
    add->setObjectName(QStringLiteral("consignmentAddProduct"));
    add->setFlat(true);
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QPushButton::clicked, this, [this] { startDetached(addProduct(), "ConsignmentFormSheet product"); });
    itemsHeader->addWidget(add);
    column->addLayout(itemsHeader);
    noItems_ = new PlainLabel(QStringLiteral("No items yet."), body);
    noItems_->setObjectName(QStringLiteral("consignmentNoItems"));
    noItems_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(noItems_);
    // Holds nothing but the line cards, so renderLines() can empty it without touching the rest of
    // the form.
    lineColumn_ = new QVBoxLayout;
    lineColumn_->setSpacing(6);
    column->addLayout(lineColumn_);

    column->addWidget(new PlainLabel(QStringLiteral("Notes (optional)"), body));
    notes_ = new QPlainTextEdit(body);
    notes_->setObjectName(QStringLiteral("consignmentNotes"));
    // Tab moves on to the next field instead of putting a tab character into the notes.
    notes_->setTabChangesFocus(true);
    // Room for two lines of text plus 18 pixels: a line spacing of 16 gives a height of 50.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 18);
    column->addWidget(notes_);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(bold(QStringLiteral("Total dispatched"), 15, body), 1);
    total_ = bold(QString(), 15, body);
    total_->setObjectName(QStringLiteral("consignmentFormTotal"));
    totalRow->addWidget(total_);
    column->addLayout(totalRow);
    error_ = new PlainLabel(body);
    error_->setObjectName(QStringLiteral("consignmentFormError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colorScheme().error.name()));
    // Stays hidden until a request fails; submit() hides it again at the next try.
    error_->hide();
    save_ = new ProgressButton(QStringLiteral("Create consignment"), body);
    save_->setDefault(true);
    save_->setObjectName(QStringLiteral("consignmentSave"));
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(submit(), "ConsignmentFormSheet save"); });
    column->addStretch(1);
    // The foot is made from the outer layout, not from the scrolled column, so the error and the
    // save button stay in place while the fields scroll.
    QVBoxLayout* foot = addSheetFoot(outer);
    foot->addWidget(error_);
    foot->addWidget(save_);
    // Has to come after noItems_, lineColumn_ and total_ are created, as it uses all three. With
    // no lines yet it shows the "No items yet." text and a total of zero.
    renderLines();
}

QDate ConsignmentFormSheet::dueDate() const { return due_->date(); }

// Replaces an earlier choice. QPushButton reads "&" as the mark of a shortcut key, so the name is
// escaped; otherwise "Smith & Sons" would not show its ampersand.
void ConsignmentFormSheet::setCustomer(const CustomerModel& customer)
{
    customer_ = customer;
    customerButton_->setText(escapeMnemonic(customer.name));
}

// Adds a new line with quantity 1 and does not look for the product among the existing ones:
// picking the same product twice gives two lines of 1, not one line of 2.
void ConsignmentFormSheet::appendLine(const QString& productId, const QString& name, double unitPrice)
{
    lines_.push_back(ConsignmentLine{productId, name, 1.0, unitPrice});
    renderLines();
}

// Throws away the cards and builds them again from lines_. The buttons of a card keep the index of
// their line, which holds only until lines_ changes; rebuilding after a change gives the new
// buttons matching indices.
void ConsignmentFormSheet::renderLines()
{
    clearLayout(lineColumn_);
    const AppTheme theme = currentTheme();
    double sum = 0.0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const ConsignmentLine& line = lines_[i];
        sum += line.total();
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("consignmentLine"));
        // The selector names the card, so the border is not inherited by the labels and buttons
        // inside it.
        card->setStyleSheet(QStringLiteral("#consignmentLine { border: 1px solid %1; border-radius: 8px; }").arg(theme.border().name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 4, 6, 4);
        auto* name = new PlainLabel(line.productName, card);
        // The label's own width is ignored, so a long name cannot widen the card or push the
        // buttons out. The tooltip carries the whole name.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setToolTip(plainToolTip(line.productName));
        row->addWidget(name, 1);
        auto* minus = iconButton(kRemove, theme.secondaryText(), QStringLiteral("consignmentLineMinus"), card);
        // The quantity is a double, but it starts at 1 and moves in steps of 1 here, so no
        // decimals are shown.
        auto* quantity = new PlainLabel(formatFixed(line.quantity, 0), card);
        quantity->setObjectName(QStringLiteral("consignmentLineQuantity"));
        quantity->setMinimumWidth(28);
        quantity->setAlignment(Qt::AlignCenter);
        auto* plus = iconButton(glyph::add, theme.secondaryText(), QStringLiteral("consignmentLinePlus"), card);
        auto* amount = new PlainLabel(formatter_.format(line.total()), card);
        amount->setObjectName(QStringLiteral("consignmentLineTotal"));
        amount->setMinimumWidth(80);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
        auto* remove = iconButton(kDelete, theme.colorScheme().error, QStringLiteral("consignmentLineDelete"), card);
        row->addWidget(minus);
        row->addWidget(quantity);
        row->addWidget(plus);
        row->addWidget(amount);
        row->addWidget(remove);
        // The index is captured by value. The reference "line" must not be captured, since it
        // would dangle once lines_ grows or shrinks.
        connect(plus, &QToolButton::clicked, this, [this, i] {
            lines_[i].quantity += 1.0;
            renderLines();
        });
        // At quantity 1 the minus button removes the line, so a quantity does not drop to zero: 3,
        // 2, 1, then the line is gone.
        connect(minus, &QToolButton::clicked, this, [this, i] {
            if (lines_[i].quantity > 1.0)
                lines_[i].quantity -= 1.0;
            else
                lines_.erase(lines_.begin() + qsizetype(i));
            renderLines();
        });
        // Erasing moves the later lines down by one: after removing index 1, the line that was at
        // 2 answers to 1. The cards must therefore be rebuilt at once.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            lines_.erase(lines_.begin() + qsizetype(i));
            renderLines();
        });
        lineColumn_->addWidget(card);
    }
    noItems_->setVisible(lines_.empty());
    // The line totals are added up as doubles, so the sum goes through money::clean once after the
    // loop, just before it is formatted.
    total_->setText(formatter_.format(money::clean(sum)));
}

// Closing the picker without a choice gives an empty optional and leaves the earlier customer in
// place. self is tested before any member is used after the wait.
QCoro::Task<void> ConsignmentFormSheet::pickCustomer()
{
    QPointer<ConsignmentFormSheet> self(this);
    const std::optional<CustomerModel> customer = co_await CustomerPickerSheet::pick(this);
    if (self && customer)
        self->setCustomer(*customer);
}

QCoro::Task<void> ConsignmentFormSheet::addProduct()
{
    QPointer<ConsignmentFormSheet> self(this);
    std::optional<QString> title = QStringLiteral("Select Product");
    const std::optional<ProductModel> product = co_await ProductPickerSheet::pick(this, false, std::move(title));
    // The sale price of the picked product becomes the unit price of the line. An empty result
    // adds nothing.
    if (self && product)
        self->appendLine(product->id, product->name, product->salePrice);
}

// The checks run before the first wait. saving_ is set only once they have passed, so a refused
// attempt leaves the button ready for the next click.
QCoro::Task<void> ConsignmentFormSheet::submit()
{
    // A further click while the request is under way must not create a second consignment.
    if (saving_)
        co_return;
    QPointer<ConsignmentFormSheet> self(this);
    if (!customer_) {
        showSnackBar(this, QStringLiteral("Select a customer."));
        co_return;
    }
    if (lines_.empty()) {
        showSnackBar(this, QStringLiteral("Add at least one item."));
        co_return;
    }
    saving_ = true;
    save_->setBusy(true);
    error_->hide();
    // What the request needs is copied into the coroutine before the wait. It then does not depend
    // on the form staying alive, and later edits do not alter what is being sent.
    ConsignmentsRepository repository = repository_;
    const QString customerId = customer_->id;
    const QDate due = dueDate();
    std::vector<ConsignmentLine> lines = lines_;
    const QString notes = notes_->toPlainText().trimmed();
    std::optional<QString> failure;
    try {
        co_await repository.createConsignment(customerId, due, std::move(lines), notes);
    } catch (const std::exception& e) {
        // Only the text is kept here; the widgets may not be touched until self has been checked
        // below.
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // Reset on success and on failure alike, so the user can try again after an error with the
    // entries still in the form.
    saving_ = false;
    save_->setBusy(false);
    if (failure) {
        error_->setText(*failure);
        error_->show();
        Q_EMIT saveFinished(false);
        co_return;
    }
    // Sent before the close, since closing the sheet may end the life of the form. Nothing uses
    // the form after that call.
    Q_EMIT saveFinished(true);
    AdaptiveSheetHost::close(this, true);
}
