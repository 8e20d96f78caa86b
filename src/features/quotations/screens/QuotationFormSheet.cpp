/*
 * Lets the user put together a new quotation in a sheet and sends it through a QuotationsProvider.
 * draft_ holds the lines, rates and discount and does the arithmetic; the widgets only pass input
 * to it and are then redrawn by renderItems(), which ends in renderTotals() and refreshBusy(). Two
 * loads start with the form, one for the tax rules and one for the store's default texts, and
 * neither has to succeed. present() is the way in: it finds or creates the provider, keeps it for
 * as long as the sheet is open and connects it to the form. submit() checks the input, waits for
 * the save and closes the sheet on success.
 */
#include "features/quotations/screens/QuotationFormSheet.h"

#include "core/providers/AppProviders.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PercentText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/FormField.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SheetFoot.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/quotations/QuotationsProvider.h"
#include "features/quotations/QuotationsRepository.h"
#include "features/taxes/TaxesRepository.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Shown in two places: by present() when there is no API client to build a provider from, and by
// submit() when the provider is missing at the time of saving.
const QString QuotationFormSheet::unavailableMessage = QStringLiteral("Unable to open quotation: API client is unavailable.");

namespace {

constexpr char16_t kSearch = 0xe8b6;
constexpr char16_t kRemove = 0xe15b;

// Null when no AppProviders exist or they have no client. A result that is not null also proves
// that AppProviders::current() is set, which is why callers use it without a second check.
ApiClient* runningApi()
{
    const AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

QLabel* boldLabel(const QString& text, int pixelSize = 14)
{
    auto* label = new PlainLabel(text);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Creates the value label and hands it back through the reference, so that renderTotals() can
// later change its text without searching for it. The label's object name is derived from the
// row's: quotationTotal gives quotationTotalValue.
QWidget* totalsRow(const QString& label, QLabel*& value, const QString& objectName, bool strong = false)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(strong ? boldLabel(label, 16) : new PlainLabel(label));
    line->addStretch(1);
    value = strong ? boldLabel(QString(), 16) : new PlainLabel;
    value->setObjectName(objectName + QStringLiteral("Value"));
    line->addWidget(value);
    return row;
}

// Returns a button without a parent; the layout it is added to gives it one.
QToolButton* iconButton(char16_t glyph, const QString& toolTip, const QString& objectName, const QColor& colour)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(glyph, colour, 18));
    button->setToolTip(plainToolTip(toolTip));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// customerName is copied into fallbackName_ and not moved, because the body reads it again. The
// provider is first looked for above the parent; present() replaces it through setProvider().
QuotationFormSheet::QuotationFormSheet(CurrencyFormatter formatter, std::optional<QString> customerId,
                                       std::optional<QString> customerName, std::optional<QString> leadId,
                                       std::optional<QString> notes, std::optional<QString> terms, QWidget* parent)
    : QWidget(parent), money_(std::move(formatter)), leadId_(std::move(leadId)),
      fallbackName_(customerName.value_or(QString())), draft_(signedInMinorDecimals()),
      provider_(QuotationsProvider::above(parent))
{
    setObjectName(QStringLiteral("quotationForm"));
    // Only an id makes a customer record, with "Customer" standing in for a missing name. A name
    // that comes without an id stays in fallbackName_, and the quotation is then sent under that
    // name with no customer id.
    if (customerId && !customerId->isEmpty()) {
        CustomerModel prefilled;
        prefilled.id = *customerId;
        prefilled.name = customerName && !customerName->isEmpty() ? *customerName : QStringLiteral("Customer");
        customer_ = prefilled;
    }
    // Without a client both repositories stay null. The form still opens, and loadTaxRules() and
    // pickCustomer() test for this before using them.
    if (ApiClient* api = runningApi()) {
        AppDatabase& store = AppProviders::current()->database();
        customers_ = std::make_unique<CustomersRepository>(*api, store);
        taxes_ = std::make_unique<TaxesRepository>(*api, store);
    }
    const AppTheme theme = currentTheme();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    column->addWidget(boldLabel(QStringLiteral("New quotation"), 22));
    column->addWidget(new PlainLabel(QStringLiteral("Customer")));
    customerField_ = new QPushButton;
    customerField_->setObjectName(QStringLiteral("quotationCustomer"));
    customerField_->setIcon(MaterialIcon::themed(kSearch, ThemeInk::secondaryText, 18));
    customerField_->setCursor(Qt::PointingHandCursor);
    customerField_->setMinimumHeight(44);
    connect(customerField_, &QPushButton::clicked, this, [this] { startDetached(pickCustomer(), "QuotationFormSheet customer"); });
    column->addWidget(customerField_);

    auto* itemsHeader = new QHBoxLayout;
    itemsHeader->addWidget(boldLabel(QStringLiteral("Items")));
    itemsHeader->addStretch(1);
    auto* addProduct = new QPushButton(MaterialIcon::themed(glyph::add, ThemeInk::primary, 18), QStringLiteral("Add product"));
    addProduct->setObjectName(QStringLiteral("quotationAddProduct"));
    addProduct->setProperty("variant", QStringLiteral("text"));
    connect(addProduct, &QPushButton::clicked, this, [this] { startDetached(pickProduct(), "QuotationFormSheet product"); });
    itemsHeader->addWidget(addProduct);
    column->addLayout(itemsHeader);
    itemsColumn_ = new QVBoxLayout;
    itemsColumn_->setSpacing(8);
    column->addLayout(itemsColumn_);
    noItems_ = new PlainLabel(QStringLiteral("No items yet."));
    noItems_->setObjectName(QStringLiteral("quotationNoItems"));
    noItems_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(noItems_);

    column->addWidget(new PlainLabel(QStringLiteral("Discount")));
    // The text is given before the signal is connected. Otherwise this first change would call
    // renderTotals() while the labels it writes to do not exist yet.
    discount_ = new QLineEdit(QStringLiteral("0.00"));
    discount_->setObjectName(QStringLiteral("quotationDiscount"));
    discount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Hands over the raw text, so the draft decides what counts as a number and discountError()
    // can object to it on submit. The totals alone are redrawn; the item cards stay as they are.
    connect(discount_, &QLineEdit::textChanged, this, [this](const QString& text) {
        draft_.setDiscountText(text);
        renderTotals();
    });
    column->addWidget(discount_);

    column->addWidget(new PlainLabel(QStringLiteral("Tax rule")));
    taxRule_ = new QComboBox;
    taxRule_->setObjectName(QStringLiteral("quotationTaxRule"));
    // Added before the connection for a reason: the first entry moves the index from -1 to 0, and
    // the handler would then redraw widgets that are created further down.
    taxRule_->addItem(QStringLiteral("Auto (per item)"));
    // Entry 0 is the automatic choice, so the rules are shifted by one: index 2 means rules_[1].
    // Index 0, or -1 for no selection, clears the whole rate, and each item goes back to its own.
    // The cards are rebuilt because each of them shows its rate.
    connect(taxRule_, &QComboBox::currentIndexChanged, this, [this](int index) {
        draft_.setWholeRate(index > 0 && index <= int(rules_.size()) ? std::optional<double>(rules_[size_t(index - 1)].rate)
                                                                    : std::nullopt);
        renderItems();
    });
    column->addWidget(taxRule_);
    auto* hint = new PlainLabel(QStringLiteral("Auto uses each item's own product tax rate"));
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    column->addWidget(hint);

    notes_ = new FormField(QStringLiteral("Notes (optional)"), QStringLiteral("quotationNotes"), nullptr, 2);
    // The caller's text goes in before loadDefaults() starts, which leaves a filled field alone.
    notes_->setText(notes.value_or(QString()));
    terms_ = new FormField(QStringLiteral("Terms (optional)"), QStringLiteral("quotationTerms"), nullptr, 2);
    terms_->setText(terms.value_or(QString()));
    column->addWidget(notes_);
    column->addWidget(terms_);

    auto* totals = new QFrame;
    totals->setObjectName(QStringLiteral("quotationTotals"));
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 8, 0, 8);
    QLabel* unused = nullptr;
    totalsColumn->addWidget(totalsRow(QStringLiteral("Subtotal"), subtotal_, QStringLiteral("quotationSubtotal")));
    // Discount and tax keep a pointer to the whole row as well as to the value, so renderTotals()
    // can hide label and amount together when there is nothing to show.
    discountRow_ = totalsRow(QStringLiteral("Discount"), discountValue_, QStringLiteral("quotationDiscountRow"));
    totalsColumn->addWidget(discountRow_);
    taxRow_ = totalsRow(QStringLiteral("Tax"), taxValue_, QStringLiteral("quotationTaxRow"));
    totalsColumn->addWidget(taxRow_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    totalsColumn->addWidget(divider);
    totalsColumn->addWidget(totalsRow(QStringLiteral("Total"), total_, QStringLiteral("quotationTotal"), true));
    Q_UNUSED(unused);
    column->addWidget(totals);

    error_ = new PlainLabel;
    error_->setObjectName(QStringLiteral("quotationError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colorScheme().error.name()));
    // Takes up no room until submit() has something to report.
    error_->hide();
    submit_ = new ProgressButton(QStringLiteral("Create quotation"));
    submit_->setDefault(true);
    submit_->setObjectName(QStringLiteral("quotationSubmit"));
    connect(submit_, &QPushButton::clicked, this, [this] { startDetached(submit(), "QuotationFormSheet submit"); });
    column->addStretch(1);
    // Attached to the outer layout, not to the scrolled column, so the error and the button stay
    // in view however long the list of items gets.
    QVBoxLayout* foot = addSheetFoot(outer);
    foot->addWidget(error_);
    foot->addWidget(submit_);

    // Can only run once all widgets exist: it writes to the customer field, the items and the
    // totals, and at its end to submit_.
    renderItems();
    if (provider_)
        connect(provider_, &QuotationsProvider::changed, this, &QuotationFormSheet::refreshBusy);
    // Set before either load starts. A coroutine runs at once up to its first wait, so a load
    // without a client finishes inside its call and already counts down.
    pendingLoads_ = 2;
    startDetached(loadTaxRules(), "QuotationFormSheet tax rules");
    startDetached(loadDefaults(), "QuotationFormSheet defaults");
}

QuotationFormSheet::~QuotationFormSheet() = default;

// Changes the pointer only. Whoever calls it must also connect the provider's changed signal to
// refreshBusy(), as present() does.
void QuotationFormSheet::setProvider(QuotationsProvider* provider) { provider_ = provider; }

// A picked customer wins over the name the form was opened with.
QString QuotationFormSheet::customerName() const { return customer_ ? customer_->name : fallbackName_; }

// The customer field is drawn by renderItems() too, so this one call is enough to show the new
// name.
void QuotationFormSheet::chooseCustomer(const CustomerModel& customer)
{
    customer_ = customer;
    renderItems();
}

void QuotationFormSheet::addProduct(const ProductModel& product)
{
    draft_.addProduct(product);
    renderItems();
}

// Appends to the combo box without clearing it, so it is meant to run once for each form; a second
// run would list the rules twice.
QCoro::Task<void> QuotationFormSheet::loadTaxRules()
{
    QPointer<QuotationFormSheet> self(this);
    std::optional<std::vector<TaxRuleModel>> rules;
    if (taxes_) {
        try {
            rules = co_await taxes_->fetchTaxes();
        } catch (const std::exception&) {
            // No choices: the per-item rates still work.
        }
    }
    // The form may have been closed during the wait. From here on members are used, so this test
    // has to come first.
    if (!self)
        co_return;
    if (rules) {
        // rules_ is filled before the entries are added, in the same order, which is what lets the
        // combo box index find its rule. Adding behind the automatic entry does not move the
        // current index, so no redraw follows.
        rules_ = std::move(*rules);
        for (const TaxRuleModel& rule : rules_)
            taxRule_->addItem(rule.name + QStringLiteral(" (") + percentText(rule.rate) + u')');
    }
    // Runs after a failed load as well. Whichever of the two loads ends last brings the count from
    // 1 to 0 and sends the signal, so it comes once.
    if (--pendingLoads_ == 0)
        Q_EMIT defaultsLoaded();
}

QCoro::Task<void> QuotationFormSheet::loadDefaults()
{
    QPointer<QuotationFormSheet> self(this);
    std::optional<QuotationDefaults> defaults;
    if (ApiClient* api = runningApi()) {
        // Held by the coroutine and not by the form, so the repository stays alive until the
        // answer is in, even if the form is closed first.
        auto repository = std::make_shared<QuotationsRepository>(*api, AppProviders::current()->database());
        try {
            defaults = co_await repository->fetchDefaults();
        } catch (const std::exception&) {
            // The fields keep what they have.
        }
    }
    if (!self)
        co_return;
    // Only empty fields take the store's texts: what the caller or the user put there stays.
    if (defaults && terms_->text().trimmed().isEmpty() && !defaults->terms.isEmpty())
        terms_->setText(defaults->terms);
    // Tested after the wait, since the user can type while the request runs. Blanks alone count as
    // empty, and an empty store text changes nothing.
    if (defaults && notes_->text().trimmed().isEmpty() && !defaults->notes.isEmpty())
        notes_->setText(defaults->notes);
    if (--pendingLoads_ == 0)
        Q_EMIT defaultsLoaded();
}

QCoro::Task<void> QuotationFormSheet::pickCustomer()
{
    QPointer<QuotationFormSheet> self(this);
    if (!customers_)
        co_return;
    // The picker borrows the form's own repository. Closing it without a choice gives no value,
    // and the customer stays as it was.
    const std::optional<CustomerModel> picked = co_await CustomerPickerSheet::pick(this, *customers_);
    if (self && picked)
        chooseCustomer(*picked);
}

QCoro::Task<void> QuotationFormSheet::pickProduct()
{
    QPointer<QuotationFormSheet> self(this);
    ApiClient* api = runningApi();
    if (!api)
        co_return;
    // Unlike the customer picker, the product picker takes the repository over, so a new one is
    // made for each opening.
    auto repository = std::make_unique<InventoryRepository>(*api, AppProviders::current()->database());
    const std::optional<ProductModel> picked = co_await ProductPickerSheet::pick(this, std::move(repository));
    if (self && picked)
        addProduct(*picked);
}

QCoro::Task<void> QuotationFormSheet::pickItemRate(int index)
{
    QPointer<QuotationFormSheet> self(this);
    if (draft_.wholeRate())
        co_return; // a whole-quotation rule decides every item's rate
    // The zero rate comes first and needs no rule, so an item can be freed from tax even if the
    // rules never loaded.
    std::vector<std::pair<QString, double>> choices{{QStringLiteral("No tax (0%)"), 0.0}};
    for (const TaxRuleModel& rule : rules_)
        choices.emplace_back(rule.name + QStringLiteral("    ") + percentText(rule.rate),
                             rule.rate);
    // The choices are captured by value, so the sheet does not depend on this form's rules_ while
    // it is open.
    AdaptiveSheetBuilder builder = [choices](QWidget* frame) -> QWidget* {
        auto* sheet = new QWidget(frame);
        sheet->setObjectName(QStringLiteral("quotationItemTaxSheet"));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(boldLabel(QStringLiteral("Tax rate for this item"), 18));
        for (size_t i = 0; i < choices.size(); ++i) {
            // A button reads & as the mark of a shortcut key; escaping keeps it visible in a
            // rule's name.
            auto* entry = new QPushButton(escapeMnemonic(choices[i].first));
            entry->setObjectName(QStringLiteral("quotationItemTax_%1").arg(i));
            entry->setProperty("variant", QStringLiteral("text"));
            entry->setStyleSheet(QStringLiteral("text-align: left; padding: 10px;"));
            const double rate = choices[i].second;
            // The rate becomes the result of the sheet and arrives below as the value of
            // showAdaptiveSheet().
            QObject::connect(entry, &QPushButton::clicked, sheet, [sheet, rate] { AdaptiveSheetHost::close(sheet, rate); });
            column->addWidget(entry);
        }
        column->addStretch(1);
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(this, std::move(builder));
    // Validity tells a choice from a dismissal, not the number: "No tax" returns a valid 0.0 and
    // is stored, while an invalid result leaves the item's rate alone.
    if (!self || !chosen.isValid())
        co_return;
    draft_.setItemTaxRate(index, chosen.toDouble());
    renderItems();
}

// Rebuilds the customer field and all item cards from the draft. The buttons remember a line by
// its position, so each change to the lines must be followed by this call: once the first of three
// lines is removed, the former third has index 1 instead of 2, and an old card would act on the
// wrong line.
void QuotationFormSheet::renderItems()
{
    const AppTheme theme = currentTheme();
    const QString name = customerName();
    customerField_->setText(name.isEmpty() ? QStringLiteral("Select customer") : name);
    customerField_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; color: %1; }")
                                      .arg((name.isEmpty() ? theme.secondaryText() : theme.strongText()).name()));

    clearLayout(itemsColumn_);
    for (int i = 0; i < draft_.itemCount(); ++i) {
        const json::Object& line = draft_.items()[size_t(i)].get_object();
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("quotationItem_%1").arg(i));
        // Each card has its own object name, so the rule draws a border around that card and not
        // around the labels in it, which are frames as well. The first arg() puts in the index,
        // the second the colour.
        card->setStyleSheet(QStringLiteral("QFrame#quotationItem_%1 { border: 1px solid %2; border-radius: 10px; }")
                                .arg(i)
                                .arg(theme.border().name()));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 8, 8, 8);
        auto* top = new QHBoxLayout;
        QString itemName = json::readString(line, "name");
        auto* title = new PlainLabel(itemName.isEmpty() ? QStringLiteral("Item") : itemName);
        title->setWordWrap(true);
        top->addWidget(title, 1);
        QToolButton* minus = iconButton(kRemove, QStringLiteral("One less"), QStringLiteral("quotationItemMinus"),
                                        theme.strongText());
        auto* quantity = new PlainLabel(QuotationDraft::number(draft_.itemQuantity(i)));
        quantity->setObjectName(QStringLiteral("quotationItemQuantity"));
        QToolButton* plus = iconButton(glyph::add, QStringLiteral("One more"), QStringLiteral("quotationItemPlus"), theme.strongText());
        auto* amount = new PlainLabel(money_.format(draft_.itemAmount(i)));
        amount->setObjectName(QStringLiteral("quotationItemAmount"));
        // A common minimum width keeps the amounts of different cards lined up as long as they fit
        // into it.
        amount->setMinimumWidth(90);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QToolButton* remove = iconButton(glyph::trash, QStringLiteral("Remove"), QStringLiteral("quotationItemDelete"),
                                         theme.colorScheme().error);
        top->addWidget(minus);
        top->addWidget(quantity);
        top->addWidget(plus);
        top->addWidget(amount);
        top->addWidget(remove);
        cardColumn->addLayout(top);
        // The rate that counts for this line, which is the whole-quotation rule's when one is
        // chosen. At zero the button invites the user to set a rate instead of printing 0%.
        const double rate = draft_.effectiveRate(i);
        auto* taxLine = new QPushButton(rate > 0 ? QStringLiteral("Tax: ") + percentText(rate)
                                                 : QStringLiteral("No tax \u00B7 tap to set"));
        taxLine->setObjectName(QStringLiteral("quotationItemTax"));
        taxLine->setProperty("variant", QStringLiteral("text"));
        taxLine->setStyleSheet(QStringLiteral("text-align: left; color: %1; font-size: 12px; padding: 0;")
                                   .arg(theme.secondaryText().name()));
        cardColumn->addWidget(taxLine, 0, Qt::AlignLeft);
        // The handlers capture the index and not the line's JSON, since the draft may change its
        // items between two clicks.
        connect(minus, &QToolButton::clicked, this, [this, i] {
            draft_.decrease(i);
            renderItems();
        });
        connect(plus, &QToolButton::clicked, this, [this, i] {
            draft_.increase(i);
            renderItems();
        });
        connect(remove, &QToolButton::clicked, this, [this, i] {
            draft_.remove(i);
            renderItems();
        });
        // Stays clickable under a whole-quotation rule too; pickItemRate() then returns without
        // opening anything.
        connect(taxLine, &QPushButton::clicked, this, [this, i] { startDetached(pickItemRate(i), "QuotationFormSheet item tax"); });
        itemsColumn_->addWidget(card);
    }
    // This label lives outside itemsColumn_, so clearing the cards does not remove it and it only
    // has to be shown or hidden.
    noItems_->setVisible(draft_.itemCount() == 0);
    renderTotals();
}

