/*
 * Shows the company profile as one long form and sends it to the server in a single save, while
 * brand images are uploaded or removed one by one as soon as the user asks. The constructor first
 * copies the loaded bundle into members, then builds the widgets from them, and small show methods
 * redraw the parts that depend on changing state. Choices in combo boxes and the brand colour live
 * in members, plain texts stay in their fields until saving. After a successful change the session
 * is reloaded, and coroutines check that the tab still exists before using it.
 */
#include "features/settings/widgets/ProfileSettingsTab.h"

#include "BuildSettings.h"
#include "core/api/ApiException.h"
#include "core/config/CountryNames.h"
#include "core/config/ThemeProvider.h"
#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/ColorHex.h"
#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/auth/AuthProvider.h"
#include "features/settings/SettingsFormRules.h"
#include "features/settings/widgets/BrandImagePicker.h"
#include "features/settings/widgets/ColorSwatchRow.h"
#include "features/settings/widgets/SettingsPageParts.h"
#include "features/taxes/screens/TaxesScreen.h"
#include "l10n/AppLocalizations.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QDebug>
#include <QVBoxLayout>

#include <variant>

namespace {

constexpr char16_t kPercent = 0xeb58;    // percent
constexpr char16_t kStorefront = 0xea12; // storefront
constexpr char16_t kCopy = 0xe14d;
constexpr char16_t kOpen = 0xe89e;

using BrandImage = SettingsRepository::BrandImage;

// Prefers the theme of the application's providers and falls back to ThemeProvider::current(). The
// result can still be null, which is why callers test it.
ThemeProvider* themeHolder()
{
    const AppProviders* providers = AppProviders::current();
    return providers && providers->theme() ? providers->theme() : ThemeProvider::current();
}

// The enum value doubles as the index into images_, imageBusy_ and pickers_. Logo, favicon and
// drawer cover must therefore keep the values 0, 1 and 2; a reordered enum would show one picture
// under another's title.
int indexOf(BrandImage kind) { return static_cast<int>(kind); }

// Fills the address and the clear flag of the one image that changed and leaves the other two
// pairs at their defaults. A new kind of image needs its own case here, otherwise the returned
// changes would be empty.
CompanyModel::ImageChanges imageChange(BrandImage kind, const std::optional<QString>& address, bool clear)
{
    CompanyModel::ImageChanges changes;
    switch (kind) {
    case BrandImage::logo:
        changes.logoUrl = address;
        changes.clearLogoUrl = clear;
        break;
    case BrandImage::favicon:
        changes.faviconUrl = address;
        changes.clearFaviconUrl = clear;
        break;
    case BrandImage::drawerCover:
        changes.drawerCoverUrl = address;
        changes.clearDrawerCoverUrl = clear;
        break;
    }
    return changes;
}

// Updates the session's company at once so the new picture needn't wait for the network, then
// starts a session reload in the background. Without a session holder it does nothing. Callers use
// it after the server has accepted the upload or removal.
void applyBrandImage(BrandImage kind, const std::optional<QString>& address, bool clear)
{
    AuthProvider* auth = AppProviders::currentAuth();
    if (!auth)
        return;
    const CompanyModel::ImageChanges changes = imageChange(kind, address, clear);
    auth->updateCompany([changes](const CompanyModel& company) { return company.copyWith(changes); });
    startDetached(auth->reloadSession(), "ProfileSettingsTab.reloadSession");
}

QPixmap colourDot(const QColor& colour, int size)
{
    // Drawn at twice the logical size with a pixel ratio of 2 to stay sharp on dense screens: size
    // 40 gives an 80 by 80 pixmap that is laid out as 40 by 40.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(currentTheme().border(), 1));
    p.setBrush(colour);
    // The half-pixel inset makes room for the 1 wide outline. For size 40 the ellipse spans 0.5 to
    // 39.5, and the pen reaches from 0 to 40 without being cut off.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return pixmap;
}

// The returned layout has no parent yet; the caller has to add it to a column, which also gives
// the two widgets their parent.
QHBoxLayout* pair(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

// Puts a caption over a control that has none of its own, such as a combo box. The layout moves
// the control into the new box, and the stretch keeps both at the top beside a taller neighbour.
QWidget* labelled(const QString& label, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(FormTextField::caption(label, box));
    column->addWidget(control);
    column->addStretch(1);
    return box;
}

} // namespace

// The list is created on the first call and lives until the program ends, so returning a reference
// is fine for callers that keep it.
const QList<QColor>& ProfileSettingsTab::swatchColours()
{
    static const QList<QColor> colours{QColor(0x25, 0x63, 0xEB), QColor(0x2D, 0x7A, 0x58), QColor(0xDC, 0x26, 0x26),
                                       QColor(0xEA, 0x58, 0x0C), QColor(0xD9, 0x77, 0x06), QColor(0x65, 0xA3, 0x0D),
                                       QColor(0x0D, 0x94, 0x88), QColor(0x7C, 0x3A, 0xED), QColor(0xDB, 0x27, 0x77),
                                       QColor(0x33, 0x41, 0x55)};
    return colours;
}

// The members set here have to be ready before build runs, because it reads them to choose the
// rows of the combo boxes and the texts of the fields.
ProfileSettingsTab::ProfileSettingsTab(SettingsRepository& repository, const TenantSettingsBundle& bundle,
                                       QWidget* parent)
    : QWidget(parent), repository_(repository), profile_(bundle.profile), timezones_(bundle.timezones)
{
    setObjectName(QStringLiteral("profileSettingsTab"));
    // The colour is kept as the text that was loaded, next to the parsed one. If the text is
    // missing or can't be parsed, primary_ shows the default theme colour while storedColour_
    // still holds the original text for saving.
    storedColour_ = bundle.profilePrimaryColor.value_or(QString());
    primary_ = parseHexColor(storedColour_).value_or(ThemeProvider::defaultPrimaryColor());
    countryChoice_ = SettingsFormRules::countryChoice(profile_.country);
    // An empty zone means that no override is set, so the optional stays empty and the box later
    // starts on the country default.
    if (!profile_.timezone.isEmpty())
        timezoneOverride_ = profile_.timezone;
    commissionType_ = profile_.defaultCommissionType;
    // The storefront address wins over the store website; if both are empty, the address row of
    // the card is hidden.
    storefrontUrl_ = profile_.storefrontUrl.isEmpty() ? profile_.storeWebsite : profile_.storefrontUrl;
    cnameTarget_ = profile_.cnameTarget.isEmpty() ? ProfileSettings::defaultCnameTarget() : profile_.cnameTarget;
    sslStatus_ = profile_.sslStatus.isEmpty() ? QStringLiteral("not_configured") : profile_.sslStatus;
    // The order must match the BrandImage values, since the same index selects the address, the
    // busy flag and the picker.
    images_ = {profile_.logoUrl, profile_.faviconUrl, profile_.drawerCoverUrl};
    build(bundle);
}

ProfileSettingsTab::~ProfileSettingsTab() = default;

void ProfileSettingsTab::build(const TenantSettingsBundle& bundle)
{
    const AppLocalizations l10n = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    outer->addWidget(SettingsPageParts::scrollingColumn(this, QStringLiteral("profileScroll"), column));
    QWidget* body = column->parentWidget();

    // Creates a field with its object name, label and starting text under the scrolled body. It
    // doesn't place the field, so each one still has to be added to a layout below.
    auto field = [body](const char* name, const QString& label, const QString& text) {
        auto* f = new FormTextField(QString::fromLatin1(name), label, {}, body);
        f->setText(text);
        return f;
    };
    name_ = field("profileName", l10n.storeName(), profile_.name);
    tradeName_ = field("profileTradeName", l10n.tradeName(), profile_.tradeName);
    taxId_ = field("profileTaxId", l10n.taxId(), profile_.taxId);
    email_ = field("profileEmail", l10n.text(QStringLiteral("email")), profile_.email);
    phone_ = field("profilePhone", l10n.text(QStringLiteral("phone")), profile_.phone);
    website_ = field("profileWebsite", l10n.text(QStringLiteral("website")), profile_.website);
    address_ = field("profileAddress", l10n.text(QStringLiteral("address")), profile_.address);
    city_ = field("profileCity", l10n.text(QStringLiteral("city")), profile_.city);
    state_ = field("profileState", l10n.text(QStringLiteral("state")), profile_.state);
    postalCode_ = field("profilePostalCode", l10n.postalCode(), profile_.postalCode);
    // The stored country appears here only if it is outside the picker's list and the choice is
    // "other"; for a listed country the field starts empty and hidden.
    iso2_ = field("profileCountryIso2", l10n.countryCodeIso2(),
                  countryChoice_ == QStringLiteral("other") ? profile_.country : QString());
    iso2_->input()->setMaxLength(2);
    // The rate is always written with two decimals, so 7.5 is shown as 7.50.
    commissionRate_ = field("profileCommissionRate", l10n.text(QStringLiteral("defaultCommissionRate")),
                            QString::number(profile_.defaultCommissionRate, 'f', 2));
    commissionRate_->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    column->addWidget(name_);
    column->addWidget(tradeName_);
    column->addWidget(taxId_);
    auto* taxes = new QPushButton(l10n.manageTaxRules(), body);
    taxes->setObjectName(QStringLiteral("manageTaxRules"));
    taxes->setProperty("variant", QStringLiteral("text"));
    taxes->setIcon(MaterialIcon::themed(kPercent, ThemeInk::primary, 18));
    connect(taxes, &QPushButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->push(new TaxesScreen);
    });
    column->addWidget(taxes, 0, Qt::AlignLeft);
    column->addLayout(pair(email_, phone_));
    column->addWidget(website_);
    column->addWidget(buildStorefrontCard());
    column->addWidget(address_);
    column->addLayout(pair(city_, state_));

