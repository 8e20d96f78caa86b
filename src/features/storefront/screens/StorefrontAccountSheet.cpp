/*
 * Builds a shopper's account sheet: a header with name and sign-out above tabs for the profile,
 * orders, wishlist, addresses, returns text and password. The constructor reads the customer
 * record once to fill the header and form, then refreshLists rebuilds the three lists from the
 * provider, and does so again whenever the provider signals a change. Edits travel the other way:
 * a button starts a detached coroutine that copies the fields, awaits the provider and shows the
 * notice it returns. The sheet may be destroyed during that wait, so each coroutine checks a
 * QPointer to itself before touching members again.
 */
#include "features/storefront/screens/StorefrontAccountSheet.h"

#include "core/json/Json.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/UnderlineTabs.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/storefront/widgets/StorefrontLook.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// A missing key and an explicit null both give the fallback; a value that is present goes through
// textForm whatever it holds. An order whose status is null therefore reads as "pending" when that
// is the fallback passed. Callers that also want to replace an empty result test for it
// themselves.
QString recordText(const json::Object& record, std::string_view key, const QString& fallback = {})
{
    const json::Value* v = record.if_contains(key);
    return v && !v->is_null() ? json::textForm(*v) : fallback;
}

// An empty text means there is nothing to report, so no snack bar appears. A tone that is neither
// success nor failure leaves the colour unset and passes that on to showSnackBar.
void showNotice(QWidget* context, const StorefrontProvider::Notice& notice)
{
    if (notice.text.isEmpty())
        return;
    std::optional<QColor> colour;
    if (notice.tone == StorefrontProvider::Notice::Tone::success)
        colour = snackColors::success();
    else if (notice.tone == StorefrontProvider::Notice::Tone::failure)
        colour = snackColors::failure();
    showSnackBar(context, notice.text, colour);
}

} // namespace

// Matching ignores case, and both words of a pair share a colour: "Shipped" and "dispatched" are
// blue. A status not listed here, "pending" included, falls through to the final amber, so a new
// server status still gets a readable badge.
QString StorefrontAccountSheet::statusColour(const QString& status)
{
    const QString s = status.toLower();
    if (s == u"completed" || s == u"delivered")
        return QStringLiteral("#16A34A");
    if (s == u"shipped" || s == u"dispatched")
        return QStringLiteral("#2563EB");
    if (s == u"cancelled")
        return QStringLiteral("#DC2626");
    return QStringLiteral("#D97706");
}

