/*
 * Checks how the catalog, customer, sale, tax and payment records turn JSON into typed fields and,
 * for those that are cached, back into a row. A payload goes through parsed and the record's
 * fromJson, then the fields are compared, and often roundTrip writes and rereads the record. Three
 * rules recur: absent or null values take defaults, some fields accept several keys in a fixed
 * order of preference, and a value of the wrong JSON type throws instead of being converted,
 * except in the fields that are lenient by design.
 */
#include "core/models/CategoryModel.h"
#include "core/models/CustomerModel.h"
#include "core/models/PaymentMethodModel.h"
#include "core/models/ProductModel.h"
#include "core/models/SaleModel.h"
#include "core/models/TaxRuleModel.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Reading a record's own cache row gives the record back, and writing it again gives the same bytes.
template <typename Record>
Record roundTrip(const Record& record)
{
    // Comparing the written texts catches what comparing fields would miss, such as 12 in one row
    // and 12.0 in the next. The reread record is returned so that the caller can compare it with
    // the original, or with a copy adjusted for fields the row does not carry. EXPECT is needed
    // here, since a failing ASSERT returns nothing and would not compile in a function that
    // returns a Record.
    const json::Object row = record.toJson();
    const Record again = Record::fromJson(row);
    EXPECT_EQ(json::write(again.toJson()), json::write(row));
    return again;
}

// The payload mixes forms on purpose of coverage: a numeric id, whole and fractional prices, a
// padded image address, a null, and keys such as store_id that the row does not hold.
const char* kProduct = R"({
  "id": 1042, "name": "Espresso Beans 1kg", "description": "Dark roast", "barcode": "4006381333931",
  "sku": "ESP-1KG", "sale_price": 24.5, "cost_price": 15, "current_stock": 12.0, "minimum_stock": 5,
  "unit": "kg", "category_id": 7, "category_name": "Coffee", "brand_name": "Lavazza",
  "image_url": "  /storage/p/1042.jpg ", "tax_rate": 18, "active": true, "is_low_stock": false,
  "duration_minutes": null, "category_type": "retail",
  "variants": [{"name": "Whole", "price": 24.5}, {"name": "Ground", "price": 25}],
  "modifiers": [], "spice_levels": [], "average_rating": 4.6, "reviews_count": 31,
  "store_id": 3, "updated_at": "2025-03-01T10:00:00Z"
})";

} // namespace

TEST(ProductModel, ReadsATypicalProductAndWritesItsCacheRowInOrder)
{
    const ProductModel p = ProductModel::fromJson(parsed(kProduct));
    EXPECT_EQ(p.id, "1042");
    // Ids are kept as text whatever the payload used, so the numbers 1042 and 7 become "1042" and
    // "7" and stay quoted in the row.
    EXPECT_EQ(p.categoryId, QString("7"));
    EXPECT_EQ(p.imageUrl, QString("/storage/p/1042.jpg"));
    EXPECT_EQ(p.costPrice, 15.0);
    EXPECT_EQ(p.variants.size(), 2u);
    EXPECT_EQ(p.averageRating, 4.6);
    EXPECT_EQ(p.reviewsCount, 31);
    EXPECT_TRUE(p.hasCustomizations());
    EXPECT_FALSE(p.isService());

    // Key order is part of the expected text. Typed amounts are written as doubles, so cost_price
    // 15 becomes 15.0, but the variants are kept as the objects that were read and the price 25
    // inside one stays 25. The trimmed image address is written twice, under image_url and image.
    EXPECT_EQ(json::write(p.toJson()),
              R"({"id":"1042","name":"Espresso Beans 1kg","description":"Dark roast","barcode":"4006381333931",)"
              R"("sku":"ESP-1KG","sale_price":24.5,"cost_price":15.0,"current_stock":12.0,"minimum_stock":5.0,)"
              R"("unit":"kg","category_id":"7","category_name":"Coffee","category_type":"retail",)"
              R"("duration_minutes":null,"brand_name":"Lavazza","image_url":"/storage/p/1042.jpg",)"
              R"("image":"/storage/p/1042.jpg","tax_rate":18.0,"active":true,"is_low_stock":false,)"
              R"("variants":[{"name":"Whole","price":24.5},{"name":"Ground","price":25}],"modifiers":[],)"
              R"("spice_levels":[]})");

    // The cache row carries no rating or review count: a product read back from it has the defaults.
    ProductModel expected = p;
    // These are the defaults for an absent rating and count, replacing the 4.6 and 31 of the
    // payload.
    expected.averageRating = 5.0;
    expected.reviewsCount = 0;
    EXPECT_EQ(roundTrip(p), expected);
}