    country_ = new QComboBox(body);
    country_->setObjectName(QStringLiteral("profileCountry"));
    for (const CountryName& c : countryPickerOptions())
        country_->addItem(QStringLiteral("%1 (%2)").arg(c.name, c.code), c.code);
    country_->addItem(l10n.countryOther(), QStringLiteral("other"));
    country_->setCurrentIndex(country_->findData(countryChoice_));
    // activated reports choices made by the user, so the setCurrentIndex above doesn't run this.
    // The member is updated before showCountry, which reads it to decide on the code field and the
    // tax label.
    connect(country_, &QComboBox::activated, this, [this](int index) {
        const QString code = country_->itemData(index).toString();
        if (!code.isEmpty())
            countryChoice_ = code;
        showCountry();
    });
    column->addLayout(pair(postalCode_, labelled(l10n.text(QStringLiteral("country")), country_, body)));
    column->addWidget(iso2_);
    // The tax label depends on the typed code as well, so it is refreshed on each change of the
    // text and not just when the country box changes.
    connect(iso2_->input(), &QLineEdit::textChanged, this, [this] { showCountry(); });

    column->addWidget(SettingsPageParts::divider(body));
    column->addWidget(SettingsPageParts::title(l10n.timezoneSectionTitle(), body));
    column->addWidget(SettingsPageParts::description(l10n.timezoneSectionDescription(), body));
    timezone_ = new QComboBox(body);
    timezone_->setObjectName(QStringLiteral("profileTimezone"));
    // Row 0 carries an empty string and stands for following the country's default; the real zones
    // start at row 1.
    timezone_->addItem(l10n.timezoneUseCountryDefault(profile_.defaultTimezoneForCountry), QString());
    for (const QString& zone : bundle.timezones)
        timezone_->addItem(zone, zone);
    // A stored zone that isn't in the list gives -1. The box is then blank, but timezoneOverride_
    // keeps the zone, so saving other fields doesn't lose it.
    timezone_->setCurrentIndex(timezoneOverride_ ? timezone_->findData(*timezoneOverride_, Qt::UserRole, Qt::MatchExactly)
                                                 : 0);
    // Row 0 means no override, so it must not appear selected while an override is held.
    if (timezoneOverride_ && timezone_->currentIndex() == 0)
        timezone_->setCurrentIndex(-1);
    // Choosing row 0 drops the override, and save then sends an empty zone; another row stores its
    // zone name, for example row 1 the first zone of the bundle.
    connect(timezone_, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            timezoneOverride_.reset();
        else
            timezoneOverride_ = timezone_->itemData(index).toString();
    });
    column->addWidget(labelled(l10n.timezoneManualOverride(), timezone_, body));

    commissionTypeBox_ = new QComboBox(body);
    commissionTypeBox_->setObjectName(QStringLiteral("profileCommissionType"));
    commissionTypeBox_->addItem(l10n.commissionPercentage(), QStringLiteral("percentage"));
    commissionTypeBox_->addItem(l10n.commissionFixed(), QStringLiteral("fixed"));
    // A type that is neither "percentage" nor "fixed" leaves the box blank, while commissionType_
    // keeps it and sends it back until the user picks one.
    commissionTypeBox_->setCurrentIndex(commissionTypeBox_->findData(commissionType_));
    connect(commissionTypeBox_, &QComboBox::activated, this, [this](int index) {
        const QString type = commissionTypeBox_->itemData(index).toString();
        if (!type.isEmpty())
            commissionType_ = type;
    });
    column->addLayout(pair(commissionRate_, labelled(l10n.text(QStringLiteral("type")), commissionTypeBox_, body)));

    column->addWidget(SettingsPageParts::divider(body));
    column->addWidget(buildBrandColour());
    column->addWidget(buildBranding());

    saveButton_ = new ProgressButton(l10n.saveProfile(), body);
    saveButton_->setObjectName(QStringLiteral("saveProfile"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { startDetached(save(), "ProfileSettingsTab.save"); });
    DesktopInputRules::setEnterAction(this, saveButton_);
    column->addWidget(saveButton_);
    column->addStretch(1);

    // These three run last because they write to widgets created above: the tax and code fields,
    // the storefront card and the image pickers.
    showCountry();
    showStorefront();
    showImages();
}

