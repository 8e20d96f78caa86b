/*
 * Shows a single quotation and runs the actions a user can take on it. The constructor builds the
 * fixed parts, a title bar and a scroll area, and render() fills the scrolled column from scratch,
 * at the start and again on each change signal of the provider. What is drawn comes from shown(),
 * so a reload in the provider reaches the screen without being passed in. The three actions are
 * coroutines started from button clicks; after each wait they check that the screen still exists
 * before they touch it. Without a provider the screen still draws, but converting and deleting
 * stop after the confirmation.
 */
#include "features/quotations/screens/QuotationDetailScreen.h"

#include "core/documents/DocumentText.h"
#include "core/models/CompanyModel.h"
#include "core/services/TenantTimeService.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/InertHtmlView.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/providers/SignedInCompany.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/quotations/QuotationDocument.h"
#include "features/quotations/QuotationDraft.h"
#include "features/quotations/QuotationsProvider.h"
#include "features/quotations/screens/QuotationsScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kShare = 0xe80d;

// Builds a row with the label at the left and the value pushed to the right edge by the stretch
// between them. The row has no parent yet, so the caller must add it to a layout, which then takes
// it over. With strong set, both texts turn bold at 18 pixels, as for the total.
QWidget* amountRow(const QString& label, const QString& value, const QString& objectName, bool strong = false)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* left = new PlainLabel(label);
    auto* right = new PlainLabel(value);
    right->setObjectName(QStringLiteral("quotationAmount"));
    if (strong) {
        for (QLabel* l : {left, right}) {
            QFont f = l->font();
            f.setPixelSize(18);
            f.setBold(true);
            l->setFont(f);
        }
    }
    line->addWidget(left);
    line->addStretch(1);
    line->addWidget(right);
    return row;
}

} // namespace