// The provider must be non-null here, because it is dereferenced at once and again by the tab
// builders; the methods that run later test it first.
StorefrontAccountSheet::StorefrontAccountSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider)
{
    setObjectName(QStringLiteral("storefrontAccountSheet"));
    const AppTheme theme = currentTheme();
    const QColor accent = theme.colorScheme().primary;
    const json::Object profile = provider_->customer().value_or(json::Object{});
    // Kept in the spelling the server sent, since genderToSend may have to return it unchanged. It
    // has to be set before buildProfileTab runs, which chooses the radio button from it.
    storedGender_ = recordText(profile, "gender");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("storefrontAccountHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name so that the labels and the button inside the header do
    // not inherit its background and rounded corners.
    header->setStyleSheet(QStringLiteral("#storefrontAccountHeader { background: %1; border-radius: 14px; }").arg(theme.inputFill().name()));
    auto* headRow = new QHBoxLayout(header);
    const QString name = recordText(profile, "name");
    // The initial comes from the trimmed name, so " asha" gives "A"; a name that is missing or
    // only spaces gives "U".
    auto* avatar = makeTextLabel(name.trimmed().isEmpty() ? QStringLiteral("U") : name.trimmed().left(1).toUpper(), 20,
                                 QFont::Bold, AppTheme::readableOn(accent), header);
    avatar->setObjectName(QStringLiteral("storefrontAccountAvatar"));
    avatar->setFixedSize(48, 48);
    avatar->setAlignment(Qt::AlignCenter);
    // A radius of 24 on the fixed 48 by 48 label makes it a circle, so the two numbers must change
    // together.
    avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 24px; color: %2;")
                              .arg(accent.name(), AppTheme::readableOn(accent).name()));
    headRow->addWidget(avatar);
    auto* names = new QVBoxLayout;
    names->addWidget(makeTextLabel(QStringLiteral("Hello,"), 12, QFont::Normal, theme.secondaryText(), header));
    auto* shownName = makeTextLabel(name.isEmpty() ? QStringLiteral("Customer") : name, 17, QFont::Bold, theme.strongText(), header);
    shownName->setObjectName(QStringLiteral("storefrontAccountName"));
    names->addWidget(shownName);
    // The second line of the header takes the first text available: phone, then e-mail, then the
    // fixed wording.
    QString contact = recordText(profile, "phone");
    if (contact.isEmpty())
        contact = recordText(profile, "email");
    names->addWidget(makeTextLabel(contact.isEmpty() ? QStringLiteral("Verified Member") : contact, 12, QFont::Normal,
                                   theme.secondaryText(), header));
    headRow->addLayout(names, 1);
    auto* signOut = new QPushButton(QStringLiteral("Sign Out"), header);
    signOut->setObjectName(QStringLiteral("storefrontSignOut"));
    signOut->setToolTip(QStringLiteral("Sign Out"));
    // The local button has the same name as the method and hides it, so the call needs the
    // explicit this->.
    connect(signOut, &QPushButton::clicked, this, [this] { startDetached(this->signOut(), "StorefrontAccountSheet.signOut"); });
    headRow->addWidget(signOut);
    column->addWidget(header);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("storefrontAccountTabs"));
    UnderlineTabs::apply(tabs_);
    tabs_->setUsesScrollButtons(true);
    tabs_->addTab(buildProfileTab(), QStringLiteral("Personal Info"));
    tabs_->addTab(buildListTab(&orders_), QStringLiteral("My Orders"));
    tabs_->addTab(buildListTab(&wishlist_), QStringLiteral("Wishlist"));
    tabs_->addTab(buildListTab(&addresses_), QStringLiteral("Addresses"));
    // A single ampersand in a tab title marks a keyboard shortcut; doubling it shows one plain
    // "&".
    tabs_->addTab(buildReturnsTab(), QStringLiteral("Returns && Cancel"));
    tabs_->addTab(buildSecurityTab(), QStringLiteral("Security"));
    column->addWidget(tabs_, 1);
    setMinimumHeight(600);
    // Only the three lists follow the provider's signal. The form fields stay out of it, so a
    // change that arrives while the shopper is typing does not overwrite the input.
    connect(provider_, &StorefrontProvider::changed, this, &StorefrontAccountSheet::refreshLists);
    // The first fill has to come after the tabs are built, because orders_, wishlist_ and
    // addresses_ are set by buildListTab.
    refreshLists();
}