// Creates the card's widgets with their fixed texts. The badge, the link and the DNS hint are left
// without content here, since showStorefront fills them both at start and after a save.
QWidget* ProfileSettingsTab::buildStorefrontCard()
{
    const AppTheme theme = currentTheme();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("storefrontCard"));
    QColor ground = theme.surface();
    ground.setAlphaF(0.5);
    // The selector names the card, so the border and background don't spread to the labels inside
    // it; it has to match the object name set above. HexArgb keeps the half transparency, which
    // the plain colour name would drop.
    card->setStyleSheet(QStringLiteral("#storefrontCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(ground.name(QColor::HexArgb), theme.border().name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* icon = new PlainLabel(card);
    icon->setPixmap(MaterialIcon::pixmap(kStorefront, theme.colorScheme().primary, 22));
    header->addWidget(icon);
    auto* title = new PlainLabel(QStringLiteral("Storefront & Domain"), card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    sslBadge_ = new PlainLabel(card);
    sslBadge_->setObjectName(QStringLiteral("sslBadge"));
    header->addWidget(sslBadge_);
    column->addLayout(header);

    storefrontRow_ = new QWidget(card);
    auto* link = new QHBoxLayout(storefrontRow_);
    link->setContentsMargins(0, 0, 0, 0);
    storefrontLink_ = new PlainLabel(storefrontRow_);
    storefrontLink_->setObjectName(QStringLiteral("storefrontUrl"));
    storefrontLink_->setStyleSheet(QStringLiteral("color: #2D7A58;"));
    storefrontLink_->setMinimumWidth(80);
    // With the Ignored policy the text's own width doesn't count, so a long address can't force
    // the card wider. The minimum width still keeps a part of it visible.
    storefrontLink_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    link->addWidget(storefrontLink_, 1);
    auto* copy = new QToolButton(storefrontRow_);
    copy->setObjectName(QStringLiteral("copyStorefrontUrl"));
    copy->setToolTip(QStringLiteral("Copy Storefront URL"));
    copy->setIcon(MaterialIcon::themed(kCopy, ThemeInk::secondaryText, 18));
    copy->setAutoRaise(true);
    connect(copy, &QToolButton::clicked, this, &ProfileSettingsTab::copyStorefrontUrl);
    link->addWidget(copy);
    auto* open = new QToolButton(storefrontRow_);
    open->setObjectName(QStringLiteral("openStorefrontUrl"));
    open->setToolTip(QStringLiteral("Open in browser"));
    open->setIcon(MaterialIcon::themed(kOpen, ThemeInk::secondaryText, 18));
    open->setAutoRaise(true);
    connect(open, &QToolButton::clicked, this, &ProfileSettingsTab::openStorefrontUrl);
    link->addWidget(open);
    column->addWidget(storefrontRow_);

    subdomain_ = new FormTextField(QStringLiteral("profileSubdomain"), QStringLiteral("Store Subdomain"), {}, card);
    subdomain_->setText(profile_.subdomain);
    subdomain_->setHelper(QStringLiteral("Subdomain for your free SaaS storefront (e.g. your-store)"));
    subdomain_->setSuffix(QStringLiteral(".") + QString::fromUtf8(build::platformHost));
    column->addWidget(subdomain_);
    customDomain_ = new FormTextField(QStringLiteral("profileCustomDomain"), QStringLiteral("Custom Domain (optional)"),
                                      {}, card);
    customDomain_->setText(profile_.customDomain);
    customDomain_->setHelper(QStringLiteral("Enter domain without https://"));
    customDomain_->setHint(QStringLiteral("shop.") + QString::fromUtf8(build::sampleBrandDomain));
    column->addWidget(customDomain_);
    dnsHint_ = new PlainLabel(card);
    dnsHint_->setObjectName(QStringLiteral("dnsHint"));
    dnsHint_->setWordWrap(true);
    QFont italic = dnsHint_->font();
    italic.setItalic(true);
    italic.setPixelSize(12);
    dnsHint_->setFont(italic);
    dnsHint_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(dnsHint_);
    return card;
}

QWidget* ProfileSettingsTab::buildBrandColour()
{
    const AppLocalizations l10n = AppLocalizations::current();
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SettingsPageParts::title(l10n.brandColor(), box));
    column->addWidget(SettingsPageParts::description(l10n.brandColorDescription(), box));
    swatches_ = new ColorSwatchRow(QStringLiteral("brandSwatch"), swatchColours(), 36, box);
    connect(swatches_, &ColorSwatchRow::picked, this, &ProfileSettingsTab::setPrimaryColour);
    column->addWidget(swatches_);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    colourPreview_ = new PlainLabel(box);
    colourPreview_->setObjectName(QStringLiteral("profileColourPreview"));
    colourPreview_->setFixedSize(40, 40);
    row->addWidget(colourPreview_);
    colourHex_ = new QLineEdit(box);
    colourHex_->setObjectName(QStringLiteral("profileColourHex"));
    colourHex_->setPlaceholderText(l10n.customHex());
    colourHex_->setToolTip(plainToolTip(l10n.customHex()));
    colourHex_->setMaximumWidth(220);
    colourHex_->setText(toHexColor(primary_));
    // textEdited fires for typing but not for setText. That lets setPrimaryColour rewrite the
    // field without calling back into the edit handler.
    connect(colourHex_, &QLineEdit::textEdited, this, &ProfileSettingsTab::onColourHexEdited);
    row->addWidget(colourHex_);
    row->addStretch(1);
    column->addLayout(row);
    // The starting colour is shown directly and not through setPrimaryColour, which would also
    // mark it as picked by the user and change the theme just by opening the tab.
    swatches_->setSelected(primary_);
    colourPreview_->setPixmap(colourDot(primary_, 40));
    return box;
}

QWidget* ProfileSettingsTab::buildBranding()
{
    const AppLocalizations l10n = AppLocalizations::current();
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    column->addWidget(SettingsPageParts::title(l10n.branding(), box));
    column->addWidget(SettingsPageParts::description(l10n.brandingDescription(), box));
    // The order has to follow the BrandImage values, because the loop casts the index of an entry
    // to the kind that its picker uploads and removes.
    const std::array<std::pair<const char*, QString>, 3> kinds{{{"logoPicker", l10n.logo()},
                                                                {"faviconPicker", l10n.favicon()},
                                                                {"drawerCoverPicker", l10n.drawerCoverImage()}}};
    for (int i = 0; i < 3; ++i) {
        const auto kind = static_cast<BrandImage>(i);
        pickers_[i] = new BrandImagePicker(QString::fromLatin1(kinds[i].first), kinds[i].second, box);
        // The kind is captured by value, so each picker keeps its own after the loop has moved on.
        // The coroutine is started detached because a signal handler can't wait for it.
        connect(pickers_[i], &BrandImagePicker::pickRequested, this, [this, kind](bool camera) {
            startDetached(pickImage(kind, camera), "ProfileSettingsTab.pickImage");
        });
        connect(pickers_[i], &BrandImagePicker::removeRequested, this,
                [this, kind] { startDetached(removeImage(kind), "ProfileSettingsTab.removeImage"); });
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(pickers_[0], 1);
    row->addWidget(pickers_[1], 1);
    column->addLayout(row);
    column->addWidget(pickers_[2]);
    return box;
}

// The country choice and the typed code are both passed on, so a code entered under "other" can
// switch the label too.
QString ProfileSettingsTab::taxIdLabel() const
{
    const AppLocalizations l10n = AppLocalizations::current();
    return SettingsFormRules::isIndia(countryChoice_, iso2_->text()) ? l10n.gstin() : l10n.taxId();
}

void ProfileSettingsTab::showCountry()
{
    iso2_->setVisible(countryChoice_ == QStringLiteral("other"));
    // The caption is looked up by its object name, the field's name followed by "Label". If the
    // field is renamed without changing this text, the lookup finds nothing and the label silently
    // stops following the country.
    if (auto* caption = taxId_->findChild<QLabel*>(QStringLiteral("profileTaxIdLabel")))
        caption->setText(taxIdLabel());
}

// Redraws the card from storefrontUrl_, cnameTarget_ and sslStatus_, so those have to be set
// first. Only the exact status "active" gives the green badge; any other text, including
// "not_configured" or an empty one, gives the amber pending badge.
void ProfileSettingsTab::showStorefront()
{
    const bool active = sslStatus_ == QStringLiteral("active");
    sslBadge_->setText(active ? QStringLiteral("SSL Active") : QStringLiteral("Pending SSL / CNAME"));
    const QColor colour = active ? QColor(0x16, 0xA3, 0x4A) : QColor(0xD9, 0x77, 0x06);
    QColor fill = colour;
    fill.setAlphaF(0.15);
    sslBadge_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; "
                                            "font-size: 11px; font-weight: 600;")
                                 .arg(colour.name(), fill.name(QColor::HexArgb)));
    storefrontRow_->setVisible(!storefrontUrl_.isEmpty());
    // The label shows at most 520 pixels of the address and ends in an ellipsis beyond that. The
    // tooltip has the full address, and copying and opening use the member, never the shortened
    // label.
    storefrontLink_->setText(storefrontLink_->fontMetrics().elidedText(storefrontUrl_, Qt::ElideRight, 520));
    storefrontLink_->setToolTip(plainToolTip(storefrontUrl_));
    dnsHint_->setText(QStringLiteral("DNS Setup: To connect your custom domain, point its CNAME record to: ") +
                      cnameTarget_);
}

