/*
 * Builds the cart panel once in its constructor and from then on redraws it from PosProvider: each
 * change signal runs refresh, which brings the header, lines, pills, payment area and totals up to
 * date. The pills, payment area and totals each remember a text of what they last drew and rebuild
 * their widgets when it differs. The height of the scrolling body is set by hand, after layouts
 * have settled. Completing a sale runs as a chain of coroutines from loyalty check to preview to
 * checkout; after a wait they test that the sheet still exists, and running_ keeps a second chain
 * from starting.
 */
#include "features/pos/screens/CartSheet.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/documents/DocumentText.h"
#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/SduiFlowLayout.h"
#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiActionPill.h"
#include "features/auth/AuthProvider.h"
#include "core/providers/SignedInCompany.h"
#include "features/auth/SignedInUser.h"
#include "features/pos/BankDetails.h"
#include "features/pos/CartSheetRules.h"
#include "features/pos/LoyaltyRepository.h"
#include "features/pos/PosProvider.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/pos/screens/HeldCartsSheet.h"
#include "features/pos/screens/InvoicePreviewScreen.h"
#include "features/pos/widgets/AmountPaidDialog.h"
#include "features/pos/widgets/CartLineRow.h"
#include "features/pos/widgets/CouponSection.h"
#include "features/pos/widgets/DiscountDialog.h"
#include "features/pos/widgets/DueDateBox.h"
#include "features/pos/widgets/LoyaltyOtpDialog.h"
#include "features/pos/widgets/LoyaltyRedemptionSection.h"
#include "features/pos/widgets/OrderNotesDialog.h"
#include "features/pos/widgets/PaymentMethodBlock.h"
#include "features/pos/widgets/PaymentTones.h"
#include "features/pos/widgets/SplitPaymentEditor.h"
#include "features/pos/widgets/TotalsRow.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char16_t kPersonOutline = 0xe7ff;
constexpr char16_t kPauseCircle = 0xe036;
constexpr char16_t kEditNote = 0xe745;
constexpr char16_t kTag = 0xe54e;
constexpr char16_t kCallSplit = 0xe0b6;
constexpr char16_t kPriceCheck = 0xf04b;
constexpr char16_t kCheckCircle = 0xe86c;

const QString kSeparator = QStringLiteral("  ·  ");
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kOrange(0xF9, 0x73, 0x16);

// The colour is read from the theme when the line is made, so a line already built keeps its
// colour until it is built again.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(currentTheme().border().name()));
    return line;
}

// Gives nothing while the application providers or their API client are not there. The loyalty and
// coupon sections are handed that empty value as it is, while verifyLoyalty treats it as a failed
// check.
std::optional<LoyaltyRepository> loyaltyRepository()
{
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        return std::nullopt;
    return LoyaltyRepository(*providers->api());
}

} // namespace