// Creates the form with the stored values and leaves it locked. The widgets become members because
// setEditing, genderToSend and saveProfile work on them later.
QWidget* StorefrontAccountSheet::buildProfileTab()
{
    const AppTheme theme = currentTheme();
    const json::Object profile = provider_->customer().value_or(json::Object{});
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(makeTextLabel(QStringLiteral("Personal Information"), 15, QFont::Bold, theme.strongText(), tab), 1);
    // Created without a caption: setEditing writes it, so the text and the editing state cannot
    // drift apart.
    editToggle_ = new QPushButton(tab);
    editToggle_->setObjectName(QStringLiteral("storefrontEditProfile"));
    editToggle_->setFlat(true);
    connect(editToggle_, &QPushButton::clicked, this, [this] { setEditing(!editing_); });
    head->addWidget(editToggle_);
    column->addLayout(head);
    name_ = StorefrontLook::labelledField(column, tab, QStringLiteral("Full Name"), QStringLiteral("storefrontProfileName"));
    name_->setText(recordText(profile, "name"));
    column->addWidget(makeTextLabel(QStringLiteral("Date of Birth"), 12, QFont::Normal, theme.secondaryText(), tab));
    auto* birthRow = new QHBoxLayout;
    birth_ = new QLineEdit(tab);
    birth_->setObjectName(QStringLiteral("storefrontProfileBirth"));
    birth_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    // Typing is blocked even while editing, so the text changes only through pickDate, which
    // writes one fixed date format.
    birth_->setReadOnly(true);
    birth_->setText(recordText(profile, "date_of_birth"));
    birthRow->addWidget(birth_, 1);
    birthPick_ = new QPushButton(QStringLiteral("📅"), tab);
    birthPick_->setObjectName(QStringLiteral("storefrontProfileBirthPick"));
    connect(birthPick_, &QPushButton::clicked, this, &StorefrontAccountSheet::pickDate);
    birthRow->addWidget(birthPick_);
    column->addLayout(birthRow);
    column->addWidget(makeTextLabel(QStringLiteral("Gender"), 12, QFont::Normal, theme.secondaryText(), tab));
    auto* genderRow = new QHBoxLayout;
    gender_ = new QButtonGroup(this);
    male_ = new QRadioButton(QStringLiteral("Male"), tab);
    male_->setObjectName(QStringLiteral("storefrontGenderMale"));
    female_ = new QRadioButton(QStringLiteral("Female"), tab);
    female_->setObjectName(QStringLiteral("storefrontGenderFemale"));
    gender_->addButton(male_);
    gender_->addButton(female_);
    // Exclusivity is off while the two states are set independently. An empty stored value checks
    // Male, "Female" checks Female, and a value such as "other" leaves both unchecked.
    gender_->setExclusive(false);
    const QString stored = storedGender_.toLower();
    male_->setChecked(stored.isEmpty() || stored == u"male");
    female_->setChecked(stored == u"female");
    gender_->setExclusive(true);
    // buttonClicked is emitted for a click and not for setChecked, so the initial selection above
    // does not count as the shopper's choice. genderToSend reads this mark.
    connect(gender_, &QButtonGroup::buttonClicked, this, [this] { gender_->setProperty("touched", true); });
    genderRow->addWidget(male_);
    genderRow->addWidget(female_);
    genderRow->addStretch(1);
    column->addLayout(genderRow);
    phone_ = StorefrontLook::labelledField(column, tab, QStringLiteral("Mobile Number"), QStringLiteral("storefrontProfilePhone"));
    phone_->setText(recordText(profile, "phone"));
    email_ = StorefrontLook::labelledField(column, tab, QStringLiteral("Email Address"), QStringLiteral("storefrontProfileEmail"));
    email_->setText(recordText(profile, "email"));
    save_ = StorefrontLook::primaryButton(QStringLiteral("Save Profile Changes"), QStringLiteral("storefrontSaveProfile"), tab);
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(saveProfile(), "StorefrontAccountSheet.saveProfile"); });
    column->addWidget(save_);
    column->addStretch(1);
    // Must stay after all the fields, the picker and the save button exist, since setEditing
    // dereferences each of them.
    setEditing(false);
    return tab;
}

// Creates an empty scrolling tab and hands its inner layout back through the pointer, for
// refreshLists to fill. The scroll area starts without a parent and gets one when the tab widget
// takes it.
QWidget* StorefrontAccountSheet::buildListTab(QVBoxLayout** list)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    *list = new QVBoxLayout;
    (*list)->setSpacing(8);
    // The list sits in a layout of its own, with the stretch beside it in the outer one. Clearing
    // the list thus leaves the stretch in place, and a short list stays at the top.
    column->addLayout(*list);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// The company record is read once, while the sheet is being built; refreshLists does not redo this
// tab.
QWidget* StorefrontAccountSheet::buildReturnsTab()
{
    const AppTheme theme = currentTheme();
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->addWidget(makeTextLabel(QStringLiteral("Returns & Cancellations"), 15, QFont::Bold, theme.strongText(), tab));
    auto* text = makeTextLabel(QStringLiteral("Orders in \"Placed\" or \"Confirmed\" status can be cancelled prior to driver "
                                              "dispatch.\n\nItems in original packaging can be returned within 7 days of "
                                              "delivery.\n\nNeed to cancel or return an item? Reach out to store support:"),
                               13, QFont::Normal, theme.bodyText(), tab);
    text->setWordWrap(true);
    column->addWidget(text);
    const json::Value* phone = provider_->company().if_contains("phone");
    if (!phone || !phone->is_null()) {
        auto* call = new QPushButton(QStringLiteral("📞 Call Store: ") + provider_->storePhone(), tab);
        call->setObjectName(QStringLiteral("storefrontCallStore"));
        column->addWidget(call);
    }
    column->addStretch(1);
    return tab;
}