// Writes what the draft has worked out and adds nothing up itself. The signs are plain text put
// before amounts that are not negative when their row is visible; at zero the row is hidden. It
// calls refreshBusy() last, so a redraw also brings the button up to date.
void QuotationFormSheet::renderTotals()
{
    subtotal_->setText(money_.format(draft_.subtotal()));
    const double discount = draft_.discount();
    discountRow_->setVisible(discount > 0);
    discountValue_->setText(QStringLiteral("-") + money_.format(discount));
    const double tax = draft_.taxTotal();
    taxRow_->setVisible(tax > 0);
    taxValue_->setText(QStringLiteral("+") + money_.format(tax));
    total_->setText(money_.format(draft_.total()));
    refreshBusy();
}

// Without a provider nothing can be saving, so the button is not busy.
void QuotationFormSheet::refreshBusy() { submit_->setBusy(provider_ && provider_->isSaving()); }

// Goes from check to save to close. The checks run in a fixed order and the first one that fails
// is the one reported: customer, then items, then the discount text.
QCoro::Task<void> QuotationFormSheet::submit()
{
    QPointer<QuotationFormSheet> self(this);
    // A second click while a save is running ends here, so it cannot create a second quotation.
    if (provider_ && provider_->isSaving())
        co_return;
    // Trimmed before the test, so a name made of blanks is refused like an empty one.
    const QString name = customerName().trimmed();
    std::optional<QString> refusal;
    if (name.isEmpty())
        refusal = QStringLiteral("Select a customer.");
    else if (draft_.itemCount() == 0)
        refusal = QStringLiteral("Add at least one item.");
    else
        refusal = draft_.discountError();
    if (refusal) {
        showSnackBar(this, *refusal);
        error_->setText(*refusal);
        error_->show();
        co_return;
    }
    // Removes the message of an earlier attempt before the new one starts.
    error_->hide();
    QPointer<QuotationsProvider> provider = provider_;
    if (!provider) {
        showSnackBar(this, unavailableMessage, currentTheme().colorScheme().error);
        co_return;
    }
    // Empty when the form knows only a name; the request then carries customer_name without
    // customer_id.
    const std::optional<QString> customerId = customer_ ? std::optional<QString>(customer_->id) : std::nullopt;
    // The whole input is read before the wait, so edits made while the save runs do not change
    // what is sent. Discount and tax go out as amounts of money, not as percentages.
    json::Array items = draft_.itemsToSend();
    const double discount = draft_.discount();
    const double tax = draft_.taxTotal();
    const QString notes = notes_->text().trimmed();
    const QString terms = terms_->text().trimmed();
    const bool saved = co_await provider->saveQuotation(customerId, name, std::move(items), leadId_, notes, discount, tax,
                                                        terms);
    // The sheet can be closed while the save is running; the save has then had its effect, but
    // there is no form left to update.
    if (!self)
        co_return;
    if (saved) {
        AdaptiveSheetHost::close(this, true);
        co_return;
    }
    // The form stays open with all its input, so the user can correct it and try again.
    if (provider && provider->actionError()) {
        error_->setText(*provider->actionError());
        error_->show();
        showSnackBar(this, *provider->actionError());
    }
}