// Every widget is created before the signals are connected and refresh runs at the end, because
// refresh and its helpers use the member pointers without testing them. A new widget that refresh
// touches must therefore be created above that call.
CartSheet::CartSheet(PosProvider& pos, CustomersRepository& repository, OnCompleted onCompleted, QWidget* parent)
    : QWidget(parent), pos_(&pos), repository_(repository), onCompleted_(std::move(onCompleted))
{
    setObjectName(QStringLiteral("cartSheet"));
    const AppLocalizations texts = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    const QString symbol = signedInMoney().symbol();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // ---- the part that does not scroll ----
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 8, 10);
    header->setSpacing(8);
    title_ = new PlainLabel(texts.text(QStringLiteral("orderCart"), QStringLiteral("Order Cart")), this);
    title_->setObjectName(QStringLiteral("cartTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    header->addWidget(title_);
    badge_ = new PlainLabel(this);
    badge_->setObjectName(QStringLiteral("cartItemsBadge"));
    header->addWidget(badge_, 0, Qt::AlignVCenter);
    header->addStretch();
    clear_ = new QPushButton(MaterialIcon::icon(glyph::trash, kRed, 18), texts.text(QStringLiteral("clearCart"), QStringLiteral("Clear Cart")), this);
    clear_->setObjectName(QStringLiteral("clearCartButton"));
    clear_->setProperty("variant", QStringLiteral("text"));
    clear_->setStyleSheet(QStringLiteral("color: %1;").arg(kRed.name()));
    header->addWidget(clear_);
    outer->addLayout(header);
    outer->addWidget(divider(this));

    banner_ = new QFrame(this);
    banner_->setObjectName(QStringLiteral("handoffBanner"));
    // The style is built from the object name, so the name has to be set before this line.
    banner_->setStyleSheet(paymentTones::boxStyle(banner_->objectName(), paymentTones::green()));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(12, 8, 12, 8);
    bannerIcon_ = new PlainLabel(banner_);
    bannerIcon_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    bannerRow->addWidget(bannerIcon_, 0, Qt::AlignTop);
    auto* bannerText = new QVBoxLayout;
    bannerTitle_ = new PlainLabel(banner_);
    bannerTitle_->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none;"));
    bannerDetail_ = new PlainLabel(banner_);
    bannerDetail_->setObjectName(QStringLiteral("handoffBannerDetail"));
    bannerDetail_->setWordWrap(true);
    bannerDetail_->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent; border: none;"));
    bannerText->addWidget(bannerTitle_);
    bannerText->addWidget(bannerDetail_);
    bannerRow->addLayout(bannerText, 1);
    auto* bannerMargin = new QVBoxLayout;
    bannerMargin->setContentsMargins(12, 8, 12, 0);
    bannerMargin->addWidget(banner_);
    outer->addLayout(bannerMargin);

    // ---- the scrolling part ----
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("cartScroll"));
    // The body is sized here, as wide as the view and as tall as its content at that width: its wrapped
    // texts and flowing pills need their height for the width, which a resizable scroll area does not ask.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll_);
    body->setObjectName(QStringLiteral("cartBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(0);

    linesHost_ = new QWidget(body);
    linesColumn_ = new QVBoxLayout(linesHost_);
    linesColumn_->setContentsMargins(0, 0, 0, 0);
    linesColumn_->setSpacing(0);
    column->addWidget(linesHost_);

    // Shares its place with linesHost_: refreshLines shows one of the two and hides the other. The
    // fixed height keeps the message from collapsing to its text.
    empty_ = new QWidget(body);
    empty_->setObjectName(QStringLiteral("cartEmptyBlock"));
    empty_->setFixedHeight(260);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch();
    auto* emptyIcon = new PlainLabel(empty_);
    emptyIcon->setPixmap(MaterialIcon::pixmap(glyph::shoppingCart, theme.secondaryText(), 56));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = new PlainLabel(texts.cartEmptyTitle(), empty_);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    auto* emptySub = new PlainLabel(texts.cartEmptySubtitle(), empty_);
    emptySub->setAlignment(Qt::AlignCenter);
    emptySub->setWordWrap(true);
    emptySub->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addWidget(emptySub);
    emptyColumn->addStretch();
    column->addWidget(empty_);
    column->addWidget(divider(body));

    auto* rest = new QWidget(body);
    auto* restColumn = new QVBoxLayout(rest);
    restColumn->setContentsMargins(16, 14, 16, 0);
    restColumn->setSpacing(14);
    pillsHost_ = new QWidget(rest);
    pillsHost_->setObjectName(QStringLiteral("cartPills"));
    pillsFlow_ = new SduiFlowLayout(pillsHost_);
    pillsFlow_->setGaps(8, 8);
    restColumn->addWidget(pillsHost_);

    // This section, the coupon section and the due date box receive the provider itself; refresh
    // does not call them, it only measures the body again after they may have changed height.
    loyalty_ = new LoyaltyRedemptionSection(pos, loyaltyRepository(), symbol, signedInUser(), rest);
    restColumn->addWidget(loyalty_);
    restColumn->addWidget(new CouponSection(pos, loyaltyRepository(), symbol, rest));
    dueWarning_ = new PlainLabel(texts.customerNeededForDue(), rest);
    dueWarning_->setObjectName(QStringLiteral("dueCustomerWarning"));
    dueWarning_->setWordWrap(true);
    dueWarning_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(kRed.name()));
    restColumn->addWidget(dueWarning_);
    restColumn->addWidget(new DueDateBox(pos, rest));
    auto* paymentHost = new QWidget(rest);
    paymentColumn_ = new QVBoxLayout(paymentHost);
    paymentColumn_->setContentsMargins(0, 0, 0, 0);
    paymentColumn_->setSpacing(8);
    restColumn->addWidget(paymentHost);

    column->addWidget(rest);
    column->addStretch();
    // The scroll area takes ownership of the body here. The layout is already complete, so the
    // first measurement sees all sections.
    scroll_->setWidget(body);
    body_ = body;
    // Since the scroll area does not resize its widget, these two filters are what triggers a new
    // measurement: the viewport reports a new size, the body reports that its content asks for
    // another layout.
    scroll_->viewport()->installEventFilter(this);
    body->installEventFilter(this);
    outer->addWidget(scroll_, 1);

    // ---- the foot, always in view: what the customer owes and the button that takes it ----
    auto* foot = new QWidget(this);
    foot->setObjectName(QStringLiteral("cartFoot"));
    auto* footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(16, 8, 16, 12);
    footColumn->setSpacing(8);
    outer->addWidget(divider(this));
    splitWarning_ = new PlainLabel(texts.splitOverpaid(), foot);
    splitWarning_->setObjectName(QStringLiteral("splitOverpaidWarning"));
    splitWarning_->setWordWrap(true);
    splitWarning_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(kRed.name()));
    footColumn->addWidget(splitWarning_);
    totals_ = new QFrame(foot);
    totals_->setObjectName(QStringLiteral("cartTotals"));
    totals_->setStyleSheet(QStringLiteral("#cartTotals { border: 1px solid %1; border-radius: 12px; }")
                               .arg(theme.border().name()));
    totalsColumn_ = new QVBoxLayout(totals_);
    totalsColumn_->setContentsMargins(14, 6, 14, 6);
    totalsColumn_->setSpacing(2);
    footColumn->addWidget(totals_);

    // Created without text because refresh writes the label, which carries the current grand
    // total.
    complete_ = new ProgressButton(QString(), foot);
    complete_->setObjectName(QStringLiteral("completeSaleButton"));
    complete_->setMinimumHeight(50);
    complete_->setIconSize(QSize(20, 20));
    footColumn->addWidget(complete_);
    outer->addWidget(foot);

    connect(clear_, &QPushButton::clicked, this, [this] {
        if (pos_)
            pos_->clearCart();
    });
    connect(complete_, &QPushButton::clicked, this, &CartSheet::previewThenCheckout);
    connect(&pos, &PosProvider::changed, this, &CartSheet::refresh);
    // The currency symbol, the tax label, the tax ID and the wallet's availability come from the
    // signed-in user and company, so a change there must redraw the sheet even when the cart stays
    // the same.
    if (AppProviders* providers = AppProviders::current(); providers && providers->auth())
        connect(providers->auth(), &AuthProvider::changed, this, &CartSheet::refresh);
    refresh();
}

