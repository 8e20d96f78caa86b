/*
 * Checks the schemas that describe the navigation, the modules and the interface settings sent by
 * the server. Each test parses JSON text, reads it through fromJson and looks at the fields, and
 * many then write the result with toJson and read it again. That round trip matters because the
 * written form uses fixed member names, while the reader also accepts several alternative ones.
 * Entries of the wrong kind inside lists are mostly skipped, and for navigation they are logged,
 * whereas certain switches and tax shares throw TypeError. A log capture takes over Qt's message
 * handler to compare those log lines.
 */
#include "core/models/ModuleSchema.h"
#include "core/models/SduiJson.h"
#include "core/models/SduiNavSectionSchema.h"
#include "core/models/SduiUiSchema.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Reduces items to their keys, so that a single comparison covers count, order and identity.
QStringList keysOf(const std::vector<SduiNavItemSchema>& items)
{
    QStringList keys;
    for (const auto& it : items)
        keys << it.key;
    return keys;
}

// Collects what the readers write to the debug log while it lives.
class LogCapture {
public:
    // Remembers the handler in place before taking over, and empties the shared list so that lines
    // from an earlier capture do not count.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); lines().clear(); }
    // The earlier handler must go back in, or later tests would keep writing to the list instead
    // of the usual log.
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Static because Qt's message handler is a plain function pointer and carries no object. All
    // captures therefore share one list.
    static QStringList& lines() { static QStringList l; return l; }
private:
    // Stores the bare message and does not pass it on, so captured lines stay out of the test
    // output.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler previous_;
};

// The first section mixes a plain item that wrongly brings children, an item with a real child and
// a junk one, and an external link. The second has neither "id" nor "key", and two of its items
// concern leads.
const char* kSections = R"([
  {"id": "crm", "title": "Customers", "header_color": "#0EA5E9", "items": [
     {"key": "customers", "label": "Customer List", "icon": "people", "permission": "customers.view",
      "parent_id": "crm_root", "children": [{"key": "x"}]},
     {"key": "loyalty", "title": "Loyalty", "icon": {"name": "stars", "type": "material"},
      "target_endpoint": "/api/tenant/views/loyalty", "badge": 3,
      "children": [{"key": "tiers", "label": "Tiers", "parent": "loyalty"}, "junk"]},
     {"key": "help", "label": "Help Centre", "is_external": true, "url": "https://help.example.com"}
  ]},
  {"label": "Cashier & Sales", "items": [
     {"key": "pos", "label": "Point of Sale"},
     {"key": "lead_management", "label": "Leads"},
     {"key": "followups", "label": "Follow-ups", "route": "/crm/leads/followups"},
     {"key": "quotations", "label": "Quotations", "icon_code": 59553}
  ]}
])";

} // namespace

