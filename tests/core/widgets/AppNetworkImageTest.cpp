/*
 * Drives AppNetworkImage against a local HTTP server and checks which state an address ends in:
 * loaded with the picture's pixels, or fallback with an icon. The tests build the widget from a
 * path, an optional server address and a size, let it leave loading, then read its state. The
 * loader's own request count and the server's record of requests to a path show whether anything
 * was fetched. The last test deletes a widget, or gives it another path, while its picture is
 * still on the way.
 */
#include "core/widgets/AppNetworkImage.h"

#include "ImageTestLoader.h"
#include "support/Eventually.h"
#include "test-server/MerkaTestServer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

class AppNetworkImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_NE(server.start(), 0);
        server.route("GET", QStringLiteral("/uploads/logo.png"),
                     ServerReply::bytes(pngBytes(12, 8, Qt::red), "image/png"));
        server.route("GET", QStringLiteral("/uploads/missing.png"), ServerReply::empty(404));
        server.route("GET", QStringLiteral("/uploads/not-a-picture.png"),
                     ServerReply::text("<html>login</html>", 200, "text/html"));
    }

    // What the server would hand out: a plain http address on its origin, upgraded by the widget.
    QString address(const char* path) const { return server.baseUrl() + QLatin1String(path); }

    // Returns at once when loading is already over: a spy made now would miss a signal emitted
    // earlier and wait out its five seconds. True does not tell loaded from fallback, so callers
    // check the state afterwards.
    static bool settle(AppNetworkImage& image)
    {
        if (image.state() != AppNetworkImage::State::loading)
            return true;
        QSignalSpy spy(&image, &AppNetworkImage::settled);
        return spy.wait(5000);
    }

    // Members are destroyed in reverse order, so the loader outlives the server; widgets local to
    // a test body are gone before both.
    ImageTestLoader images;
    testserver::MerkaTestServer server;
};

TEST_F(AppNetworkImageTest, BlankAddressShowsTheFallbackAtOnceWithoutARequest)
{
    struct Case {
        QString path;
        std::optional<int> width;
        int iconSize;
    };
    // Widths 39 and 40 pin the step in the icon size: 32 and 39 give 20, while 40 gives 28, as
    // does no width at all. The height of 32 is the same throughout, so it is not what makes the
    // difference. A path of spaces counts as blank just like a null one.
    const Case cases[] = {
        {QStringLiteral("   "), 32, 20},
        {QString(), 39, 20},
        {QString(), 40, 28},
        {QStringLiteral(" "), std::nullopt, 28},
    };
    for (const Case& c : cases) {
        AppNetworkImage image(c.path, QString(), c.width, 32);
        EXPECT_EQ(image.state(), AppNetworkImage::State::fallback) << c.path.toStdString();
        EXPECT_FALSE(image.resolvedUrl().has_value());
        EXPECT_EQ(image.fallbackIconSize(), c.iconSize) << c.width.value_or(-1);
    }
    // Lets the event loop run before counting, so that a request put off to a later turn would
    // show.
    QTest::qWait(50);
    EXPECT_EQ(images.requests(), 0);
}

TEST_F(AppNetworkImageTest, APictureFromTheServerIsFetchedOverHttpsAndShown)
{
    AppNetworkImage image(address("/uploads/logo.png"), QString(), 48, 48);
    ASSERT_TRUE(image.resolvedUrl().has_value());
    EXPECT_TRUE(image.resolvedUrl()->startsWith(QLatin1String("https://127.0.0.1:")));
    EXPECT_EQ(image.state(), AppNetworkImage::State::loading);
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(image.state(), AppNetworkImage::State::loaded);
    EXPECT_EQ(image.image().size(), QSize(12, 8));
    EXPECT_EQ(image.image().pixelColor(0, 0), QColor(Qt::red));

    // A second element for the same address is served from the run's memory at once.
    const int before = images.requests();
    AppNetworkImage again(address("/uploads/logo.png"), QString(), 48, 48);
    EXPECT_EQ(again.state(), AppNetworkImage::State::loaded);
    EXPECT_EQ(images.requests(), before);
}

TEST_F(AppNetworkImageTest, RelativePathsJoinTheGivenServerAddress)
{
    // The path has no leading slash and the base ends in /api/v1/pos/, yet the request must arrive
    // at /uploads/logo.png: the path joins the server's origin, not the base's own path.
    AppNetworkImage image(QStringLiteral("uploads/logo.png"), server.baseUrl() + QStringLiteral("/api/v1/pos/"), 48,
                          48);
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(image.state(), AppNetworkImage::State::loaded);
    ASSERT_EQ(server.requestsTo(QStringLiteral("/uploads/logo.png")).size(), 1u);
}

TEST_F(AppNetworkImageTest, FailuresShowTheFallback)
{
    // The first is a 404, the second a 200 whose body is HTML, so a good status alone must not
    // count as loaded.
    for (const char* path : {"/uploads/missing.png", "/uploads/not-a-picture.png"}) {
        AppNetworkImage image(address(path), QString(), 64, 64);
        ASSERT_TRUE(settle(image)) << path;
        EXPECT_EQ(image.state(), AppNetworkImage::State::fallback) << path;
        EXPECT_TRUE(image.image().isNull());
        EXPECT_EQ(image.fallbackIconSize(), 28);
    }
}

TEST_F(AppNetworkImageTest, AnElementDeletedWhileItsPictureLoadsIsLeftAlone)
{
    server.route("GET", QStringLiteral("/uploads/slow.png"),
                 ServerReply::bytes(pngBytes(4, 4, Qt::blue), "image/png").after(150));
    QPointer<AppNetworkImage> image = new AppNetworkImage(address("/uploads/slow.png"), QString(), 40, 40);
    image->show();
    // Gone once the server holds the request: deleted before it is sent, the element would ask nothing.
    ASSERT_TRUE(eventually([&] { return server.requestsTo(QStringLiteral("/uploads/slow.png")).size() == 1; }));
    delete image;
    QTest::qWait(400); // the answer arrives after the element went
    EXPECT_EQ(server.requestsTo(QStringLiteral("/uploads/slow.png")).size(), 1u);

    // A late answer for an address that was replaced does not overwrite the new picture.
    server.route("GET", QStringLiteral("/uploads/slow-too.png"),
                 ServerReply::bytes(pngBytes(4, 4, Qt::blue), "image/png").after(150));
    AppNetworkImage replaced(address("/uploads/slow-too.png"), QString(), 40, 40);
    EXPECT_EQ(replaced.state(), AppNetworkImage::State::loading);
    // The blank path takes effect inside the call: the next line sees fallback before the event
    // loop has run again.
    replaced.setPath(QString());
    EXPECT_EQ(replaced.state(), AppNetworkImage::State::fallback);
    QTest::qWait(400);
    EXPECT_EQ(replaced.state(), AppNetworkImage::State::fallback);
}

} // namespace