CartSheet::~CartSheet() = default;

bool CartSheet::eventFilter(QObject* watched, QEvent* event)
{
    // The measurement waits for the next turn of the event loop: resizing the body inside its own
    // layout or resize event would work with sizes that are not settled yet. With the sheet as the
    // timer's context, a call still waiting is dropped when the sheet is destroyed. The event
    // itself is passed on, not consumed.
    if ((watched == scroll_->viewport() && event->type() == QEvent::Resize)
        || (watched == body_ && event->type() == QEvent::LayoutRequest))
        QTimer::singleShot(0, this, &CartSheet::fitBody);
    return QWidget::eventFilter(watched, event);
}

// Gives the body the viewport's width and the larger of its content height and the viewport
// height. With a viewport 600 high, content of 900 makes the body 900 and scrollable, while
// content of 400 makes it 600, so it still fills the view.
void CartSheet::fitBody()
{
    QLayout* layout = body_->layout();
    // Applies pending layout changes first; otherwise the height below could be that of sections
    // just hidden or replaced.
    layout->activate();
    const int width = scroll_->viewport()->width();
    // Wrapped labels and flowing pills grow taller as the view gets narrower, so the height is
    // asked for this exact width; the plain size hint serves when no item depends on width.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    const QSize size(width, std::max(height, scroll_->viewport()->height()));
    if (body_->size() != size)
        body_->resize(size);
}

// Worked out afresh on each call from the provider's methods, the cached loyalty settings and the
// signed-in user, so a dialog opened later gets the methods valid at that moment. Without a
// provider the list is empty.
std::vector<PaymentMethodModel> CartSheet::paymentMethodList() const
{
    if (!pos_)
        return {};
    const bool wallet = CartSheetRules::walletAllowed(BootstrapCache::instance().loyaltySettings(), signedInUser());
    return CartSheetRules::methodsFor(pos_->paymentMethods(), wallet);
}

// The single entry point for redrawing; the helpers below it rely on its test of pos_ and do not
// repeat it. Calling it often is cheap, because the helpers that build widgets compare their state
// first.
void CartSheet::refresh()
{
    if (!pos_)
        return;
    refreshHeader();
    refreshLines();
    refreshPills();
    dueWarning_->setVisible(pos_->requiresCustomerForDue());
    splitWarning_->setVisible(pos_->isSplitOverpaid());
    refreshPayment();
    refreshTotals();
    const bool processing = pos_->isProcessing();
    complete_->setBusy(processing);
    complete_->setText(AppLocalizations::current().completeSaleButton(signedInMoney().format(pos_->grandTotal())));
    complete_->setIcon(MaterialIcon::themed(kCheckCircle, ThemeInk::onPrimary, 20));
    // Besides the cart's own rules, the button stays off while a completion flow is open. That
    // flow therefore calls refresh both after setting running_ and after clearing it.
    complete_->setActionEnabled(CartSheetRules::canCompleteSale(*pos_) && !running_);
    // Sections shown or hidden by this change (the due box, the loyalty standing) change the body's height;
    // it is measured again once they have laid themselves out, so no line is squeezed.
    QTimer::singleShot(0, this, &CartSheet::fitBody);
}

