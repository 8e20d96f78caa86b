/*
 * Shows the shop's cart as a checkout form and sends the customer's changes back to the provider,
 * which holds the state. The constructor builds the widgets once; after that the provider's
 * changed signal runs refresh(), which copies cart, fields, payment choice, coupon and totals into
 * them. Handlers for lines, fields and payment cards therefore only call the provider and leave
 * the redrawing to that signal. Applying a coupon and placing the order are coroutines that must
 * allow for the sheet being destroyed while they wait.
 */
#include "features/storefront/screens/StorefrontCartSheet.h"

#include "StorefrontSettings.h"
#include "core/json/Json.h"
#include "core/utils/Detached.h"
#include "core/widgets/ActionCardDelegate.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TextLabel.h"
#include "features/storefront/StorefrontProductListModel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/storefront/widgets/StorefrontCartLineDelegate.h"
#include "features/storefront/widgets/StorefrontLook.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Field = StorefrontProvider::CheckoutField;

// Keeps the alpha channel that the default name() drops: opaque 22,163,74 becomes "#ff16a34a", a
// form style sheets accept.
QString hex(const QColor& c) { return c.name(QColor::HexArgb); }

// A missing key and a JSON null both give an empty string, so callers need just one isEmpty() test
// before they choose a fallback.
QString textOf(const json::Object& record, std::string_view key)
{
    const json::Value* v = record.if_contains(key);
    return v && !v->is_null() ? json::textForm(*v) : QString();
}

} // namespace