QuotationDetailScreen::QuotationDetailScreen(QuotationModel quotation, CurrencyFormatter formatter,
                                             QuotationsProvider* provider, QWidget* parent)
    : QWidget(parent), opened_(std::move(quotation)), money_(std::move(formatter)), provider_(provider)
{
    setObjectName(QStringLiteral("quotationDetailScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title reads opened_ because the quotation parameter has already been moved from. It is
    // set once; render() does not update it.
    auto* bar = new PageTitleBar(QStringLiteral("Quote #") + opened_.quoteNumber, this);
    share_ = bar->addAction(kShare, QStringLiteral("Preview, print, or share"), QStringLiteral("quotationShare"));
    delete_ = bar->addAction(glyph::trash, QStringLiteral("Delete"), QStringLiteral("quotationDelete"));
    // A click handler cannot wait for a coroutine, so the task is started detached; the text names
    // it.
    connect(share_, &QToolButton::clicked, this, [this] { startDetached(openActions(), "QuotationDetailScreen actions"); });
    connect(delete_, &QToolButton::clicked, this, [this] { startDetached(remove(), "QuotationDetailScreen delete"); });
    column->addWidget(bar);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    content_ = new QVBoxLayout(body);
    content_->setContentsMargins(16, 16, 16, 16);
    content_->setSpacing(12);
    scroll->setWidget(body);
    column->addWidget(new DesktopContentArea(scroll, 900, 32, this), 1);
    // The provider is optional, and connecting to a null sender would only give a warning at run
    // time.
    if (provider_)
        connect(provider_, &QuotationsProvider::changed, this, &QuotationDetailScreen::render);
    // Has to come last, since render() needs delete_ and content_ to exist.
    render();
}

QuotationDetailScreen::~QuotationDetailScreen() = default;

// Looks the record up by id on each call instead of keeping a pointer into the provider's list,
// which a reload may replace. When the list does not hold the id, for example because the record
// was just deleted, the opened copy keeps the screen filled.
QuotationModel QuotationDetailScreen::shown() const
{
    if (provider_) {
        for (const QuotationModel& q : provider_->filteredQuotations()) {
            if (q.id == opened_.id)
                return q;
        }
    }
    return opened_;
}

// Builds the document from the same record that render() draws, so a printed or shared quotation
// matches the screen.
InvoiceActionsData QuotationDetailScreen::actionsData() const
{
    return QuotationDocument::actionsData(shown(), signedInCompany());
}

void QuotationDetailScreen::render()
{
    const QuotationModel q = shown();
    const AppTheme theme = currentTheme();
    const bool saving = provider_ && provider_->isSaving();
    // This button sits in the title bar and survives clearLayout, so its state is updated here,
    // while the convert button gets its state when it is built anew below. Without an id there is
    // nothing on the server to delete.
    delete_->setEnabled(!saving && q.hasId());
    clearLayout(content_);

    auto* header = new QHBoxLayout;
    auto* name = new PlainLabel(q.customerName);
    QFont nf = name->font();
    nf.setPixelSize(20);
    nf.setBold(true);
    name->setFont(nf);
    header->addWidget(name, 1);
    auto* status = new PlainLabel(q.status.toUpper());
    status->setObjectName(QStringLiteral("quotationStatus"));
    const QColor colour = QuotationsScreen::statusColour(q.status);
    // One arg() call fills both places marked %1, so text and border share the status colour.
    status->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 12px; padding: 2px 10px;"
                                         " font-size: 12px; font-weight: bold; }")
                              .arg(colour.name()));
    header->addWidget(status);
    content_->addLayout(header);

    if (q.validUntil) {
        // The date is taken after the conversion to the store's time, because the day can differ:
        // 20:00 UTC on 3 May is already 01:30 on 4 May at UTC+5:30.
        const QDate day = TenantTimeService::instance().toTenantTime(*q.validUntil).date();
        auto* valid = new PlainLabel(QStringLiteral("Valid until ")
                                 + QLocale(QLocale::English).toString(day, QStringLiteral("MMM d, yyyy")));
        valid->setObjectName(QStringLiteral("quotationValidUntil"));
        valid->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        content_->addWidget(valid);
    }

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("quotationLines"));
    // The selector names this one frame. QLabel is a QFrame too, so a rule for plain QFrame would
    // also draw a border around each text inside the card.
    card->setStyleSheet(QStringLiteral("QFrame#quotationLines { border: 1px solid %1; border-radius: 12px; }")
                            .arg(theme.border().name()));
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 12, 16, 12);
    // The same number of decimals goes into the line amounts and the subtotal, so both are worked
    // out to the same precision.
    const int decimals = signedInMinorDecimals();
    for (const json::Value& v : q.items) {
        // The items are raw JSON. An entry that is not an object is skipped, so one bad line does
        // not keep the rest from showing.
        const json::Object* item = v.if_object();
        if (!item)
            continue;
        const double quantity = QuotationModel::itemQuantity(*item);
        auto* row = amountRow(QuotationModel::itemName(*item) + QStringLiteral(" \u00D7 ") + QuotationDraft::number(quantity),
                              money_.format(QuotationModel::itemAmount(*item, decimals)), QStringLiteral("quotationLine"));
        lines->addWidget(row);
    }
    content_->addWidget(card);

    content_->addWidget(amountRow(QStringLiteral("Subtotal"), money_.format(q.subtotal(decimals)), QStringLiteral("quotationSubtotal")));
    content_->addWidget(amountRow(QStringLiteral("Discount"), QStringLiteral("-") + money_.format(q.discount),
                                  QStringLiteral("quotationDiscount")));
    // Without tax no tax row appears. For a company in India a tax of 18 is shown as its two
    // halves, 9 and 9; otherwise, also when no company is signed in, it stays in one row.
    if (q.tax > 0) {
        const CompanyModel* company = signedInCompany();
        if (company && company->isIndia()) {
            const auto [cgst, sgst] = DocumentText::gstHalves(q.tax);
            content_->addWidget(amountRow(QStringLiteral("CGST"), money_.format(cgst), QStringLiteral("quotationCgst")));
            content_->addWidget(amountRow(QStringLiteral("SGST"), money_.format(sgst), QStringLiteral("quotationSgst")));
        } else {
            content_->addWidget(amountRow(QStringLiteral("Tax"), money_.format(q.tax), QStringLiteral("quotationTax")));
        }
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    content_->addWidget(divider);
    content_->addWidget(amountRow(QStringLiteral("Total"), money_.format(q.total), QStringLiteral("quotationTotal"), true));

    // Both texts go through the same steps: an empty one gets neither heading nor view, and a
    // filled one is shown as HTML, since a plain label would print its tags.
    for (const auto& [title, html, objectName] :
         {std::tuple{QStringLiteral("Notes"), q.notes, QStringLiteral("quotationNotes")},
          std::tuple{QStringLiteral("Terms"), q.terms, QStringLiteral("quotationTerms")}}) {
        if (html.isEmpty())
            continue;
        auto* heading = new PlainLabel(title);
        QFont hf = heading->font();
        hf.setBold(true);
        heading->setFont(hf);
        content_->addWidget(heading);
        auto* view = new InertHtmlView;
        view->setObjectName(objectName);
        view->setContent(html);
        content_->addWidget(view);
    }

    // A converted quotation gets no button, so the same one cannot be turned into a sale twice
    // from here.
    if (!q.isConverted()) {
        auto* convertButton = new QPushButton(QStringLiteral("Convert to sale"));
        convertButton->setObjectName(QStringLiteral("quotationConvert"));
        convertButton->setProperty("variant", QStringLiteral("filled"));
        convertButton->setMinimumHeight(44);
        convertButton->setEnabled(!saving && q.hasId());
        connect(convertButton, &QPushButton::clicked, this, [this] { startDetached(convert(), "QuotationDetailScreen convert"); });
        content_->addWidget(convertButton);
    }
    content_->addStretch(1);
}

