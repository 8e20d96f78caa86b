/*
 * Builds the store profile form and keeps its address lines, status line and store type cards in
 * step with the fields and the server's answers. Typing in the name or subdomain field feeds the
 * availability check, and both the text changes and the check's own signal end in refreshAddress,
 * which redraws the address from current state. The store types start as loading; applyMetadata
 * ends that, settles whether subdomains exist, rebuilds the cards and announces the selected type.
 * A click on a card goes through setStoreType, which relies on the cards and the type list sharing
 * one order.
 */
#include "features/auth/widgets/RegisterStoreProfileStep.h"

#include "core/sdui/SduiIconRegistry.h"
#include "core/services/sync/widgets/SyncSpinner.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/auth/widgets/AuthFieldLabel.h"
#include "features/auth/widgets/LinkPreviewLabel.h"
#include "features/auth/widgets/RegisterTextField.h"
#include "features/auth/widgets/StoreTypeCard.h"
#include "features/auth/widgets/WizardLook.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kMuted(0x64, 0x74, 0x8B);
const QColor kGrey(0x94, 0xA3, 0xB8);
const QColor kDivider(0xE2, 0xE8, 0xF0);

// Writes a colour for a style sheet with its alpha on a 0 to 255 scale: kGreen at 0.5 gives
// "rgba(22, 163, 74, 127)", as the fraction of 127.5 is cut off.
QString rgba(QColor c, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(int(alpha * 255));
}

} // namespace

