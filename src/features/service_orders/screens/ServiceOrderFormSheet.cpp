/*
 * Form that creates a service order, or edits one when an order is passed in, and sends it in a
 * single save. The constructor builds the fields and fills them from editing_; parts and custom
 * details vary in number and live in parts_ and detailRows_. Each change to the parts ends in
 * renderParts(), which redraws the rows and the total, while typing in labor or discount only
 * updates the total. submit() checks the input, gathers it into a ServiceOrderDraft and sends it,
 * then either shows the failure and keeps the form open or closes the sheet with true.
 */
#include "features/service_orders/screens/ServiceOrderFormSheet.h"

#include "core/api/ApiException.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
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
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/service_orders/ServiceOrderDraft.h"
#include "features/service_orders/ServiceOrderStatus.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

const QString ServiceOrderFormSheet::requiredMessage = QStringLiteral("Required");
const QString ServiceOrderFormSheet::numberMessage = QStringLiteral("Enter a number");
const QString ServiceOrderFormSheet::negativeDiscountMessage = QStringLiteral("A discount cannot be negative");

namespace {

// Private-use code points, passed to MaterialIcon as glyphs.
constexpr char16_t kPersonSearch = 0xf106;
constexpr char16_t kRemove = 0xe15b;
constexpr char16_t kClose = 0xe5cd;

// Writes a plain point and no group separators whatever the locale, 1234.5 as "1234.50", which is
// the form decimalOf() can read back.
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// The decimal number a field holds; none for text that is not one.
std::optional<double> decimalOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Starts hidden, so an untouched form shows no errors; submit() sets the text and the visibility.
QLabel* errorLabel(QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().colorScheme().error.name()));
    label->hide();
    return label;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(14);
    f.setBold(true);
    label->setFont(f);
    return label;
}

QPushButton* textButton(char16_t glyph, const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(MaterialIcon::themed(glyph, ThemeInk::primary, 18), text, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; padding: 4px 8px; }")
                              .arg(currentTheme().colorScheme().primary.name()));
    return button;
}