// The row written straight from the record must be the text of writing its row object, byte for byte: the
// cache compares a fetched catalog with its stored text, and a byte apart would rewrite the whole file on
// every load.
TEST(ProductModel, TheRowWrittenFromTheRecordIsTheTextOfItsRowObject)
{
    // The samples aim at places where two writers could part: quotes, backslashes, control and
    // non-ASCII characters, negative zero, very large and very small numbers, empty texts against
    // absent ones, and nested lists.
    const char* const products[] = {
        kProduct,
        "{}",
        R"({"id": "ä-1", "name": "Crème brûlée \"fine\" \\ 🍮", "description": "", "barcode": "a\u0001b\tc\nd",
            "sku": "\u007f", "sale_price": 0.1, "cost_price": -0.0, "current_stock": 1e21, "minimum_stock": 1e-7,
            "unit": "", "category_id": "", "category_name": "Café & Thé", "brand_name": "\u2028",
            "image": "x", "tax_rate": 123456789.125, "active": false, "is_low_stock": true,
            "duration_minutes": -45, "category_type": "", "spice_levels": [{"name": "Hot", "nested": [[{}]]}]})",
        R"({"id": 12.5, "name": "Half", "sale_price": 1e300, "current_stock": 5e-324,
            "duration_minutes": 9007199254740993, "modifiers": [{"name": "Oat"}]})",
    };
    std::vector<ProductModel> records;
    for (const char* text : products)
        records.push_back(ProductModel::fromJson(parsed(text)));
    // This lands on the last product, the one named "Half". A lone surrogate has no valid UTF-8
    // form, so both writers must settle on the same output for it.
    records.back().name += QChar(0xd800); // half of a pair, which only a text made in the client holds
    for (const ProductModel& p : records) {
        // Starting from a filled string shows that writeRowTo appends to its argument and leaves
        // what was already there.
        std::string row = "prefix";
        p.writeRowTo(row);
        EXPECT_EQ(row, "prefix" + json::write(p.toJson())) << json::write(p.toJson());
    }
}

TEST(ProductModel, MissingAndNullFieldsTakeDefaults)
{
    // An empty object and explicit nulls must lead to the same defaults, so both texts go through
    // one set of checks.
    for (const char* text : {"{}", R"({"id":null,"name":null,"sale_price":null,"unit":null,"active":null,)"
                                   R"("variants":null,"average_rating":null,"image_url":null})"}) {
        const ProductModel p = ProductModel::fromJson(parsed(text));
        // An absent id becomes the four-letter text "null", not an empty text. Code that looks for
        // a product without an id has to compare with that.
        EXPECT_EQ(p.id, "null") << text;
        EXPECT_EQ(p.name, "");
        EXPECT_EQ(p.salePrice, 0.0);
        EXPECT_EQ(p.unit, "pcs");
        EXPECT_EQ(p.categoryName, "General");
        EXPECT_TRUE(p.active);
        EXPECT_FALSE(p.isLowStock);
        EXPECT_EQ(p.averageRating, 5.0);
        EXPECT_FALSE(p.description.has_value());
        EXPECT_FALSE(p.imageUrl.has_value());
        EXPECT_FALSE(p.durationMinutes.has_value());
        EXPECT_TRUE(p.variants.empty());
        EXPECT_EQ(roundTrip(p), p);
    }
}

