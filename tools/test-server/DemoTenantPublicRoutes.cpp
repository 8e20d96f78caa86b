/*
 * Answers the demo tenant's routes for landing content, contact inquiries, app pages and
 * languages. The content is rebuilt from constants for each request, while the little that can
 * change (two modes, the accepted inquiries, the default language) sits in one PublicData object
 * owned by the tenant. Tests choose a mode through the setters, and the handlers read it when a
 * request arrives, so a change shows from the next request on. Accepted POST and PUT requests
 * write to the same object, where a test can read the result back through the accessors.
 */
#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "LandingSettings.h"
#include "test-server/MerkaTestServer.h"

namespace testserver {

// State shared by the setters, the accessors and the route handlers. The member initialisers are
// the starting state of a fresh tenant: complete landing content, normal app pages, no inquiries
// and English as default.
struct DemoTenant::PublicData {
    // Read on each landing request and never changed by a request, so a mode stays in force until
    // a test sets another one.
    LandingMode landing = LandingMode::full;
    AppPagesMode appPages = AppPagesMode::ok;
    // Holds accepted inquiries only, in order of arrival. Nothing here removes entries, so the
    // list grows for as long as this state lives.
    json::Array inquiries;
    // Has to be one of the codes in demoLanguages(). The starting value is in that list, and the
    // PUT route checks a new code before storing it.
    QString defaultLanguage = QStringLiteral("en");
};

// Creates the state on first use, so setters and accessors work both before and after the routes
// are installed. Go through this method instead of reading the pointer directly, which is null
// until the first call.
DemoTenant::PublicData& DemoTenant::publicData()
{
    if (!public_)
        public_ = std::make_shared<PublicData>();
    return *public_;
}

void DemoTenant::setLandingMode(LandingMode mode) { publicData().landing = mode; }
void DemoTenant::setAppPagesMode(AppPagesMode mode) { publicData().appPages = mode; }
// Hands out the live array, not a snapshot: an inquiry accepted later shows up through the same
// reference. Copy it to compare the state before and after a request.
const json::Array& DemoTenant::inquiries() { return publicData().inquiries; }
QString DemoTenant::defaultLanguage() { return publicData().defaultLanguage; }

namespace {

// Turns a UTF-8 literal into a JSON string by way of QString. The landing literals with emoji,
// accents, dashes or middle dots pass through here, while the plain ASCII ones are handed to the
// JSON types directly.
json::Value text(const char* utf8) { return json::str(QString::fromUtf8(utf8)); }

// The platform's landing content as a live server publishes it.
json::Object demoLanding()
{
    // Entries of one kind differ in shape on purpose of coverage, so keep the differences when
    // editing. Plan 1 nests its limits in "limits", plan 2 has flat keys such as "device_limit",
    // and plan 3 has "features" as an object where the others have an array. One FAQ uses
    // "question" and "answer" where the other two use "q" and "a", and the working hours are a
    // text in "contact" but null in "contact_info".
    json::Object landing{
        {"landing_page_enabled", true},
        {"branding",
         json::Object{{"platform_name", "Merka-POS"},
                      {"logo_url", nullptr},
                      {"primary_color", "#F95700"},
                      {"accent_color", "#FFD166"},
                      {"show_auth_banner", false}}},
        {"hero",
         json::Object{{"badge", text("✨ Next-Gen Omnichannel POS")},
                      {"title", "Run every counter from one screen"},
                      {"subtitle", "Sell, stock and report across all your stores, online or offline. Built for retail "
                                   "shops, restaurants and growing chains."},
                      {"cta_primary_text", "Start Free Trial"},
                      {"cta_secondary_text", "Explore Pricing"}}},
        {"hardware",
         json::Array{
             json::Object{{"icon", text("🖨️")}, {"title", "Thermal Printers"},
                          {"desc", "58mm / 80mm ESC/POS via USB, Bluetooth & WiFi"}, {"tag", "Plug & Play"}},
             json::Object{{"icon", text("📦")}, {"title", "Barcode Scanners"},
                          {"desc", "1D/2D QR handheld & fixed continuous scanners"}, {"tag", "Zero Setup"}},
             json::Object{{"icon", text("💵")}, {"title", "Cash Drawers"},
                          {"desc", "Auto-kick RJ11 electronic cash drawers"}, {"tag", "Instant Trigger"}},
             json::Object{{"icon", text("🍳")}, {"title", "Kitchen Displays"},
                          {"desc", "Live KOT order routing & chef dispatch station"}, {"tag", "Live Sync"}},
         }},
        {"stats",
         json::Array{json::Object{{"value", "2,400+"}, {"label", "Happy Businesses"}},
                     json::Object{{"value", "4.8/5"}, {"label", "Customer Rating"}},
                     json::Object{{"value", "99.9%"}, {"label", "Uptime Guarantee"}},
                     json::Object{{"value", "24/7"}, {"label", "Customer Support"}}}},
        {"solutions",
         json::Array{
             json::Object{{"icon", text("🛒")}, {"title", "Retail & Supermarkets"},
                          {"desc", "High-speed barcode scanning, variant matrix, stock audits, customer loyalty, and "
                                   "multi-counter cash drawers."}},
             json::Object{{"icon", text("🍽️")}, {"title", text("Restaurants & Cafés")},
                          {"desc", "Interactive table floor plans, split bills, kitchen order tickets (KOT), recipe "
                                   "modifiers, and food delivery sync."}},
             json::Object{{"icon", text("💊")}, {"title", "Pharmacies & Healthcare"},
                          {"desc", "Batch number and expiry tracking, doctor prescription records, schedule drug "
                                   "audits, and automated stock reordering."}},
             json::Object{{"icon", text("✂️")}, {"title", "Salons & Spas"},
                          {"desc", "Staff commissions, appointment booking, chair management, package memberships, "
                                   "and SMS appointment reminders."}},
         }},
        {"features",
         json::Array{
             json::Object{{"icon", text("⚡")}, {"title", "Ultra-Fast Counter Checkout"},
                          {"body", "Complete sales in seconds with lightning-fast barcode lookup, split payments, cash "
                                   "change calculation, and instant receipt printing."}},
             json::Object{{"icon", text("🔌")}, {"title", "100% Offline-First Architecture"},
                          {"body", "Never lose a sale during internet outages. Counters operate seamlessly offline with "
                                   "local caching and automatic background synchronization."}},
             json::Object{{"icon", text("🌐")}, {"title", "eCommerce Storefront & WhatsApp Orders"},
                          {"body", "Publish an interactive digital storefront in one click. Allow customers to browse "
                                   "inventory and send orders directly to your WhatsApp."}},
             json::Object{{"icon", text("📊")}, {"title", "Live Real-Time Inventory Tracking"},
                          {"body", "Track stock levels across all branches, receive low-stock alerts, manage "
                                   "inter-branch transfers, and audit discrepancies with ease."}},
             json::Object{{"icon", text("📱")}, {"title", "Native Android & Windows Apps"},
                          {"body", text("Run on any device — counter PCs, Windows POS terminals, tablets, and Android "
                                        "handhelds with direct ESC/POS hardware support.")}},
             json::Object{{"icon", text("🧾")}, {"title", "Compliant Tax Invoices & Reports"},
                          {"body", "Generate GST/VAT compliant invoices, export daily Z-reports, view profit margins, "
                                   "and track cash drawer balances effortlessly."}},
         }},
        {"plans",
         json::Array{
             json::Object{{"id", 1}, {"name", "Starter"}, {"price", 19}, {"currency", "USD"},
                          {"billing_period", "month"},
                          {"description", "Essential tools for single-counter stores"},
                          {"features", json::Array{"1 Store Location", "Up to 1,000 Products", "Offline-Ready POS",
                                                   "Receipt Printing", "Standard Email Support"}},
                          {"limits", json::Object{{"invoices", 500}, {"products", 1000}, {"dispositivos", 1},
                                                  {"usuarios", 2}}}},
             json::Object{{"id", 2}, {"name", "Professional"}, {"price", 49.5}, {"currency", "USD"},
                          {"billing_period", "month"}, {"is_featured", true},
                          {"description", "Best for growing multi-counter retail & restaurants"},
                          {"features", json::Array{"Multi-Location Support", "Unlimited Products & Invoices",
                                                   "eCommerce Digital Storefront", "Table Floor Management & KOT",
                                                   "Staff Permissions & Audit Logs"}},
                          {"invoice_limit", -1}, {"products_limit", -1}, {"device_limit", 5}, {"staff_limit", 10},
                          {"extensions", json::Array{"leadmanagement", "whatsapp_api"}}},
             json::Object{{"id", 3}, {"name", "Enterprise"}, {"price", 99}, {"currency", "USD"},
                          {"billing_period", "month"},
                          {"description", "Full custom deployment with white-label branding"},
                          {"features", json::Object{{"unlimited_branches", true}, {"dedicated_database", true},
                                                    {"support", "Dedicated Account Manager"}}},
                          {"extensions", json::Array{"custom_domain", "loyalty_points"}}},
         }},
        {"testimonials",
         json::Array{
             json::Object{{"quote", "Switching to this platform doubled our online order throughput while cutting "
                                    "counter checkout times in half."},
                          {"name", "Priya Raman"}, {"role", text("Founder & CEO · Greenleaf Organics")}},
             json::Object{{"quote", "Our internet dropped for three hours on our busiest day. The counters kept "
                                    "ringing up sales and everything synced once we were back online."},
                          {"name", "Daniel Okafor"}, {"role", text("Head of Operations · UrbanThreads Apparel")}},
             json::Object{{"quote", "Table QR ordering, kitchen routing and WhatsApp receipts in one system changed how "
                                    "our six outlets run."},
                          {"name", "Sofia Marquez"}, {"role", text("Managing Director · Casa Sabor Group")}},
         }},
        {"faqs",
         json::Array{
             json::Object{{"q", "Does the POS continue working when the internet drops?"},
                          {"a", "Yes, 100%. Product lookup, barcode scanning, cart calculations, and checkout continue "
                                "running locally on your device without pause. When internet connection returns, "
                                "offline sales synchronize automatically in the background with zero data loss."}},
             json::Object{{"question", "Which hardware devices and printers are supported?"},
                          {"answer", "Any standard USB or Bluetooth barcode scanner, 80mm and 58mm thermal receipt "
                                     "printers, auto-kick cash drawers, EMV/NFC card terminals, and kitchen display "
                                     "monitors. If it connects to Windows, Android, or browser, it works out of the "
                                     "box."}},
             json::Object{{"q", "Can I import my existing product list?"},
                          {"a", "Yes. Upload a spreadsheet of products with prices, barcodes and stock and the "
                                "catalog is ready in minutes."}},
         }},
        {"downloads",
         json::Object{{"playstore_enabled", true},
                      {"playstore_url", json::str(QString::fromUtf8(build::androidDownloadUrl))},
                      {"windows_enabled", true},
                      {"windows_url", json::str(QString::fromUtf8(build::windowsDownloadUrl))}}},
        {"contact",
         json::Object{{"support_email", json::str(QString::fromUtf8(build::supportEmail))},
                      {"working_hours", "Monday - Saturday (09 am - 07 pm)"},
                      {"settings", json::Object{{"page_title", "Get in Touch"}}}}},
        {"contact_info",
         json::Object{{"support_phone", json::str(QString::fromUtf8(build::supportPhone))},
                      {"head_office_address", json::str(QString::fromUtf8(build::headOfficeAddress))},
                      {"working_hours", nullptr}}},
    };
    // The object is built anew on each call and returned by value, so a caller can overwrite keys
    // for one reply without affecting the next.
    return landing;
}

// Builds the four pages with varied metadata. The "updated_at" values cover a UTC time, a bare
// date, a time with a +05:30 offset and a text that is no date at all, and the refund page has no
// description. A reader of this list therefore has to cope with dates it cannot parse and with
// null.
json::Array demoPages()
{
    const QString support = QString::fromUtf8(build::supportEmail);
    // The page paths below start with a slash, so the platform address must not end in one, or the
    // joined address would contain a double slash.
    const QString site = QString::fromUtf8(build::platformUrl);
    // Only the description may be a null pointer, and it then becomes a JSON null, so the key is
    // present on each page. Title, slug and date are used without a check.
    auto page = [](int id, const char* title, const char* slug, const QString& content, const char* description,
                   const QString& url, const char* updated) {
        return json::Object{{"id", id},
                            {"title", title},
                            {"slug", slug},
                            {"content", json::str(content)},
                            {"meta_description", description ? json::Value(description) : json::Value(nullptr)},
                            {"url", json::str(url)},
                            {"updated_at", updated}};
    };
    // QString::arg replaces each occurrence of the lowest-numbered marker, so the single argument
    // of the privacy page fills both the mailto link and its visible text. Pages without a marker
    // must not call arg, which would only log a warning.
    return json::Array{
        page(1, "Privacy Policy", "privacy-policy",
             QStringLiteral("<h1>Privacy Policy</h1><p>We keep the data of your business and your customers only to run "
                            "the service you signed up for. We never sell it.</p><h2>What we store</h2><p>Products, "
                            "sales, customers and staff accounts of your company, and the devices signed in to it.</p>"
                            "<h2>Questions</h2><p>Write to <a href=\"mailto:%1\">%1</a>.</p>")
                 .arg(support),
             "How we handle the data of your business", site + QStringLiteral("/privacy"), "2025-03-05T10:00:00Z"),
        page(2, "Terms of Service", "terms-of-service",
             QStringLiteral("<h1>Terms of Service</h1><p>By using the point of sale you agree to these terms.</p>"
                            "<h3>Accounts</h3><p>You are responsible for the staff accounts you create.</p>"
                            "<h3>Payments</h3><p>Plans are billed monthly or yearly in advance.</p>"),
             "The rules of using the platform", site + QStringLiteral("/terms"), "2025-01-20"),
        page(3, "Refund & Cancellation Policy", "refund-policy",
             QStringLiteral("<h1>Refunds</h1><p>Cancel any time from your dashboard; the plan stays active until the end "
                            "of the paid period.</p>"),
             nullptr, site + QStringLiteral("/refunds"), "2024-11-02T08:30:00+05:30"),
        page(4, "About Us", "about-us",
             QStringLiteral("<h1>About Merka-POS</h1><p>Merka-POS is built for shops that cannot afford to stop selling. "
                            "Read more on <a href=\"%1\">our website</a>.</p>")
                 .arg(site),
             "Who we are", site + QStringLiteral("/about"), "not a date"),
    };
}

// Serves two purposes: it is the list the client receives, and it is the set of codes accepted as
// a new default. Adding an entry here also makes it selectable, and removing "en" would leave the
// starting default outside the list. Arabic is the one right-to-left entry.
json::Array demoLanguages()
{
    // The native name and the flag go through text() because they hold characters beyond ASCII;
    // code, English name and direction are plain ASCII.
    auto language = [](const char* code, const char* name, const char* native, const char* flag, const char* direction) {
        return json::Object{{"code", code}, {"name", name}, {"native_name", text(native)}, {"flag", text(flag)},
                            {"direction", direction}};
    };
    return json::Array{language("en", "English", "English", "🇺🇸", "ltr"),
                       language("ar", "Arabic", "العربية", "🇸🇦", "rtl"),
                       language("es", "Spanish", "Español", "🇪🇸", "ltr"),
                       language("hi", "Hindi", "हिन्दी", "🇮🇳", "ltr"),
                       language("fr", "French", "Français", "🇫🇷", "ltr"),
                       language("de", "German", "Deutsch", "🇩🇪", "ltr")};
}

} // namespace

// The handlers keep a pointer to this tenant, so it must outlive the serving of these routes. They
// capture no mode or language at installation and look the current value up for each request.
void DemoTenant::installPublicRoutes(MerkaTestServer& server)
{
    // Makes sure the state exists before a handler can run. If a setter has already created it,
    // the call changes nothing and the chosen mode is kept.
    publicData();
    server.posRoute("GET", QStringLiteral("/public/landing"), [this](RecordedRequest&) {
        // A private copy for this request, which the modes below can modify freely.
        json::Object landing = demoLanding();
        switch (publicData().landing) {
        case LandingMode::full: break;
        // Leaves at once with an object that has no keys, not even "landing_page_enabled", so a
        // client has to fall back on its own defaults for everything.
        case LandingMode::empty: return ServerReply::json(json::Object{});
        // Replaces the array of four devices with one object that has only a title. The other
        // sections stay intact, which shows whether a client survives one section of the wrong
        // type.
        case LandingMode::hardwareObject: landing["hardware"] = json::Object{{"title", "Thermal Printers"}}; break;
        // Flips the flag only: the full content is still sent, so a client has to look at the flag
        // and cannot judge by missing sections.
        case LandingMode::disabled: landing["landing_page_enabled"] = false; break;
        }
        return ServerReply::json(landing);
    });

    // An inquiry needs a name, a plausible e-mail and a message; an address on the reserved ".invalid" domain is
    // refused the way a live server refuses an address it cannot deliver to.
    server.posRoute("POST", QStringLiteral("/public/contact-us"), [this](RecordedRequest& request) {
        // The parsed body needs a name of its own, because asObject() returns a pointer into it
        // that is used until the end of the handler.
        const json::Value body = request.jsonBody();
        const json::Object* inquiry = json::asObject(body);
        // A body that is not a JSON object gives an empty address here, and the check below turns
        // it down through its first condition.
        const QString email = inquiry ? json::readString(*inquiry, "email") : QString();
        // The null test must come first, since the later conditions dereference the pointer. Name
        // and message must hold more than spaces, and the address needs just an "@": "a@b" passes,
        // "a.b" gets a 422.
        if (!inquiry || json::readString(*inquiry, "name").trimmed().isEmpty() || !email.contains(u'@') ||
            json::readString(*inquiry, "message").trimmed().isEmpty()) {
            return ServerReply::json(json::Object{{"success", false}, {"message", "Name, email and message are required."}},
                                     422);
        }
        if (email.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive)) {
            return ServerReply::json(
                json::Object{{"success", false}, {"message", "The email address could not be verified."}}, 422);
        }
        // Stores the object as it was sent, with any extra fields and untrimmed values. Both
        // refusals return earlier, so a test can take the size of inquiries() as the number of
        // accepted requests.
        publicData().inquiries.push_back(*inquiry);
        return ServerReply::json(json::Object{
            {"success", true}, {"message", "Thank you for reaching out! Our team will contact you shortly."}});
    });