// The three fields are kept as members so that changePassword can read them and, on success, empty
// them.
QWidget* StorefrontAccountSheet::buildSecurityTab()
{
    const AppTheme theme = currentTheme();
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(6);
    column->addWidget(makeTextLabel(QStringLiteral("Change Account Password"), 15, QFont::Bold, theme.strongText(), tab));
    current_ = StorefrontLook::labelledField(column, tab, QStringLiteral("Current Password"), QStringLiteral("storefrontCurrentPassword"));
    next_ = StorefrontLook::labelledField(column, tab, QStringLiteral("New Password"), QStringLiteral("storefrontNewPassword"));
    confirm_ = StorefrontLook::labelledField(column, tab, QStringLiteral("Confirm New Password"), QStringLiteral("storefrontConfirmPassword"));
    for (QLineEdit* e : {current_, next_, confirm_})
        e->setEchoMode(QLineEdit::Password);
    updatePassword_ = StorefrontLook::primaryButton(QStringLiteral("Update Password"), QStringLiteral("storefrontUpdatePassword"), tab);
    connect(updatePassword_, &QPushButton::clicked, this, [this] { startDetached(changePassword(), "StorefrontAccountSheet.changePassword"); });
    column->addWidget(updatePassword_);
    column->addStretch(1);
    return tab;
}

// The single place that switches between viewing and editing. Toggling only changes what is
// enabled or visible: the field contents are neither sent nor restored, and sending is left to
// saveProfile.
void StorefrontAccountSheet::setEditing(bool editing)
{
    editing_ = editing;
    editToggle_->setText(editing ? QStringLiteral("✔ Done") : QStringLiteral("✎ Change Profile Information"));
    // The list type is spelled out because the pointers have different widget classes, from which
    // a braced list could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{name_, phone_, email_, male_, female_, birthPick_})
        w->setEnabled(editing);
    birth_->setEnabled(editing);
    save_->setVisible(editing);
}

// Opens a calendar in a popup menu under the picker button. popup returns at once, so the chosen
// date arrives later through the click handler.
void StorefrontAccountSheet::pickDate()
{
    auto* menu = new QMenu(this);
    // The menu is a child of the sheet and would otherwise stay until the sheet goes; with this
    // flag each opening frees its own menu, along with the calendar in it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(menu);
    calendar->setObjectName(QStringLiteral("storefrontBirthCalendar"));
    calendar->setMinimumDate(QDate(1920, 1, 1));
    calendar->setMaximumDate(QDate::currentDate());
    // Text that is empty or not an ISO date gives an invalid QDate, and the calendar then starts
    // at 1 January 2000. "1990-05-04" opens on that day.
    const QDate shown = QDate::fromString(birth_->text().trimmed(), Qt::ISODate);
    calendar->setSelectedDate(shown.isValid() ? shown : QDate(2000, 1, 1));
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    // The menu is captured by value because this function has returned by the time a day is
    // clicked. The calendar lives inside the menu, so the handler cannot outlast it.
    connect(calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate& date) {
        birth_->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
        menu->close();
    });
    menu->popup(birthPick_->mapToGlobal(QPoint(0, birthPick_->height())));
}

// Chooses the value for saving so that an unsupported gender survives an unrelated edit. With
// "other" stored and no radio button clicked, "other" goes back unchanged; after a click, the
// checked choice is sent. A stored "Male" counts as known and is sent as "male".
QString StorefrontAccountSheet::genderToSend() const
{
    const QString stored = storedGender_.toLower();
    const bool known = stored == u"male" || stored == u"female" || stored.isEmpty();
    if (female_->isChecked())
        return QStringLiteral("female");
    // Male stays checked for an unknown value only because the sheet offers two choices: the profile's own
    // value goes back unless the shopper picked one.
    if (!known && !gender_->property("touched").toBool())
        return storedGender_;
    return QStringLiteral("male");
}