// The host is moved into platformHost_ first and check_ then reads the member, not the emptied
// parameter. This depends on platformHost_ being declared before check_ in the class, since
// members are initialised in declaration order.
RegisterStoreProfileStep::RegisterStoreProfileStep(SubdomainCheck::Ask ask, QString platformHost, QWidget* parent)
    : QWidget(parent), platformHost_(std::move(platformHost)), check_(std::move(ask), platformHost_)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // 1. Business name
    column->addWidget(new AuthFieldLabel(QStringLiteral("Business name"), this));
    storeName_ = new RegisterTextField(QStringLiteral("storeNameField"), QStringLiteral("Enter your business name"),
                                       WizardLook::glyph("storefront"),
                                       [](const QString& text) -> std::optional<QString> {
                                           if (text.trimmed().isEmpty())
                                               return QStringLiteral("Required");
                                           return std::nullopt;
                                       },
                                       this);
    column->addWidget(storeName_);
    column->addSpacing(8);

    // 2. Subdomain, its preview and its status line
    subdomainSection_ = new QWidget(this);
    auto* sub = new QVBoxLayout(subdomainSection_);
    sub->setContentsMargins(0, 0, 0, 0);
    sub->setSpacing(6);
    sub->addWidget(new AuthFieldLabel(QStringLiteral("Store Subdomain"), subdomainSection_));
    subdomain_ = new RegisterTextField(QStringLiteral("subdomainField"), QStringLiteral("e.g. my-store"),
                                       WizardLook::glyph("link"),
                                       [](const QString& text) -> std::optional<QString> {
                                           if (text.trimmed().isEmpty())
                                               return QStringLiteral("Required");
                                           // The length is measured on the slug, not on the typed
                                           // text, so characters that slugify drops do not count
                                           // towards the three.
                                           if (SubdomainCheck::slugify(text.trimmed()).size() < 3)
                                               return QStringLiteral("At least 3 characters");
                                           return std::nullopt;
                                       },
                                       subdomainSection_);
    suffix_ = new PlainLabel(QStringLiteral(".") + platformHost_);
    suffix_->setObjectName(QStringLiteral("subdomainSuffix"));
    suffix_->setStyleSheet(QStringLiteral("color: rgba(15, 23, 42, 128); font-size: 12px; font-weight: 600;"));
    // The suffix is created without a parent; setTrailing gives it one, and with it an owner.
    subdomain_->setTrailing(suffix_);
    // The name and the host after it form an address, which reads left to right on any page.
    subdomain_->setLayoutDirection(Qt::LeftToRight);
    sub->addWidget(subdomain_);

    preview_ = new QFrame(subdomainSection_);
    preview_->setObjectName(QStringLiteral("subdomainPreview"));
    auto* previewRow = new QHBoxLayout(preview_);
    previewRow->setContentsMargins(12, 8, 12, 8);
    previewRow->setSpacing(8);
    previewRow->addWidget(WizardLook::symbol(QStringLiteral("\U0001F310"), "public", kMuted, preview_));
    previewLink_ = new LinkPreviewLabel(preview_);
    previewLink_->setObjectName(QStringLiteral("subdomainPreviewLink"));
    previewRow->addWidget(previewLink_, 1);
    sub->addWidget(preview_);

    status_ = new QWidget(subdomainSection_);
    status_->setObjectName(QStringLiteral("subdomainStatus"));
    auto* statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(4, 0, 0, 0);
    statusRow->setSpacing(6);
    statusSpinner_ = new SyncSpinner(14, status_);
    statusIcon_ = new PlainLabel(status_);
    statusText_ = new PlainLabel(status_);
    statusText_->setObjectName(QStringLiteral("subdomainStatusText"));
    statusText_->setWordWrap(true);
    statusRow->addWidget(statusSpinner_);
    statusRow->addWidget(statusIcon_);
    statusRow->addWidget(statusText_, 1);
    sub->addWidget(status_);
    column->addWidget(subdomainSection_);

    // 3. The fixed store link, when the platform gives no subdomains
    storeLink_ = new QFrame(this);
    storeLink_->setObjectName(QStringLiteral("storeLinkBox"));
    storeLink_->setStyleSheet(QStringLiteral("#storeLinkBox { background: #F8FAFC; border: 1px solid #E2E8F0;"
                                             " border-radius: 12px; }"));
    auto* linkRow = new QHBoxLayout(storeLink_);
    linkRow->setContentsMargins(12, 10, 12, 10);
    linkRow->setSpacing(10);
    linkRow->addWidget(WizardLook::symbol(QStringLiteral("\U0001F6CD\uFE0F"), "shopping_bag", kMuted, storeLink_),
                       0, Qt::AlignTop);
    auto* linkColumn = new QVBoxLayout;
    linkColumn->setSpacing(2);
    auto* linkCaption = new PlainLabel(QStringLiteral("Store Link (Sub-directory)"), storeLink_);
    linkCaption->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px; font-weight: 600;"));
    linkColumn->addWidget(linkCaption);
    storeLinkText_ = new LinkPreviewLabel(storeLink_);
    storeLinkText_->setObjectName(QStringLiteral("storeLinkText"));
    linkColumn->addWidget(storeLinkText_);
    linkRow->addLayout(linkColumn, 1);
    storeLink_->hide();
    column->addWidget(storeLink_);
    column->addSpacing(8);

    // 4. Store type
    column->addWidget(new AuthFieldLabel(QStringLiteral("Store type"), this));
    typesSpinner_ = new QWidget(this);
    auto* spinnerRow = new QHBoxLayout(typesSpinner_);
    auto* spinner = new SyncSpinner(22, typesSpinner_);
    spinner->setObjectName(QStringLiteral("storeTypesSpinner"));
    spinner->setColor(primary_);
    spinnerRow->addWidget(spinner, 0, Qt::AlignCenter);
    typesError_ = new PlainLabel(this);
    typesError_->setObjectName(QStringLiteral("storeTypesError"));
    typesError_->setWordWrap(true);
    typesError_->setStyleSheet(QStringLiteral("color: #DC2626;"));
    cardsBox_ = new QWidget(this);
    cardsBox_->setObjectName(QStringLiteral("storeTypeCards"));
    cardsGrid_ = new QGridLayout(cardsBox_);
    cardsGrid_->setContentsMargins(0, 0, 0, 0);
    cardsGrid_->setSpacing(10);
    // The number of card columns depends on this box's width, so its resize events are watched in
    // eventFilter.
    cardsBox_->installEventFilter(this);
    column->addWidget(typesSpinner_);
    column->addWidget(typesError_);
    column->addWidget(cardsBox_);
    column->addStretch();

    connect(storeName_->input(), &QLineEdit::textChanged, this, [this] { onStoreNameChanged(); });
    // The keyboard's "next".
    connect(storeName_->input(), &QLineEdit::returnPressed, this, [this] {
        // The subdomain field is hidden when the platform gives no subdomains, so Enter then moves
        // on to the next widget in the focus chain.
        if (domainSetupEnabled_)
            subdomain_->input()->setFocus();
        else
            focusNextChild();
    });
    connect(subdomain_->input(), &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // textEdited fires only for the user's own typing, while textChanged also fires for setText.
    // Using it here is what separates a subdomain the user chose from one that was filled in from
    // the business name.
    connect(subdomain_->input(), &QLineEdit::textEdited, this, &RegisterStoreProfileStep::onSubdomainEdited);
    connect(subdomain_->input(), &QLineEdit::textChanged, this, [this] { refreshAddress(); });
    // Verdicts arrive later than the keystroke that asked for them, so the check's signal triggers
    // its own redraw.
    connect(&check_, &SubdomainCheck::changed, this, [this] { refreshAddress(); });

    // Sets the first visibility and texts; until metadata arrives, the subdomain section and the
    // types spinner are the parts shown.
    refreshAddress();
    refreshStoreTypes();
}