void CartSheet::refreshHeader()
{
    const AppTheme theme = currentTheme();
    badge_->setText(AppLocalizations::current().itemsCountBadge(int(pos_->cartCount())));
    badge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 2px 8px; font-size: 11px;")
                              .arg(theme.colorScheme().primaryContainer.name(), theme.colorScheme().onPrimaryContainer.name()));
    clear_->setVisible(!pos_->cartIsEmpty());
    // The banner belongs to a prescription or repair handed over from elsewhere and stays hidden
    // for an ordinary sale.
    banner_->setVisible(pos_->hasRxContext());
    // Everything below fills the banner, so a header update that applies to ordinary sales has to
    // stand above this return.
    if (!pos_->hasRxContext())
        return;
    const bool repair = pos_->isRepairContext();
    const AppLocalizations texts = AppLocalizations::current();
    bannerIcon_->setPixmap(MaterialIcon::pixmap(repair ? glyph::build : glyph::medical, paymentTones::green(), 22));
    bannerTitle_->setText(repair ? texts.text(QStringLiteral("linkedRepairTicket"), QStringLiteral("Linked Repair Ticket"))
                                 : texts.text(QStringLiteral("attachDoctorRxDetails"), QStringLiteral("Attach Doctor & Rx Details")));
    // Missing and empty parts are left out before joining, so a banner with just a subject shows
    // it without a stray separator.
    QStringList parts;
    auto given = [](const std::optional<QString>& t) { return t && !t->isEmpty(); };
    if (given(pos_->handoffNumber()))
        parts << (repair ? texts.handoffTicket(*pos_->handoffNumber()) : texts.handoffNumber(*pos_->handoffNumber()));
    if (given(pos_->handoffSubject()))
        parts << *pos_->handoffSubject();
    // A doctor's registration number has no place on a repair ticket, so it is skipped there even
    // if one is set.
    if (!repair && given(pos_->doctorRegistrationNo()))
        parts << texts.handoffRegistration(*pos_->doctorRegistrationNo());
    bannerDetail_->setText(parts.join(kSeparator));
}

QString CartSheet::badgeText() const { return badge_->text(); }

// isHidden reports the banner's own explicit state, so the answer is right even while the sheet
// itself is not on screen; isVisible would be false then.
QString CartSheet::handoffDetail() const { return banner_->isHidden() ? QString() : bannerDetail_->text(); }

// Keeps the row widgets as long as the cart holds the same keys in the same order and then just
// updates their contents, so pressing plus or minus does not replace the button under the pointer.
// A line added, removed or moved rebuilds the whole list.
void CartSheet::refreshLines()
{
    const CurrencyFormatter formatter = signedInMoney();
    // "GST" is a name; "Tax" is said in the cashier's language.
    const CompanyModel* company = signedInCompany();
    const QString taxLabel = company && company->isIndia() ? company->taxLabel() : AppLocalizations::current().tax();
    const auto& cart = pos_->cart();
    // Rows for A and B are kept for a cart of A and B; a cart of B and A, or of A alone, rebuilds
    // them.
    bool sameKeys = cart.size() == rows_.size();
    // The loop runs only while the flag holds, so with unequal sizes it never starts and rows_ is
    // not read past its end.
    for (std::size_t i = 0; sameKeys && i < cart.size(); ++i)
        sameKeys = rows_[i]->key() == cart[i].first;
    if (!sameKeys) {
        // rows_ points at widgets in this column, so the two are emptied together; an entry left
        // behind would point at a row no longer in use.
        clearLayout(linesColumn_);
        rows_.clear();
        // The row callbacks hold a guarded pointer and test it on each press, since the provider
        // may be gone by then.
        QPointer<PosProvider> pos = pos_;
        for (std::size_t i = 0; i < cart.size(); ++i) {
            if (i > 0)
                linesColumn_->addWidget(divider(linesHost_));
            auto* row = new CartLineRow(
                cart[i].first,
                [pos](const QString& key) {
                    if (pos)
                        pos->incrementQuantity(key);
                },
                [pos](const QString& key) {
                    if (pos)
                        pos->decrementQuantity(key);
                },
                linesHost_);
            linesColumn_->addWidget(row);
            rows_.push_back(row);
        }
    }
    // Runs for kept and new rows alike: new rows are built with just a key and callbacks and get
    // their content here.
    for (std::size_t i = 0; i < cart.size(); ++i)
        rows_[i]->update(cart[i].second, formatter, taxLabel, pos_->minorDecimals());
    // Returns to the top when the last line has gone, so the empty message is in view. It must
    // come before setVisible below, because the visible line host is the sign that the cart was
    // not empty until now.
    if (cart.empty() && linesHost_->isVisibleTo(this))
        scroll_->verticalScrollBar()->setValue(0);
    linesHost_->setVisible(!cart.empty());
    empty_->setVisible(cart.empty());
}

// Finds a pill by its fixed name, not its label. Pills that are not shown are not in the map, so
// "split" gives null when the module forbids split payment and "paid" gives null during one.
SduiActionPill* CartSheet::pill(const QString& name) const
{
    const auto it = pills_.find(name);
    return it == pills_.end() ? nullptr : it->second;
}