// The texts a product may lack: a key left out and null are "none", an empty text is an empty text (an empty
// image address is none), and each comes back the same from the cache row.
TEST(ProductModel, OptionalTextsKeepNoneApartFromEmpty)
{
    struct Case {
        const char* text;
        const char* key;
        const char* written;
    };
    // Each row gives the payload, the key to look up and the JSON text expected for it. A null
    // here means the key is still written, with null as its value. The number 7 shows that a
    // category id is turned into text.
    const Case cases[] = {
        {R"({})", "description", "null"},
        {R"({"description":null})", "description", "null"},
        {R"({"description":""})", "description", R"("")"},
        {R"({"description":"Dark"})", "description", R"("Dark")"},
        {R"({"category_id":null})", "category_id", "null"},
        {R"({"category_id":""})", "category_id", R"("")"},
        {R"({"category_id":7})", "category_id", R"("7")"},
        {R"({"category_type":null})", "category_type", "null"},
        {R"({"category_type":""})", "category_type", R"("")"},
        {R"({"category_type":"salon"})", "category_type", R"("salon")"},
        {R"({"image_url":""})", "image_url", "null"},
        {R"({"image_url":"a.png"})", "image_url", R"("a.png")"},
    };
    const ProductModel none = ProductModel::fromJson(parsed("{}"));
    for (const Case& c : cases) {
        const ProductModel p = ProductModel::fromJson(parsed(c.text));
        EXPECT_EQ(json::write(p.toJson().at(c.key)), c.written) << c.text;
        const ProductModel again = roundTrip(p);
        EXPECT_EQ(again, p) << c.text;
        // Each payload sets at most one field, so the reread product equals the empty one exactly
        // when that field was written as null. The string_view makes this a comparison of
        // characters; two const char pointers would be compared by address.
        EXPECT_EQ(again == none, std::string_view(c.written) == "null") << c.text;
    }
}

// Products read together share their repeated texts: changing one product's must leave the others, and the
// products read after it, as they were.
TEST(ProductModel, ASharedTextChangedOnOneProductLeavesTheOthers)
{
    const char* text = R"({"unit":"kg","category_id":7,"category_name":"Coffee","brand_name":"Lavazza",)"
                       R"("category_type":"retail"})";
    ProductModel first = ProductModel::fromJson(parsed(text));
    const ProductModel second = ProductModel::fromJson(parsed(text));
    // Equal data pointers prove that the two products really share one buffer. Without that, the
    // changes below would touch separate texts and the test would show nothing.
    ASSERT_EQ(first.categoryName.constData(), second.categoryName.constData());

    // QString is copied on write, so indexing a non-const string detaches it before the letter
    // changes. The following lines try the other ways to alter a text: appending, replacing a
    // part, assigning and clearing.
    first.unit[0] = QLatin1Char('K');
    first.categoryName.append(QLatin1String(" beans"));
    first.brandName.replace(0, 1, QLatin1String("l"));
    first.categoryId = QStringLiteral("8");
    first.categoryType = std::nullopt;
    // The second product was read before the changes and the other is read after them, so a change
    // that leaked into the shared text would show in one or both.
    for (const ProductModel& p : {second, ProductModel::fromJson(parsed(text))}) {
        EXPECT_EQ(p.unit, "kg");
        EXPECT_EQ(p.categoryName, "Coffee");
        EXPECT_EQ(p.brandName, "Lavazza");
        EXPECT_EQ(p.categoryId, QStringLiteral("7"));
        EXPECT_EQ(p.categoryType, QStringLiteral("retail"));
    }
    EXPECT_EQ(first.unit, "Kg");
    EXPECT_NE(first, second);
}

TEST(ProductModel, NumbersStayNumbersAndTextFormFieldsTakeAnything)
{
    // The fraction of a duration is cut off, not rounded: 30.9 gives 30. A description is lenient
    // and turns the number 5 into "5", unlike the name, which refuses a number.
    const ProductModel p = ProductModel::fromJson(parsed(R"({"sale_price":12,"duration_minutes":30.9,"description":5})"));
    EXPECT_EQ(p.salePrice, 12.0);
    EXPECT_EQ(p.durationMinutes, 30);
    EXPECT_EQ(p.description, QString("5"));
    EXPECT_EQ(json::write(p.toJson().at("sale_price")), "12.0");
    EXPECT_EQ(json::write(p.toJson().at("duration_minutes")), "30");
}

