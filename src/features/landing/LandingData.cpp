/*
 * Turns the server's landing object into the records the page shows, and builds the same records
 * from fixed texts for use without an answer. LandingData::fromJson hands each sub-object or list
 * element to the fromJson of its record, and these lean on the small readers at the top for
 * defaults and missing values. Missing objects and flags of the wrong kind fall back quietly,
 * whereas a wrong list key or plan number throws and leaves the caller with no LandingData at all.
 * The readers keep no state between calls apart from one constant empty object.
 */
#include "features/landing/LandingData.h"

#include "BuildSettings.h"
#include "LandingSettings.h"

#include <QStringList>

#include <cmath>

namespace {

// The text form of the first non-null value under the keys, or none. An empty text stays empty.
std::optional<QString> landingText(const json::Object& object, const json::Keys& keys)
{
    const json::Value* value = json::find(object, keys);
    if (!value)
        return std::nullopt;
    return json::textOf(*value);
}

// Only a missing value brings in the fallback. A "badge" sent as "" leaves the badge empty, while
// an answer without "badge" gets the default text.
QString landingText(const json::Object& object, const json::Keys& keys, const QString& fallback)
{
    return landingText(object, keys).value_or(fallback);
}

// An absent key and a value that is not an object both read as an empty object, so callers can go
// on to look up keys without a check. Otherwise the result refers into the given object and is
// valid only while that object lives unchanged.
const json::Object& objectAt(const json::Object& object, std::string_view key)
{
    // Static because a reference to it is returned; a plain local would be gone by then.
    static const json::Object empty;
    const json::Object* found = json::asObject(json::find(object, key));
    return found ? *found : empty;
}

// The records of a list key: absent or null gives none; an array gives one record per object element;
// anything else rejects the answer.
template <typename Record>
std::vector<Record> listAt(const json::Object& object, const char* key)
{
    std::vector<Record> out;
    const json::Value* value = json::find(object, key);
    if (!value)
        return out;
    // From here on the key holds something, so a wrong kind is an error and not an empty list. A
    // caller cannot tell an absent key from an empty array: both give no records.
    const json::Array* array = json::asArray(value);
    if (!array)
        throw LandingParseError(std::string("\"") + key + "\" is not a list");
    // Elements that are not objects are passed over, so an array of two objects and a 5 gives two
    // records. An exception from Record::fromJson is not caught here, which lets one bad plan
    // reject the whole answer.
    for (const json::Value& element : *array) {
        if (const json::Object* item = json::asObject(element))
            out.push_back(Record::fromJson(*item));
    }
    return out;
}

// A number of a plan: absent or null gives none; any other kind rejects the answer.
std::optional<double> planNumber(const json::Object& object, std::string_view key)
{
    const json::Value* value = json::find(object, key);
    if (!value)
        return std::nullopt;
    // A JSON number is held as one of three kinds, each with its own accessor: 19 comes as a
    // signed integer, 19.5 as a double. Whole numbers beyond 2^53 may lose their last digits in
    // the conversion. A text such as "19" is not converted and ends at the throw below.
    if (value->is_int64())
        return double(value->as_int64());
    if (value->is_uint64())
        return double(value->as_uint64());
    if (value->is_double())
        return value->as_double();
    throw LandingParseError("\"" + std::string(key) + "\" of a plan is not a number");
}

// The plan's own key wins over the entry in "limits". With 500 on the plan and 100 in "limits" the
// result is 500, and a 0 on the plan also counts as given. The "limits" entry is read only when
// the plan has no value, so a wrong kind there throws only in that case. With neither, or when
// wholeOf yields nothing, the result is -1.
qint64 planLimit(const json::Object& plan, std::string_view key, const json::Object& limits, std::string_view limitKey)
{
    std::optional<double> value = planNumber(plan, key);
    if (!value)
        value = planNumber(limits, limitKey);
    if (!value)
        return -1;
    return json::wholeOf(*value).value_or(-1);
}

// Accepts two shapes, a list of entries or an object of named switches. Any other kind gives no
// features and does not throw, unlike the lists read by listAt.
std::vector<QString> planFeatures(const json::Object& plan)
{
    std::vector<QString> out;
    const json::Value* value = json::find(plan, "features");
    if (!value)
        return out;
    if (const json::Array* array = json::asArray(value)) {
        for (const json::Value& element : *array) {
            if (!element.is_null())
                out.push_back(json::textForm(element));
        }
    } else if (const json::Object* object = json::asObject(value)) {
        // A true switch shows its name, a non-empty text shows name and text, and everything else
        // is dropped. {"multi_store": true, "support": "Email", "sms": false} gives "multi store"
        // and "support: Email". Only the names of true switches have "_" turned into blanks.
        for (const auto& entry : *object) {
            const QString key = json::toQString(entry.key());
            // The copy is needed because replace() changes the string it is called on, and key is
            // const.
            if (entry.value().is_bool() && entry.value().as_bool())
                out.push_back(QString(key).replace(u'_', u' '));
            else if (entry.value().is_string() && !entry.value().as_string().empty())
                out.push_back(key + QStringLiteral(": ") + json::toQString(entry.value().as_string()));
        }
    }
    return out;
}

// The names are kept as sent; LandingData::formatExtensionName makes the display form. A value
// that is not a list gives no extensions and does not throw.
std::vector<QString> planExtensions(const json::Object& plan)
{
    std::vector<QString> out;
    if (const json::Array* array = json::asArray(json::find(plan, "extensions"))) {
        for (const json::Value& element : *array) {
            if (!element.is_null())
                out.push_back(json::textForm(element));
        }
    }
    return out;
}

// The enabled flag: true when no key carries a value, or for true, 1 and "1".
bool enabledFlag(const json::Object& object, const json::Object& branding)
{
    // The top-level object is asked first and "branding" only when it has no value, so a false at
    // the top level holds even if "branding" says true.
    const json::Value* value = json::find(object, {"daxel_landing_page_enabled", "landing_page_enabled"});
    if (!value)
        value = json::find(branding, {"daxel_landing_page_enabled", "landing_page_enabled"});
    if (!value)
        return true;
    if (value->is_bool())
        return value->as_bool();
    if (value->is_int64())
        return value->as_int64() == 1;
    if (value->is_uint64())
        return value->as_uint64() == 1;
    if (value->is_double())
        return value->as_double() == 1.0;
    if (value->is_string())
        return value->as_string() == "1";
    // Reached by kinds such as null-free objects and arrays, which count as off. The text "true"
    // is off as well, since only "1" matches above, and so is the number 2.
    return false;
}

} // namespace

