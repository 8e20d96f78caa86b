#include "features/inventory/ProductIdentifiers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(ProductIdentifiersTest, Ean13FromTheRandomPart)
{
    EXPECT_EQ(ProductIdentifiers::barcodeFor(0), QStringLiteral("8900000000005"));
    EXPECT_EQ(ProductIdentifiers::barcodeFor(123456789), QStringLiteral("8901234567890"));
    EXPECT_EQ(ProductIdentifiers::barcodeFor(999999999), QStringLiteral("8909999999994"));
    // The standard's own example.
    EXPECT_EQ(ProductIdentifiers::ean13CheckDigit(QStringLiteral("400638133393")), 1);
}

TEST(ProductIdentifiersTest, GeneratedBarcodesAreValidEan13InThe890Range)
{
    for (int i = 0; i < 1000; ++i) {
        const QString code = ProductIdentifiers::generateBarcode();
        ASSERT_EQ(code.size(), 13) << code.toStdString();
        ASSERT_TRUE(code.startsWith(QStringLiteral("890")));
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{13}$")).match(code).hasMatch());
        ASSERT_EQ(code.right(1).toInt(), ProductIdentifiers::ean13CheckDigit(code.left(12))) << code.toStdString();
    }
}

TEST(ProductIdentifiersTest, SkuPrefixComesFromTheCategory)
{
    const struct {
        const char* category;
        const char* prefix;
    } cases[] = {
        {" sü-per 1 ", "SPE"}, {"", "PRD"}, {"   ", "PRD"}, {"Q", "QXX"},     {"A1", "A1X"},
        {"Soft drinks", "SOF"}, {"ßü", "SSX"}, {"--", "PRD"}, {"12345", "123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductIdentifiers::skuPrefix(QString::fromUtf8(c.category)), QLatin1String(c.prefix)) << c.category;

    const QRegularExpression form(QStringLiteral("^SPE-[1-9]\\d{5}$"));
    for (int i = 0; i < 200; ++i) {
        const QString sku = ProductIdentifiers::generateSku(QStringLiteral(" sü-per 1 "));
        ASSERT_TRUE(form.match(sku).hasMatch()) << sku.toStdString();
    }
    EXPECT_TRUE(ProductIdentifiers::generateSku(QString()).startsWith(QStringLiteral("PRD-")));
}