TEST(ProductModel, ImageComesFromTheFirstKeyThatHoldsAnything)
{
    // A null key is passed over and the search goes on to photo, whose value is trimmed. When two
    // keys hold text, imageUrl comes before image.
    EXPECT_EQ(ProductModel::fromJson(parsed(R"({"image_url":null,"photo":"  shoe.png  "})")).imageUrl, QString("shoe.png"));
    EXPECT_EQ(ProductModel::fromJson(parsed(R"({"imageUrl":"a.png","image":"b.png"})")).imageUrl, QString("a.png"));
    // A blank first key means no image, even when a later key holds one.
    EXPECT_FALSE(ProductModel::fromJson(parsed(R"({"image_url":"  ","image":"b.png"})")).imageUrl.has_value());
}

TEST(ProductModel, OptionListsKeepOnlyObjectsOfAnArray)
{
    // Of the four entries only the object is kept; the number, the text and the null are dropped
    // without an error. A value that is not an array gives an empty list.
    EXPECT_EQ(ProductModel::fromJson(parsed(R"({"variants":[1,{"name":"L"},"x",null]})")).variants.size(), 1u);
    EXPECT_TRUE(ProductModel::fromJson(parsed(R"({"variants":{"name":"L"}})")).variants.empty());
    EXPECT_TRUE(ProductModel::fromJson(parsed(R"({"modifiers":"none"})")).modifiers.empty());
    EXPECT_TRUE(ProductModel::fromJson(parsed(R"({"spice_levels":[{"level":"hot"}]})")).hasCustomizations());
}

// The lists are held behind one pointer: copies must still be whole copies of their own, and a product
// left after a move must be an empty one that can be given lists again.
TEST(ProductModel, OptionListsCopyAndMoveWithTheProduct)
{
    const ProductModel pizza = ProductModel::fromJson(parsed(
        R"({"variants":[{"name":"S"},{"name":"L"}],"modifiers":[{"name":"Olives","price":1.5}],"spice_levels":[]})"));
    ProductModel copy = pizza;
    EXPECT_EQ(copy, pizza);
    // Different start addresses show that the copy owns its lists and does not point into those of
    // the original.
    EXPECT_NE(copy.variants.begin(), pizza.variants.begin());

    ProductModel plain = ProductModel::fromJson(parsed(R"({"variants":[{"name":"M"}]})"));
    // Going through a reference makes the next line a true self-assignment. An operator that
    // released its lists before copying them would lose the variant "M" here.
    const ProductModel& self = plain;
    plain = self;
    EXPECT_EQ(json::write(plain.variants[0]), R"({"name":"M"})");
    // Assigning over a product that already has lists must replace them, so "M" gives way to "S"
    // and "L" and the modifiers arrive as well.
    plain = pizza;
    EXPECT_EQ(plain, pizza);

    ProductModel moved = std::move(copy);
    EXPECT_EQ(moved, pizza);
    EXPECT_TRUE(copy.variants.empty()); // NOLINT(bugprone-use-after-move): the state after a move is the point
    EXPECT_EQ(copy.variants.size(), 0u);
    EXPECT_EQ(copy.variants.begin(), copy.variants.end());
    // The moved-from product is used as an assignment target, which must build its lists anew; the
    // single modifier "Olives" proves it.
    copy = plain;
    EXPECT_EQ(copy.modifiers.size(), 1u);

    // An empty list, written or not, is the same list.
    EXPECT_EQ(ProductModel::fromJson(parsed(R"({"variants":[]})")), ProductModel::fromJson(parsed("{}")));
    // A list holding one empty object has size 1, so it differs from no list.
    EXPECT_NE(ProductModel::fromJson(parsed(R"({"variants":[{}]})")), ProductModel::fromJson(parsed("{}")));
}

TEST(ProductModel, ServiceDetection)
{
    // A product counts as a service by its unit, a positive duration, its category type or its
    // category name. Unit and type must match exactly, so "Service" and "Salon" fail, while the
    // category names pass with their capitals. A duration of 0 does not count.
    const std::pair<const char*, bool> cases[] = {
        {R"({"unit":"service"})", true},
        {R"({"unit":"Service"})", false},
        {R"({"duration_minutes":45})", true},
        {R"({"duration_minutes":0})", false},
        {R"({"category_type":"salon"})", true},
        {R"({"category_type":"service"})", true},
        {R"({"category_type":"Salon"})", false},
        {R"({"unit":"pcs","category_name":"Hair Care"})", true},
        {R"({"category_name":"Day SPA"})", true},
        {R"({"category_name":"Massage chairs"})", true},
        {R"({"category_name":"Hardware"})", false},
        {"{}", false},
    };
    for (const auto& [text, service] : cases)
        EXPECT_EQ(ProductModel::fromJson(parsed(text)).isService(), service) << text;
}

