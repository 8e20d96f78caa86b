/*
 * Shows one service order as a scrolling column of cards and runs the actions on it: reload,
 * status change, deletion, editing and invoice. The cards are drawn from order_; when the server
 * answers with a newer order, it replaces order_, then rebuild() makes new cards and render() sets
 * the title and picks the visible page. Buttons start the coroutines detached, so the screen may
 * be gone when a wait ends: each member coroutine holds a QPointer and checks it before touching
 * members again. A failed reload covers the cards with the error view, while a failed status
 * change or deletion only shows a snack bar.
 */
#include "features/service_orders/screens/ServiceOrderDetailsScreen.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/PercentText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/providers/SignedInCompany.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/service_orders/ServiceOrderInvoice.h"
#include "features/service_orders/ServiceOrderStatus.h"
#include "features/service_orders/screens/ServiceOrderFormSheet.h"
#include "features/service_orders/widgets/ServiceOrderStatusMenu.h"
#include "features/service_orders/widgets/ServiceOrderTimeline.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Private-use code points, passed to MaterialIcon as glyphs; they mean nothing in an ordinary text
// font.
constexpr char16_t kEdit = 0xe3c9;
constexpr char16_t kMoreVert = 0xe5d4;
constexpr char16_t kPerson = 0xe7fd;
constexpr char16_t kDevices = 0xe1b1;
constexpr char16_t kTune = 0xe429;
constexpr char16_t kMedical = 0xe1b6;
constexpr char16_t kReceipt = 0xe8b0;
constexpr char16_t kVerified = 0xe8e8;
constexpr char16_t kCheckCircle = 0xe86c;
constexpr char16_t kShare = 0xe80d;
// The settled banner's style sheets spell the same colour out as #2E7D32 and rgba(46,125,50), so a
// change here has to be made there too.
const QColor kGreen(0x2E, 0x7D, 0x32);

// Used for rows that are shown even without a value, such as the customer's name; other rows are
// left out when empty.
QString dash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

// The colour goes in through its "#rrggbb" name, so any transparency in it is lost. The parent may
// be null: adding the label to a widget's layout gives it one.
QLabel* text(const QString& value, int pixels, int weight, const QColor& colour, QWidget* parent = nullptr)
{
    auto* label = new PlainLabel(value, parent);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

// A card with an icon and a bold title over its rows.
class SectionCard : public QFrame {
public:
    // The card is created without a parent and gets one when it is added to the page's column.
    SectionCard(const QString& title, char16_t glyph, const QString& objectName)
    {
        setObjectName(objectName);
        const AppTheme theme = currentTheme();
        // The selector is the card's own object name. A bare QFrame rule would also match the
        // labels inside, since QLabel is a QFrame, and draw a border round each of them. The name
        // therefore has to be set and be usable in a selector.
        setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(objectName, theme.surface().name(), theme.border().name()));
        rows_ = new QVBoxLayout(this);
        rows_->setContentsMargins(16, 14, 16, 14);
        rows_->setSpacing(8);
        auto* header = new QHBoxLayout;
        auto* icon = new PlainLabel;
        icon->setPixmap(MaterialIcon::pixmap(glyph, theme.colorScheme().primary, 18));
        header->addWidget(icon);
        header->addWidget(text(title, 15, QFont::Bold, theme.strongText()), 1);
        rows_->addLayout(header);
    }

    // Label at the left in grey, value at the right; an emphasised row is larger and bold.
    QLabel* row(const QString& label, const QString& value, bool emphasised = false)
    {
        const AppTheme theme = currentTheme();
        auto* line = new QHBoxLayout;
        line->addWidget(text(label, emphasised ? 14 : 13, QFont::Normal, theme.secondaryText()));
        auto* shown = text(value, emphasised ? 16 : 13, emphasised ? QFont::Bold : QFont::Medium, theme.strongText());
        // The far end of the row, whichever way the value's own text runs: a wrapped label aligns by its
        // text's direction, so a right-to-left name would otherwise sit against its label.
        shown->setAlignment((isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute | Qt::AlignVCenter);
        shown->setWordWrap(true);
        line->addWidget(shown, 1);
        rows_->addLayout(line);
        // Returned so that the caller can give the value its own object name.
        return shown;
    }

    // For long text: the title stands above the body, and the body wraps over the full width of
    // the card instead of sharing a line with its label.
    void caption(const QString& title, const QString& body)
    {
        const AppTheme theme = currentTheme();
        rows_->addWidget(text(title, 12, QFont::DemiBold, theme.secondaryText()));
        auto* label = text(body, 13, QFont::Normal, theme.strongText());
        label->setWordWrap(true);
        rows_->addWidget(label);
    }

    // The line takes its tint from the style sheet's "color", which sets the frame's foreground.
    void divider()
    {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().border().name()));
        rows_->addWidget(line);
    }

    QVBoxLayout* rows() const { return rows_; }

