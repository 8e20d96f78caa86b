/*
 * Checks that the scanner page hands a single code back to whoever pushed it, and that the decoder
 * turns a picture into its codes. The page tests push the page for a result and block on it, so a
 * timer set beforehand does the feeding or clicking from inside that wait. The decoder test needs
 * neither page nor camera and works on images drawn in memory.
 */
#include "core/widgets/BarcodeScannerScreen.h"

#include "FakeBarcodeScanner.h"
#include "core/utils/BlockingWait.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CameraBarcodeScanner.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>

namespace {

// Shows a navigator that already holds one page, so the scanner page has something to close down
// to. The scanner page is built here but pushed by each test; its QPointer turns null once the
// page is deleted.
struct ScannerPage {
    ScannerPage()
    {
        navigator.resize(800, 600);
        navigator.push(new PlainLabel(QStringLiteral("Counter")));
        navigator.show();
        scanner = new FakeBarcodeScanner;
        page = new BarcodeScannerScreen(scanner);
    }

    AppNavigator navigator;
    FakeBarcodeScanner* scanner = nullptr;
    QPointer<BarcodeScannerScreen> page;
};

TEST(BarcodeScannerScreenTest, TwoQuickCodesCloseThePageOnceWithTheFirst)
{
    ScannerPage s;
    QSignalSpy popped(&s.navigator, &AppNavigator::pagePopped);
    QTimer::singleShot(20, &s.navigator, [&s] {
        EXPECT_EQ(s.page->findChild<PageTitleBar*>()->title(), QStringLiteral("Scan barcode"));
        EXPECT_GE(s.scanner->starts, 1);
        s.scanner->feed({});                                   // nothing found: ignored
        s.scanner->feed({QString(), QStringLiteral("999")});   // the first code has no text: ignored
        // The first code of a picture wins, so 4006381333931 is the result and the entry beside it
        // is dropped. The feed after this one finds the page already answered and must not pop
        // again, hence the single pagePopped below.
        s.scanner->feed({QStringLiteral("4006381333931"), QStringLiteral("second in the same picture")});
        s.scanner->feed({QStringLiteral("5901234123457")});
    });
    const QVariant result = blockingWait(s.navigator.pushForResult(s.page));
    EXPECT_EQ(result.toString(), QStringLiteral("4006381333931"));
    EXPECT_EQ(popped.count(), 1);
    EXPECT_EQ(s.navigator.depth(), 1);
}

TEST(BarcodeScannerScreenTest, WithoutACameraThePageStaysUntilTheUserGoesBack)
{
    ScannerPage s;
    s.scanner->available = false;
    QTimer::singleShot(50, &s.navigator, [&s] {
        ASSERT_TRUE(s.page);
        EXPECT_EQ(s.navigator.top(), s.page.data());
        QToolButton* back = s.page->findChild<QToolButton*>(QStringLiteral("pageBackButton"));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        s.page->grab().save(QStringLiteral("/tmp/chrome-scanner.png"));
        // Going back closes the page without a value, which the waiting side sees as an invalid
        // QVariant.
        QTest::mouseClick(back, Qt::LeftButton);
    });
    const QVariant result = blockingWait(s.navigator.pushForResult(s.page));
    EXPECT_FALSE(result.isValid());
}

TEST(BarcodeScannerScreenTest, TheDecoderReadsTheCodesOfAPicture)
{
    // There is no camera here: the decoder is given a drawn EAN-13 symbol, the kind the counter scans.
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(12).encode(std::string("4006381333931"), 320, 120);
    QImage picture(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            picture.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    // The last digit is the EAN check digit: the weighted sum of the other twelve is 89, and 1
    // brings it to 90. Another number used here needs its own check digit.
    EXPECT_EQ(CameraBarcodeScanner::decode(picture), QStringList{QStringLiteral("4006381333931")});

    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(CameraBarcodeScanner::decode(blank).isEmpty());
    EXPECT_TRUE(CameraBarcodeScanner::decode(QImage()).isEmpty());
}

} // namespace