TEST(CatalogRecords, AValueOfAnotherJsonTypeFailsTheWholeRecord)
{
    using Reader = std::function<void(const json::Value&)>;
    // Wrapping each fromJson in the same function type lets one table mix the six records. The
    // result is thrown away, since only the exception matters.
    const Reader product = [](const json::Value& v) { ProductModel::fromJson(v); };
    const Reader customer = [](const json::Value& v) { CustomerModel::fromJson(v); };
    const Reader sale = [](const json::Value& v) { SaleModel::fromJson(v); };
    const Reader category = [](const json::Value& v) { CategoryModel::fromJson(v); };
    const Reader tax = [](const json::Value& v) { TaxRuleModel::fromJson(v); };
    const Reader method = [](const json::Value& v) { PaymentMethodModel::fromJson(v); };
    // These fields do not convert: "12" is no price, 1 is no boolean, and a phone number must be
    // text. The check reaches into nested objects, as with points_multiplier. Note that a sale
    // whose items is an object fails here, whereas a product's variants in that form are read as
    // an empty list.
    const std::pair<Reader, const char*> cases[] = {
        {product, R"({"sale_price":"12"})"},
        {product, R"({"name":12})"},
        {product, R"({"active":"true"})"},
        {product, R"({"active":1})"},
        {product, R"({"duration_minutes":"30"})"},
        {product, R"({"category_type":5})"},
        {product, R"({"reviews_count":"3"})"},
        {product, "[]"},
        {customer, R"({"balance_due":"10.00"})"},
        {customer, R"({"points_balance":"10"})"},
        {customer, R"({"phone":5551234})"},
        {customer, R"({"tier_name":{"name":"Gold"}})"},
        {customer, R"({"tier":{"points_multiplier":"1.5"}})"},
        {sale, R"({"total":"20"})"},
        {sale, R"({"sale_number":1001})"},
        {sale, R"({"items":{"a":1}})"},
        {sale, R"({"createdAt":1700000000})"},
        {sale, R"({"due_date":false})"},
        {category, R"({"active":"yes"})"},
        {category, R"({"color":255})"},
        {tax, R"({"rate":"5"})"},
        {tax, R"({"is_default":1})"},
        {method, R"({"order_index":"2"})"},
        {method, R"({"is_active":"false"})"},
    };
    for (const auto& [read, text] : cases) {
        try {
            read(parsed(text));
            // Reaching this line means that the reader returned normally. An exception of another
            // type passes the handler below and fails the test as well.
            ADD_FAILURE() << "accepted " << text;
        } catch (const json::TypeError& e) {
            EXPECT_NE(std::string(e.what()), "") << text;
        }
    }
}