// Takes its texts by value, because they have to last through the wait and are copied once more
// into the builder.
QCoro::Task<void> QuotationFormSheet::present(QWidget* context, CurrencyFormatter formatter,
                                              std::optional<QString> customerId, std::optional<QString> customerName,
                                              std::optional<QString> leadId, std::optional<QString> notes,
                                              std::optional<QString> terms)
{
    // A provider found above the context is preferred, since its list is the one on the screen and
    // its changed signal reaches the widgets that show it.
    QPointer<QuotationsProvider> provider = QuotationsProvider::above(context);
    std::shared_ptr<QuotationsProvider> own;
    if (!provider) {
        ApiClient* api = runningApi();
        if (!api) {
            showSnackBar(context, unavailableMessage, currentTheme().colorScheme().error);
            co_return;
        }
        // A provider of the form's own, which loads nothing and lives as long as the form.
        own = std::make_shared<QuotationsProvider>(
            std::make_unique<QuotationsRepository>(*api, AppProviders::current()->database()));
        provider = own.get();
    }
    // [=] copies just the names used inside, so own is not among them; the sheet gets a weak
    // pointer, and own itself stays in this coroutine.
    AdaptiveSheetBuilder builder = [=](QWidget* frame) -> QWidget* {
        auto* sheet = new QuotationFormSheet(formatter, customerId, customerName, leadId, notes, terms, frame);
        // The constructor searches upwards from the sheet's frame, which need not lead to the
        // provider found from the context and cannot lead to one created here.
        sheet->setProvider(provider);
        if (provider)
            QObject::connect(provider, &QuotationsProvider::changed, sheet, &QuotationFormSheet::refreshBusy);
        return sheet;
    };
    // Waiting for the sheet to close is what keeps own alive; returning earlier would destroy the
    // form's provider while the form is still in use.
    co_await showAdaptiveSheet(context, std::move(builder));
}