// Rebuilds all three lists from nothing instead of comparing them with what is shown. Cards and
// rows are created without a parent and receive one when added to the layout. Handlers capture
// copies of the data they need, so they do not depend on the provider's records staying the same.
void StorefrontAccountSheet::refreshLists()
{
    if (!provider_)
        return;
    const AppTheme theme = currentTheme();
    clearLayout(orders_);
    if (provider_->orders().empty())
        orders_->addWidget(makeTextLabel(QStringLiteral("No orders yet."), 13, QFont::Normal, theme.secondaryText(), nullptr));
    for (const json::Object& order : provider_->orders()) {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("storefrontOrderCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#storefrontOrderCard { border: 1px solid %1; border-radius: 10px; }").arg(theme.border().name()));
        auto* c = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        top->addWidget(makeTextLabel(recordText(order, "sale_number", QStringLiteral("Order")), 14, QFont::Bold, theme.strongText(), card));
        // Lower case is the common form: "Shipped" becomes "shipped" for the colour lookup and is
        // shown as "SHIPPED".
        const QString status = recordText(order, "status", QStringLiteral("pending")).toLower();
        auto* badge = makeTextLabel(status.toUpper(), 11, QFont::Bold, QColor(statusColour(status)), card);
        badge->setObjectName(QStringLiteral("storefrontOrderStatus"));
        top->addWidget(badge);
        top->addStretch(1);
        // The total is tried first, then the net amount; an order with neither shows "$0.00".
        QString total = recordText(order, "total");
        if (total.isEmpty())
            total = recordText(order, "net_amount", QStringLiteral("0.00"));
        // The amount as the server wrote it, unrounded, after the shop page's "$".
        top->addWidget(makeTextLabel(QStringLiteral("$") + total, 14, QFont::Bold, theme.strongText(), card));
        c->addLayout(top);
        c->addWidget(makeTextLabel(recordText(order, "created_at") + QStringLiteral(" • ") + recordText(order, "payment_method", QStringLiteral("COD")),
                                   12, QFont::Normal, theme.secondaryText(), card));
        const QString tracking = recordText(order, "tracking_code");
        // The chip appears only for an order that has a code, and the code is copied into the
        // handler for the clipboard.
        if (!tracking.isEmpty()) {
            auto* chip = new QPushButton(QStringLiteral("🚚 Tracking: %1  ⧉").arg(tracking), card);
            chip->setObjectName(QStringLiteral("storefrontOrderTracking"));
            connect(chip, &QPushButton::clicked, this, [this, tracking] {
                QGuiApplication::clipboard()->setText(tracking);
                showSnackBar(this, QStringLiteral("Tracking code copied to clipboard!"), std::nullopt, 1000);
            });
            c->addWidget(chip, 0, Qt::AlignLeft);
        }
        orders_->addWidget(card);
    }

    clearLayout(wishlist_);
    if (provider_->wishlistIds().isEmpty())
        wishlist_->addWidget(makeTextLabel(QStringLiteral("Your wishlist is empty."), 13, QFont::Normal, theme.secondaryText(), nullptr));
    for (const QString& id : provider_->wishlistIds()) {
        // The wishlist holds only ids, so name and price are looked up on each rebuild. An id the
        // provider cannot resolve gets no row: two ids with one unknown give a single row.
        const std::optional<ProductModel> product = provider_->productById(id);
        if (!product)
            continue;
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->addWidget(makeTextLabel(product->name, 14, QFont::DemiBold, theme.strongText(), row), 1);
        h->addWidget(makeTextLabel(provider_->money().format(product->salePrice), 13, QFont::Normal, theme.secondaryText(), row));
        auto* add = new QPushButton(QStringLiteral("+ Cart"), row);
        // The id in the object name tells the buttons of different rows apart.
        add->setObjectName(QStringLiteral("storefrontWishlistAdd_") + id);
        // A copy, because the optional and its product end with this pass of the loop while the
        // button can be clicked much later.
        const ProductModel item = *product;
        connect(add, &QPushButton::clicked, this, [this, item] {
            if (!provider_)
                return;
            provider_->addToCart(item);
            showSnackBar(this, QStringLiteral("%1 added to cart!").arg(item.name), std::nullopt, 1000);
        });
        h->addWidget(add);
        wishlist_->addWidget(row);
    }

    clearLayout(addresses_);
    if (provider_->addresses().empty())
        addresses_->addWidget(makeTextLabel(QStringLiteral("No saved addresses."), 13, QFont::Normal, theme.secondaryText(), nullptr));
    for (const json::Object& address : provider_->addresses()) {
        auto* card = new QWidget;
        auto* h = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout;
        texts->addWidget(makeTextLabel(recordText(address, "street_address"), 14, QFont::Bold, theme.strongText(), card));
        texts->addWidget(makeTextLabel(recordText(address, "city"), 12, QFont::Normal, theme.secondaryText(), card));
        h->addLayout(texts, 1);
        // An address without a type is labelled "HOME"; others show their own type in capitals.
        h->addWidget(makeTextLabel(recordText(address, "type", QStringLiteral("HOME")).toUpper(), 11, QFont::Bold,
                                   theme.colorScheme().primary, card));
        addresses_->addWidget(card);
    }
}