StorefrontCartSheet::StorefrontCartSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider)
{
    setObjectName(QStringLiteral("storefrontCartSheet"));
    const AppTheme theme = currentTheme();
    const QColor accent = theme.colorScheme().primary;
    // The colours are read once, when the sheet is built. The rules in square brackets match
    // dynamic properties, which is why captions set "muted" and payment cards set "paymentCard"
    // and "selected" on themselves.
    setStyleSheet(QStringLiteral("QLabel { color: %1; } QLabel[muted=\"true\"] { color: %2; }"
                                 "QLineEdit { border: 1px solid %3; border-radius: 8px; padding: 8px; background: %4; color: %1; }"
                                 "ClickableFrame[paymentCard=\"true\"] { border: 1px solid %3; border-radius: 10px; }"
                                 "ClickableFrame[paymentCard=\"true\"][selected=\"true\"] { border: 2px solid #16A34A;"
                                 " background: rgba(22,163,74,0.08); }")
                      .arg(hex(theme.strongText()), hex(theme.secondaryText()), hex(theme.border()), hex(theme.inputFill())));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(10);
    auto* head = new QHBoxLayout;
    title_ = makeTextLabel(QString(), 18, QFont::Bold, theme.strongText(), this);
    title_->setObjectName(QStringLiteral("storefrontCartTitle"));
    head->addWidget(title_, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("storefrontCartClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    head->addWidget(close);
    outer->addLayout(head);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    outer->addWidget(divider);

    // This view and the scroll area below have the same stretch in the same column. refresh()
    // shows exactly one of them, so they take turns in the same space.
    emptyView_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(emptyView_);
    auto* cartEmoji = makeTextLabel(QStringLiteral("🛒"), 40, QFont::Normal, theme.strongText(), emptyView_);
    cartEmoji->setAlignment(Qt::AlignCenter);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(cartEmoji);
    auto* emptyText = makeTextLabel(QStringLiteral("Your cart is currently empty."), 15, QFont::Normal, theme.secondaryText(), emptyView_);
    emptyText->setObjectName(QStringLiteral("storefrontCartEmpty"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    outer->addWidget(emptyView_, 1);

    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filled_ = scroll;
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("storefrontCartContent"));
    content->setStyleSheet(QStringLiteral("#storefrontCartContent { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(10);

    model_ = new StorefrontProductListModel(this);
    lines_ = new QListView(content);
    lines_->setObjectName(QStringLiteral("storefrontCartLines"));
    ActionCardDelegate::prepareList(lines_, true);
    // The list never scrolls by itself: refresh() gives it the height of its rows, and the
    // surrounding scroll area moves it together with the form.
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setModel(model_);
    auto* delegate = new StorefrontCartLineDelegate(provider_, lines_);
    lines_->setItemDelegate(delegate);
    // The row is checked against the model again here, because a triggered index may refer to a
    // line that is no longer in the list.
    connect(delegate, &ActionCardDelegate::actionTriggered, this, [this](const QModelIndex& index, int action, const QRect&) {
        if (!provider_ || !index.isValid() || index.row() >= model_->rowCount())
            return;
        // A copy, not a reference: the provider call below may lead to refresh(), which replaces
        // the model's products.
        const ProductModel product = model_->at(index.row());
        if (action == StorefrontCartLineDelegate::minus)
            provider_->decreaseQty(product.id);
        else if (action == StorefrontCartLineDelegate::plus)
            provider_->addToCart(product);
        else if (action == StorefrontCartLineDelegate::remove)
            provider_->removeLine(product.id);
    });
    column->addWidget(lines_);

    auto* detailsHead = new QHBoxLayout;
    detailsHead->addWidget(makeTextLabel(QStringLiteral("Customer & Delivery Details"), 15, QFont::Bold, theme.strongText(), content), 1);
    savedAddresses_ = new QPushButton(QStringLiteral("Saved Addresses"), content);
    savedAddresses_->setObjectName(QStringLiteral("storefrontSavedAddresses"));
    connect(savedAddresses_, &QPushButton::clicked, this, &StorefrontCartSheet::chooseSavedAddress);
    detailsHead->addWidget(savedAddresses_);
    column->addLayout(detailsHead);
    auto* pair1 = new QHBoxLayout;
    pair1->addWidget(field(QStringLiteral("Full Name *"), QStringLiteral("storefrontCheckoutName"), int(Field::name), &name_));
    pair1->addWidget(field(QStringLiteral("Phone / WhatsApp *"), QStringLiteral("storefrontCheckoutPhone"), int(Field::phone), &phone_));
    column->addLayout(pair1);
    auto* pair2 = new QHBoxLayout;
    pair2->addWidget(field(QStringLiteral("Email Address (Optional)"), QStringLiteral("storefrontCheckoutEmail"), int(Field::email), &email_));
    pair2->addWidget(field(QStringLiteral("City *"), QStringLiteral("storefrontCheckoutCity"), int(Field::city), &city_));
    column->addLayout(pair2);
    column->addWidget(field(QStringLiteral("Street Address *"), QStringLiteral("storefrontCheckoutAddress"), int(Field::address), &address_));

    column->addWidget(makeTextLabel(QStringLiteral("Payment Method"), 15, QFont::Bold, theme.strongText(), content));
    payments_ = new QVBoxLayout;
    payments_->setSpacing(8);
    column->addLayout(payments_);

    auto* couponRow = new QHBoxLayout;
    coupon_ = new QLineEdit(content);
    coupon_->setObjectName(QStringLiteral("storefrontCouponField"));
    coupon_->setPlaceholderText(QStringLiteral("Coupon Code (e.g. %1)").arg(QString::fromUtf8(build::storefrontExampleCoupon)));
    couponRow->addWidget(coupon_, 1);
    auto* apply = new QPushButton(QStringLiteral("Apply"), content);
    apply->setObjectName(QStringLiteral("storefrontCouponApply"));
    connect(apply, &QPushButton::clicked, this, [this] { startDetached(applyCoupon(), "StorefrontCartSheet.applyCoupon"); });
    // Enter in the code applies it; it never places the order.
    DesktopInputRules::setEnterAction(coupon_, apply);
    couponRow->addWidget(apply);
    column->addLayout(couponRow);
    applied_ = new QWidget(content);
    auto* appliedRow = new QHBoxLayout(applied_);
    appliedRow->setContentsMargins(0, 0, 0, 0);
    appliedText_ = makeTextLabel(QString(), 13, QFont::DemiBold, snackColors::success(), applied_);
    appliedText_->setObjectName(QStringLiteral("storefrontCouponApplied"));
    appliedRow->addWidget(appliedText_, 1);
    auto* removeCoupon = new QPushButton(QStringLiteral("Remove"), applied_);
    removeCoupon->setObjectName(QStringLiteral("storefrontCouponRemove"));
    removeCoupon->setFlat(true);
    removeCoupon->setStyleSheet(QStringLiteral("color: #EF4444; font-weight: 600;"));
    // The code field is cleared by hand because refresh() does not write to it; it holds only what
    // the customer typed.
    connect(removeCoupon, &QPushButton::clicked, this, [this] {
        if (provider_)
            provider_->removeCoupon();
        coupon_->clear();
    });
    appliedRow->addWidget(removeCoupon);
    column->addWidget(applied_);

    // Adds one caption and value line to the column, stores the value label through the pointer
    // and returns the row so that it can be hidden as a whole. Captions above size 14 are bold, so
    // of the four rows only the total at 17 stands out.
    auto totalRow = [&](const QString& label, const QString& name, QLabel** value, int size) {
        auto* row = new QWidget(content);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(makeTextLabel(label, size, size > 14 ? QFont::Bold : QFont::Normal, theme.strongText(), row), 1);
        *value = makeTextLabel(QString(), size, QFont::Bold, theme.strongText(), row);
        (*value)->setObjectName(name);
        h->addWidget(*value);
        column->addWidget(row);
        return row;
    };
    totalRow(QStringLiteral("Subtotal:"), QStringLiteral("storefrontSubtotal"), &subtotal_, 14);
    discountRow_ = totalRow(QStringLiteral("Discount:"), QStringLiteral("storefrontDiscount"), &discount_, 14);
    discount_->setStyleSheet(QStringLiteral("color: #16A34A;"));
    // This label needs no member, since its text is set once here and refresh() leaves it alone.
    QLabel* delivery = nullptr;
    totalRow(QStringLiteral("Estimated Delivery:"), QStringLiteral("storefrontDelivery"), &delivery, 14);
    delivery->setText(QStringLiteral("FREE"));
    totalRow(QStringLiteral("Total Order Amount:"), QStringLiteral("storefrontTotal"), &total_, 17);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    placeOrder_ = StorefrontLook::primaryButton(QStringLiteral("Place Order Now"), QStringLiteral("storefrontPlaceOrder"), this);
    placeOrder_->setDefault(true);
    placeOrder_->setMinimumHeight(46);
    connect(placeOrder_, &QPushButton::clicked, this, [this] { startDetached(placeOrder(), "StorefrontCartSheet.placeOrder"); });
    outer->addWidget(placeOrder_);

    setMinimumHeight(560);
    // This must come last, because refresh() writes to nearly all the widgets created above. The
    // direct call fills in the present state, for which no signal will arrive.
    connect(provider_, &StorefrontProvider::changed, this, &StorefrontCartSheet::refresh);
    refresh();
}

// Builds a captioned input tied to one checkout value and returns the box, handing the input
// itself back through out. The field is passed as an int because the header only forward-declares
// StorefrontProvider and so cannot name its nested enum.
QWidget* StorefrontCartSheet::field(const QString& label, const QString& name, int which, QLineEdit** out)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new PlainLabel(label, box);
    caption->setProperty("muted", true);
    column->addWidget(caption);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    // Starts with the value the provider already holds, which is how a reopened sheet shows
    // earlier input. The provider must exist at this point; it is read without a check during
    // construction.
    edit->setText(provider_->checkoutField(Field(which)));
    // textEdited is sent for the user's typing but not for setText(), so the values refresh()
    // writes into the field are not sent back to the provider.
    connect(edit, &QLineEdit::textEdited, this, [this, which](const QString& text) {
        if (provider_)
            provider_->setCheckoutField(Field(which), text);
    });
    column->addWidget(edit);
    *out = edit;
    return box;
}

// Recreates the payment cards, but only when something they show has changed. The signature joins
// the JSON of each method with the selected id, so moving the choice from "cod" to another id
// alters its end and rebuilds all cards, while a refresh caused by a quantity change returns early
// and keeps them.
void StorefrontCartSheet::rebuildPayments()
{
    const std::vector<json::Object> methods = provider_->displayPaymentMethods();
    QString signature;
    for (const json::Object& m : methods)
        signature += json::writeString(json::Value(m));
    signature += provider_->selectedPaymentMethod();
    if (signature == shownPayments_)
        return;
    shownPayments_ = signature;
    while (QLayoutItem* item = payments_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AppTheme theme = currentTheme();
    for (const json::Object& method : methods) {
        // Fallbacks run in this order because the later ones need the id. An empty record gets the
        // id "cod", from that the title "COD", and its icon from paymentIcon("cod"). The selection
        // test and the click use this final id too.
        const QString id = textOf(method, "id").isEmpty() ? QStringLiteral("cod") : textOf(method, "id");
        QString title = textOf(method, "title");
        if (title.isEmpty())
            title = id.toUpper();
        QString icon = textOf(method, "icon");
        if (icon.isEmpty())
            icon = StorefrontProvider::paymentIcon(id);
        const bool selected = id == provider_->selectedPaymentMethod();
        auto* card = new ClickableFrame;
        card->setObjectName(QStringLiteral("storefrontPayment_") + id);
        card->setProperty("paymentCard", true);
        // Set before the card enters the sheet, so the style sheet sees the value when it first
        // styles the card. A changed choice arrives as a new card, so no restyling of an existing
        // one is needed.
        card->setProperty("selected", selected);
        card->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        auto* iconLabel = makeTextLabel(icon, 20, QFont::Normal, theme.strongText(), card);
        iconLabel->setFixedWidth(32);
        row->addWidget(iconLabel);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeTextLabel(title, 14, QFont::DemiBold, theme.strongText(), card));
        const QString description = textOf(method, "description");
        if (!description.isEmpty()) {
            auto* d = makeTextLabel(description, 12, QFont::Normal, theme.secondaryText(), card);
            d->setWordWrap(true);
            // Limits the description to two lines and a little room: with a line spacing of 15 the
            // maximum is 32 pixels, and longer text is cut off.
            d->setMaximumHeight(QFontMetrics(d->font()).lineSpacing() * 2 + 2);
            texts->addWidget(d);
        }
        row->addLayout(texts, 1);
        row->addWidget(makeTextLabel(selected ? QStringLiteral("✔") : QStringLiteral("○"), 18, QFont::Bold,
                                     selected ? snackColors::success() : theme.secondaryText(), card));
        connect(card, &ClickableFrame::clicked, this, [this, id] {
            if (provider_)
                provider_->setSelectedPaymentMethod(id);
        });
        payments_->addWidget(card);
    }
}

// Copies the provider's state into the widgets. It runs once from the constructor and then on each
// changed signal, so it must be able to run repeatedly without disturbing a customer who is
// typing.
void StorefrontCartSheet::refresh()
{
    if (!provider_)
        return;
    const StorefrontProvider& p = *provider_;
    title_->setText(QStringLiteral("Your Order Cart (%1)").arg(p.cartTotalCount()));
    const bool empty = p.cart().empty();
    emptyView_->setVisible(empty);
    filled_->setVisible(!empty);
    placeOrder_->setVisible(!empty);
    // The model receives only the products, without their quantities. The delegate was given the
    // provider when it was created.
    std::vector<ProductModel> products;
    for (const StorefrontItem& item : p.cart())
        products.push_back(item.product);
    model_->setProducts(std::move(products));
    // Makes all rows visible at once. With a rowHeight of 80, three lines give 3 * 80 + 4 = 244;
    // an empty cart still counts as one row, so the height does not collapse.
    lines_->setFixedHeight(std::max(1, model_->rowCount()) * StorefrontCartLineDelegate::rowHeight + 4);
    savedAddresses_->setVisible(!p.addresses().empty());
    const std::pair<QLineEdit*, Field> fields[] = {
        {name_, Field::name}, {phone_, Field::phone}, {email_, Field::email}, {city_, Field::city}, {address_, Field::address}};
    // Writes only where the text differs. setText() moves the cursor to the end and clears the
    // undo history, which would disturb someone editing the middle of a field.
    for (const auto& [edit, which] : fields) {
        if (edit->text() != p.checkoutField(which))
            edit->setText(p.checkoutField(which));
    }
    rebuildPayments();
    applied_->setVisible(p.appliedCoupon().has_value());
    if (p.appliedCoupon())
        appliedText_->setText(QStringLiteral("🎉 Code %1: -%2").arg(*p.appliedCoupon(), p.money().format(p.couponDiscount())));
    subtotal_->setText(p.money().format(p.cartTotalPrice()));
    // This row depends on the amount, while the applied line above depends on the code. A coupon
    // that takes nothing off shows its code but no discount row.
    discountRow_->setVisible(p.couponDiscount() > 0.0);
    discount_->setText(QStringLiteral("-") + p.money().format(p.couponDiscount()));
    total_->setText(p.money().format(p.cartFinalPrice()));
    // The busy state comes from the provider, so a sheet reopened while an order is being sent
    // shows its button busy as well.
    placeOrder_->setBusy(p.isPlacingOrder());
}

// Sends the typed code and shows the provider's answer in a snack bar. If the sheet has gone by
// then, or the notice has no text, nothing is shown.
QCoro::Task<void> StorefrontCartSheet::applyCoupon()
{
    if (!provider_)
        co_return;
    QPointer<StorefrontCartSheet> self(this);
    const QString typed = coupon_->text();
    const StorefrontProvider::Notice notice = co_await provider_->applyCoupon(typed);
    if (!self || notice.text.isEmpty())
        co_return;
    // Stays empty for a tone that is neither success nor failure, so the snack bar is then given
    // no colour.
    std::optional<QColor> colour;
    if (notice.tone == StorefrontProvider::Notice::Tone::success)
        colour = snackColors::success();
    else if (notice.tone == StorefrontProvider::Notice::Tone::failure)
        colour = snackColors::failure();
    showSnackBar(this, notice.text, colour);
}

// Submits the order once and passes the outcome to the screen. The provider's own flag stops a
// second submission, even one started from another instance of this sheet.
QCoro::Task<void> StorefrontCartSheet::placeOrder()
{
    if (!provider_ || provider_->isPlacingOrder())
        co_return;
    QPointer<StorefrontCartSheet> self(this);
    // Copied into the coroutine because the member is lost if the sheet is destroyed during the
    // wait.
    QPointer<StorefrontScreen> screen = screen_;
    const StorefrontOrderOutcome outcome = co_await provider_->submitOrder();
    // Only the screen is required here, unlike in applyCoupon(): the order's outcome must be
    // handled even when the customer has closed the cart.
    if (!screen)
        co_return;
    // The screen is told which widget to work from: this sheet while it lives, otherwise the
    // screen itself. The cast gives both branches one pointer type.
    screen->handleOrderOutcome(outcome, self ? static_cast<QWidget*>(self.data()) : screen.data());
}

// Opens a second sheet listing the saved addresses. Its buttons write to the provider rather than
// to this sheet's inputs, which pick up the values in refresh(), so the chooser needs no pointer
// back to the cart.
void StorefrontCartSheet::chooseSavedAddress()
{
    if (!provider_ || !screen_)
        return;
    QPointer<StorefrontProvider> provider = provider_;
    screen_->openSheet(
        [provider](QWidget*) -> QWidget* {
            auto* chooser = new QWidget;
            chooser->setObjectName(QStringLiteral("storefrontAddressChooser"));
            const AppTheme theme = currentTheme();
            auto* column = new QVBoxLayout(chooser);
            column->setContentsMargins(20, 16, 20, 16);
            column->addWidget(makeTextLabel(QStringLiteral("Saved Addresses"), 18, QFont::Bold, theme.strongText(), chooser));
            int row = 0;
            for (const json::Object& address : provider->addresses()) {
                auto* line = new QHBoxLayout;
                auto* texts = new QVBoxLayout;
                texts->addWidget(makeTextLabel(textOf(address, "street_address"), 14, QFont::Bold, theme.strongText(), chooser));
                texts->addWidget(makeTextLabel(textOf(address, "city"), 12, QFont::Normal, theme.secondaryText(), chooser));
                line->addLayout(texts, 1);
                auto* use = new QPushButton(QStringLiteral("Use"), chooser);
                use->setObjectName(QStringLiteral("storefrontUseAddress_%1").arg(row++));
                // The address is captured by value, so the button keeps its own record even if the
                // provider's list is replaced while the chooser is open.
                QObject::connect(use, &QPushButton::clicked, chooser, [provider, address, chooser] {
                    if (provider) {
                        // Street and city are overwritten in any case, with an empty text if the
                        // record lacks them, so parts of two addresses are not mixed. Phone and
                        // name change only when the record has a value: an address without a phone
                        // keeps the number already entered.
                        provider->setCheckoutField(Field::address, textOf(address, "street_address"));
                        provider->setCheckoutField(Field::city, textOf(address, "city"));
                        if (const json::Value* v = address.if_contains("phone"); v && !v->is_null())
                            provider->setCheckoutField(Field::phone, json::textForm(*v));
                        if (const json::Value* v = address.if_contains("name"); v && !v->is_null())
                            provider->setCheckoutField(Field::name, json::textForm(*v));
                    }
                    AdaptiveSheetHost::close(chooser);
                });
                line->addWidget(use);
                column->addLayout(line);
            }
            column->addStretch(1);
            return chooser;
        },
        460);
}