// Describes the pills as data first, turns that description into a text, and rebuilds the widgets
// when the text differs from the last one. Labels, selection, badges and colours thus change
// through one path.
void CartSheet::refreshPills()
{
    const AppLocalizations texts = AppLocalizations::current();
    const QColor primary = currentTheme().colorScheme().primary;
    const int held = int(pos_->heldCarts().size());
    const bool due = pos_->hasDue();
    const bool split = pos_->isSplitPayment();
    const bool splitAllowed = BootstrapCache::instance().activeModule().cartConfiguration.allowSplitPayment;
    const QString customerName = pos_->customer() ? pos_->customer()->name : QString();
    // One pill as it should look now. The order of the list below is the order on screen, and the
    // name links a pill to its action and its object name.
    struct Spec {
        QString name;
        QString label;
        char16_t icon;
        bool selected;
        std::optional<int> badge;
        QColor colour;
        bool shown;
    };
    const std::vector<Spec> specs{
        {QStringLiteral("customer"), pos_->customer() ? customerName : texts.text(QStringLiteral("addCustomer"), QStringLiteral("Add Customer")),
         kPersonOutline, pos_->customer().has_value(), std::nullopt, primary, true},
        {QStringLiteral("held"), held > 0 ? texts.heldChip(held) : texts.text(QStringLiteral("hold"), QStringLiteral("Hold")),
         kPauseCircle, held > 0, held > 0 ? std::optional<int>(held) : std::nullopt, kOrange, true},
        {QStringLiteral("note"), pos_->orderNotes().isEmpty() ? texts.text(QStringLiteral("note"), QStringLiteral("Note"))
                                                             : texts.text(QStringLiteral("noteChecked"), QStringLiteral("Note ✓")),
         kEditNote, !pos_->orderNotes().isEmpty(), std::nullopt, primary, true},
        {QStringLiteral("discount"), pos_->discountValue() > 0 ? texts.text(QStringLiteral("discountChecked"), QStringLiteral("Discount ✓"))
                                                                : texts.text(QStringLiteral("discount"), QStringLiteral("Discount")),
         kTag, pos_->discountValue() > 0, std::nullopt, paymentTones::green(), true},
        {QStringLiteral("split"), split ? texts.splitPill(int(pos_->splitPayments().size()))
                                        : texts.text(QStringLiteral("splitPayment"), QStringLiteral("Split Payment")),
         kCallSplit, split, std::nullopt, primary, splitAllowed},
        {QStringLiteral("paid"), due ? texts.paidPill(signedInMoney().format(pos_->amountPaid()))
                                     : texts.text(QStringLiteral("amountPaid"), QStringLiteral("Amount Paid")),
         kPriceCheck, due, std::nullopt, paymentTones::amber(), !split},
    };
    // Holds what can change the look of a pill; a missing badge is written as -1 to tell it from a
    // real count. The icon is left out because it is fixed for each name. A new field that varies
    // must be added here, or its change would not be drawn.
    QString state;
    for (const Spec& s : specs)
        state += s.name + u'|' + s.label + u'|' + QString::number(s.selected) + u'|' + QString::number(s.badge.value_or(-1))
                 + u'|' + QString::number(s.shown) + u'|' + s.colour.name() + u';';
    if (state == pillsState_)
        return;
    pillsState_ = state;
    clearLayout(pillsFlow_);
    pills_.clear();
    QPointer<CartSheet> self(this);
    for (const Spec& s : specs) {
        // Hidden pills are not created at all, so the flow layout leaves no gap for them.
        if (!s.shown)
            continue;
        const QString name = s.name;
        // The callback keeps just the name and a guarded pointer and reads the provider, currency
        // and payment methods when pressed. An unchanged pill that was not rebuilt therefore still
        // opens its dialog with current values.
        auto* p = new SduiActionPill(s.label, s.icon, s.selected, s.badge, s.colour, [self, name] {
            if (!self || !self->pos_)
                return;
            PosProvider& pos = *self->pos_;
            const CurrencyFormatter money = signedInMoney();
            const QString symbol = money.symbol();
            if (name == u"customer") {
                self->pickCustomer();
            } else if (name == u"held") {
                startDetached(HeldCartsSheet::open(self, pos, money), "CartSheet.heldCarts");
            } else if (name == u"note") {
                startDetached(OrderNotesDialog::open(self, pos), "CartSheet.notes");
            } else if (name == u"discount") {
                startDetached(DiscountDialog::open(self, pos), "CartSheet.discount");
            } else if (name == u"split") {
                const std::vector<PaymentMethodModel> methods = self->paymentMethodList();
                startDetached(SplitPaymentEditor::open(self, pos, symbol, methods), "CartSheet.split");
            } else if (name == u"paid") {
                startDetached(AmountPaidDialog::open(self, pos, symbol), "CartSheet.amountPaid");
            }
        }, pillsHost_);
        p->setObjectName(QStringLiteral("pill_") + name);
        pillsFlow_->addWidget(p);
        pills_[name] = p;
    }
}