void ProfileSettingsTab::showImages()
{
    // Passes each picker its address, its busy flag and whether there is a picture at all. Call it
    // after changing images_ or imageBusy_, since the pickers don't watch them.
    for (int i = 0; i < 3; ++i)
        pickers_[i]->setState(images_[i], imageBusy_[i], images_[i].has_value());
}

void ProfileSettingsTab::copyStorefrontUrl()
{
    QGuiApplication::clipboard()->setText(storefrontUrl_);
    showSnackBar(this, QStringLiteral("Storefront URL copied to clipboard"));
}

void ProfileSettingsTab::openStorefrontUrl() { UrlLauncher::current().openWebAddress(storefrontUrl_); }

// Handles a click on a swatch. The colour is recorded as picked, which save needs to tell a choice
// from the loaded value, and the application's theme changes at once, before anything is saved.
void ProfileSettingsTab::setPrimaryColour(const QColor& colour)
{
    primary_ = colour;
    pickedColour_ = colour;
    colourHex_->setText(toHexColor(colour));
    swatches_->setSelected(colour);
    colourPreview_->setPixmap(colourDot(colour, 40));
    if (ThemeProvider* theme = themeHolder())
        theme->setColor(colour);
}

void ProfileSettingsTab::onColourHexEdited(const QString& text)
{
    // Text that isn't a colour yet is ignored, so the last valid colour stays while the user is
    // typing. The field itself isn't rewritten here, as that would disturb the caret and the
    // half-typed text.
    const std::optional<QColor> colour = parseHexColor(text);
    if (!colour)
        return;
    primary_ = *colour;
    pickedColour_ = *colour;
    swatches_->setSelected(*colour);
    colourPreview_->setPixmap(colourDot(*colour, 40));
    if (ThemeProvider* theme = themeHolder())
        theme->setColor(*colour);
}