TEST(CustomerModel, PointsTierAndCustomFields)
{
    const char* payload = R"({
      "id": "c-77", "name": "Asha Rao", "phone": "+91 98450 12345", "email": "asha@example.com",
      "document": "ABCDE1234F", "address": "12 MG Road", "city": "Bengaluru", "state": "KA",
      "balance_due": 1250, "points_balance": 10, "loyalty_points": 50, "wallet_balance": 75.25,
      "tier": {"name": "Gold", "points_multiplier": 1.5},
      "custom_fields": {"birthday": "1990-04-12", "vip": true}
    })";
    const CustomerModel c = CustomerModel::fromJson(parsed(payload));
    // Both point fields hold one value, and points_balance is preferred, so 10 wins over the
    // loyalty_points of 50.
    EXPECT_EQ(c.loyaltyPoints, 10);
    EXPECT_EQ(c.pointsBalance, 10);
    EXPECT_EQ(c.tierName, "Gold");
    EXPECT_EQ(c.pointsMultiplier, 1.5);
    EXPECT_EQ(c.balanceDue, 1250.0);
    EXPECT_EQ(json::write(c.toJson()),
              R"({"id":"c-77","name":"Asha Rao","phone":"+91 98450 12345","email":"asha@example.com",)"
              R"("document":"ABCDE1234F","address":"12 MG Road","city":"Bengaluru","state":"KA",)"
              R"("balance_due":1250.0,"loyalty_points":10,"wallet_balance":75.25,"points_balance":10,)"
              R"("tier_name":"Gold","custom_fields":{"birthday":"1990-04-12","vip":true}})");

    // The cache row has no tier multiplier.
    CustomerModel expected = c;
    // The tier name survives because the row stores it flat as tier_name, but the 1.5 is lost and
    // reads back as the default 1.0.
    expected.pointsMultiplier = 1.0;
    EXPECT_EQ(roundTrip(c), expected);

    // With points_balance absent or null, loyalty_points fills both fields with 50.
    EXPECT_EQ(CustomerModel::fromJson(parsed(R"({"loyalty_points":50})")).pointsBalance, 50);
    EXPECT_EQ(CustomerModel::fromJson(parsed(R"({"points_balance":null,"loyalty_points":50})")).loyaltyPoints, 50);
    EXPECT_EQ(CustomerModel::fromJson(parsed(R"({"tier_name":"Silver","tier":{"name":"Gold"}})")).tierName, "Silver");

    // A tier given as text is ignored and not taken as the name, so the customer falls back to
    // "Standard". Custom fields that are not an object become empty.
    const CustomerModel textTier = CustomerModel::fromJson(parsed(R"({"tier":"Gold","custom_fields":[1]})"));
    EXPECT_EQ(textTier.tierName, "Standard");
    EXPECT_EQ(textTier.pointsMultiplier, 1.0);
    EXPECT_TRUE(textTier.customFields.empty());

    const CustomerModel empty = CustomerModel::fromJson(parsed("{}"));
    EXPECT_EQ(empty.id, "null");
    EXPECT_EQ(empty.tierName, "Standard");
    EXPECT_EQ(roundTrip(empty), empty);
}

TEST(SaleModel, ReadsSynonymsDatesAndDefaults)
{
    const SaleModel s = SaleModel::fromJson(parsed(R"({
      "id": 501, "invoice_number": "INV-2025-0042", "customer_name": "Walk-in",
      "items": [{"product_name": "Latte", "quantity": 2, "price": 3.5, "total": 7}, "junk"],
      "total_amount": 20, "discount": 1.5, "tax": 0.9, "payment_method": "card", "payment_status": "partial",
      "paid_amount": 10, "due_amount": 10, "status": "completed",
      "createdAt": null, "created_at": "2025-03-05T23:30:00Z", "due_date": "2025-03-20"
    })"));
    EXPECT_EQ(s.id, "501");
    EXPECT_EQ(s.saleNumber, "INV-2025-0042");
    // The text "junk" among the items is dropped, leaving the one object.
    EXPECT_EQ(s.items.size(), 1u);
    EXPECT_EQ(s.total, 20.0);
    EXPECT_EQ(s.paymentStatus, "partial");
    // Asserted because the next lines dereference the value. The null createdAt let created_at
    // supply it.
    ASSERT_TRUE(s.createdAt.has_value());
    EXPECT_EQ(*s.createdAt, QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::UTC));
    // QDateTime equality compares moments in time, so the comparison above would also pass for a
    // local time at the same instant; the time zone kind needs its own check.
    EXPECT_EQ(s.createdAt->timeSpec(), Qt::UTC);
    ASSERT_TRUE(s.dueDate.has_value());
    // A date without a time is read as midnight in local time, not UTC.
    EXPECT_EQ(*s.dueDate, QDateTime(QDate(2025, 3, 20), QTime(0, 0), Qt::LocalTime));
    EXPECT_FALSE(s.isCancelled());

    const SaleModel both = SaleModel::fromJson(parsed(R"({"sale_number":"S-1","invoice_number":"I-1","total":5,)"
                                                 R"("total_amount":9,"createdAt":"not a date","created_at":"2025-01-01"})"));
    EXPECT_EQ(both.saleNumber, "S-1");
    EXPECT_EQ(both.total, 5.0);
    EXPECT_FALSE(both.createdAt.has_value()); // the camel-case key is there, so the other is not consulted

    const SaleModel empty = SaleModel::fromJson(parsed(R"({"items":null,"status":null})"));
    EXPECT_EQ(empty.id, "null");
    EXPECT_EQ(empty.saleNumber, "");
    // A sale without payment details is taken as paid in cash and completed, so a partial or
    // unpaid one has to say so in its payload.
    EXPECT_EQ(empty.paymentMethod, "cash");
    EXPECT_EQ(empty.paymentStatus, "paid");
    EXPECT_EQ(empty.status, "completed");
    EXPECT_TRUE(empty.items.empty());
    EXPECT_FALSE(empty.dueDate.has_value());

    EXPECT_TRUE(SaleModel::fromJson(parsed(R"({"status":"cancelled"})")).isCancelled());
    // The status is matched with its exact case, so a capital letter makes the sale count as not
    // cancelled.
    EXPECT_FALSE(SaleModel::fromJson(parsed(R"({"status":"Cancelled"})")).isCancelled());
}