    // Each mode either returns its own answer inside the switch or breaks out to the full envelope
    // at the end.
    server.posRoute("GET", QStringLiteral("/app-pages"), [this](RecordedRequest& request) {
        const json::Array pages = demoPages();
        switch (publicData().appPages) {
        case AppPagesMode::ok: break;
        // Sends the same four pages without the envelope, so the client gets no "success", no
        // modal titles and no version text.
        case AppPagesMode::bareArray: return ServerReply::json(pages);
        case AppPagesMode::clientFails:
            // The client's requests carry its language; the plain fallback request does not.
            if (request.hasHeader("X-App-Locale"))
                return ServerReply::json(json::Object{{"success", false}, {"message", "Server Error"}}, 500);
            // A request without the locale header gets the normal answer, so a client that retries
            // plainly after the 500 still receives its pages.
            break;
        case AppPagesMode::notFound: return ServerReply::json(json::Object{{"message", "Not Found"}}, 404);
        }
        // Reached in the ok mode, and in the clientFails mode for requests without the locale
        // header.
        return ServerReply::json(json::Object{{"success", true},
                                              {"data", pages},
                                              {"modal_title", "Legal & App Information"},
                                              {"modal_subtitle", "Terms, policies & regulatory disclosures"},
                                              {"show_app_version", true},
                                              {"app_version", "Merka-POS v1.0.6 (demo)"},
                                              {"footer_visible", true}});
    });