// Shows either the payment method block or a summary of the split payment. The block holds entry
// fields, so it is replaced just when the mode, currency, methods or split rows change, or when
// the cart has been emptied.
void CartSheet::refreshPayment()
{
    const std::vector<PaymentMethodModel> methods = paymentMethodList();
    const bool split = pos_->isSplitPayment();
    const CurrencyFormatter formatter = signedInMoney();
    // An emptied cart (a finished or cleared sale) starts the payment fields afresh for the next one.
    QString state = split ? QStringLiteral("split|") : QStringLiteral("methods|");
    // Counts the step from filled to empty, not the empty state. If the count goes from 3 to 4,
    // the state text differs once and the fields are rebuilt; later refreshes of the still empty
    // cart find 4 again and leave them alone.
    if (pos_->cartIsEmpty() && !wasEmpty_)
        ++emptiedCount_;
    wasEmpty_ = pos_->cartIsEmpty();
    state += QString::number(emptiedCount_) + u'|';
    state += formatter.symbol() + u'|';
    // In split mode the rows with their formatted amounts decide, as these are what the summary
    // prints; otherwise the methods on offer decide, since the block is built from them.
    if (split) {
        for (const PaymentEntry& row : pos_->splitPayments())
            state += BankDetails::methodLabel(methods, row.methodCode) + u'=' + formatter.format(row.amount) + u';';
    } else {
        for (const PaymentMethodModel& m : methods)
            state += m.id + u'/' + m.code + u'/' + m.name + u';';
    }
    // An equal state leaves the existing widgets in place, along with whatever is being entered in
    // them.
    if (state == paymentState_)
        return;
    paymentState_ = state;
    clearLayout(paymentColumn_);
    // Both pointers referred to widgets just cleared from the column. One of them is set again
    // below, according to the mode; the other stays null.
    payment_ = nullptr;
    splitSummary_ = nullptr;
    QWidget* host = paymentColumn_->parentWidget();
    if (!split) {
        auto* label = new PlainLabel(AppLocalizations::current().text(QStringLiteral("paymentMethod"), QStringLiteral("Payment Method")), host);
        label->setStyleSheet(QStringLiteral("font-weight: 700;"));
        paymentColumn_->addWidget(label);
        payment_ = new PaymentMethodBlock(*pos_, formatter.symbol(), methods, host);
        paymentColumn_->addWidget(payment_);
        return;
    }
    auto* box = new QFrame(host);
    box->setObjectName(QStringLiteral("splitSummary"));
    const QColor primary = currentTheme().colorScheme().primary;
    box->setStyleSheet(paymentTones::boxStyle(box->objectName(), primary));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 8);
    const AppLocalizations texts = AppLocalizations::current();
    auto* title = new PlainLabel(texts.splitSummaryTitle(int(pos_->splitPayments().size())), box);
    title->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none;"));
    column->addWidget(title);
    for (const PaymentEntry& row : pos_->splitPayments()) {
        auto* line = new PlainLabel(QStringLiteral("• %1 — %2").arg(BankDetails::methodLabel(methods, row.methodCode),
                                                                    formatter.format(row.amount)), box);
        line->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        column->addWidget(line);
    }
    auto* edit = new QPushButton(texts.editSplit(), box);
    edit->setObjectName(QStringLiteral("editSplitButton"));
    edit->setProperty("variant", QStringLiteral("text"));
    column->addWidget(edit, 0, Qt::AlignRight);
    QPointer<CartSheet> self(this);
    // Opens the same editor as the split pill, reading the symbol and methods at the time of the
    // press.
    connect(edit, &QPushButton::clicked, this, [self] {
        if (!self || !self->pos_)
            return;
        const QString symbol = signedInMoney().symbol();
        const std::vector<PaymentMethodModel> methods = self->paymentMethodList();
        startDetached(SplitPaymentEditor::open(self, *self->pos_, symbol, methods), "CartSheet.split");
    });
    paymentColumn_->addWidget(box);
    splitSummary_ = box;
}

