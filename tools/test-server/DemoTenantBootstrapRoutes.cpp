/*
 * Answers the request from which a signed-in client sets itself up, and stores the navigation
 * overrides that its menu editor saves. The bootstrap reply combines JSON from the builder
 * functions with the tenant's own state: company, business mode, brand colour and navigation. One
 * flag, worked out from the request's language, is passed down to the builders that have Arabic
 * texts. The two routes meet in savedNav_: a successful save fills it, and later bootstrap replies
 * carry it in place of the default overrides. Both routes check the sign-in before anything else.
 */
#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QRegularExpression>

namespace testserver {

namespace {

// The language a request asks for: the "locale" query parameter, else the client's language headers.
// Only the language part counts ("ar-EG" is Arabic).
QString requestedLanguage(const RecordedRequest& request)
{
    // A value made only of blanks counts as absent at each step, so "locale=" with nothing after
    // it still falls through to the headers.
    QString code = request.queryValue(QStringLiteral("locale"));
    if (code.trimmed().isEmpty())
        code = QString::fromUtf8(request.header("X-App-Locale"));
    // Takes the first entry of the list and does not compare q weights: "ar-EG,ar;q=0.9,en;q=0.8"
    // gives "ar-EG", and "en;q=0.2,ar" gives "en;q=0.2", whose weight is cut off below.
    if (code.trimmed().isEmpty())
        code = QString::fromUtf8(request.header("Accept-Language")).section(QLatin1Char(','), 0, 0);
    // Lower-casing here lets the caller compare with a plain "ar", so "AR" and "Ar-eg" are
    // recognised too.
    code = code.trimmed().toLower();
    // Finds the first separator of a region, script or weight. "ar-eg" and "ar_eg" both cut at
    // index 2 and give "ar", and "en;q=0.2" gives "en". Without a separator the index is -1 and
    // the whole code is returned; an empty code stays empty, which the caller treats as English.
    const qsizetype cut = code.indexOf(QRegularExpression(QStringLiteral("[-_;]")));
    return cut < 0 ? code : code.left(cut);
}

// Texts the demo tenant delivers in English and Arabic; other languages get English.
struct Text {
    // Both pointers are borrowed and must point to UTF-8 text that ends in a zero byte. The string
    // literals used here live as long as the program, so passing temporary Text objects around is
    // fine.
    const char* en;
    const char* ar;
};

// Decodes explicitly as UTF-8 because the Arabic letters take more than one byte each. The flag
// has only two states, so every language other than Arabic ends up with the English text.
json::Value say(const Text& text, bool arabic) { return json::str(QString::fromUtf8(arabic ? text.ar : text.en)); }

// Builds a leaf of the menu. Only the label depends on the language; key, icon, permission and
// endpoint are the same in both, so a client can switch language without its entries changing
// identity.
json::Object menuItem(const char* key, const Text& title, const char* icon, const char* permission,
                      const char* endpoint, bool arabic)
{
    // The key is sent a second time as "component", so renaming a key also changes the component
    // the client is told to open.
    json::Object o{{"key", key}, {"label", say(title, arabic)}, {"icon", icon}, {"component", key},
                   {"permission", permission}};
    // A null endpoint leaves the field out altogether instead of sending null. "salon_pos"
    // therefore has no target_endpoint, while "pos" has "/tenant/views/pos". Code that reads the
    // entry has to allow for the missing field.
    if (endpoint)
        o["target_endpoint"] = endpoint;
    return o;
}

// An entry with entries under it.
json::Object group(const char* key, const Text& title, const char* icon, bool arabic, json::Array children)
{
    // A group has no component, permission or endpoint of its own; those sit on its leaves.
    // Children may be groups again, as "performance" is inside "insights", so code that walks the
    // menu has to recurse. The array is taken by value and moved, because the callers build it on
    // the spot.
    return json::Object{{"key", key}, {"label", say(title, arabic)}, {"icon", icon}, {"children", std::move(children)}};
}

// An entry that opens the tenant's live store in the browser.
json::Object external(const char* key, const Text& title, const char* icon, bool arabic)
{
    // Carries the is_external mark but no address. The store's address travels elsewhere in the
    // bootstrap reply, as storefront_url under both "tenant" and "config".
    return json::Object{{"key", key}, {"label", say(title, arabic)}, {"icon", icon}, {"is_external", true}};
}

// Builds the whole menu afresh for one language, as sections that hold "items", which in turn hold
// leaves, groups or external links. It takes no account of the business mode or of who is asking,
// so every signed-in client gets the same tree, with permissions given only as names on the
// entries.
json::Array menu(bool arabic)
{
    // Section and entry keys are a contract with navOverrides(), which refers to them by the same
    // strings: its "cash_register" entry in "cashier_sales" means the item defined here. Rename a
    // key in both places, or the override no longer names an existing entry. Array order is the
    // order before any overrides are applied.
    return json::Array{
        json::Object{
            {"key", "cashier_sales"},
            {"label", say({"Cashier & Sales", "الكاشير والمبيعات"}, arabic)},
            {"color", "#1d4ed8"},
            {"items",
             json::Array{
                 menuItem("pos", {"Point of Sale", "نقطة البيع"}, "point_of_sale", "pos", "/tenant/views/pos", arabic),
                 menuItem("sales", {"Sales & Invoices", "المبيعات والفواتير"}, "receipt_long", "sales",
                          "/tenant/views/sales", arabic),
                 menuItem("quotations", {"Quotations", "عروض الأسعار"}, "description", "quotes",
                          "/tenant/views/quotations", arabic),
                 menuItem("consignments", {"Consignments", "الشحنات"}, "local_shipping", "consignments",
                          "/consignments", arabic),
                 menuItem("customers", {"Customers", "العملاء"}, "people", "customers", "/customers", arabic),
                 menuItem("cash_register", {"Cash Register", "صندوق النقد"}, "point_of_sale", "cash_register",
                          "/cash-register", arabic),
                 menuItem("lead_management", {"Leads", "العملاء المحتملون"}, "person_pin", "leads",
                          "/api/tenant/views/leads", arabic),
                 menuItem("salon_pos", {"Salon POS", "نقطة بيع الصالون"}, "content_cut", "pos", nullptr, arabic),
                 menuItem("repair_pos", {"Repair POS", "نقطة بيع الصيانة"}, "build", "pos", nullptr, arabic),
             }},
        },
        json::Object{
            {"key", "products_inventory"},
            {"label", say({"Products & Inventory", "المنتجات والمخزون"}, arabic)},
            {"color", "#b45309"},
            {"items",
             json::Array{
                 menuItem("inventory", {"All Products", "كل المنتجات"}, "inventory_2", "products", nullptr, arabic),
                 group("catalog_setup", {"Catalog Setup", "إعداد الكتالوج"}, "tune", arabic,
                       json::Array{
                           menuItem("categories", {"Categories", "الفئات"}, "category", "products",
                                    "/tenant/views/categories", arabic),
                           menuItem("brands", {"Brands", "العلامات التجارية"}, "sell", "products",
                                    "/tenant/views/brands", arabic),
                           menuItem("units", {"Units", "الوحدات"}, "straighten", "products", "/tenant/views/units",
                                    arabic),
                       }),
                 menuItem("suppliers", {"Suppliers", "الموردون"}, "local_shipping", "suppliers",
                          "/tenant/views/suppliers", arabic),
             }},
        },
        json::Object{
            {"key", "finance"},
            {"label", say({"Finance & Reports", "المالية والتقارير"}, arabic)},
            {"color", "#047857"},
            {"items",
             json::Array{
                 group("accounts", {"Accounts", "الحسابات"}, "account_balance", arabic,
                       json::Array{
                           menuItem("due_receivables", {"Due Receivables", "المستحقات"}, "account_balance_wallet",
                                    "receivables", "/receivables", arabic),
                           menuItem("payables", {"Payables", "المدفوعات المستحقة"}, "payments", "payables", "/payables",
                                    arabic),
                       }),
                 group("insights", {"Reports & Insights", "التقارير والرؤى"}, "insights", arabic,
                       json::Array{
                           menuItem("reports", {"Reports", "التقارير"}, "bar_chart", "reports", "/reports", arabic),
                           group("performance", {"Performance", "الأداء"}, "trending_up", arabic,
                                 json::Array{
                                     menuItem("analytics", {"Analytics", "التحليلات"}, "insights", "analytics",
                                              "/analytics", arabic),
                                     menuItem("sales_targets", {"Sales Targets", "أهداف المبيعات"}, "flag", "reports",
                                              "/sales-targets", arabic),
                                 }),
                       }),
                 menuItem("operating_expenses", {"Operating Expenses", "المصروفات التشغيلية"}, "request_quote",
                          "expenses", nullptr, arabic),
             }},
        },
        json::Object{
            {"key", "administration"},
            {"label", say({"Administration & Settings", "الإدارة والإعدادات"}, arabic)},
            {"color", "#475569"},
            {"items",
             json::Array{
                 group("team", {"Team", "الفريق"}, "groups", arabic,
                       json::Array{
                           menuItem("staff", {"Staff", "الموظفون"}, "badge", "staff", "/staff", arabic),
                           menuItem("devices", {"Devices", "الأجهزة"}, "devices", "devices", "/devices", arabic),
                       }),
                 menuItem("store_management", {"Stores", "المتاجر"}, "store", "stores", "/stores", arabic),
                 menuItem("coupons", {"Coupons & Discounts", "القسائم والخصومات"}, "local_offer", "settings",
                          "/api/tenant/views/settings-coupons", arabic),
                 menuItem("settings", {"Store Settings", "إعدادات المتجر"}, "settings", "settings", nullptr, arabic),
                 menuItem("taxes", {"Tax Rules", "قواعد الضرائب"}, "receipt", "settings", nullptr, arabic),
                 menuItem("document_templates", {"Invoice & Quotation Templates", "قوالب الفواتير وعروض الأسعار"},
                          "description", "settings", nullptr, arabic),
                 menuItem("printer_setup", {"Printer & Hardware", "الطابعة والأجهزة"}, "print", "settings", nullptr, arabic),
                 menuItem("app_preferences", {"Appearance", "المظهر"}, "palette", "settings", nullptr, arabic),
                 group("loyalty", {"Loyalty & Wallets", "الولاء والمحافظ"}, "loyalty", arabic,
                       json::Array{
                           menuItem("loyalty_wallets", {"Customer Balances", "أرصدة العملاء"}, "account_balance_wallet",
                                    "customers", nullptr, arabic),
                           menuItem("loyalty_tiers", {"Membership Tiers", "مستويات العضوية"}, "workspace_premium",
                                    "customers", nullptr, arabic),
                       }),
                 menuItem("settings_notifications", {"Verification & Notifications", "التحقق والإشعارات"},
                          "notifications", "settings", nullptr, arabic),
                 menuItem("settings_integrations", {"API & Integrations", "الواجهات والتكاملات"}, "hub", "settings",
                          nullptr, arabic),
                 external("nav_view_live_store", {"View Live Store", "عرض المتجر"}, "open_in_new", arabic),
             }},
        },
        // Every screen a tenant of any business mode reaches is on the demo's menu, so that each can be tried.
        json::Object{
            {"key", "restaurant"},
            {"label", say({"Restaurant & Kitchen", "المطعم والمطبخ"}, arabic)},
            {"color", "#b91c1c"},
            {"items",
             json::Array{
                 menuItem("restaurant_pos", {"Restaurant Terminal", "محطة المطعم"}, "restaurant_menu", "pos", nullptr,
                          arabic),
                 menuItem("floor_plan", {"Tables & Floors", "الطاولات والطوابق"}, "table_restaurant", "pos", nullptr, arabic),
                 menuItem("kitchen_display", {"Kitchen Display", "شاشة المطبخ"}, "soup_kitchen", "pos", nullptr, arabic),
             }},
        },
        json::Object{
            {"key", "store_operations"},
            {"label", say({"Store Operations", "عمليات المتجر"}, arabic)},
            {"color", "#0e7490"},
            {"items",
             json::Array{
                 menuItem("service_orders", {"Service Orders", "أوامر الخدمة"}, "build_circle", "pos", nullptr, arabic),
                 menuItem("staff_attendance", {"Clock In / Out", "تسجيل الحضور والانصراف"}, "schedule", "staff", nullptr,
                          arabic),
                 menuItem("chat_messages", {"Staff Chat", "دردشة الموظفين"}, "forum", "staff", nullptr, arabic),
             }},
        },
        json::Object{
            {"key", "online_store"},
            {"label", say({"Online Store", "المتجر الإلكتروني"}, arabic)},
            {"color", "#7c3aed"},
            {"items",
             json::Array{
                 menuItem("storefront", {"In-App Storefront", "المتجر داخل التطبيق"}, "storefront", "settings", nullptr,
                          arabic),
                 menuItem("catalog", {"Catalog Links", "روابط الكتالوج"}, "link", "products", nullptr, arabic),
                 menuItem("settings_reviews", {"Product Reviews", "تقييمات المنتجات"}, "reviews", "settings", nullptr,
                          arabic),
                 menuItem("store_inquiries", {"Customer Inquiries", "استفسارات العملاء"}, "mark_email_unread", "settings",
                          nullptr, arabic),
                 menuItem("store_domain", {"Storefront Domain", "نطاق المتجر"}, "language", "settings", nullptr, arabic),
                 menuItem("storefront_menus", {"Store Menus & Pages", "قوائم وصفحات المتجر"}, "menu_book", "settings",
                          nullptr, arabic),
                 menuItem("settings_faqs", {"Store FAQs", "الأسئلة الشائعة"}, "help", "settings", nullptr, arabic),
             }},
        },
    };
}

// Describes the business modes, keyed by the same string that each repeats as its "id". The
// bootstrap reply lists these keys again in available_modes, so a mode that is added or removed
// has to change in both places. Titles and descriptions are in English whatever language was asked
// for, since no language flag comes in.
json::Object businessModules()
{
    // Shared by "retail" and "auto_repair", so an edit here changes both. The restaurant spells
    // out its own settings because it differs in three of them: no customer selector, tax shown as
    // inclusive, and no held carts.
    const json::Object cart{
        {"show_customer_selector", true}, {"allow_split_payment", true}, {"tax_display", "exclusive"},
        {"allow_discounts", true},        {"allow_held_carts", true},   {"allow_notes", true},
    };
    // The feature sets are not uniform. The restaurant names only has_kot and has_tables and
    // leaves out has_barcode and has_loyalty, while the other two modes name all four flags. A
    // reader of this object therefore has to cope with an absent flag as well as a false one.
    return json::Object{
        {"retail",
         json::Object{
             {"id", "retail"},
             {"title", "Retail"},
             {"description", "Counter sales with barcode scanning, held carts and loyalty points."},
             {"layout_type", "standard_grid"},
             {"icon", "storefront"},
             {"features", json::Object{{"has_barcode", true}, {"has_loyalty", true}, {"has_kot", false},
                                       {"has_tables", false}}},
             {"cart_configuration", cart},
         }},
        {"restaurant",
         json::Object{
             {"id", "restaurant"},
             {"title", "Restaurant"},
             {"description", "Tables, kitchen tickets and split bills."},
             {"layout_type", "table_grid"},
             {"icon", "restaurant"},
             {"features", json::Object{{"has_kot", true}, {"has_tables", true}}},
             {"cart_configuration",
              json::Object{{"show_customer_selector", false}, {"allow_split_payment", true},
                           {"tax_display", "inclusive"}, {"allow_discounts", true}, {"allow_held_carts", false},
                           {"allow_notes", true}}},
         }},
        {"auto_repair",
         json::Object{
             {"id", "auto_repair"},
             {"title", "Auto Repair"},
             {"description", "Service and repair orders with charges, spare parts and job cards."},
             {"layout_type", "standard_grid"},
             {"icon", "build"},
             {"features", json::Object{{"has_barcode", true}, {"has_loyalty", false}, {"has_kot", false},
                                       {"has_tables", false}}},
             {"cart_configuration", cart},
         }},
    };
}

// Gathers payment methods, status labels, tax display and the action pills into one object. The
// two lambdas keep entries of a kind alike in shape and pass the language flag on, so each entry
// below only states what sets it apart.
json::Object uiSchema(bool arabic)
{
    // The two flags at the end are both bool, so swapping them would still compile. The order is
    // credit first, then needs a customer: "wallet" passes false, true and "credit" passes true,
    // true.
    auto method = [arabic](const char* id, const Text& name, const char* icon, const char* colour, bool credit,
                           bool needsCustomer) {
        // The id goes out twice, as "id" and as "code", and the two stay equal because they come
        // from one argument. Metadata is sent as an empty object, not left out, so the field is
        // present on every method.
        return json::Object{{"id", id},       {"code", id},           {"name", say(name, arabic)},
                            {"icon", icon},   {"color", colour},      {"is_credit", credit},
                            {"requires_customer", needsCustomer},     {"metadata", json::Object{}}};
    };
    // The key of a status, such as "paid", is not part of its entry. It is the name under which
    // the entry is stored, within the kind of document it belongs to.
    auto status = [arabic](const Text& label, const char* colour, const char* icon, const char* style) {
        return json::Object{{"label", say(label, arabic)}, {"color", colour}, {"icon", icon}, {"badge_style", style}};
    };
    // Payment methods and action pills are arrays, so their order is kept, while status labels are
    // objects looked up by document kind and then status: "sales", "partial" gives "Partly paid".
    // The same status name could thus have another label under "quotations". Only the "hold" pill
    // states "enabled"; the other three leave it out. The "exclusive" tax display matches the cart
    // settings shared by retail and auto repair, not the restaurant's, which are "inclusive".
    return json::Object{
        {"payment_methods",
         json::Array{
             method("cash", {"Cash", "نقدًا"}, "payments", "#15803d", false, false),
             method("card", {"Card", "بطاقة"}, "credit_card", "#1d4ed8", false, false),
             method("wallet", {"Store Wallet", "محفظة المتجر"}, "account_balance_wallet", "#7c3aed", false, true),
             method("credit", {"On Account", "على الحساب"}, "schedule", "#b45309", true, true),
             method("bank_transfer", {"Bank Transfer", "تحويل بنكي"}, "account_balance", "#0d9488", false, false),
         }},
        {"status_labels",
         json::Object{
             {"sales",
              json::Object{
                  {"paid", status({"Paid", "مدفوع"}, "#15803d", "check_circle", "subtle")},
                  {"partial", status({"Partly paid", "مدفوع جزئيًا"}, "#b45309", "timelapse", "subtle")},
                  {"unpaid", status({"Unpaid", "غير مدفوع"}, "#b91c1c", "error", "solid")},
              }},
             {"quotations",
              json::Object{
                  {"draft", status({"Draft", "مسودة"}, "#6b7280", "edit_note", "subtle")},
                  {"accepted", status({"Accepted", "مقبول"}, "#15803d", "task_alt", "subtle")},
              }},
         }},
        {"tax",
         json::Object{{"tax_id", "US-NY-1188"}, {"tax_label", say({"Sales Tax", "ضريبة المبيعات"}, arabic)},
                      {"display_mode", "exclusive"}, {"is_india", false}, {"sub_components", json::Array{}}}},
        {"action_pills",
         json::Array{
             json::Object{{"key", "customer"}, {"label", say({"Customer", "العميل"}, arabic)}, {"icon", "person_add"}},
             json::Object{{"key", "discount"}, {"label", say({"Discount", "خصم"}, arabic)}, {"icon", "percent"}},
             json::Object{{"key", "note"}, {"label", say({"Note", "ملاحظة"}, arabic)}, {"icon", "sticky_note_2"}},
             json::Object{{"key", "hold"}, {"label", say({"Hold", "تعليق"}, arabic)}, {"icon", "pause_circle"},
                          {"enabled", true}},
         }},
    };
}

// Returns one complete table for the chosen language. Placeholders such as {count} and {name} are
// sent as they stand and not filled in here, so a translated text has to keep them spelled exactly
// as in the English one.
json::Object translations(bool arabic)
{
    // The two tables are not merged. A key added to only one of them would be missing in the other
    // language, with no fallback to English, so both have to hold the same nine keys.
    if (arabic) {
        return json::Object{
            {"nav.pos", "نقطة البيع"},
            {"nav.sales", "المبيعات"},
            {"nav.customers", "العملاء"},
            {"nav.inventory", "المخزون"},
            {"nav.settings", "الإعدادات"},
            {"pos.checkout", "إتمام البيع"},
            {"pos.items_in_cart", "{count} عناصر في السلة"},
            {"dashboard.welcome", "مرحبًا بعودتك، {name}"},
            {"sync.pending", "{count} عمليات بانتظار المزامنة"},
        };
    }
    // Reached for every language but Arabic, and also when the request names none.
    return json::Object{
        {"nav.pos", "Point of Sale"},
        {"nav.sales", "Sales"},
        {"nav.customers", "Customers"},
        {"nav.inventory", "Inventory"},
        {"nav.settings", "Settings"},
        {"pos.checkout", "Checkout"},
        {"pos.items_in_cart", "{count} items in cart"},
        {"dashboard.welcome", "Welcome back, {name}"},
        {"sync.pending", "{count} changes waiting to sync"},
    };
}

// The overrides in force until a client saves its own. They do not repeat the menu but refer to
// its sections and entries by key, and they have the same two arrays, "sections" and "items", that
// the save route requires, so default and saved navigation are interchangeable.
json::Object navOverrides()
{
    // Fixes "level" at 0, so each entry built here sits directly in its section and not inside a
    // group.
    auto entry = [](const char* key, const char* section, int order, bool visible) {
        return json::Object{{"key", key}, {"section", section}, {"level", 0}, {"order", order}, {"visible", visible}};
    };
    // Covers part of the menu only: four of its seven sections, and six of the nine entries in
    // "cashier_sales". Order numbers start at 0 and need not follow the menu: "cash_register" is
    // sixth there but has order 2 here, which puts it right after "sales". The title "Money" for
    // "finance" is sent in English even to an Arabic client, because this function is given no
    // language.
    return json::Object{
        {"sections",
         json::Array{
             json::Object{{"key", "cashier_sales"}, {"order", 0}},
             json::Object{{"key", "products_inventory"}, {"order", 1}},
             json::Object{{"key", "finance"}, {"order", 2}, {"custom_title", "Money"}},
             json::Object{{"key", "administration"}, {"order", 3}},
         }},
        {"items",
         json::Array{
             entry("pos", "cashier_sales", 0, true),
             entry("sales", "cashier_sales", 1, true),
             entry("cash_register", "cashier_sales", 2, true),
             entry("quotations", "cashier_sales", 3, true),
             entry("consignments", "cashier_sales", 4, true),
             entry("customers", "cashier_sales", 5, true),
         }},
    };
}

} // namespace

// Saved overrides replace the defaults as a whole; the two are never combined. The result is a
// copy, so a caller can change or move it without touching the stored navigation.
json::Object DemoTenant::navConfig() const
{
    return savedNav_ ? *savedNav_ : navOverrides();
}

void DemoTenant::installBootstrapRoutes(MerkaTestServer& server)
{
    // The navigation menu editor's save: the overrides are kept as sent (without the nested "tree", which
    // the client derives again) and answered under "nav".
    server.posRoute("POST", QStringLiteral("/settings/nav-config"), [this](RecordedRequest& request) {
        // Has to come before everything else, so that a request that is not signed in learns
        // nothing of the configured refusal and cannot alter the navigation.
        if (!isSignedIn(request))
            return unauthenticated();
        // While a refusal text is set, every signed-in save gets this 422 with that text. The test
        // comes before the body is read, so even a well-formed save is turned down and savedNav_
        // keeps its earlier value.
        if (navConfigRefusal_) {
            return ServerReply::json(json::Object{{"success", false}, {"message", json::str(*navConfigRefusal_)}},
                                     422);
        }
        // Kept in a named variable because sent, items and sections below all point into it. They
        // would dangle if the parsed body were a temporary.
        const json::Value body = request.jsonBody();
        // Null when the body is some other JSON value, such as an array. The next two lines pass
        // that null on, so "[]" ends in the same 422 as an object without the fields, and nothing
        // is dereferenced on the way.
        const json::Object* sent = body.if_object();
        const json::Value* items = sent ? sent->if_contains("items") : nullptr;
        const json::Value* sections = sent ? sent->if_contains("sections") : nullptr;
        // Both fields must be present and be arrays; null or an object is refused. Empty arrays
        // pass, so a client can save navigation with no overrides at all, and that also replaces
        // the defaults. The null tests have to precede the is_array() calls.
        if (!items || !items->is_array() || !sections || !sections->is_array()) {
            return ServerReply::json(json::Object{{"success", false},
                                                  {"message", "The sections and items fields are required."}},
                                     422);
        }
        // Builds a new object from just the two checked arrays, copied out of the body, which does
        // not outlive this call. Any other field sent along is dropped. This is the only
        // assignment in the route, so each refusal above leaves the earlier navigation as it was.
        savedNav_ = json::Object{{"sections", *sections}, {"items", *items}};
        // Returns what was stored, not what was sent, in the same place as the bootstrap reply:
        // "data", then "nav". A client can read both answers the same way.
        return ServerReply::json(
            json::Object{{"success", true}, {"message", "Navigation saved."}, {"data", json::Object{{"nav", *savedNav_}}}});
    });

    // Builds the reply anew for each request, so a saved navigation or a change of language shows
    // up the next time a client asks, without any cache to clear.
    server.posRoute("GET", QStringLiteral("/app/bootstrap"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const QString language = requestedLanguage(request);
        // The comparison is exact, which works because requestedLanguage() has already lower-cased
        // the code and cut off the region. "ar-EG" gives true; "fr", "ara" and an empty code give
        // false and so lead to English.
        const bool arabic = language == u"ar";
        // at() throws when a key is missing, so contains() is asked first and a default stands in:
        // 1 for the id here and "Demo Mart" for the name below.
        const json::Value companyId = company_.contains("id") ? company_.at("id") : json::Value(1);
        // Read once and used for both business_name and store_name, so the two cannot differ
        // within a reply.
        const json::Value companyName = company_.contains("name") ? company_.at("name") : json::Value("Demo Mart");
        // Puts the tenant's slug in front of the host from the build settings. The slug is written
        // out again below as "slug" and "subdomain", so changing it means changing all of these
        // together.
        const QString storefront = QStringLiteral("https://demo-mart.%1").arg(QString::fromUtf8(build::platformHost));

        // The business mode fills several fields in two spellings. For "retail", the tenant's
        // business_type is "RETAIL", while active_mode, pos_mode, operating_mode and the config's
        // business_type stay "retail" and is_restaurant is false. The translations version ends in
        // "-ar" or "-en", so it changes with the language. The locale is "ar" or "en" as actually
        // served, not as asked for: a request for French reports "en". settingsProfile() must hold
        // primary_color, because at() throws without it. A navigation label can differ from the
        // menu's own: "pos" is "Checkout" here but "Point of Sale" there.
        json::Object data{
            {"tenant",
             json::Object{
                 {"id", companyId},
                 {"business_name", companyName},
                 {"active_mode", json::str(options_.businessMode)},
                 {"available_modes", json::Array{"retail", "restaurant", "auto_repair"}},
                 {"business_type", json::str(options_.businessMode.toUpper())},
                 {"logo_url", nullptr},
                 {"slug", "demo-mart"},
                 {"subdomain", "demo-mart"},
                 {"storefront_url", json::str(storefront)},
             }},
            {"modules", businessModules()},
            {"menu_structure", menu(arabic)},
            {"ui_schema", uiSchema(arabic)},
            {"translations", translations(arabic)},
            {"translations_version", arabic ? "2024.06.3-ar" : "2024.06.3-en"},
            {"nav", navConfig()},
            {"config",
             json::Object{
                 {"pos_mode", json::str(options_.businessMode)},
                 {"store_name", companyName},
                 {"trade_name", "Demo Mart Groceries"},
                 {"business_type", json::str(options_.businessMode)},
                 {"logo_url", nullptr},
                 {"drawer_cover_url", nullptr},
                 {"subdomain", "demo-mart"},
                 {"storefront_url", json::str(storefront)},
                 {"support_whatsapp", json::str(QString::fromUtf8(build::supportWhatsapp))},
                 {"support_phone", json::str(QString::fromUtf8(build::supportPhone))},
                 {"is_restaurant", options_.businessMode == u"restaurant"},
                 {"operating_mode", json::str(options_.businessMode)},
                 {"demo_mode", true},
                 {"show_cash_register_alerts", true},
             }},
            {"localization",
             json::Object{{"default_country_code", "+1"}, {"currency", "USD"}, {"currency_symbol", "$"},
                          {"timezone", "America/New_York"}, {"locale", json::str(arabic ? QStringLiteral("ar") : QStringLiteral("en"))}}},
            {"theme",
             json::Object{
                 // The tenant's brand colour as its settings hold it, saved ones included.
                 {"primary_color", settingsProfile().at("primary_color")},
                 {"accent_color", "#f59e0b"},
                 {"drawer_bg", "#0f172a"},
                 {"drawer_gradient_enabled", true},
                 {"drawer_gradient_start", "#1e293b"},
                 {"drawer_gradient_end", "#0f172a"},
                 {"drawer_gradient_direction", "top_to_bottom"},
             }},
            {"navigation_labels",
             arabic ? json::Object{{"cash_register", "الصندوق"}, {"pos", "الدفع"}, {"receivables", "الذمم المدينة"}}
                    : json::Object{{"cash_register", "Till"}, {"pos", "Checkout"}, {"receivables", "Money owed"}}},
            {"form_field_customizations",
             json::Object{{"customers", json::Object{{"email", json::Object{{"required", false}, {"visible", true}}},
                                                     {"tax_number", json::Object{{"visible", false}}}}},
                          {"products", json::Object{{"barcode", json::Object{{"required", true}}}}}}},
            {"bottom_nav_config",
             json::Object{
                 {"items",
                  json::Array{
                      json::Object{{"id", "home"}, {"label", say({"Home", "الرئيسية"}, arabic)}, {"icon", "home"},
                                   {"route", "/home"}},
                      json::Object{{"id", "sales"}, {"label", say({"Sales", "المبيعات"}, arabic)},
                                   {"icon", "receipt_long"}, {"route", "/sales"}},
                      json::Object{{"id", "customers"}, {"label", say({"Customers", "العملاء"}, arabic)},
                                   {"icon", "people"}, {"route", "/customers"}},
                      json::Object{{"id", "more"}, {"label", say({"More", "المزيد"}, arabic)}, {"icon", "menu"},
                                   {"route", "menu"}},
                  }},
                 {"center_action",
                  json::Object{{"id", "quick_checkout"}, {"icon", "point_of_sale"}, {"target_route", "/pos"},
                               {"label", say({"Sell", "بيع"}, arabic)}}},
             }},
            {"loyalty_settings",
             json::Object{
                 {"is_points_enabled", true},
                 {"spend_amount_per_point", 10.0},
                 {"points_awarded", 1.0},
                 {"redemption_value_per_point", 0.05},
                 {"min_points_to_redeem", 100},
                 {"max_redemption_percentage", 30},
                 {"is_wallet_enabled", true},
             }},
        };
        // Moved because this is the last use of a large tree; passing it by name alone would copy
        // all of it. Do not read data after this line.
        return ServerReply::json(json::Object{{"success", true}, {"data", std::move(data)}});
    });
}

} // namespace testserver