    // Reads the default per request, so the answer reflects an earlier successful PUT to
    // "/languages/default".
    server.posRoute("GET", QStringLiteral("/languages"), [this](RecordedRequest&) {
        return ServerReply::json(json::Object{{"success", true},
                                              {"default_language", json::str(publicData().defaultLanguage)},
                                              {"languages", demoLanguages()}});
    });
    server.posRoute("PUT", QStringLiteral("/languages/default"), [this](RecordedRequest& request) {
        const json::Value body = request.jsonBody();
        const json::Object* object = json::asObject(body);
        // A body that is no object or has no "locale" leaves this empty. No offered code is empty,
        // so such a request ends in the 422 below.
        const QString locale = object ? json::readString(*object, "locale") : QString();
        bool offered = false;
        // The comparison is exact and case-sensitive: "ar" is found, "AR" is not. The temporary
        // array stays alive for the whole loop because the range-for binds it.
        for (const json::Value& language : demoLanguages())
            offered = offered || json::readString(language.as_object(), "code") == locale;
        if (!offered)
            return ServerReply::json(json::Object{{"success", false}, {"message", "This language is not offered."}}, 422);
        // Written only after the code was found in the list, so a refused request leaves the
        // previous default in place.
        publicData().defaultLanguage = locale;
        return ServerReply::json(json::Object{{"success", true}, {"default_language", json::str(locale)}});
    });
}

} // namespace testserver