// Checks the name and the rate first, then collects the fields into one request. Nothing is locked
// until both checks have passed. The network wait follows, and after it the members are used only
// if the tab still exists.
QCoro::Task<void> ProfileSettingsTab::save()
{
    const AppLocalizations l10n = AppLocalizations::current();
    if (saving_)
        co_return;
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        showSnackBar(this, l10n.storeNameRequired(), snackColors::failure());
        co_return;
    }
    // The result holds either the parsed number or the text of a refusal. A refusal is shown at
    // the field and as a message, and ends the save.
    const std::variant<double, QString> rate = SettingsFormRules::commissionRate(commissionRate_->text());
    if (const QString* refusal = std::get_if<QString>(&rate)) {
        commissionRate_->setErrorText(*refusal);
        showSnackBar(this, *refusal, snackColors::failure());
        co_return;
    }
    // Removes the mark that an earlier refused attempt may have left on the field.
    commissionRate_->setErrorText(std::nullopt);

    SettingsRepository::ProfileChanges changes;
    changes.tradeName = tradeName_->text().trimmed();
    changes.taxId = taxId_->text().trimmed();
    changes.email = email_->text().trimmed();
    changes.phone = phone_->text().trimmed();
    changes.website = website_->text().trimmed();
    changes.address = address_->text().trimmed();
    changes.city = city_->text().trimmed();
    changes.state = state_->text().trimmed();
    changes.postalCode = postalCode_->text().trimmed();
    changes.country = SettingsFormRules::countryToSend(countryChoice_, iso2_->text());
    // An empty string tells the server that no override is chosen.
    changes.timezone = timezoneOverride_.value_or(QString());
    // The refusal case has returned above, so the variant holds the number here and get can't
    // throw.
    changes.defaultCommissionRate = std::get<double>(rate);
    changes.defaultCommissionType = commissionType_;
    changes.subdomain = subdomain_->text().trimmed();
    changes.customDomain = customDomain_->text().trimmed();
    // Worked out before the wait and kept in a local, so what is stored after success is exactly
    // what was sent, even if the user picks another colour meanwhile.
    const QString colour = SettingsFormRules::colourToSend(pickedColour_, storedColour_);

    saving_ = true;
    saveButton_->setBusy(true);
    QPointer<ProfileSettingsTab> self(this);
    SettingsRepository& repository = repository_;
    try {
        const ProfileSettings saved = co_await repository.updateProfile(name, colour, changes);
        if (!self)
            co_return;
        // Uses the same preference as the constructor: the storefront address, else the store
        // website. The server's answer replaces the old values, so the card shows the new state
        // without reopening the tab.
        storefrontUrl_ = saved.storefrontUrl.isEmpty() ? saved.storeWebsite : saved.storefrontUrl;
        cnameTarget_ = saved.cnameTarget;
        sslStatus_ = saved.sslStatus;
        storedColour_ = colour;
        showStorefront();
        // The theme is set again from the colour that was sent. If that text is empty or not a
        // colour, the theme stays as it is.
        if (const std::optional<QColor> applied = parseHexColor(colour); applied) {
            if (ThemeProvider* theme = themeHolder())
                theme->setColor(*applied);
        }
        // Reloading the session runs on its own, so the success message and the release of the
        // button don't wait for it.
        if (AuthProvider* auth = AppProviders::currentAuth())
            startDetached(auth->reloadSession(), "ProfileSettingsTab.reloadSession");
        showSnackBar(this, l10n.profileSaved(), snackColors::success());
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message, snackColors::failure());
    } catch (const std::exception& e) {
        qDebug() << "ProfileSettingsTab.save error:" << e.what();
    }
    // Reached after success and after both handled errors, so the button is released in each case
    // if the tab is still there.
    if (!self)
        co_return;
    saving_ = false;
    saveButton_->setBusy(false);
}