TEST(SduiNavSectionSchema, ReadsSectionsWithTheirItems)
{
    const json::Array sections = parsed(kSections).as_array();
    const SduiNavSectionSchema crm = SduiNavSectionSchema::fromJson(sections[0]);
    EXPECT_EQ(crm.key, "crm");
    EXPECT_EQ(crm.title, "Customers");
    // The input has no "custom_title", yet the section gets one, and displayTitle prefers it to
    // the title "Customers".
    EXPECT_EQ(crm.customTitle, QString("Customer List"));
    EXPECT_EQ(crm.displayTitle(), "Customer List");
    EXPECT_EQ(crm.color, QString("#0EA5E9"));
    ASSERT_EQ(keysOf(crm.items), (QStringList{"customers", "loyalty", "help"}));

    const SduiNavItemSchema& customers = crm.items[0];
    EXPECT_FALSE(customers.parent.has_value()); // a core key never nests
    EXPECT_TRUE(customers.children.empty());
    EXPECT_EQ(customers.type, "link");
    // No component was sent, so the key stands in for it.
    EXPECT_EQ(customers.component, QString("customers"));
    EXPECT_EQ(customers.icon, "people");

    const SduiNavItemSchema& loyalty = crm.items[1];
    // The type follows from the children that are kept: "tiers" remains, the text "junk" is
    // skipped, and one child is enough to make an accordion.
    EXPECT_EQ(loyalty.type, "accordion");
    ASSERT_EQ(loyalty.children.size(), 1u);
    EXPECT_EQ(loyalty.children[0].parent, QString("loyalty"));
    // The child sends "parent" and no "parent_id", and both fields are filled from it.
    EXPECT_EQ(loyalty.children[0].parentId, QString("loyalty"));
    // The icon came as an object, from which the name is taken.
    EXPECT_EQ(loyalty.icon, "stars");
    EXPECT_EQ(loyalty.badge, QString("3"));
    EXPECT_EQ(loyalty.targetEndpoint, QString("/api/tenant/views/loyalty"));

    EXPECT_TRUE(crm.items[2].isExternal);
    EXPECT_EQ(crm.items[2].url, QString("https://help.example.com"));

    // The cashier section drops anything about leads, by key, title or endpoint.
    const SduiNavSectionSchema cashier = SduiNavSectionSchema::fromJson(sections[1]);
    // Made from the label, since the section sends no key: lower case, with the run " & " turned
    // into one underscore.
    EXPECT_EQ(cashier.key, "cashier_sales");
    EXPECT_EQ(cashier.title, "Cashier & Sales");
    // "lead_management" gives itself away by key and label. "followups" has a harmless key and
    // label, and its route "/crm/leads/followups" is what removes it.
    EXPECT_EQ(keysOf(cashier.items), (QStringList{"pos", "quotations"}));

    const SduiNavItemSchema& quotations = cashier.items[1];
    // A bare code point has no icon name, so a generic name is used. The code itself is kept in
    // iconSource, which is given a type and a font family that the input did not hold.
    EXPECT_EQ(quotations.icon, "widgets");
    ASSERT_TRUE(quotations.iconSource.has_value());
    EXPECT_EQ(json::write(*quotations.iconSource),
              R"({"type":"material_code","code_point":59553,"font_family":"MaterialIcons"})");
}

TEST(SduiNavSectionSchema, WritesAndReadsBackTheSameSection)
{
    const json::Value sections = parsed(kSections);
    for (const json::Value& raw : sections.as_array()) {
        const SduiNavSectionSchema section = SduiNavSectionSchema::fromJson(raw);
        // Reading has already normalised the section, so the first stored form is the one that
        // later rounds must reproduce.
        const json::Object stored = section.toJson();
        const SduiNavSectionSchema again = SduiNavSectionSchema::fromJson(stored);
        EXPECT_EQ(again.key, section.key);
        EXPECT_EQ(again.title, section.title);
        EXPECT_EQ(again.customTitle, section.customTitle);
        EXPECT_EQ(again.color, section.color);
        // The stored form repeats the items under "first_item" and "sub_items". Equal key lists
        // show that reading all three back neither doubles an item nor changes the order.
        EXPECT_EQ(keysOf(again.items), keysOf(section.items));
        for (size_t i = 0; i < section.items.size(); ++i) {
            EXPECT_EQ(again.items[i].title, section.items[i].title);
            EXPECT_EQ(keysOf(again.items[i].children), keysOf(section.items[i].children));
            EXPECT_EQ(again.items[i].targetEndpoint, section.items[i].targetEndpoint);
        }
        // The stored copy is stable: reading and writing it again changes nothing.
        EXPECT_EQ(json::write(again.toJson()), json::write(stored));
    }

    const json::Object stored = SduiNavSectionSchema::fromJson(sections.as_array()[0]).toJson();
    // The order of the members is checked as well as their names, because the written text follows
    // it.
    QStringList keys;
    for (const auto& kv : stored)
        keys << json::toQString(kv.key());
    EXPECT_EQ(keys, (QStringList{"key", "id", "title", "label", "custom_title", "color", "items", "first_item",
                                 "sub_items", "show_top_divider", "divider_style"}));
    EXPECT_EQ(json::write(stored.at("divider_style")),
              R"({"color":"theme.divider","alpha":0.12,"thickness":1,"horizontal_padding":16,"vertical_padding":8})");
    // Three items less the first one leave two.
    EXPECT_EQ(stored.at("sub_items").as_array().size(), 2u);
    // Empty optional fields are left out: no parent, children, badge or url is written. The key
    // and the title appear twice, as "id" and "label" too.
    EXPECT_EQ(json::write(stored.at("items").as_array()[0]),
              R"({"key":"customers","id":"customers","title":"Customer List","label":"Customer List","icon":"people",)"
              R"("component":"customers","permission":"customers.view","type":"link"})");
    // The child shows the defaults once written: "widgets" for the icon and its own key for the
    // component. The text "junk" is gone for good.
    EXPECT_EQ(json::write(stored.at("items").as_array()[1].as_object().at("children")),
              R"([{"key":"tiers","id":"tiers","title":"Tiers","label":"Tiers","icon":"widgets","component":"tiers",)"
              R"("parent":"loyalty","parent_id":"loyalty","type":"link"}])");
}