LandingBranding LandingBranding::fromJson(const json::Object& object)
{
    LandingBranding b;
    // The member's own initial value is passed as the fallback, which keeps the branding defaults
    // in one place, the struct. The optional URLs have no default, so an absent one stays unset.
    b.platformName = landingText(object, "platform_name", b.platformName);
    b.logoUrl = landingText(object, "logo_url");
    b.faviconUrl = landingText(object, "favicon_url");
    b.primaryColor = landingText(object, "primary_color", b.primaryColor);
    b.accentColor = landingText(object, "accent_color", b.accentColor);
    b.authBannerImageUrl = landingText(object, "auth_banner_image_url");
    const json::Value* show = json::find(object, "show_auth_banner");
    // Only a JSON true turns the banner on. Unlike in enabledFlag, 1 and "1" count as false here.
    b.showAuthBanner = show && show->is_bool() && show->as_bool();
    return b;
}

// The default texts live here and not in the struct, so a default-constructed LandingHero is
// blank. LandingData::fallback() therefore obtains them by calling this with an empty object.
LandingHero LandingHero::fromJson(const json::Object& object)
{
    LandingHero h;
    h.badge = landingText(object, "badge", QStringLiteral("✨ Next-Gen Omnichannel POS"));
    h.title = landingText(object, "title", QStringLiteral("Sell Everywhere. Track Everything. Grow Faster."));
    h.subtitle = landingText(object, "subtitle",
                        QStringLiteral("Cloud flexibility with 100% offline-first reliability. Built for modern retail, "
                                       "restaurants, and growing enterprises."));
    h.ctaPrimaryText = landingText(object, "cta_primary_text", QStringLiteral("Start Free Trial"));
    h.ctaSecondaryText = landingText(object, "cta_secondary_text", QStringLiteral("Live Demo"));
    h.bannerImageUrl = landingText(object, "banner_image_url");
    return h;
}