void RegisterStoreProfileStep::setPrimary(const QColor& primary)
{
    primary_ = primary;
    for (StoreTypeCard* card : cards_)
        card->setPrimary(primary);
    // The address links carry the primary colour in their parts, so they are rebuilt to pick up
    // the new one.
    refreshAddress();
}

QString RegisterStoreProfileStep::storeName() const { return storeName_->text(); }
QString RegisterStoreProfileStep::subdomainText() const { return subdomain_->text(); }

QString RegisterStoreProfileStep::subdomainToSend() const
{
    const QString typed = subdomain_->text().trimmed();
    // A field holding only spaces counts as empty and falls back to the business name. The result
    // can still be empty if the name gives no slug.
    return SubdomainCheck::slugify(typed.isEmpty() ? storeName_->text() : typed);
}

bool RegisterStoreProfileStep::validateForm()
{
    bool ok = storeName_->validate();
    // The subdomain field is checked only while it is in use; a message on a hidden field would
    // block the form with nothing to see. validate() stands before "&& ok" so that it runs even
    // when the name has already failed, and both messages appear in one go.
    if (domainSetupEnabled_)
        ok = subdomain_->validate() && ok;
    return ok;
}

// Carries the business name over to the subdomain. Without subdomains the field mirrors the slug
// whatever the user typed there before, and no availability is asked. With subdomains it follows
// only until the user edits the field.
void RegisterStoreProfileStep::onStoreNameChanged()
{
    const QString slug = SubdomainCheck::slugify(storeName_->text());
    if (!domainSetupEnabled_) {
        if (subdomain_->text() != slug)
            subdomain_->input()->setText(slug);
        // Needed even when the slug is unchanged: the fixed store link shows the name itself, and
        // two different names can share one slug.
        refreshAddress();
        return;
    }
    if (subdomainEdited_ || slug == subdomain_->text())
        return;
    // setText emits textChanged but not textEdited, so the address is redrawn while
    // subdomainEdited_ stays false and the next change of name is followed too.
    subdomain_->input()->setText(slug);
    // Three is the same minimum as in the field's rule. A shorter slug would fail there, so the
    // server is not asked about it.
    if (slug.size() < 3)
        check_.clear();
    else
        check_.check(slug);
}

void RegisterStoreProfileStep::onSubdomainEdited(const QString& text)
{
    // Nothing in this class sets the flag back, so emptying the field does not make it follow the
    // business name again.
    subdomainEdited_ = true;
    if (!text.trimmed().isEmpty())
        check_.check(text.trimmed());
    else
        check_.clear();
}

// Redraws both address forms and the status line from the fields and the check. It writes only to
// labels, styles and visibility, never to the input fields, so the textChanged handlers can call
// it without setting off another round.
void RegisterStoreProfileStep::refreshAddress()
{
    subdomainSection_->setVisible(domainSetupEnabled_);
    storeLink_->setVisible(!domainSetupEnabled_);

    // The link under the platform host, for platforms without subdomains.
    const QString name = storeName_->text().trimmed();
    storeLinkText_->setParts({{QStringLiteral("https://") + platformHost_ + u'/', kGrey, false},
                              {name.isEmpty() ? QStringLiteral("your-store") : name, primary_, true}});

    const QString typed = subdomain_->text().trimmed();
    // Three states: true is free, false is taken or refused, and no value means no verdict yet. An
    // empty optional equals neither true nor false, so the comparisons below must stay written
    // out; "!available" would test for a missing verdict instead.
    const std::optional<bool> available = check_.available();
    // With nothing typed there is no address to preview, so the whole box goes.
    preview_->setVisible(!typed.isEmpty());
    const QString slug = SubdomainCheck::slugify(typed);
    previewLink_->setParts({{QStringLiteral("https://"), kGrey, false},
                            {slug.isEmpty() ? QStringLiteral("your-store") : slug,
                             available == true ? kGreen : primary_, true},
                            {QStringLiteral(".") + platformHost_, kGrey, false}});
    // Green at half strength for a free name, red for one that is not, and the plain divider
    // colour while there is no verdict.
    const QString border = available == true    ? rgba(kGreen, 0.5)
                           : available == false ? rgba(kRed, 0.5)
                                                : kDivider.name();
    // The id selector keeps the border and background on the frame; a rule without it would also
    // reach the labels inside.
    preview_->setStyleSheet(QStringLiteral("#subdomainPreview { background: #F8FAFC; border: 1px solid %1;"
                                           " border-radius: 12px; }")
                                .arg(border));

    const std::optional<QString>& message = check_.message();
    // The line exists only while the check has something to say. Inside it the spinner and the
    // icon take turns: the spinner while the check runs, the icon once it has ended.
    status_->setVisible(message.has_value());
    if (message) {
        const QColor colour = available == true ? kGreen : available == false ? kRed : kMuted;
        statusSpinner_->setVisible(check_.checking());
        statusSpinner_->setColor(colour);
        statusIcon_->setVisible(!check_.checking());
        statusIcon_->setPixmap(MaterialIcon::pixmap(WizardLook::glyph(available == true ? "check_circle" : "info"),
                                                    colour, 16));
        statusText_->setText(*message);
        statusText_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colour.name()));
    }
}