// The document is put together before the sheet opens and does not change while it is open. The
// list is loaded again afterwards, and the provider's change signal then redraws this screen.
QCoro::Task<void> QuotationDetailScreen::openActions()
{
    QPointer<QuotationDetailScreen> self(this);
    InvoiceActionsData data = actionsData();
    co_await showInvoiceActionsSheet(this, std::move(data));
    if (self && provider_)
        co_await provider_->loadQuotations();
}

QCoro::Task<void> QuotationDetailScreen::convert()
{
    QPointer<QuotationDetailScreen> self(this);
    const bool confirmed = co_await ConfirmDialog::ask(
        this, QStringLiteral("Convert to sale?"),
        QStringLiteral("This creates a completed sale from this quotation and deducts stock."), QStringLiteral("Convert"),
        false);
    // While the question was open, both the screen and the provider may have gone. self is tested
    // before provider_, because reading a member of a destroyed screen is not allowed.
    if (!confirmed || !self || !provider_)
        co_return;
    QPointer<QuotationsProvider> provider = provider_;
    const bool converted = co_await provider->convertToSale(opened_.id);
    if (!self)
        co_return;
    if (converted) {
        // The parent is remembered before the pop, since this screen may be on its way out
        // afterwards and could not carry the message.
        QPointer<QWidget> anchor = parentWidget();
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->pop();
        showSnackBar(anchor, QStringLiteral("Quotation converted to sale."));
    } else if (provider && provider->actionError()) {
        showSnackBar(this, *provider->actionError());
    }
}

// Follows the same steps as convert(), but leaves without a message on success; a failure keeps
// the screen open and shows the provider's error.
QCoro::Task<void> QuotationDetailScreen::remove()
{
    QPointer<QuotationDetailScreen> self(this);
    const bool confirmed = co_await ConfirmDialog::ask(this, QStringLiteral("Delete quotation?"),
                                                       QStringLiteral("This cannot be undone."), QStringLiteral("Delete"));
    if (!confirmed || !self || !provider_)
        co_return;
    QPointer<QuotationsProvider> provider = provider_;
    const bool deleted = co_await provider->deleteQuotation(opened_.id);
    if (!self)
        co_return;
    if (deleted) {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->pop();
    } else if (provider && provider->actionError()) {
        showSnackBar(this, *provider->actionError());
    }
}