LandingHardwareItem LandingHardwareItem::fromJson(const json::Object& object)
{
    // The braces fill the members in the order the struct declares them. All are QString, so
    // reordering the struct would still compile and put texts under the wrong members; the other
    // records built this way share the rule.
    return {landingText(object, "icon", QStringLiteral("🔌")), landingText(object, "title", {}), landingText(object, "desc", {}),
            landingText(object, "tag", {})};
}

LandingSolutionItem LandingSolutionItem::fromJson(const json::Object& object)
{
    return {landingText(object, "icon", QStringLiteral("🏢")), landingText(object, "title", {}), landingText(object, "desc", {})};
}

LandingFeatureItem LandingFeatureItem::fromJson(const json::Object& object)
{
    return {landingText(object, "icon", QStringLiteral("✨")), landingText(object, "title", {}), landingText(object, "body", {})};
}

LandingStatItem LandingStatItem::fromJson(const json::Object& object)
{
    return {landingText(object, "value", {}), landingText(object, "label", {})};
}

LandingPlanItem LandingPlanItem::fromJson(const json::Object& object)
{
    LandingPlanItem p;
    // Copied without conversion, so a numeric id stays a number and a text id stays a text. Code
    // that compares ids has to allow for both.
    if (const json::Value* id = json::find(object, "id"))
        p.id = *id;
    p.name = landingText(object, "name", p.name);
    // A missing price becomes 0, which priceText() shows as "$0" for a USD plan. A price of the
    // wrong kind throws and does not turn into a free plan.
    p.price = planNumber(object, "price").value_or(0.0);
    p.currency = landingText(object, "currency", p.currency);
    p.billingPeriod = landingText(object, {"billing_period", "billing_cycle"}, p.billingPeriod);
    p.description = landingText(object, "description");
    p.features = planFeatures(object);
    const json::Value* featured = json::find(object, "is_featured");
    p.isFeatured = featured && featured->is_bool() && featured->as_bool();
    // Without a "limits" object this is the shared empty one, so each limit below rests on the
    // plan's own key or ends at -1.
    const json::Object& limits = objectAt(object, "limits");
    p.invoiceLimit = planLimit(object, "invoice_limit", limits, "invoices");
    p.productsLimit = planLimit(object, "products_limit", limits, "products");
    p.deviceLimit = planLimit(object, "device_limit", limits, "dispositivos");
    p.staffLimit = planLimit(object, "staff_limit", limits, "usuarios");
    p.extensions = planExtensions(object);
    return p;
}

QString LandingPlanItem::currencySymbol(const QString& currency)
{
    if (currency == u"INR")
        return QStringLiteral("₹");
    if (currency == u"EUR")
        return QStringLiteral("€");
    if (currency == u"GBP")
        return QStringLiteral("£");
    return QStringLiteral("$");
}

QString LandingPlanItem::priceText() const
{
    // 49.0 gives "49" and 19.5 gives "19.50"; 19.999 is not whole and rounds to "20.00". The
    // isfinite test is needed because infinity equals its own trunc() and would otherwise count as
    // whole.
    const bool whole = std::isfinite(price) && price == std::trunc(price);
    return currencySymbol(currency) + QString::number(price, 'f', whole ? 0 : 2);
}

LandingTestimonialItem LandingTestimonialItem::fromJson(const json::Object& object)
{
    return {landingText(object, "quote", {}), landingText(object, "name", {}), landingText(object, "role", {})};
}

LandingFaqItem LandingFaqItem::fromJson(const json::Object& object)
{
    // The short key is asked before the long one, so "q" wins when an entry carries both.
    return {landingText(object, {"q", "question"}, {}), landingText(object, {"a", "answer"}, {})};
}

LandingDownloads LandingDownloads::fromJson(const json::Object& object)
{
    // Strict on purpose of kind: only a JSON true enables a download. Each flag is read apart from
    // its URL, so a download can be enabled with no URL set, and users of the record have to check
    // both.
    auto flag = [&object](std::string_view key) {
        const json::Value* value = json::find(object, key);
        return value && value->is_bool() && value->as_bool();
    };
    LandingDownloads d;
    d.playstoreEnabled = flag("playstore_enabled");
    d.playstoreUrl = landingText(object, "playstore_url");
    d.windowsEnabled = flag("windows_enabled");
    d.windowsUrl = landingText(object, "windows_url");
    return d;
}