private:
    QVBoxLayout* rows_;
};

} // namespace

// Nothing is fetched here: the given order is drawn at once, and the server is asked only on a
// pull, a retry or after an edit.
ServiceOrderDetailsScreen::ServiceOrderDetailsScreen(ServiceOrdersRepository repository, CurrencyFormatter formatter,
                                                     ServiceOrderModel order, QWidget* parent)
    : QWidget(parent), repository_(repository), formatter_(std::move(formatter)), order_(std::move(order))
{
    setObjectName(QStringLiteral("serviceOrderDetailsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new PageTitleBar(QString(), this);
    QToolButton* editButton = titleBar_->addAction(kEdit, QStringLiteral("Edit"), QStringLiteral("serviceOrderEdit"));
    connect(editButton, &QToolButton::clicked, this, [this] { startDetached(edit(), "ServiceOrderDetailsScreen edit"); });
    // showMenu() finds this button again by its object name to place the menu, so the two strings
    // must stay equal.
    QToolButton* menuButton = titleBar_->addAction(kMoreVert, QStringLiteral("More"), QStringLiteral("serviceOrderMenuButton"));
    connect(menuButton, &QToolButton::clicked, this, &ServiceOrderDetailsScreen::showMenu);
    column->addWidget(titleBar_);

    // Three pages share the space: spinner, error and cards. render() alone decides which is in
    // front, and the cards stay alive behind the other two.
    stack_ = new QStackedWidget(this);
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);
    errorView_ = new ErrorView(QString(), [this] { startDetached(refresh(), "ServiceOrderDetailsScreen retry"); }, stack_);
    errorView_->setObjectName(QStringLiteral("serviceOrderError"));
    stack_->addWidget(errorView_);
    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("serviceOrderDetails"));
    // The content follows the width of the view; without this it would keep its own size and the
    // cards would not stretch or wrap to fit.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    stack_->addWidget(scroll_);
    column->addWidget(stack_, 1);
    auto* pull = new PullToRefresh(scroll_, this);
    connect(pull, &PullToRefresh::refreshRequested, this,
            [this] { startDetached(refresh(), "ServiceOrderDetailsScreen pull"); });
    // rebuild() fills the scroll area; render() then sets the title and, with loading_ false and
    // no error, brings that area to the front.
    rebuild();
    render();
}

// The order is taken by value, so the coroutine owns its copy for as long as the dialog is open.
// Being static, it needs no details screen, only a widget to ask over.
QCoro::Task<bool> ServiceOrderDetailsScreen::confirmDelete(QWidget* context, ServiceOrderModel order)
{
    QString title = QStringLiteral("Delete order #") + order.orderNumber + u'?';
    QString body = QStringLiteral("This cannot be undone.");
    QString confirm = QStringLiteral("Delete");
    co_return co_await ConfirmDialog::ask(context, std::move(title), std::move(body), std::move(confirm));
}

// Loading wins over an error, and an error over the cards. The cards themselves are not touched
// here, so a new order_ also needs rebuild().
void ServiceOrderDetailsScreen::render()
{
    titleBar_->setTitle(QStringLiteral("#") + order_.orderNumber);
    if (loading_)
        stack_->setCurrentWidget(loadingView_);
    else if (error_) {
        errorView_->setMessage(*error_);
        stack_->setCurrentWidget(errorView_);
    } else
        stack_->setCurrentWidget(scroll_);
}