QToolButton* iconButton(char16_t glyph, const QColor& colour, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(glyph, colour, 18));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// An empty order means a new one. The number of decimals is read once here, so all rounding in an
// open form uses the same setting.
ServiceOrderFormSheet::ServiceOrderFormSheet(ServiceOrdersRepository repository, CurrencyFormatter formatter,
                                             std::optional<ServiceOrderModel> order, QWidget* parent)
    : QWidget(parent), repository_(repository), formatter_(std::move(formatter)), decimals_(signedInMinorDecimals()),
      editing_(std::move(order))
{
    setObjectName(QStringLiteral("serviceOrderFormSheet"));
    const AppTheme theme = currentTheme();
    // parts_ and keptCustomerId_ are working copies. editing_ itself is left as it came, because
    // submit() still needs its id and has to know whether it had custom details.
    if (editing_) {
        keptCustomerId_ = editing_->customerId;
        parts_ = editing_->partsUsed;
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Only the body scrolls; the foot is added to the outer layout later and stays in view below
    // it.
    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    auto* title = new PlainLabel(editing_ ? QStringLiteral("Edit service order") : QStringLiteral("New service order"), body);
    title->setObjectName(QStringLiteral("serviceOrderFormTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    // Customer name with the picker beside it.
    auto* nameRow = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    name_ = field(nameColumn, QStringLiteral("Customer name"), QStringLiteral("serviceOrderCustomerName"),
                  editing_ ? editing_->customerName : QString(), &nameError_);
    nameRow->addLayout(nameColumn, 1);
    auto* pick = iconButton(kPersonSearch, theme.colorScheme().primary, QStringLiteral("serviceOrderPickCustomer"), body);
    pick->setToolTip(QStringLiteral("Choose customer"));
    connect(pick, &QToolButton::clicked, this, [this] { startDetached(pickCustomer(), "ServiceOrderFormSheet customer"); });
    nameRow->addWidget(pick, 0, Qt::AlignVCenter);
    column->addLayout(nameRow);
    // A retyped name is another person: the customer link no longer holds.
    connect(name_, &QLineEdit::textEdited, this, [this] {
        // Hangs on textEdited, which setText() does not emit, unlike textChanged.
        // setPickedCustomer() can therefore fill in the name without undoing the link it has just
        // made.
        picked_.reset();
        keptCustomerId_.reset();
    });
    phone_ = field(column, QStringLiteral("Phone"), QStringLiteral("serviceOrderPhone"),
                   editing_ ? editing_->customerPhone : QString());
    equipment_ = field(column, QStringLiteral("Equipment"), QStringLiteral("serviceOrderEquipment"),
                       editing_ ? editing_->equipmentName : QString(), &equipmentError_);
    auto* itemRow = new QHBoxLayout;
    auto* brandColumn = new QVBoxLayout;
    brand_ = field(brandColumn, QStringLiteral("Brand / model"), QStringLiteral("serviceOrderBrand"),
                   editing_ ? editing_->brandModel : QString());
    auto* serialColumn = new QVBoxLayout;
    serial_ = field(serialColumn, QStringLiteral("Serial number"), QStringLiteral("serviceOrderSerial"),
                    editing_ ? editing_->serialNumber : QString());
    itemRow->addLayout(brandColumn, 1);
    itemRow->addLayout(serialColumn, 1);
    column->addLayout(itemRow);

    auto* detailsHeader = new QHBoxLayout;
    detailsHeader->addWidget(heading(QStringLiteral("Additional Details / Custom Specifications"), body), 1);
    auto* addField = textButton(glyph::add, QStringLiteral("Add Field"), QStringLiteral("serviceOrderAddField"), body);
    connect(addField, &QPushButton::clicked, this, [this] { addDetailRow(); });
    detailsHeader->addWidget(addField);
    column->addLayout(detailsHeader);
    detailsHint_ = new PlainLabel(QStringLiteral("No custom specifications added (e.g., IMEI, Color, Screen Condition)."), body);
    detailsHint_->setObjectName(QStringLiteral("serviceOrderDetailsHint"));
    detailsHint_->setWordWrap(true);
    detailsHint_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    column->addWidget(detailsHint_);
    detailsColumn_ = new QVBoxLayout;
    detailsColumn_->setSpacing(6);
    column->addLayout(detailsColumn_);

    defect_ = area(column, QStringLiteral("Reported defect"), QStringLiteral("serviceOrderDefect"),
                   editing_ ? editing_->reportedDefect : QString(), &defectError_);
    diagnosis_ = area(column, QStringLiteral("Technical diagnosis (optional)"), QStringLiteral("serviceOrderDiagnosis"),
                      editing_ ? editing_->technicalDiagnosis : QString());

    auto* partHeader = new QHBoxLayout;
    partHeader->addWidget(heading(QStringLiteral("Parts used"), body), 1);
    auto* addPartButton = textButton(glyph::add, QStringLiteral("Add part"), QStringLiteral("serviceOrderAddPart"), body);
    connect(addPartButton, &QPushButton::clicked, this, [this] { startDetached(addPart(), "ServiceOrderFormSheet part"); });
    partHeader->addWidget(addPartButton);
    column->addLayout(partHeader);
    partColumn_ = new QVBoxLayout;
    partColumn_->setSpacing(4);
    column->addLayout(partColumn_);

    auto* moneyRow = new QHBoxLayout;
    auto* laborColumn = new QVBoxLayout;
    labor_ = field(laborColumn, QStringLiteral("Labor cost"), QStringLiteral("serviceOrderLabor"),
                   twoDecimals(editing_ ? editing_->laborCost : 0.0), &laborError_);
    auto* discountColumn = new QVBoxLayout;
    discount_ = field(discountColumn, QStringLiteral("Discount"), QStringLiteral("serviceOrderDiscount"),
                      twoDecimals(editing_ ? editing_->discount : 0.0), &discountError_);
    // The hint only influences on-screen keyboards. Other text can still be typed, so typedMoney()
    // has to check it.
    labor_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    discount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Connected after field() has put the starting text in, so updateTotal() does not run before
    // total_ exists; that label is created further down.
    connect(labor_, &QLineEdit::textChanged, this, &ServiceOrderFormSheet::updateTotal);
    connect(discount_, &QLineEdit::textChanged, this, &ServiceOrderFormSheet::updateTotal);
    moneyRow->addLayout(laborColumn, 1);
    moneyRow->addLayout(discountColumn, 1);
    column->addLayout(moneyRow);

    auto* choiceRow = new QHBoxLayout;
    auto* statusColumn = new QVBoxLayout;
    statusColumn->addWidget(new PlainLabel(QStringLiteral("Status"), body));
    status_ = new QComboBox(body);
    status_->setObjectName(QStringLiteral("serviceOrderStatus"));
    // The label is what the user sees and the code is the item's data; submit() sends the data.
    for (const ServiceOrderStatus::Entry& entry : ServiceOrderStatus::table())
        status_->addItem(entry.label, entry.code);
    const QString status = editing_ ? editing_->status : ServiceOrderStatus::received;
    if (status_->findData(status) < 0)
        status_->addItem(status, status); // a code the table does not know is kept and sent back unchanged
    // An entry for the code exists by now, so the search finds one and the box does not end up
    // without a selection.
    status_->setCurrentIndex(status_->findData(status));
    statusColumn->addWidget(status_);
    auto* priorityColumn = new QVBoxLayout;
    priorityColumn->addWidget(new PlainLabel(QStringLiteral("Priority"), body));
    priority_ = new QComboBox(body);
    priority_->setObjectName(QStringLiteral("serviceOrderPriority"));
    for (const ServiceOrderStatus::Entry& entry : ServiceOrderStatus::priorities())
        priority_->addItem(entry.label, entry.code);
    // Handled like the status: a code outside the table gets an entry of its own, so that saving
    // does not change it.
    const QString priority = editing_ ? editing_->priority : QStringLiteral("normal");
    if (priority_->findData(priority) < 0)
        priority_->addItem(priority, priority);
    priority_->setCurrentIndex(priority_->findData(priority));
    priorityColumn->addWidget(priority_);
    choiceRow->addLayout(statusColumn, 1);
    choiceRow->addLayout(priorityColumn, 1);
    column->addLayout(choiceRow);

    notes_ = area(column, QStringLiteral("Notes (optional)"), QStringLiteral("serviceOrderNotes"),
                  editing_ ? editing_->notes.value_or(QString()) : QString());

    auto* totalRow = new QHBoxLayout;
    auto* totalLabel = heading(QStringLiteral("Total"), body);
    QFont totalFont = totalLabel->font();
    totalFont.setPixelSize(16);
    totalLabel->setFont(totalFont);
    total_ = heading(QString(), body);
    total_->setFont(totalFont);
    total_->setObjectName(QStringLiteral("serviceOrderFormTotal"));
    totalRow->addWidget(totalLabel, 1);
    totalRow->addWidget(total_);
    column->addLayout(totalRow);
    error_ = errorLabel(body);
    error_->setObjectName(QStringLiteral("serviceOrderFormError"));
    error_->setWordWrap(true);
    save_ = new ProgressButton(editing_ ? QStringLiteral("Save changes") : QStringLiteral("Create service order"), body);
    save_->setDefault(true);
    save_->setObjectName(QStringLiteral("serviceOrderSave"));
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(submit(), "ServiceOrderFormSheet save"); });
    column->addStretch(1);
    // error_ and save_ were created inside the body; adding them to the foot's layout moves them
    // out of the scrolling part, so a failure message is visible wherever the form is scrolled.
    QVBoxLayout* foot = addSheetFoot(outer);
    foot->addWidget(error_);
    foot->addWidget(save_);

    if (editing_) {
        // Turns each stored attribute into an editable row. A null value, or one that yields no
        // text, opens as an empty field instead of the word "null".
        for (const auto& entry : editing_->extraAttributes) {
            const std::string_view key = entry.key();
            addDetailRow(QString::fromUtf8(key.data(), qsizetype(key.size())),
                                entry.value().is_null() ? QString() : json::anyTextOf(entry.value()).value_or(QString()));
        }
    }
    renderDetailsHint();
    // Also works out the first total, so it has to come after the labor and discount fields and
    // total_ are in place.
    renderParts();
}

ServiceOrderFormSheet::~ServiceOrderFormSheet() = default;

// Puts a caption and a line edit into the given column, which may be a nested one for fields side
// by side. Only when a place for it is passed does the field get an error label, named after the
// field: "serviceOrderLabor" gets "serviceOrderLaborError". Fields without one have no way to
// report a mistake.
QLineEdit* ServiceOrderFormSheet::field(QVBoxLayout* column, const QString& label, const QString& objectName,
                                        const QString& text, QLabel** error)
{
    column->addWidget(new PlainLabel(label, this));
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(34);
    column->addWidget(edit);
    if (error) {
        *error = errorLabel(this);
        (*error)->setObjectName(objectName + QStringLiteral("Error"));
        column->addWidget(*error);
    }
    return edit;
}

// The many-line counterpart of field(), with the same rule for the error label.
QPlainTextEdit* ServiceOrderFormSheet::area(QVBoxLayout* column, const QString& label, const QString& objectName,
                                            const QString& text, QLabel** error)
{
    column->addWidget(new PlainLabel(label, this));
    auto* edit = new QPlainTextEdit(text, this);
    edit->setObjectName(objectName);
    // Tab moves on to the next field, as in the line edits, instead of typing a tab character.
    edit->setTabChangesFocus(true);
    // Two lines of text.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 2 + 18);
    column->addWidget(edit);
    if (error) {
        *error = errorLabel(this);
        (*error)->setObjectName(objectName + QStringLiteral("Error"));
        column->addWidget(*error);
    }
    return edit;
}

// Returns none for text that is not a number and leaves the meaning to the caller: grandTotal()
// counts it as 0, submit() refuses it. Numbers are rounded to the currency's decimals, so with two
// of them "12.346" becomes 12.35, and the total on screen uses the same figure that is sent.
std::optional<double> ServiceOrderFormSheet::typedMoney(const QLineEdit* field) const
{
    const std::optional<double> value = decimalOf(field->text());
    return value ? std::optional<double>(money::round(*value, decimals_)) : std::nullopt;
}

// A running figure for the user: no tax is included, and submit() does not put it into the draft.
// Parts of 40 with labor of 25 and a discount of 10 give 55; a discount of 100 would give -35 and
// is shown as 0.
double ServiceOrderFormSheet::grandTotal() const
{
    double parts = 0.0;
    for (const json::Object& part : parts_)
        parts += ServiceOrderModel::partAmount(part, decimals_);
    const double labour = typedMoney(labor_).value_or(0.0);
    // A negative discount would raise the total; it is refused on saving and counts as none here.
    const double discount = std::max(0.0, typedMoney(discount_).value_or(0.0));
    return std::max(0.0, money::clean(parts + labour - discount));
}

void ServiceOrderFormSheet::updateTotal() { total_->setText(formatter_.format(grandTotal())); }

// Called without text by the Add Field button, and with a stored pair when an order is edited. The
// row is also noted in detailRows_, which is what submit() reads; the layout only displays it.
void ServiceOrderFormSheet::addDetailRow(const QString& attribute, const QString& value)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("serviceOrderDetailRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLineEdit(attribute, row);
    name->setObjectName(QStringLiteral("serviceOrderDetailAttribute"));
    name->setPlaceholderText(QStringLiteral("e.g. IMEI"));
    name->setToolTip(QStringLiteral("Attribute"));
    auto* val = new QLineEdit(value, row);
    val->setObjectName(QStringLiteral("serviceOrderDetailValue"));
    val->setPlaceholderText(QStringLiteral("356938035643809"));
    val->setToolTip(QStringLiteral("Value"));
    auto* remove = iconButton(kClose, QColor(0x9E, 0x9E, 0x9E), QStringLiteral("serviceOrderDetailRemove"), row);
    line->addWidget(name, 4);
    line->addWidget(val, 5);
    line->addWidget(remove);
    detailsColumn_->addWidget(row);
    detailRows_.push_back({row, name, val});
    // The handler remembers the row's pointer rather than its position, since positions shift when
    // an earlier row is removed.
    connect(remove, &QToolButton::clicked, this, [this, row] {
        detailRows_.erase(std::remove_if(detailRows_.begin(), detailRows_.end(), [row](const DetailRow& s) { return s.row == row; }),
                     detailRows_.end());
        // The click comes from a button inside this row, so the row may not be destroyed until the
        // signal has been handled. Its entry is already out of detailRows_, so submit() cannot
        // reach the dying fields.
        row->deleteLater();
        renderDetailsHint();
    });
    renderDetailsHint();
}

void ServiceOrderFormSheet::renderDetailsHint() { detailsHint_->setVisible(detailRows_.empty()); }

// Redraws all part rows from parts_. The buttons remember the index of their part, so this has to
// run after every change to parts_; otherwise a button could act on the wrong part or past the end
// of the list.
void ServiceOrderFormSheet::renderParts()
{
    clearLayout(partColumn_);
    const AppTheme theme = currentTheme();
    for (size_t i = 0; i < parts_.size(); ++i) {
        const json::Object& part = parts_[i];
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("serviceOrderPartRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* name = new PlainLabel(row);
        name->setObjectName(QStringLiteral("serviceOrderPartName"));
        name->setMinimumWidth(40);
        // With its size hint ignored, a long name cannot push the buttons and the amount out of
        // the sheet. The tool tip carries the name too, for when the row is too narrow for it.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QString text = ServiceOrderModel::partName(part);
        name->setText(text);
        name->setToolTip(plainToolTip(text));
        line->addWidget(name, 1);
        auto* minus = iconButton(kRemove, theme.secondaryText(), QStringLiteral("serviceOrderPartMinus"), row);
        auto* quantity = new PlainLabel(formatFixed(ServiceOrderModel::partQuantity(part), 0), row);
        quantity->setObjectName(QStringLiteral("serviceOrderPartQuantity"));
        quantity->setAlignment(Qt::AlignCenter);
        quantity->setMinimumWidth(28);
        auto* plus = iconButton(glyph::add, theme.secondaryText(), QStringLiteral("serviceOrderPartPlus"), row);
        auto* amount = new PlainLabel(formatter_.format(ServiceOrderModel::partAmount(part, decimals_)), row);
        amount->setObjectName(QStringLiteral("serviceOrderPartTotal"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setMinimumWidth(80);
        line->addWidget(minus);
        line->addWidget(quantity);
        line->addWidget(plus);
        line->addWidget(amount);
        // Changes the stored part and redraws, so the quantity, the line amount and the total all
        // come from the same data.
        connect(plus, &QToolButton::clicked, this, [this, i] {
            parts_[i]["quantity"] = ServiceOrderModel::partQuantity(parts_[i]) + 1.0;
            renderParts();
        });
        connect(minus, &QToolButton::clicked, this, [this, i] {
            // One step down, or out: 2 becomes 1, and a further click removes the part, so these
            // buttons cannot leave a part with quantity 0. A fraction follows the same test: 1.5
            // becomes 0.5 and then goes.
            const double q = ServiceOrderModel::partQuantity(parts_[i]);
            if (q > 1.0)
                parts_[i]["quantity"] = q - 1.0;
            else
                parts_.erase(parts_.begin() + qsizetype(i));
            renderParts();
        });
        partColumn_->addWidget(row);
    }
    // Kept at the end, so that code changing the parts needs just one call.
    updateTotal();
}

// From here picked_ decides the customer id in submit(), ahead of the id the edited order came
// with. The phone is replaced as well, even when the customer has none.
void ServiceOrderFormSheet::setPickedCustomer(const CustomerModel& customer)
{
    picked_ = customer;
    name_->setText(customer.name);
    phone_->setText(customer.phone);
}

QCoro::Task<void> ServiceOrderFormSheet::pickCustomer()
{
    QPointer<ServiceOrderFormSheet> self(this);
    const std::optional<CustomerModel> customer = co_await CustomerPickerSheet::pick(this);
    // Leaving the picker without a choice changes nothing, so a link made earlier stays.
    if (self && customer)
        self->setPickedCustomer(*customer);
}

// Each call adds a line of its own: picking the same product twice gives two rows with quantity 1,
// not one with 2. The name and price are stored in the line itself. The "quantity" key is the one
// the plus and minus buttons write to.
void ServiceOrderFormSheet::appendPart(const QString& productId, const QString& name, double unitPrice)
{
    parts_.push_back(json::Object{{"product_id", json::str(productId)},
                                  {"name", json::str(name)},
                                  {"quantity", 1.0},
                                  {"unit_price", unitPrice}});
    renderParts();
}

QCoro::Task<void> ServiceOrderFormSheet::addPart()
{
    QPointer<ServiceOrderFormSheet> self(this);
    std::optional<QString> title = QStringLiteral("Select Spare Part");
    const std::optional<ProductModel> product = co_await ProductPickerSheet::pick(this, true, std::move(title));
    // The product's sale price becomes the unit price of the new line.
    if (self && product)
        self->appendPart(product->id, product->name, product->salePrice);
}

// Checks all fields before giving up, so the user sees every mistake at once. Only when all pass
// is the draft built and sent.
QCoro::Task<void> ServiceOrderFormSheet::submit()
{
    // A second click during a save is ignored; for a new order it would otherwise send a second
    // create request.
    if (saving_)
        co_return;
    QPointer<ServiceOrderFormSheet> self(this);
    bool valid = true;
    // Text of spaces alone counts as empty. The label is set both ways, so a message from an
    // earlier attempt disappears once the field is filled, and valid can only go from true to
    // false.
    const auto require = [&valid](const QString& text, QLabel* error) {
        const bool empty = text.trimmed().isEmpty();
        error->setText(requiredMessage);
        error->setVisible(empty);
        valid = valid && !empty;
    };
    require(name_->text(), nameError_);
    require(equipment_->text(), equipmentError_);
    require(defect_->toPlainText(), defectError_);
    // Money typed wrongly is refused, never sent as 0.
    const std::optional<double> labour = typedMoney(labor_);
    const std::optional<double> discount = typedMoney(discount_);
    laborError_->setText(numberMessage);
    laborError_->setVisible(!labour);
    const bool negativeDiscount = discount && *discount < 0;
    // One label serves both mistakes. Its text is set even when the discount is fine, which does
    // not show because the label is then hidden.
    discountError_->setText(negativeDiscount ? negativeDiscountMessage : numberMessage);
    discountError_->setVisible(!discount || negativeDiscount);
    if (!valid || !labour || !discount || negativeDiscount)
        co_return;

    // Set only after the checks, so a refused form can be submitted again. From here on both
    // saving_ and the busy button must be reset on each path where the sheet still exists.
    saving_ = true;
    save_->setBusy(true);
    error_->hide();

    ServiceOrderDraft draft;
    // The id decides the request: with one, saveOrder() replaces that order; without one, it
    // creates a new order.
    if (editing_)
        draft.id = editing_->id;
    // A customer picked in this form comes first, then the link the order already had. Typing in
    // the name field clears both, and the order is then saved with a name but no customer id.
    draft.customerId = picked_ ? std::optional<QString>(picked_->id) : keptCustomerId_;
    draft.customerName = name_->text().trimmed();
    draft.customerPhone = phone_->text().trimmed();
    draft.equipmentName = equipment_->text().trimmed();
    draft.brandModel = brand_->text().trimmed();
    draft.serialNumber = serial_->text().trimmed();
    draft.reportedDefect = defect_->toPlainText().trimmed();
    draft.technicalDiagnosis = diagnosis_->toPlainText().trimmed();
    draft.notes = notes_->toPlainText().trimmed();
    // Copied rather than moved, because the form stays open after a failure and the same parts are
    // needed for the next attempt.
    draft.partsUsed = parts_;
    draft.laborCost = *labour;
    draft.discount = *discount;
    draft.status = status_->currentData().toString();
    draft.priority = priority_->currentData().toString();
    json::Object details;
    // A row counts only when both halves are filled, so a row left blank does no harm. When two
    // rows name the same attribute, the later value replaces the earlier one.
    for (const DetailRow& row : detailRows_) {
        const QString attribute = row.attribute->text().trimmed();
        const QString value = row.value->text().trimmed();
        if (!attribute.isEmpty() && !value.isEmpty())
            details[json::toJsonString(attribute)] = json::str(value);
    }
    // An edited order whose custom details were all removed sends an empty set, so the old ones go.
    if (!details.empty() || (editing_ && !editing_->extraAttributes.empty()))
        draft.extraAttributes = std::move(details);

    // Held by the coroutine, so the save can finish even if the sheet is closed during the wait.
    ServiceOrdersRepository repository = repository_;
    std::optional<QString> failure;
    // Catches every standard exception, not just ApiException. One that got past would skip the
    // lines below and leave saving_ set and the button busy, so the form could not be sent again.
    try {
        co_await repository.saveOrder(std::move(draft));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // If the sheet was closed during the wait, the result goes unreported: there is no label left
    // to show it and nothing to close.
    if (!self)
        co_return;
    saving_ = false;
    save_->setBusy(false);
    // Everything typed stays in place, so the user can correct it or simply try again.
    if (failure) {
        error_->setText(*failure);
        error_->show();
        Q_EMIT saveFinished(false);
        co_return;
    }
    Q_EMIT saveFinished(true);
    // Comes last, as nothing in the sheet is needed after it. The true value reaches whoever
    // opened the sheet; the details screen's edit() takes it as the sign to reload the order.
    AdaptiveSheetHost::close(this, true);
}