// Sends the whole form, not just the changed fields. On failure the form stays open for editing
// with the input intact, so the shopper can try again.
QCoro::Task<void> StorefrontAccountSheet::saveProfile()
{
    // The busy state doubles as the lock: a second click during a running save ends here instead
    // of sending the form twice.
    if (!provider_ || save_->isBusy())
        co_return;
    // Must be taken before the await, while the sheet certainly exists; testing it afterwards is
    // the only use of the sheet that is allowed until it proves non-null.
    QPointer<StorefrontAccountSheet> self(this);
    save_->setBusy(true);
    const QString name = name_->text();
    const QString phone = phone_->text();
    const QString email = email_->text();
    const QString birth = birth_->text();
    // Fixed before the await, so the value stored on success is the one that was sent, even if
    // another radio button is clicked meanwhile.
    const QString gender = genderToSend();
    const StorefrontProvider::Notice notice = co_await provider_->updateProfile(name, phone, email, birth, gender);
    if (!self)
        co_return;
    save_->setBusy(false);
    if (notice.tone == StorefrontProvider::Notice::Tone::success) {
        // The sent value becomes the new baseline for genderToSend. Without this, a later save
        // would still be judged against the value loaded when the sheet opened.
        storedGender_ = gender;
        setEditing(false);
    }
    showNotice(this, notice);
}

// Follows the same pattern as saveProfile, with its own busy button, so a profile save and a
// password change do not block each other. The new password and its confirmation are both passed
// to the provider; they are not compared here.
QCoro::Task<void> StorefrontAccountSheet::changePassword()
{
    if (!provider_ || updatePassword_->isBusy())
        co_return;
    QPointer<StorefrontAccountSheet> self(this);
    updatePassword_->setBusy(true);
    const QString current = current_->text();
    const QString next = next_->text();
    const QString confirmation = confirm_->text();
    const StorefrontProvider::Notice notice = co_await provider_->changePassword(current, next, confirmation);
    if (!self)
        co_return;
    updatePassword_->setBusy(false);
    // The fields are emptied only once the change succeeded; after any other notice they keep
    // their text so it can be corrected.
    if (notice.tone == StorefrontProvider::Notice::Tone::success) {
        current_->clear();
        next_->clear();
        confirm_->clear();
    }
    showNotice(this, notice);
}

// No busy lock and no notice here: once the provider's sign-out finishes, the sheet closes.
QCoro::Task<void> StorefrontAccountSheet::signOut()
{
    if (!provider_)
        co_return;
    QPointer<StorefrontAccountSheet> self(this);
    co_await provider_->signOut();
    // The sheet may already have been closed during the wait, in which case there is nothing left
    // to close.
    if (self)
        AdaptiveSheetHost::close(this);
}