// Builds a complete new set of cards and swaps it in at the end, so no label has to be updated in
// place. It has to run after every replacement of order_, otherwise the title and menu would
// follow the new order while the cards still show the old one.
void ServiceOrderDetailsScreen::rebuild()
{
    const AppTheme theme = currentTheme();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("serviceOrderContent"));
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 24);
    auto* inner = new QWidget(content);
    // Limits the line length on wide windows: with the 16 pixel margins on both sides, a view
    // wider than 852 pixels leaves the rest empty.
    inner->setMaximumWidth(820);
    outer->addWidget(inner);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(new ServiceOrderTimeline(order_.status, inner));

    if (order_.status == ServiceOrderStatus::settled) {
        auto* banner = new QFrame(inner);
        banner->setObjectName(QStringLiteral("serviceOrderSettled"));
        banner->setStyleSheet(QStringLiteral("#serviceOrderSettled { background: rgba(46,125,50,0.10); border: 1px solid "
                                             "#2E7D32; border-radius: 12px; }"));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(14, 12, 14, 12);
        auto* icon = new PlainLabel(banner);
        icon->setPixmap(MaterialIcon::pixmap(kCheckCircle, kGreen, 32));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->addWidget(text(QStringLiteral("Delivered & Settled"), 15, QFont::Bold, kGreen));
        // The invoice number may be absent or present but empty; both give the general sentence. A
        // number "A-12" gives "Linked to Invoice #A-12".
        const QString linked = order_.invoiceNumber && !order_.invoiceNumber->isEmpty()
            ? QStringLiteral("Linked to Invoice #") + *order_.invoiceNumber
            : QStringLiteral("Payment settled and invoice generated");
        auto* linkedLabel = text(linked, 13, QFont::Normal, theme.strongText());
        linkedLabel->setObjectName(QStringLiteral("serviceOrderInvoiceLine"));
        texts->addWidget(linkedLabel);
        row->addLayout(texts, 1);
        auto* invoice = new QPushButton(MaterialIcon::icon(kShare, Qt::white, 16), QStringLiteral("Invoice"), banner);
        invoice->setObjectName(QStringLiteral("serviceOrderInvoice"));
        invoice->setCursor(Qt::PointingHandCursor);
        invoice->setStyleSheet(QStringLiteral("QPushButton { background: #2E7D32; color: white; border: none; "
                                              "border-radius: 8px; padding: 8px 14px; font-weight: 600; }"));
        // The lambda drops the signal's bool and passes no envelope, so openInvoiceActions() falls
        // back to the one the order carries.
        connect(invoice, &QPushButton::clicked, this, [this] { openInvoiceActions(); });
        row->addWidget(invoice);
        column->addWidget(banner);
    }

    auto* customer = new SectionCard(QStringLiteral("Customer"), kPerson, QStringLiteral("sectionCustomer"));
    customer->row(QStringLiteral("Name"), dash(order_.customerName));
    if (!order_.customerPhone.isEmpty())
        customer->row(QStringLiteral("Phone"), order_.customerPhone);
    if (!order_.customerEmail.isEmpty())
        customer->row(QStringLiteral("Email"), order_.customerEmail);
    column->addWidget(customer);

    auto* item = new SectionCard(QStringLiteral("Device / Item"), kDevices, QStringLiteral("sectionItem"));
    item->row(QStringLiteral("Equipment"), dash(order_.equipmentName));
    if (!order_.brandModel.isEmpty())
        item->row(QStringLiteral("Brand / Model"), order_.brandModel);
    if (!order_.serialNumber.isEmpty())
        item->row(QStringLiteral("Serial Number"), order_.serialNumber);
    column->addWidget(item);

    if (!order_.extraAttributes.empty()) {
        auto* details = new SectionCard(QStringLiteral("Specifications"), kTune, QStringLiteral("sectionCustomDetails"));
        for (const auto& entry : order_.extraAttributes) {
            // The key is a view with its own length and is not promised to end in a zero byte, so
            // the length is passed along. A value that yields no text shows as a dash.
            const std::string_view key = entry.key();
            details->row(QString::fromUtf8(key.data(), qsizetype(key.size())),
                       json::anyTextOf(entry.value()).value_or(QStringLiteral("—")), true);
        }
        column->addWidget(details);
    }

    auto* diagnosis = new SectionCard(QStringLiteral("Diagnosis"), kMedical, QStringLiteral("sectionDiagnosis"));
    // The server's own label comes first, then the local table's label for the code, and last the
    // bare code. A code "on_hold" with no label and no table entry is shown as "on_hold", so the
    // row is not blank for an unknown status.
    QString statusText = order_.statusLabel;
    if (statusText.isEmpty())
        statusText = ServiceOrderStatus::labelOf(order_.status).value_or(order_.status);
    diagnosis->row(QStringLiteral("Status"), statusText)->setObjectName(QStringLiteral("serviceOrderStatusText"));
    diagnosis->row(QStringLiteral("Priority"), ServiceOrderStatus::priorityLabel(order_.priority))
        ->setObjectName(QStringLiteral("serviceOrderPriorityText"));
    diagnosis->caption(QStringLiteral("Reported Issue"), order_.reportedDefect.isEmpty()
                                                             ? QStringLiteral("No issue description provided.")
                                                             : order_.reportedDefect);
    if (!order_.technicalDiagnosis.isEmpty())
        diagnosis->caption(QStringLiteral("Technical Diagnosis"), order_.technicalDiagnosis);
    if (order_.notes && !order_.notes->isEmpty())
        diagnosis->caption(QStringLiteral("Notes"), *order_.notes);
    column->addWidget(diagnosis);

    auto* charges = new SectionCard(QStringLiteral("Charges"), kReceipt, QStringLiteral("sectionCharges"));
    // The form sheet takes its decimals from the same function, so both screens hand partAmount()
    // the same kind of setting.
    const int decimals = signedInMinorDecimals();
    for (const json::Object& part : order_.partsUsed) {
        const QString name = ServiceOrderModel::partName(part);
        const double quantity = ServiceOrderModel::partQuantity(part);
        // A part without a name reads "Part", followed by the multiplication sign and its
        // quantity.
        charges->row((name.isEmpty() ? QStringLiteral("Part") : name) + QStringLiteral(" × ") +
                         QString::fromStdString(json::formatDouble(quantity)),
                     formatter_.format(ServiceOrderModel::partAmount(part, decimals)));
    }
    if (!order_.partsUsed.empty())
        charges->divider();
    // The totals from here on are the order's own figures, shown as received. Nothing is added up
    // on this screen, so the lines above do not influence them.
    charges->row(QStringLiteral("Parts Total"), formatter_.format(order_.partsTotal));
    charges->row(QStringLiteral("Labor Cost"), formatter_.format(order_.laborCost));
    // The stored discount is a positive amount; the minus sign is only text put in front of it.
    if (order_.discount > 0)
        charges->row(QStringLiteral("Discount"), QStringLiteral("-") + formatter_.format(order_.discount));
    // Either a rate or an amount is enough, so a taxed order whose tax comes to 0 still shows its
    // rate. An inclusive tax is already inside the prices: it is marked "incl." and has no plus
    // sign, while a tax of 30 on top of the prices is shown as "+" and 30.
    if (order_.taxAmount > 0 || order_.taxRate > 0) {
        const QString rate = percentText(order_.taxRate);
        const QString label = order_.isTaxInclusive ? QStringLiteral("Tax (") + rate + QStringLiteral(" incl.)")
                                                    : QStringLiteral("Tax (") + rate + u')';
        const QString amount = formatter_.format(order_.taxAmount);
        charges->row(label, order_.isTaxInclusive ? amount : QStringLiteral("+") + amount)
            ->setObjectName(QStringLiteral("serviceOrderTax"));
    }
    charges->divider();
    charges->row(QStringLiteral("Total Amount"), formatter_.format(order_.totalAmount), true)
        ->setObjectName(QStringLiteral("serviceOrderTotal"));
    column->addWidget(charges);

    if (!order_.warrantyPeriod.isEmpty() || !order_.warrantyTerms.isEmpty()) {
        auto* warranty = new SectionCard(QStringLiteral("Warranty"), kVerified, QStringLiteral("sectionWarranty"));
        if (!order_.warrantyPeriod.isEmpty())
            warranty->row(QStringLiteral("Period"), order_.warrantyPeriod);
        if (!order_.warrantyTerms.isEmpty())
            warranty->row(QStringLiteral("Terms"), order_.warrantyTerms);
        column->addWidget(warranty);
    }
    // Takes up the spare height, so a short order keeps its cards at the top instead of spreading
    // them out.
    column->addStretch(1);

    // setWidget() deletes the widget it replaces on the spot. Taking the old content out first
    // makes it ours, and deleteLater() removes it once control is back in the event loop. On the
    // first call there is none.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(content);
    if (old)
        old->deleteLater();
}

