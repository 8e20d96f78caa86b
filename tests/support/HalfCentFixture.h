#pragma once
#include "support/Eventually.h"
#include "support/SignedInScreenFixture.h"

#include "core/utils/MoneyMath.h"
#include "features/inventory/screens/ProductPickerSheet.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The money forms of the back office against the demo server, in the currency of the test's parameter ("USD",
// or "JPY" for a currency without cents), with what half-cent cases need: tax rules of 5 % and 12.5 % beside
// the demo's 8.875 %, a part priced at a fraction of a cent, and yen prices for the products the cases use.
//
// A shown amount is read in hundredths of the unit shown (every money text has two decimals), so sums of
// shown amounts compare exactly with each other and with what the server received.
class HalfCentFixture : public SignedInScreenFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void beforeSignIn() override
    {
        const bool yen = currency() == u"JPY";
        demo->company()["currency"] = json::str(currency());
        demo->company()["currency_symbol"] = yen ? "\u00A5" : "$";
        demo->taxRules().emplace_back(json::Object{
            {"id", 3}, {"name", "Reduced"}, {"rate", 5.0}, {"is_default", false}, {"is_active", true}});
        demo->taxRules().emplace_back(json::Object{
            {"id", 4}, {"name", "Luxury"}, {"rate", 12.5}, {"is_default", false}, {"is_active", true}});
        demo->products().emplace_back(json::Object{{"id", 90},
                                                   {"name", "Fuse 5A"},
                                                   {"sku", "DM-9000"},
                                                   {"barcode", "4006381339000"},
                                                   {"price", 1.005},
                                                   {"stock_quantity", 40},
                                                   {"category_id", 1},
                                                   {"tax_rule_id", 1},
                                                   {"is_active", true}});
        if (yen) {
            for (json::Value& v : demo->products()) {
                json::Object& p = v.as_object();
                const QString name = json::readString(p, "name");
                if (name == u"Chocolate Bar")
                    p["price"] = 150.0;
                else if (name == u"Oat Milk 1L")
                    p["price"] = 275.0;
            }
        }
    }

    QString currency() const { return QString::fromStdString(GetParam()); }
    int decimals() const { return money::minorDecimals(currency()); }
    // Whether a case of the table belongs to this run's currency.
    bool runs(const char* caseCurrency) const { return currency() == QLatin1String(caseCurrency); }

    // "$1,307.05", "+¥12.00" and "Due -$0.50" read 130705, 1200 and -50.
    static qint64 shown(const QString& text)
    {
        qint64 value = 0;
        for (const QChar c : text) {
            if (c.isDigit())
                value = value * 10 + c.digitValue();
        }
        return text.contains(u'-') ? -value : value;
    }

    // An amount the server received, in the same hundredths; it must be whole units of the currency.
    qint64 recorded(double amount) const
    {
        EXPECT_EQ(money::round(amount, decimals()), amount) << amount << " is not whole units of " << currency().toStdString();
        return qint64(std::llround(amount * 100.0));
    }

    static void retype(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Opens the product picker with `add`, searches for `name` and taps the first product listed.
    static void pickProduct(QPushButton* add, const QString& name)
    {
        ASSERT_TRUE(add);
        click(add);
        auto* picker = waitForChild<ProductPickerSheet>(QStringLiteral("productPickerSheet"));
        ASSERT_TRUE(picker);
        ASSERT_TRUE(eventually([&] { return !picker->shownProducts().empty(); }));
        QTest::keyClicks(picker->findChild<QLineEdit*>(QStringLiteral("productPickerSearch")), name);
        ASSERT_TRUE(eventually([&] {
            const auto shownNow = picker->shownProducts();
            return shownNow.size() == 1 && shownNow.front().name == name;
        })) << name.toStdString();
        auto* list = picker->findChild<QListView*>();
        ASSERT_TRUE(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(eventually([&] { return !visibleChild<ProductPickerSheet>(QStringLiteral("productPickerSheet")); }));
    }
};