// Takes in the platform's answer. The order matters: the subdomain rule must be set before
// onStoreNameChanged reads it, and the types and the selected key before rebuildCards builds from
// them. The signal comes last, so that its receivers find the step fully updated.
void RegisterStoreProfileStep::applyMetadata(const RegistrationMetadata& metadata)
{
    // An answer that leaves the setting out keeps the current one, which starts as true.
    if (metadata.domainSetupEnabled)
        domainSetupEnabled_ = *metadata.domainSetupEnabled;
    loadingStoreTypes_ = false;
    storeTypesError_ = metadata.error;
    // On an error the earlier types and selection stay as they were; refreshStoreTypes hides the
    // cards and shows the message in their place.
    if (!metadata.error) {
        storeTypes_ = metadata.storeTypes;
        storeType_ = metadata.initialStoreType;
    }
    // A business name typed while the metadata loaded follows the subdomain rule that now holds.
    if (!domainSetupEnabled_)
        onStoreNameChanged();
    rebuildCards();
    refreshStoreTypes();
    refreshAddress();
    Q_EMIT storeTypeChanged(storeType_);
}

// Selects a type and repaints the selection on the cards. cards_[i] must stand for storeTypes_[i];
// rebuildCards creates them in that order, and it has to run after every change of storeTypes_.
// The signal is sent even when the key was already the selected one.
void RegisterStoreProfileStep::setStoreType(const QString& key)
{
    storeType_ = key;
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->setSelected(RegistrationMetadata::storeTypeKey(storeTypes_[i]) == storeType_);
    Q_EMIT storeTypeChanged(storeType_);
}

void RegisterStoreProfileStep::rebuildCards()
{
    // Deleting a card also takes it out of the grid and drops its click connection.
    for (StoreTypeCard* card : cards_)
        delete card;
    cards_.clear();
    for (const json::Object& type : storeTypes_) {
        const QString key = RegistrationMetadata::storeTypeKey(type);
        auto* card = new StoreTypeCard(SduiIconRegistry::resolve(RegistrationMetadata::storeTypeIcon(type)),
                                       RegistrationMetadata::storeTypeTitle(type),
                                       RegistrationMetadata::storeTypeSubtitle(type), cardsBox_);
        card->setObjectName(QStringLiteral("storeType_") + key);
        card->setPrimary(primary_);
        card->setSelected(key == storeType_);
        // The key is captured by value because the loop's variable is gone by the time the card is
        // clicked.
        connect(card, &StoreTypeCard::clicked, this, [this, key] { setStoreType(key); });
        cards_.push_back(card);
    }
    // arrangeCards returns early when the column count is unchanged. Its counts are 1 or 2, so 0
    // never matches and the new cards are sure to be placed.
    cardColumns_ = 0;
    arrangeCards();
}

void RegisterStoreProfileStep::arrangeCards()
{
    // One type fills the row; more share rows two by two while the room is wider than 320.
    const int columns = cards_.size() == 1 ? 1 : cardsBox_->width() > 320 ? 2 : 1;
    // Resize events come often and placing cards can itself cause one; stopping here when the
    // count is the same keeps that from going round.
    if (columns == cardColumns_)
        return;
    cardColumns_ = columns;
    for (StoreTypeCard* card : cards_)
        cardsGrid_->removeWidget(card);
    // Both columns are set each time, so that going from two columns to one takes the stretch away
    // from the second and leaves it no share of the width.
    for (int c = 0; c < 2; ++c)
        cardsGrid_->setColumnStretch(c, c < columns ? 1 : 0);
    // Three cards in two columns land at row 0 column 0, row 0 column 1 and row 1 column 0.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cardsGrid_->addWidget(cards_[i], int(i) / columns, int(i) % columns);
}

// Shows one of three: the spinner while loading, otherwise the error if there is one, otherwise
// the cards.
void RegisterStoreProfileStep::refreshStoreTypes()
{
    typesSpinner_->setVisible(loadingStoreTypes_);
    typesError_->setVisible(!loadingStoreTypes_ && storeTypesError_.has_value());
    typesError_->setText(storeTypesError_.value_or(QString()));
    cardsBox_->setVisible(!loadingStoreTypes_ && !storeTypesError_);
}

bool RegisterStoreProfileStep::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed; it is passed on below, so the box still handles its own resize.
    if (watched == cardsBox_ && event->type() == QEvent::Resize)
        arrangeCards();
    return QWidget::eventFilter(watched, event);
}