QCoro::Task<void> ProfileSettingsTab::pickImage(BrandImage kind, bool camera)
{
    const int i = indexOf(kind);
    if (imageBusy_[i])
        co_return;
    QPointer<ProfileSettingsTab> self(this);
    std::optional<BrandImagePicker::PickedImage> picked;
    // Choosing the file has its own try block: an error here is shown to the user and ends the
    // call before the busy flag is set, so there is nothing to undo.
    try {
        picked = co_await BrandImagePicker::pick(this, camera);
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(this, QString::fromStdString(e.what()), snackColors::failure());
        co_return;
    }
    // An empty result means that no picture was chosen, and the current one stays.
    if (!self || !picked)
        co_return;
    // Set only now, so the picker doesn't look busy while the user is still choosing. From here
    // on, the flag has to be cleared on each path where the tab survives.
    imageBusy_[i] = true;
    showImages();
    SettingsRepository& repository = repository_;
    try {
        const std::optional<QString> address = co_await repository.uploadBrandImage(kind, picked->bytes, picked->fileName);
        if (!self)
            co_return;
        // The stored address is replaced only after the upload has succeeded; on an error the old
        // picture is still there when showImages runs below.
        images_[i] = address;
        applyBrandImage(kind, address, false);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message, snackColors::failure());
    } catch (const std::exception& e) {
        qDebug() << "ProfileSettingsTab.pickImage error:" << e.what();
    }
    if (!self)
        co_return;
    imageBusy_[i] = false;
    showImages();
}

// Nothing has to be chosen here, so the picker is marked busy before the first wait, and a second
// request for the same image returns at once. The other images have their own flags and can be
// changed meanwhile.
QCoro::Task<void> ProfileSettingsTab::removeImage(BrandImage kind)
{
    const int i = indexOf(kind);
    if (imageBusy_[i])
        co_return;
    imageBusy_[i] = true;
    showImages();
    QPointer<ProfileSettingsTab> self(this);
    SettingsRepository& repository = repository_;
    try {
        co_await repository.removeBrandImage(kind);
        if (!self)
            co_return;
        // The address is dropped after the server has confirmed. The clear flag passed next marks
        // the missing address as a removal for the session's company.
        images_[i].reset();
        applyBrandImage(kind, std::nullopt, true);
    } catch (const ApiException& e) {
        if (self)
            showSnackBar(this, e.message, snackColors::failure());
    } catch (const std::exception& e) {
        qDebug() << "ProfileSettingsTab.removeImage error:" << e.what();
    }
    if (!self)
        co_return;
    // Cleared before the redraw, because showImages passes the flag on to the picker.
    imageBusy_[i] = false;
    showImages();
}