TEST(CategoryModel, RoundTripAndSalonTypes)
{
    const CategoryModel c = CategoryModel::fromJson(parsed(R"({"id":3,"name":"Hair","type":"salon","color":"#FF8800",)"
                                                      R"("description":"Cuts and colour","active":false,"sort":4})"));
    EXPECT_TRUE(c.isSalon());
    // The unknown key sort is not carried into the row.
    EXPECT_EQ(json::write(c.toJson()),
              R"({"id":"3","name":"Hair","type":"salon","color":"#FF8800","description":"Cuts and colour","active":false})");
    EXPECT_EQ(roundTrip(c), c);

    const CategoryModel plain = CategoryModel::fromJson(parsed(R"({"id":"9","name":"Drinks"})"));
    EXPECT_FALSE(plain.isSalon());
    EXPECT_TRUE(plain.active);
    // Type and colour are written as null when absent, while the description becomes an empty
    // text.
    EXPECT_EQ(json::write(plain.toJson()),
              R"({"id":"9","name":"Drinks","type":null,"color":null,"description":"","active":true})");
    EXPECT_EQ(roundTrip(plain), plain);
    EXPECT_TRUE(CategoryModel::fromJson(parsed(R"({"type":"service"})")).isSalon());
}

TEST(TaxRuleModel, RoundTripKeepsTheRateADouble)
{
    const TaxRuleModel t = TaxRuleModel::fromJson(parsed(R"({"id":12,"name":"GST 18%","rate":18,"is_default":true})"));
    // A whole rate of 18 is written as 18.0, and active, which the payload leaves out, is written
    // as true.
    EXPECT_EQ(json::write(t.toJson()), R"({"id":"12","name":"GST 18%","rate":18.0,"is_default":true,"active":true})");
    EXPECT_EQ(roundTrip(t), t);
    const TaxRuleModel empty = TaxRuleModel::fromJson(parsed("{}"));
    EXPECT_EQ(empty.rate, 0.0);
    EXPECT_FALSE(empty.isDefault);
    EXPECT_TRUE(empty.active);
}

TEST(PaymentMethodModel, MetadataIsWrittenOnlyWhenThere)
{
    const PaymentMethodModel upi = PaymentMethodModel::fromJson(
        parsed(R"({"id":4,"name":"UPI","code":"upi","description":"Scan to pay","is_active":true,"order_index":2,)"
          R"("metadata":{"vpa":"shop@bank","qr":true}})"));
    EXPECT_EQ(json::write(upi.toJson()),
              R"({"id":"4","name":"UPI","code":"upi","description":"Scan to pay","is_active":true,"order_index":2,)"
              R"("metadata":{"vpa":"shop@bank","qr":true}})");
    EXPECT_EQ(roundTrip(upi), upi);

    // Metadata that is not an object counts as none. Its key is then left out of the row
    // altogether, unlike the null that a category writes for an absent colour.
    const PaymentMethodModel cash = PaymentMethodModel::fromJson(parsed(R"({"id":"cash","name":"Cash","metadata":"n/a"})"));
    EXPECT_FALSE(cash.metadata.has_value());
    EXPECT_EQ(cash.orderIndex, 0);
    EXPECT_TRUE(cash.isActive);
    EXPECT_FALSE(cash.toJson().contains("metadata"));
    EXPECT_EQ(roundTrip(cash), cash);
}