TEST(SduiNavSectionSchema, LeadingItemsComeFirst)
{
    // "first_item" goes first, then the entries of "sub_items", then whatever is left of "items".
    // Here c and b move ahead of a, neither appears twice, and the 7 is skipped.
    const auto s = SduiNavSectionSchema::fromJson(parsed(R"({"key":"ops","items":[{"key":"a"},{"key":"b"},{"key":"c"}],)"
                                                    R"("first_item":{"key":"c"},"sub_items":[{"key":"b"},7]})"));
    EXPECT_EQ(keysOf(s.items), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(s.firstItem()->key, "c");
    EXPECT_EQ(keysOf(s.subItems()), (QStringList{"b", "a"}));

    // The custom title is trimmed, and a lone item is the first item, which leaves nothing for
    // subItems.
    const auto one = SduiNavSectionSchema::fromJson(parsed(R"({"key":"k","custom_title":"  Mine  ","items":[{"key":"a"}]})"));
    EXPECT_EQ(one.customTitle, QString("Mine"));
    EXPECT_TRUE(one.subItems().empty());

    // A custom title of spaces counts as none, so displayTitle goes back to the title. Absent
    // optional parts are left out of the stored form, not written as null.
    const auto none = SduiNavSectionSchema::fromJson(parsed(R"({"key":"k","title":"Title","custom_title":"  "})"));
    EXPECT_FALSE(none.customTitle.has_value());
    EXPECT_FALSE(none.firstItem().has_value());
    EXPECT_EQ(none.displayTitle(), "Title");
    EXPECT_FALSE(none.toJson().contains("first_item"));
    EXPECT_FALSE(none.toJson().contains("custom_title"));
}

TEST(SduiNavSectionSchema, BadEntriesAreSkippedAndLogged)
{
    // Has to exist before the readers run, since messages logged earlier would not be captured.
    LogCapture log;
    const auto s = SduiNavSectionSchema::fromJson(parsed(R"({"key":"ops","items":[{"key":"a"},5,{"key":"b"}]})"));
    EXPECT_EQ(keysOf(s.items), (QStringList{"a", "b"}));
    // With no key or title to name the section, the log line says "(unknown)".
    const auto odd = SduiNavSectionSchema::fromJson(parsed(R"({"items":"nope"})"));
    EXPECT_TRUE(odd.items.empty());
    const auto item = SduiNavItemSchema::fromJson(parsed(R"({"key":"reports","children":[null]})"));
    EXPECT_TRUE(item.children.empty());
    // Wording and order are compared exactly. The index is the position in the incoming list,
    // counted from 0, so the 5 between two good items is reported at index 1.
    EXPECT_EQ(LogCapture::lines(),
              (QStringList{"Bootstrap navigation: ignoring non-object item at index 1 for section ops.",
                           "Bootstrap navigation: expected items to be an iterable for section (unknown), got string.",
                           "Bootstrap navigation: ignoring non-object child at index 0 for reports."}));

    // Items may also arrive as an object of entries.
    const auto keyed = SduiNavSectionSchema::fromJson(parsed(R"({"key":"m","children":{"x":{"key":"one"},"y":{"key":"two"}}})"));
    // The values are taken in the order they were written and the names "x" and "y" are dropped.
    // "children" serves here as another name for "items".
    EXPECT_EQ(keysOf(keyed.items), (QStringList{"one", "two"}));
    // A section that is not an object at all reads as an empty one.
    EXPECT_TRUE(SduiNavSectionSchema::fromJson(parsed("42")).items.empty());
}

TEST(SduiNavItemSchema, KeysTitlesAndIcons)
{
    // A key that is sent but blank is not replaced by the id "x1"; it is made from the label
    // instead. The next cases show that the id, then the component, is used when no key is sent at
    // all.
    const auto blankKey = SduiNavItemSchema::fromJson(parsed(R"({"key":"","id":"x1","label":"Point of Sale"})"));
    EXPECT_EQ(blankKey.key, "point_of_sale");
    EXPECT_EQ(blankKey.title, "Point of Sale");

    EXPECT_EQ(SduiNavItemSchema::fromJson(parsed(R"({"id":12,"title":"Stock"})")).key, "12");
    EXPECT_EQ(SduiNavItemSchema::fromJson(parsed(R"({"component":"reports_hub"})")).key, "reports_hub");
    const auto bare = SduiNavItemSchema::fromJson(parsed("{}"));
    EXPECT_EQ(bare.key, "");
    EXPECT_EQ(bare.title, "");
    EXPECT_FALSE(bare.component.has_value());
    // The ends are trimmed first, then a run of other characters becomes one underscore. The
    // closing bracket is still inside after trimming, hence the underscore at the end.
    EXPECT_EQ(SduiJson::keyFromTitle(QStringLiteral("  Stock -- Take (2025)  ")), "stock_take_2025_");

    // "pos" is a core key, so its parent and children are dropped and its type stays "link".
    const auto core = SduiNavItemSchema::fromJson(parsed(R"({"key":"pos","parent_id":"sales","children":[{"key":"a"}]})"));
    EXPECT_FALSE(core.parent.has_value());
    EXPECT_TRUE(core.children.empty());
    EXPECT_EQ(core.type, "link");
    // Core keys are matched with case, so "POS" is an ordinary item and keeps its child.
    EXPECT_FALSE(SduiNavItemSchema::fromJson(parsed(R"({"key":"POS","children":[{"key":"a"}]})")).children.empty());

    // Without a name the code point is written in hex: 59553 is 0xe8a1.
    const auto codeOnly = SduiNavItemSchema::fromJson(parsed(R"({"key":"k","icon":{"code_point":59553}})"));
    EXPECT_EQ(codeOnly.icon, "0xe8a1");
    // A number in place of the icon is handled differently from an object: the name is its decimal
    // text, and iconSource holds the number itself. toJson writes the source back, so the stored
    // icon is still a number and not the text "59553".
    const auto number = SduiNavItemSchema::fromJson(parsed(R"({"key":"k","icon":59553})"));
    EXPECT_EQ(number.icon, "59553");
    EXPECT_EQ(number.iconSource, json::Value(59553));
    EXPECT_EQ(json::write(number.toJson().at("icon")), "59553");
    const auto named = SduiNavItemSchema::fromJson(parsed(R"({"key":"k","icon":"receipt_long"})"));
    EXPECT_EQ(named.iconSource, json::Value("receipt_long"));
    // The separate icon_* members are gathered into one source object. A code sent as text stays
    // text and is not converted to a number.
    const auto flat = SduiNavItemSchema::fromJson(
        parsed(R"({"key":"k","icon_code":"0xe8a1","icon_type":"custom","icon_family":"Brand","icon_url":"/i.svg"})"));
    EXPECT_EQ(json::write(*flat.iconSource), R"({"type":"custom","code_point":"0xe8a1","font_family":"Brand","url":"/i.svg"})");

    EXPECT_TRUE(SduiNavItemSchema::fromJson(parsed(R"({"is_external_url":true})")).isExternal);
    // The text "true" does not count as a true flag, and it does not throw either.
    EXPECT_FALSE(SduiNavItemSchema::fromJson(parsed(R"({"is_external":"true"})")).isExternal);
}

TEST(ModuleSchema, FeaturesCartSwitchesAndRoundTrip)
{
    // The features mix a real true with a text and a number, and the cart switches mix a sent
    // value, a null and missing members.
    const ModuleSchema m = ModuleSchema::fromJson(parsed(R"({"id":"restaurant","title":"Restaurant","layout_type":"tables",)"
        R"("icon":"restaurant","features":{"has_kot":true,"has_tables":"true","split_bills":1},)"
        R"("cart_configuration":{"allow_split_payment":false,"tax_display":"inclusive","allow_notes":null}})"));
    EXPECT_TRUE(m.featureEnabled("has_kot"));
    // featureEnabled accepts a JSON true, while "true", 1 and a missing feature all count as off.
    EXPECT_FALSE(m.featureEnabled("has_tables"));
    EXPECT_FALSE(m.featureEnabled("split_bills"));
    EXPECT_FALSE(m.featureEnabled("missing"));
    EXPECT_FALSE(m.cartConfiguration.allowSplitPayment);
    // Null leaves the switch at its default, which is on.
    EXPECT_TRUE(m.cartConfiguration.allowNotes);
    EXPECT_EQ(m.cartConfiguration.taxDisplay, "inclusive");
    // Features are written back as they came, including the ones that count as off, so nothing the
    // server sent is lost. The cart part is written in full with its defaults filled in.
    EXPECT_EQ(json::write(m.toJson()),
              R"({"id":"restaurant","title":"Restaurant","description":"","layout_type":"tables","icon":"restaurant",)"
              R"("features":{"has_kot":true,"has_tables":"true","split_bills":1},"cart_configuration":)"
              R"({"show_customer_selector":true,"allow_split_payment":false,"tax_display":"inclusive",)"
              R"("allow_discounts":true,"allow_held_carts":true,"allow_notes":true}})");
    EXPECT_EQ(ModuleSchema::fromJson(m.toJson()), m);

    // With little more than an id, the title falls back to the id and the layout to the standard
    // grid. A text in place of the cart settings gives the default settings and does not throw.
    const ModuleSchema plain = ModuleSchema::fromJson(parsed(R"({"id":"retail","cart_configuration":"none"})"));
    EXPECT_EQ(plain.title, "retail");
    EXPECT_EQ(plain.layoutType, "standard_grid");
    EXPECT_EQ(plain.cartConfiguration, ModuleCartConfig{});
    EXPECT_FALSE(plain.toJson().contains("icon"));
    EXPECT_EQ(ModuleSchema::fromJson(plain.toJson()), plain);

    // Cart switches are strict where features are not: a text or a number in one of them fails the
    // whole module.
    EXPECT_THROW(ModuleSchema::fromJson(parsed(R"({"cart_configuration":{"allow_notes":"no"}})")), json::TypeError);
    EXPECT_THROW(ModuleSchema::fromJson(parsed(R"({"cart_configuration":{"allow_discounts":1}})")), json::TypeError);
}

TEST(SduiUiSchema, ReadsWritesAndReadsBack)
{
    const SduiUiSchema ui = SduiUiSchema::fromJson(parsed(R"({
      "payment_methods": [{"id": 7}, {"id": "upi", "code": "UPI", "name": "UPI", "is_credit": "yes",
                           "requires_customer": true, "metadata": {"vpa": "shop@bank"}}, "cash"],
      "status_labels": {"orders": {"pending": {"label": "Pending", "color": "#f59e0b"}, "bad": 1},
                        "empty": {}, "skipped": "x"},
      "tax": {"tax_id": "GSTIN", "tax_label": "GST", "is_india": true,
              "sub_components": [{"code": "cgst", "label": "CGST", "rate": 0.5}, {"key": "sgst", "label": "SGST"}, 3]},
      "action_pills": [{"key": "notes", "enabled": null}, {"key": "discount", "enabled": 0},
                       {"key": "coupon", "enabled": false}]
    })"));
    // The text "cash" is not an object and is skipped.
    ASSERT_EQ(ui.paymentMethods.size(), 2u);
    const SduiPaymentMethodSchema& seven = ui.paymentMethods[0];
    EXPECT_EQ(seven.id, "7");
    // The entry sent nothing but the number 7, which becomes the text id and also stands in for
    // the code. The icon and the colour are defaults.
    EXPECT_EQ(seven.code, "7");
    EXPECT_EQ(seven.icon, "payments");
    EXPECT_EQ(seven.color, "#15803d");
    // "yes" is not a JSON true, so the method is not treated as credit.
    EXPECT_FALSE(ui.paymentMethods[1].isCredit);
    EXPECT_TRUE(ui.paymentMethods[1].requiresCustomer);

    // A group without labels is kept, while one that is a text is dropped. The groups are held as
    // pairs in the order they were sent.
    ASSERT_EQ(ui.statusLabels.size(), 2u);
    EXPECT_EQ(ui.statusLabels[1].first, "empty");
    EXPECT_TRUE(ui.statusLabels[1].second.empty());
    // status returns a null pointer for an unknown label, so this has to stop the test before the
    // pointer is used.
    ASSERT_NE(ui.status("orders", "pending"), nullptr);
    EXPECT_EQ(ui.status("orders", "pending")->icon, "info");
    // The number 1 is no label and was left out of its group.
    EXPECT_EQ(ui.status("orders", "bad"), nullptr);

    EXPECT_EQ(ui.taxConfiguration.taxLabel, "GST");
    EXPECT_TRUE(ui.taxConfiguration.isIndia);
    ASSERT_EQ(ui.taxConfiguration.subComponents.size(), 2u);
    // "code" stands in for "key" here, just as "rate" stands in for "split".
    EXPECT_EQ(ui.taxConfiguration.subComponents[0].key, "cgst");
    // This part sent no share and gets 0.5, while the 3 after it is skipped.
    EXPECT_EQ(ui.taxConfiguration.subComponents[1].split, 0.5);

    ASSERT_EQ(ui.actionPills.size(), 3u);
    // Pills are on unless switched off by a JSON false: null and even 0 leave them enabled.
    EXPECT_TRUE(ui.actionPills[0].enabled);
    EXPECT_TRUE(ui.actionPills[1].enabled);
    EXPECT_FALSE(ui.actionPills[2].enabled);
    EXPECT_EQ(ui.actionPills[0].icon, "touch_app");

    const json::Object stored = ui.toJson();
    EXPECT_EQ(json::write(stored.at("status_labels")),
              R"({"orders":{"pending":{"label":"Pending","color":"#f59e0b","icon":"info","badge_style":"subtle"}},"empty":{}})");
    // Read from "tax" but written as "tax_configuration", with "code" and "rate" stored as "key"
    // and "split". The reader has to accept both sets of names for the round trip below to hold.
    EXPECT_EQ(json::write(stored.at("tax_configuration")),
              R"({"tax_id":"GSTIN","tax_label":"GST","display_mode":"country_default","is_india":true,"sub_components":)"
              R"([{"key":"cgst","label":"CGST","split":0.5},{"key":"sgst","label":"SGST","split":0.5}]})");
    // Payment methods are written in full, with an empty name and empty metadata included, unlike
    // navigation items, which leave empty fields out.
    EXPECT_EQ(json::write(stored.at("payment_methods").as_array()[0]),
              R"({"id":"7","code":"7","name":"","icon":"payments","color":"#15803d","is_credit":false,)"
              R"("requires_customer":false,"metadata":{}})");
    const SduiUiSchema again = SduiUiSchema::fromJson(stored);
    EXPECT_EQ(again, ui);
    EXPECT_EQ(json::write(again.toJson()), json::write(stored));
}

TEST(SduiUiSchema, DefaultsAndFailures)
{
    const SduiUiSchema defaults;
    EXPECT_EQ(SduiUiSchema::fromJson(parsed("null")), defaults);
    EXPECT_EQ(SduiUiSchema::fromJson(parsed(R"("GST")")), defaults);
    // An object where the payment list belongs is ignored and its values are not taken as entries,
    // unlike the items of a navigation section.
    EXPECT_EQ(SduiUiSchema::fromJson(parsed(R"({"payment_methods":{"id":1},"action_pills":"x"})")), defaults);
    // An untouched schema still writes its four parts, so a reader of the stored form finds all of
    // them.
    EXPECT_EQ(json::write(defaults.toJson()),
              R"({"payment_methods":[],"status_labels":{},"tax_configuration":{"tax_id":"","tax_label":"Tax",)"
              R"("display_mode":"country_default","is_india":false,"sub_components":[]},"action_pills":[]})");

    // "tax" is taken whenever it is sent, so a text there hides a usable "tax_configuration".
    const SduiUiSchema hidden = SduiUiSchema::fromJson(parsed(R"({"tax":"GST","tax_configuration":{"tax_label":"VAT"}})"));
    // The text "GST" is no object, so the tax part falls back to its defaults and the label is not
    // "VAT".
    EXPECT_EQ(hidden.taxConfiguration, SduiTaxConfigSchema{});
    EXPECT_EQ(SduiUiSchema::fromJson(parsed(R"({"tax_configuration":{"tax_label":"VAT"}})")).taxConfiguration.taxLabel, "VAT");
    EXPECT_EQ(SduiTaxConfigSchema::fromJson(parsed("[1,2]")), SduiTaxConfigSchema{});

    // Tax shares must be numbers, since a silent default would change the split. In the last text
    // the split is valid, yet the text in "rate" still throws, which shows that both members are
    // read even when the first is enough.
    for (const char* text : {R"({"tax":{"sub_components":[{"split":"0.5"}]}})",
                             R"({"tax":{"sub_components":[{"rate":"half"}]}})",
                             R"({"tax":{"sub_components":[{"split":0.5,"rate":"0.5"}]}})"})
        EXPECT_THROW(SduiUiSchema::fromJson(parsed(text)), json::TypeError) << text;
}

TEST(SduiJson, SafeMapAndList)
{
    // A list has no member names, so it gives an empty map and not one keyed by position.
    EXPECT_TRUE(SduiJson::safeSduiMap(parsed("[1]")).empty());
    EXPECT_EQ(json::write(SduiJson::safeSduiMap(parsed(R"({"b":1,"a":2})"))), R"({"b":1,"a":2})");
    // An object is turned into the list of its values in written order: the names are lost, and
    // the nested list is kept whole.
    EXPECT_EQ(json::write(SduiJson::safeSduiList(parsed(R"({"b":1,"a":[2]})"))), R"([1,[2]])");
    EXPECT_EQ(json::write(SduiJson::safeSduiList(parsed(R"([3,"x"])"))), R"([3,"x"])");
    EXPECT_TRUE(SduiJson::safeSduiList(parsed(R"("text")")).empty());
}