// The build settings are plain bytes, read as UTF-8 so that letters outside ASCII come out right.
QString LandingContact::defaultHeadOffice() { return QString::fromUtf8(build::headOfficeAddress); }
QString LandingContact::defaultSupportPhone() { return QString::fromUtf8(build::supportPhone); }
QString LandingContact::defaultSupportEmail() { return QString::fromUtf8(build::supportEmail); }
QString LandingContact::callCenterPlaceholder() { return QString::fromUtf8(build::callCenterPlaceholder); }

LandingContact LandingContact::fromJson(const json::Object& object)
{
    // "settings" is nested inside the contact object. The page title and subtitle are read only
    // from there, while phone and e-mail are read only from the level above.
    const json::Object& settings = objectAt(object, "settings");
    LandingContact c;
    c.supportPhone = landingText(object, "support_phone", defaultSupportPhone());
    c.supportEmail = landingText(object, "support_email", defaultSupportEmail());
    c.pageTitle = landingText(settings, "page_title", QStringLiteral("Get in Touch"));
    c.pageSubtitle = landingText(settings, "page_subtitle",
                            QStringLiteral("Questions before you sign up or need a tailored enterprise setup? Our "
                                           "specialists are ready to help."));
    // Three steps: the contact object, then "settings", then the build's default. An empty text
    // counts as found, so "" on the contact object hides an address in "settings". The working
    // hours below follow the same order.
    c.headOfficeAddress = landingText(object, "head_office_address")
                              .value_or(landingText(settings, "head_office_address", defaultHeadOffice()));
    c.workingHours = landingText(object, "working_hours").value_or(landingText(settings, "working_hours", defaultWorkingHours()));
    return c;
}

// Every part is read into a local that is returned only at the end, so an exception from a list or
// a plan gives the caller nothing half filled.
LandingData LandingData::fromJson(const json::Object& object)
{
    LandingData d;
    const json::Object& branding = objectAt(object, "branding");
    d.enabled = enabledFlag(object, branding);
    d.branding = LandingBranding::fromJson(branding);
    d.hero = LandingHero::fromJson(objectAt(object, "hero"));
    d.hardware = listAt<LandingHardwareItem>(object, "hardware");
    d.solutions = listAt<LandingSolutionItem>(object, "solutions");
    d.features = listAt<LandingFeatureItem>(object, "features");
    d.stats = listAt<LandingStatItem>(object, "stats");
    d.plans = listAt<LandingPlanItem>(object, "plans");
    d.testimonials = listAt<LandingTestimonialItem>(object, "testimonials");
    d.faqs = listAt<LandingFaqItem>(object, "faqs");
    d.downloads = LandingDownloads::fromJson(objectAt(object, "downloads"));

    // A copy, because the overlay below writes into it and the answer itself is const.
    json::Object contact = objectAt(object, "contact");
    for (const auto& entry : objectAt(object, "contact_info")) {
        // A null must not erase what "contact" gave. With phone "1" and e-mail "a" in "contact",
        // and phone "2" and a null e-mail in "contact_info", the result has "2" and "a". Entries
        // are replaced whole: a "settings" object in "contact_info" takes the place of the one in
        // "contact" and is not merged with it.
        if (!entry.value().is_null())
            contact[entry.key()] = entry.value();
    }
    d.contact = LandingContact::fromJson(contact);
    return d;
}

