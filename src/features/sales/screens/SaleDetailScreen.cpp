/*
 * Lays out one sale as a fixed page and hands the same sale to the invoice actions. The
 * constructor does nearly all the work: it moves the sale and the money formatter into members,
 * then builds the title bar and a scrolling column with an info card, the items and the totals.
 * The widgets are filled once and not refreshed, so a changed sale needs a new screen. The
 * signed-in company is looked up while the totals are built and again when the actions open, so
 * the invoice follows the company of that later moment.
 */
#include "features/sales/screens/SaleDetailScreen.h"

#include "core/documents/DocumentText.h"
#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/MoneyMath.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/SurfaceCard.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/PageTitleBar.h"
#include "core/providers/SignedInCompany.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/sales/SaleDisplay.h"
#include "features/sales/SaleDocument.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kShare = 0xe80d;
// Upper limit for the content's width in pixels; the stretches on both sides of it take what is
// left over.
constexpr int kColumnWidth = 720;
const QColor kRed(0xEF, 0x44, 0x44);

QFrame* card(QWidget* parent, const char* name) { return makeSurfaceCard(parent, QString::fromLatin1(name)); }

// Without a colour the label takes the theme's strong text as it is at the moment of the call.
QLabel* text(const QString& value, QWidget* parent, int pixels = 14, int weight = QFont::Normal,
             std::optional<QColor> colour = std::nullopt)
{
    QLabel* l = makeTextLabel(value, pixels, weight, colour.value_or(currentTheme().strongText()), parent);
    return l;
}

} // namespace