void ServiceOrderDetailsScreen::showMenu()
{
    auto* menu = new ServiceOrderStatusMenu(order_.status, this);
    // One signal carries both kinds of choice: the special delete value, or else the code of the
    // status to move to.
    connect(menu, &ServiceOrderStatusMenu::chosen, this, [this](const QString& choice) {
        if (choice == ServiceOrderStatusMenu::deleteChoice)
            startDetached(remove(), "ServiceOrderDetailsScreen delete");
        else
            startDetached(changeStatus(choice), "ServiceOrderDetailsScreen status");
    });
    // Opens at the button's lower left corner, or at the mouse pointer if the button is not found.
    QWidget* anchor = titleBar_->findChild<QWidget*>(QStringLiteral("serviceOrderMenuButton"));
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

// Runs for a pull, a retry and a saved edit. The spinner covers the cards for the whole wait.
QCoro::Task<void> ServiceOrderDetailsScreen::refresh()
{
    QPointer<ServiceOrderDetailsScreen> self(this);
    loading_ = true;
    error_.reset();
    render();
    // The copy lives in the coroutine, so the request does not lean on a member of a screen that
    // may be destroyed meanwhile. It still points to the same ApiClient, which has to outlive the
    // call.
    ServiceOrdersRepository repository = repository_;
    std::optional<ServiceOrderModel> fresh;
    std::optional<QString> failure;
    try {
        fresh = co_await repository.fetchOrder(order_.id);
    } catch (const ApiException& e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // After a failure order_ and its cards stay as they were, hidden behind the error view until a
    // reload succeeds.
    if (fresh) {
        order_ = std::move(*fresh);
        rebuild();
    }
    error_ = failure;
    // Has to be cleared before render(), which tests it first; otherwise the spinner would stay.
    loading_ = false;
    render();
    Q_EMIT changed();
}

// Unlike refresh(), this leaves the cards in view during the wait. The status is taken by value
// because it is needed again after the answer.
QCoro::Task<void> ServiceOrderDetailsScreen::changeStatus(QString status)
{
    QPointer<ServiceOrderDetailsScreen> self(this);
    ServiceOrdersRepository repository = repository_;
    // Copied, because a reload that ends during the wait replaces order_.
    const QString id = order_.id;
    std::optional<ServiceOrderModel> moved;
    try {
        moved = co_await repository.updateStatus(id, status);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(self, e.message);
        co_return;
    }
    if (!self)
        co_return;
    // A failure has already returned from the catch block, so moved holds an order here.
    order_ = std::move(*moved);
    rebuild();
    render();
    Q_EMIT changed();
    // The first test looks at the status that was asked for, not the one in the answer; the second
    // lets the answer ask for the sheet after another move. The envelope is read from the new
    // order_, so this must come after the replacement.
    if (status == ServiceOrderStatus::settled || order_.showPostSaleSheet)
        openInvoiceActions(order_.postSaleEnvelope());
}

void ServiceOrderDetailsScreen::openInvoiceActions(const std::optional<json::Object>& envelope)
{
    // May still be none after the fallback; build() is given the order itself as well.
    const std::optional<json::Object> chosen = envelope ? envelope : order_.postSaleEnvelope();
    InvoiceActionsData data = ServiceOrderInvoice::build(order_, chosen, signedInCompany());
    startDetached(showInvoiceActionsSheet(this, std::move(data)), "ServiceOrderDetailsScreen invoice");
}

QCoro::Task<void> ServiceOrderDetailsScreen::remove()
{
    QPointer<ServiceOrderDetailsScreen> self(this);
    const bool yes = co_await confirmDelete(this, order_);
    // Confirming is not enough: the screen can be closed while the dialog is open, and order_ may
    // then no longer be read.
    if (!self || !yes)
        co_return;
    ServiceOrdersRepository repository = repository_;
    const QString id = order_.id;
    try {
        co_await repository.deleteOrder(id);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(self, e.message);
        co_return;
    }
    if (!self)
        co_return;
    // The true result tells whoever opened the page that the order is gone. changed() is not
    // emitted for a deletion, so this result is the only notice.
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->pop(true);
}

QCoro::Task<void> ServiceOrderDetailsScreen::edit()
{
    QPointer<ServiceOrderDetailsScreen> self(this);
    const ServiceOrdersRepository repository = repository_;
    const CurrencyFormatter formatter = formatter_;
    const ServiceOrderModel order = order_;
    // The builder captures copies, so the form works on its own order and nothing typed there
    // shows here until it is saved and loaded again.
    AdaptiveSheetBuilder builder = [repository, formatter, order](QWidget* frame) -> QWidget* {
        return new ServiceOrderFormSheet(repository, formatter, order, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // The form closes with true only after a successful save. A sheet dismissed in another way
    // gives no true value, and the reload is skipped.
    if (self && result.toBool())
        co_await self->refresh();
}