// Collects the lines above and below the grand total as data, compares them with what is on
// screen, and builds widgets just for a difference. The grand total is drawn separately between
// the two lists.
void CartSheet::refreshTotals()
{
    const CurrencyFormatter f = signedInMoney();
    const AppLocalizations texts = AppLocalizations::current();
    const CompanyModel* c = signedInCompany();
    const bool india = c && c->isIndia();
    // One line of the totals. Without a colour the row keeps its default look; sub marks the two
    // tax halves as parts of one amount.
    struct Row {
        QString label;
        QString value;
        std::optional<QColor> colour;
        bool sub = false;
    };
    std::vector<std::optional<Row>> rows; // none: a divider
    rows.push_back(Row{texts.text(QStringLiteral("subtotal"), QStringLiteral("Subtotal")), f.format(pos_->subtotal())});
    // The three kinds of discount get a line each, so the customer can see what came from the
    // cashier, from points and from a coupon. A kind worth nothing is left out.
    if (pos_->baseDiscount() > 0)
        rows.push_back(Row{texts.text(QStringLiteral("discount"), QStringLiteral("Discount")),
                           QStringLiteral("-") + f.format(pos_->baseDiscount()), kRed});
    if (pos_->pointsDiscount() > 0)
        rows.push_back(Row{texts.rewardPointsRow(pos_->redeemedPoints()),
                           QStringLiteral("-") + f.format(pos_->pointsDiscount()), paymentTones::amber()});
    if (pos_->couponDiscount() > 0)
        rows.push_back(Row{texts.couponRow(pos_->couponCode().value_or(QString())),
                           QStringLiteral("-") + f.format(pos_->couponDiscount()), paymentTones::green()});
    if (pos_->taxTotal() > 0) {
        if (india) {
            // Halves in whole units that add up to the tax: an odd cent goes to the first.
            const auto [cgst, sgst] = DocumentText::gstHalves(pos_->taxTotal());
            rows.push_back(Row{texts.text(QStringLiteral("cgst"), QStringLiteral("CGST")), QStringLiteral("+") + f.format(cgst),
                               std::nullopt, true});
            rows.push_back(Row{texts.text(QStringLiteral("sgst"), QStringLiteral("SGST")), QStringLiteral("+") + f.format(sgst),
                               std::nullopt, true});
        } else {
            rows.push_back(Row{texts.tax(), QStringLiteral("+") + f.format(pos_->taxTotal())});
        }
    }
    std::vector<std::optional<Row>> after;
    // When the wallet pays just a part, the rows name what it covers and what is left for the
    // second method. This group and the due group each bring their own leading divider, so either
    // can appear alone.
    if (pos_->isPartialWallet()) {
        after.push_back(std::nullopt);
        after.push_back(Row{texts.walletDebit(), QStringLiteral("-") + f.format(pos_->walletDeductAmount()),
                            paymentTones::green()});
        after.push_back(Row{texts.remainingVia(texts.paymentMethodName(pos_->secondaryPaymentMethod()).toUpper()),
                            f.format(pos_->walletRemainingAmount()), currentTheme().colorScheme().primary});
        // Change is given back for cash, so another second method gets no such row even if an
        // amount is set.
        if (pos_->secondaryPaymentMethod() == u"cash" && pos_->secondaryChangeDue() > 0)
            after.push_back(Row{texts.changeDue(), f.format(pos_->secondaryChangeDue()), paymentTones::green()});
    }
    if (pos_->hasDue()) {
        after.push_back(std::nullopt);
        after.push_back(Row{texts.amountPaid(), f.format(pos_->amountPaid())});
        after.push_back(Row{texts.dueBalance(), f.format(pos_->dueAmount()), kRed});
    }
    const QString taxId = c ? c->taxId : QString();
    // The grand total, the tax ID and the country flag are drawn outside the two lists, so they
    // are put into the state by hand. The flag chooses between the two tax ID labels, which would
    // otherwise change unnoticed.
    QString state = f.format(pos_->grandTotal()) + u'|' + taxId + u'|' + QString::number(india);
    for (const auto* list : {&rows, &after}) {
        for (const auto& r : *list)
            state += r ? r->label + u'=' + r->value + u'=' + (r->colour ? r->colour->name() : QString()) + u';' : QStringLiteral("--;");
    }
    // Amounts are compared as formatted, so a new currency symbol rebuilds the rows although the
    // figures behind them are equal.
    if (state == totalsState_)
        return;
    totalsState_ = state;
    clearLayout(totalsColumn_);
    auto add = [this](const std::optional<Row>& r) {
        if (!r) {
            totalsColumn_->addWidget(divider(totals_));
            return;
        }
        totalsColumn_->addWidget(new TotalsRow(r->label, r->value, r->colour, r->sub, totals_));
    };
    for (const auto& r : rows)
        add(r);
    // Widgets are added strictly from top to bottom: the rows, this divider, the grand total, then
    // the wallet and due rows. totalsRows reads them back in that order.
    totalsColumn_->addWidget(divider(totals_));
    auto* grand = new QWidget(totals_);
    grand->setObjectName(QStringLiteral("grandTotalRow"));
    auto* grandRow = new QHBoxLayout(grand);
    grandRow->setContentsMargins(0, 4, 0, 4);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    auto* grandLabel = new PlainLabel(texts.text(QStringLiteral("grandTotal"), QStringLiteral("Grand Total")), grand);
    grandLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    left->addWidget(grandLabel);
    if (!taxId.isEmpty()) {
        const QString label = india ? texts.text(QStringLiteral("gstin"), QStringLiteral("GSTIN"))
                                    : texts.text(QStringLiteral("taxId"), QStringLiteral("Tax ID"));
        auto* id = new PlainLabel(label + QStringLiteral(": ") + taxId, grand);
        id->setObjectName(QStringLiteral("grandTotalTaxId"));
        id->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(currentTheme().secondaryText().name()));
        left->addWidget(id);
    }
    grandRow->addLayout(left, 1);
    auto* amount = new PlainLabel(f.format(pos_->grandTotal()), grand);
    amount->setObjectName(QStringLiteral("grandTotalValue"));
    amount->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800; color: %1;")
                              .arg(currentTheme().colorScheme().primary.name()));
    grandRow->addWidget(amount, 0, Qt::AlignVCenter);
    totalsColumn_->addWidget(grand);
    for (const auto& r : after)
        add(r);
}

// Reads labels and values back from the widgets on screen, not from the provider, and passes over
// dividers. The grand total is reported under the fixed text "Grand Total" whatever language the
// sheet shows, so callers can look for it by that name.
std::vector<std::pair<QString, QString>> CartSheet::totalsRows() const
{
    std::vector<std::pair<QString, QString>> out;
    for (int i = 0; i < totalsColumn_->count(); ++i) {
        QWidget* w = totalsColumn_->itemAt(i)->widget();
        if (auto* row = qobject_cast<TotalsRow*>(w))
            out.emplace_back(row->labelText(), row->valueText());
        else if (w && w->objectName() == u"grandTotalRow")
            out.emplace_back(QStringLiteral("Grand Total"), w->findChild<QLabel*>(QStringLiteral("grandTotalValue"))->text());
    }
    return out;
}