// Both arguments are moved into the members, so the body has to read sale_ and money_; the
// parameters are already emptied by then.
SaleDetailScreen::SaleDetailScreen(SaleModel sale, CurrencyFormatter money, QWidget* parent)
    : QWidget(parent), sale_(std::move(sale)), money_(std::move(money))
{
    setObjectName(QStringLiteral("saleDetailScreen"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Sale #") + sale_.saleNumber, this);
    QToolButton* share = bar->addAction(kShare, QStringLiteral("Preview, print, or share"),
                                        QStringLiteral("saleDetailActions"));
    // A slot cannot await, so the coroutine is started detached, with a name for it. Using the
    // screen as context ends the connection when the screen is destroyed.
    connect(share, &QToolButton::clicked, this, [this] { startDetached(openActions(), "SaleDetailScreen actions"); });
    column->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page widen with the viewport; otherwise it would keep its own preferred width and
    // the centring below would have no spare room to share out.
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 16);
    centre->addStretch(1);
    auto* content = new QWidget(page);
    content->setMaximumWidth(kColumnWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);

    // What, when, who and how.
    QFrame* info = card(content, "saleInfoCard");
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(16, 14, 16, 14);
    infoColumn->setSpacing(6);
    // A sale without a creation time simply has no date line; nothing stands in for it.
    if (sale_.createdAt)
        infoColumn->addWidget(text(SaleDisplay::instantText(*sale_.createdAt), info, 13, QFont::Normal, theme.secondaryText()));
    // An absent and an empty customer name are treated alike: the line is left out.
    if (const QString customer = sale_.customerName.value_or(QString()); !customer.isEmpty())
        infoColumn->addWidget(text(QStringLiteral("Customer: ") + customer, info));
    // This line is there for each sale, even when the payment method is absent, because the
    // localisation is given the value as it is and supplies the wording.
    infoColumn->addWidget(text(QStringLiteral("Payment: ") + AppLocalizations::current().paymentMethodName(sale_.paymentMethod), info));
    if (sale_.isCancelled()) {
        QLabel* cancelled = text(QStringLiteral("Cancelled"), info, 14, QFont::DemiBold, kRed);
        cancelled->setObjectName(QStringLiteral("saleCancelled"));
        infoColumn->addWidget(cancelled);
    }
    body->addWidget(info);

    body->addWidget(text(QStringLiteral("Items"), content, 16, QFont::Bold));
    // Without items a plain sentence takes the place of the card, so no empty frame is drawn.
    if (sale_.items.empty()) {
        QLabel* none = text(QStringLiteral("No item details available."), content, 14, QFont::Normal, theme.secondaryText());
        none->setObjectName(QStringLiteral("saleNoItems"));
        body->addWidget(none);
    } else {
        QFrame* items = card(content, "saleItemsCard");
        auto* itemsColumn = new QVBoxLayout(items);
        itemsColumn->setContentsMargins(16, 8, 16, 8);
        itemsColumn->setSpacing(0);
        for (const json::Object& item : sale_.items) {
            // Items are kept as raw JSON. The name, unit price and line total come from the
            // converted receipt line, while the quantity text below is made from the raw item
            // itself.
            const ReceiptLine line = SaleDocument::lineOf(item);
            auto* row = new QWidget(items);
            row->setObjectName(QStringLiteral("saleItemRow"));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 8, 0, 8);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel* name = text(line.name, row, 15);
            name->setObjectName(QStringLiteral("saleItemName"));
            texts->addWidget(name);
            QLabel* sub = text(SaleDocument::quantityText(item) + QStringLiteral(" \u00D7 ") + money_.format(line.unitPrice),
                               row, 13, QFont::Normal, theme.secondaryText());
            sub->setObjectName(QStringLiteral("saleItemQuantity"));
            texts->addWidget(sub);
            // The stretch gives the texts all spare width, which keeps the line totals in one
            // column at the right edge.
            rowLayout->addLayout(texts, 1);
            QLabel* total = text(money_.format(line.lineTotal), row, 15, QFont::DemiBold);
            total->setObjectName(QStringLiteral("saleItemTotal"));
            rowLayout->addWidget(total, 0, Qt::AlignRight | Qt::AlignVCenter);
            itemsColumn->addWidget(row);
        }
        body->addWidget(items);
    }

    // The totals with the country's tax split.
    QFrame* totals = card(content, "saleTotalsCard");
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(16, 12, 16, 12);
    totalsColumn->setSpacing(6);
    // Adds one label and amount to the card. The label is also part of the row's object name, as
    // in "saleTotal_CGST", so rewording it renames the row; the amount label has the same name in
    // each row and has to be looked up inside its row. The captures by reference are fine only
    // because the lambda is not kept beyond the constructor.
    auto addRow = [&](const QString& label, double amount, bool bold = false, std::optional<QColor> colour = std::nullopt) {
        auto* row = new QWidget(totals);
        row->setObjectName(QStringLiteral("saleTotal_") + label);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        const int weight = bold ? QFont::Bold : QFont::Normal;
        layout->addWidget(text(label, row, bold ? 16 : 14, weight, colour), 1);
        QLabel* value = text(money_.format(amount), row, bold ? 16 : 14, weight, colour);
        value->setObjectName(QStringLiteral("saleTotalValue"));
        layout->addWidget(value, 0, Qt::AlignRight);
        totalsColumn->addWidget(row);
    };
    // May be null, which is why both uses below test it first; the tax row then falls back to the
    // plain label "Tax".
    const CompanyModel* company = signedInCompany();
    // Shown even when it is 0, unlike the tax and due rows, which need an amount to appear.
    addRow(QStringLiteral("Discount"), sale_.discount);
    if (sale_.tax > 0) {
        if (company && company->isIndia()) {
            // The sale stores its tax as one sum. For an Indian company it is split into the two
            // GST parts, which take the place of the single tax row.
            const auto [cgst, sgst] = DocumentText::gstHalves(sale_.tax);
            addRow(QStringLiteral("CGST"), cgst);
            addRow(QStringLiteral("SGST"), sgst);
        } else {
            addRow(company ? company->taxLabel() : QStringLiteral("Tax"), sale_.tax);
        }
    }
    auto* rule = new QFrame(totals);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(theme.border().name()));
    totalsColumn->addWidget(rule);
    addRow(QStringLiteral("Total"), sale_.total, true);
    addRow(QStringLiteral("Paid"), sale_.paidAmount);
    // A due below one unit (a fraction of a cent kept by an older record) is nothing owed.
    if (money::owes(sale_.dueAmount, signedInMinorDecimals()))
        addRow(QStringLiteral("Due"), sale_.dueAmount, false, kRed);
    body->addWidget(totals);
    // Takes the spare height of a tall window, so the cards stay together at the top.
    body->addStretch(1);

    // A stretch of 100 against 1 on each side lets the content have nearly all the width until its
    // limit is reached. In a page 1000 wide, 968 remain inside the margins; the content stops at
    // 720 and the other 248 are split into 124 on each side.
    centre->addWidget(content, 100);
    centre->addStretch(1);
    // The page was made without a parent; from here the scroll area owns it.
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
}

// Built afresh on each call, so nothing has to be kept in step with the company.
InvoiceActionsData SaleDetailScreen::actionsData() const
{
    return SaleDocument::actionsData(sale_, signedInCompany());
}

QCoro::Task<void> SaleDetailScreen::openActions()
{
    // The invoice is complete before the coroutine first suspends, so a company change while the
    // sheet is open does not alter it.
    InvoiceActionsData data = actionsData();
    // Nothing of the screen is used after this await. Code added behind it would have to check
    // first that the screen still exists, since the sheet may outlive it.
    co_await showInvoiceActionsSheet(this, std::move(data));
}