// Builds the content from fixed texts and build settings, with no input that could fail to parse.
// What is not set here, such as enabled and the branding, keeps the initial values of the structs.
LandingData LandingData::fallback()
{
    LandingData d;
    d.hero = LandingHero::fromJson({});
    // Set after fromJson, which has just filled in "Live Demo"; the other hero texts stay as they
    // are there.
    d.hero.ctaSecondaryText = QStringLiteral("Sign In / Demo");

    // Each row is icon, title, desc, tag. A row with its last text left out would still compile
    // and have an empty tag.
    d.hardware = {
        {QStringLiteral("🖨️"), QStringLiteral("Thermal Printers"), QStringLiteral("58mm / 80mm ESC/POS via USB, Bluetooth & WiFi"),
         QStringLiteral("Plug & Play")},
        {QStringLiteral("📦"), QStringLiteral("Barcode Scanners"), QStringLiteral("1D/2D QR handheld & fixed continuous scanners"),
         QStringLiteral("Zero Setup")},
        {QStringLiteral("💵"), QStringLiteral("Cash Drawers"), QStringLiteral("Auto-kick RJ11 electronic cash drawers"),
         QStringLiteral("Instant Trigger")},
        {QStringLiteral("🍳"), QStringLiteral("Kitchen Displays"), QStringLiteral("Live KOT order routing & chef dispatch station"),
         QStringLiteral("Live Sync")},
    };
    d.solutions = {
        {QStringLiteral("🛒"), QStringLiteral("Retail & Supermarkets"),
         QStringLiteral("High-speed barcode scanning, variant matrix, stock audits, customer loyalty, and multi-counter "
                        "cash drawers.")},
        {QStringLiteral("🍽️"), QStringLiteral("Restaurants & Cafés"),
         QStringLiteral("Interactive table floor plans, split bills, kitchen order tickets (KOT), recipe modifiers, and "
                        "food delivery sync.")},
        {QStringLiteral("💊"), QStringLiteral("Pharmacies & Healthcare"),
         QStringLiteral("Batch number and expiry tracking, doctor prescription records, schedule drug audits, and "
                        "automated stock reordering.")},
        {QStringLiteral("✂️"), QStringLiteral("Salons & Spas"),
         QStringLiteral("Staff commissions, appointment booking, chair management, package memberships, and SMS "
                        "appointment reminders.")},
    };
    d.features = {
        {QStringLiteral("⚡"), QStringLiteral("Ultra-Fast Counter Checkout"),
         QStringLiteral("Complete sales in seconds with lightning-fast barcode lookup, split payments, cash change "
                        "calculation, and instant receipt printing.")},
        {QStringLiteral("🔌"), QStringLiteral("100% Offline-First Architecture"),
         QStringLiteral("Never lose a sale during internet outages. Counters operate seamlessly offline with local "
                        "caching and automatic background synchronization.")},
        {QStringLiteral("🌐"), QStringLiteral("eCommerce Storefront & WhatsApp Orders"),
         QStringLiteral("Publish an interactive digital storefront in one click. Allow customers to browse inventory "
                        "and send orders directly to your WhatsApp.")},
        {QStringLiteral("📊"), QStringLiteral("Live Real-Time Inventory Tracking"),
         QStringLiteral("Track stock levels across all branches, receive low-stock alerts, manage inter-branch "
                        "transfers, and audit discrepancies with ease.")},
        {QStringLiteral("📱"), QStringLiteral("Native Android & Windows Apps"),
         QStringLiteral("Run on any device — counter PCs, Windows POS terminals, tablets, and Android handhelds with "
                        "direct ESC/POS hardware support.")},
        {QStringLiteral("🧾"), QStringLiteral("Compliant Tax Invoices & Reports"),
         QStringLiteral("Generate GST/VAT compliant invoices, export daily Z-reports, view profit margins, and track "
                        "cash drawer balances effortlessly.")},
    };
    // The values are texts and not numbers, which is what lets forms such as "4.9/5" and "24/7"
    // stand here.
    d.stats = {{QStringLiteral("130+"), QStringLiteral("Happy Businesses")},
               {QStringLiteral("4.9/5"), QStringLiteral("Customer Rating")},
               {QStringLiteral("99.9%"), QStringLiteral("Uptime Guarantee")},
               {QStringLiteral("24/7"), QStringLiteral("Customer Support")}};

    // Sets only what differs between the built-in plans. Currency, billing period and limits keep
    // the struct's values, "USD", "monthly" and -1, so the first plan's priceText() is "$19". The
    // feature lines are display text and set no limit.
    auto plan = [](int id, const char* name, double price, bool featured, const char* description,
                   QStringList features) {
        LandingPlanItem p;
        p.id = json::Value(id);
        p.name = QString::fromUtf8(name);
        p.price = price;
        p.isFeatured = featured;
        p.description = QString::fromUtf8(description);
        for (const QString& f : features)
            p.features.push_back(f);
        return p;
    };
    d.plans = {
        plan(1, "Starter", 19.0, false, "Essential tools for single-counter stores",
             {QStringLiteral("1 Store Location"), QStringLiteral("Up to 1,000 Products"), QStringLiteral("Offline-Ready POS"),
              QStringLiteral("Receipt Printing"), QStringLiteral("Standard Email Support")}),
        plan(2, "Professional", 49.0, true, "Best for growing multi-counter retail & restaurants",
             {QStringLiteral("Multi-Location Support"), QStringLiteral("Unlimited Products & Invoices"),
              QStringLiteral("eCommerce Digital Storefront"), QStringLiteral("Table Floor Management & KOT"),
              QStringLiteral("Staff Permissions & Audit Logs"), QStringLiteral("Priority WhatsApp Support")}),
        plan(3, "Enterprise", 99.0, false, "Full custom deployment with white-label branding",
             {QStringLiteral("Unlimited Branches & Warehouses"), QStringLiteral("Dedicated Database & Domain"),
              QStringLiteral("White-Label Custom Branding"), QStringLiteral("Automated Cloud Backups"),
              QStringLiteral("Dedicated Account Manager")}),
    };

    d.testimonials = {
        {QStringLiteral("Switching to this platform doubled our online order throughput while cutting counter checkout "
                        "times in half. The live inventory sync between web and store prevented overselling completely."),
         QStringLiteral("Priya Raman"), QStringLiteral("Founder & CEO · Greenleaf Organics")},
        {QStringLiteral("During Black Friday rush, our fiber internet dropped for nearly 3 hours. The offline engine kept "
                        "our counters ringing up sales without skipping a beat. It saved us thousands in lost revenue."),
         QStringLiteral("Daniel Okafor"), QStringLiteral("Head of Operations · UrbanThreads Apparel")},
        {QStringLiteral("We run 6 restaurant outlets. Having table QR ordering, instant KOT kitchen routing, and automated "
                        "WhatsApp receipts in one unified system transformed our bottom line."),
         QStringLiteral("Sofia Marquez"), QStringLiteral("Managing Director · Casa Sabor Group")},
    };
    d.faqs = {
        {QStringLiteral("Does the POS continue working when the internet drops?"),
         QStringLiteral("Yes, 100%. Product lookup, barcode scanning, cart calculations, and checkout continue running "
                        "locally on your device without pause. When internet connection returns, offline sales "
                        "synchronize automatically in the background with zero data loss.")},
        {QStringLiteral("Which hardware devices and printers are supported?"),
         QStringLiteral("Any standard USB or Bluetooth barcode scanner, 80mm and 58mm thermal receipt printers, "
                        "auto-kick cash drawers, EMV/NFC card terminals, and kitchen display monitors. If it connects "
                        "to Windows, Android, or browser, it works out of the box.")},
        {QStringLiteral("Can I manage an online storefront and multiple physical branches?"),
         QStringLiteral("Yes. A single workspace lets you manage unlimited physical branches, warehouses, and online "
                        "catalogs with live synchronized stock, inter-branch transfers with receiving audits, and "
                        "unified executive analytics.")},
        {QStringLiteral("Is there a free trial without credit card?"),
         QStringLiteral("You can launch your store workspace and test all features with zero risk. No credit card is "
                        "required, no setup fees, and no long-term contracts. Upgrade or cancel anytime directly from "
                        "your dashboard.")},
    };
    // The flags and URLs are independent members, so both are set for each platform.
    d.downloads.playstoreEnabled = true;
    d.downloads.playstoreUrl = QString::fromUtf8(build::androidDownloadUrl);
    d.downloads.windowsEnabled = true;
    d.downloads.windowsUrl = QString::fromUtf8(build::windowsDownloadUrl);
    // An empty object makes every contact text take its default, including those from the build
    // settings.
    d.contact = LandingContact::fromJson({});
    return d;
}

QString LandingData::formatExtensionName(const QString& name)
{
    // Used only for the comparisons. The general rule works on the name as given, so "gift_CARDS"
    // becomes "Gift CARDS". The fixed names cover what that rule cannot produce: "whatsapp_api"
    // would come out as "Whatsapp Api".
    const QString lower = name.toLower();
    if (lower == u"leadmanagement")
        return QStringLiteral("CRM & Leads");
    if (lower == u"whatsapp_api")
        return QStringLiteral("WhatsApp API");
    if (lower == u"custom_domain")
        return QStringLiteral("Custom Domain");
    // Blanks stay as they are (a doubled "_" gives two), only the first letter of each word is raised.
    QStringList pieces = QString(name).replace(u'_', u' ').split(u' ');
    // "a__b" splits into "a", "" and "b" and is joined again as "A", two blanks, "B". The empty
    // piece has to stay for the second blank, and it has no first letter to index, hence the
    // check.
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    return pieces.join(u' ');
}