// Starts the picker and returns at once; the result is applied by the coroutine when the picker
// closes.
void CartSheet::pickCustomer() { startDetached(runPickCustomer(), "CartSheet.pickCustomer"); }

QCoro::Task<void> CartSheet::runPickCustomer()
{
    QPointer<CartSheet> self(this);
    // The sheet or the provider may be gone when the picker closes, so both are tested below. A
    // picker closed without a choice gives no value and leaves the present customer as it is.
    const std::optional<CustomerModel> chosen = co_await CustomerPickerSheet::pick(this, repository_);
    if (self && chosen && self->pos_)
        self->pos_->setCustomer(*chosen);
}

// Answers whether the sale may go on. True means that no check is needed or that the dialog
// confirmed the customer; false covers a refused or abandoned check as well as a missing provider,
// API client or sheet.
QCoro::Task<bool> CartSheet::verifyLoyalty()
{
    QPointer<CartSheet> self(this);
    if (!pos_)
        co_return false;
    const std::optional<QString> purpose = CartSheetRules::verificationPurpose(*pos_);
    if (!purpose)
        co_return true;
    const std::optional<LoyaltyRepository> repo = loyaltyRepository();
    if (!repo)
        co_return false;
    // Copied before the wait, because the cart's customer could change or the provider disappear
    // while the dialog is open.
    const CustomerModel customer = *pos_->customer();
    const bool verified = co_await LoyaltyOtpDialog::verifyCustomer(this, *repo, customer, *purpose);
    if (!self || !self->pos_ || !verified)
        co_return false;
    // The confirmation is recorded under the id that was checked in the dialog, not under
    // whichever customer the cart holds by now.
    self->pos_->markLoyaltyCustomerVerified(customer.id);
    co_return true;
}

// The button's handler. A press during a running flow is dropped here, before a coroutine is
// created for it.
void CartSheet::previewThenCheckout()
{
    if (running_)
        return;
    startDetached(runPreviewThenCheckout(), "CartSheet.completeSale");
}

// Leads from the loyalty check through the preview to the checkout, and stops without a sale at
// the first step that is refused. running_ stays set for the whole chain, including the final
// checkout.
QCoro::Task<void> CartSheet::runPreviewThenCheckout()
{
    QPointer<CartSheet> self(this);
    if (!pos_ || running_)
        co_return;
    // One flow at a time: a second press while the preview or the code dialog is up does nothing.
    running_ = true;
    refresh();
    // Clears the flag and enables the button again when the coroutine ends, whichever co_return or
    // exception ends it. Its pointer is guarded because the sheet may have been destroyed during a
    // wait.
    struct Release {
        QPointer<CartSheet> sheet;
        ~Release()
        {
            if (sheet) {
                sheet->running_ = false;
                sheet->refresh();
            }
        }
    } release{self};
    // The order matters: the check is awaited first, and the pointers are tested after it, since
    // either object may have gone in the meantime.
    if (!co_await verifyLoyalty() || !self || !self->pos_)
        co_return;
    // Taken after the loyalty check and before the preview opens, so the preview shows the cart as
    // it stands at this point.
    const InvoicePreviewData preview = CartSheetRules::previewFor(*pos_, signedInCompany());
    const std::optional<bool> confirmed = co_await showInvoicePreview(this, preview);
    // Closing the preview without an answer gives no value, which counts as a refusal just like
    // false; an explicit true is needed to go on.
    if (!self || !self->pos_ || confirmed != std::optional<bool>(true))
        co_return;
    // Awaited rather than started on its own, so the flag is not released until the checkout has
    // finished and the button cannot start a second sale meanwhile.
    co_await self->checkout();
}

// Performs the sale and reports its outcome. The loyalty check is asked again because time has
// passed while the preview was open; it passes at once when nothing needs checking.
QCoro::Task<void> CartSheet::checkout()
{
    QPointer<CartSheet> self(this);
    if (!co_await verifyLoyalty() || !self || !self->pos_)
        co_return;
    // Looked up after the check and used before the next wait, so this plain pointer is not held
    // while the signed-in company could change.
    const CompanyModel* c = signedInCompany();
    const std::optional<QString> symbol = CartSheetRules::currencySymbolOf(c);
    const std::optional<QString> taxLabel = CartSheetRules::taxLabelFor(c);
    // A guarded copy of its own, because the error message is read from the provider after the
    // wait.
    QPointer<PosProvider> pos = pos_;
    const std::optional<PosCheckoutResult> result = co_await pos->checkout(symbol, taxLabel);
    // Both the callback and the parent of the snack bar belong to the sheet, so nothing below can
    // run without it.
    if (!self)
        co_return;
    // A result means the sale went through and goes to the callback, if one was given. No result
    // means failure, and the reason is then taken from the provider.
    if (result) {
        if (onCompleted_)
            onCompleted_(*result);
        co_return;
    }
    if (pos && pos->errorMessage()) {
        // The sign-in page takes this screen's place at once: that message stays long enough to be read there.
        const bool sessionEnded = *pos->errorMessage() == PosProvider::sessionEndedMessage;
        showSnackBar(this, *pos->errorMessage(), std::nullopt, sessionEnded ? 10000 : 4000);
    }
}
