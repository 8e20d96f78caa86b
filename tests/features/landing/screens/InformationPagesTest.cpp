/*
 * Checks the sheet that lists the information pages and the viewer that shows one of them, against
 * a test server whose replies the tests choose. openSheet() starts the sheet over a blank page
 * held in home and returns it once it has stopped loading; a press on a row then puts a viewer on
 * top of nav. The last test leaves the sheet out and builds viewers from page models of its own.
 * Replies have to be set before the action that fetches them, and the request log is cleared just
 * before the step whose requests are counted.
 */
#include "LandingScreenFixture.h"

#include "features/landing/screens/DynamicPageViewerScreen.h"
#include "features/landing/widgets/HtmlPageView.h"
#include "features/landing/widgets/LegalInfoModal.h"
#include "core/utils/Detached.h"

#include <QDialog>
#include <QTextDocument>
#include <QLabel>
#include <QToolButton>

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

class InformationPagesTest : public LandingScreenFixture {
protected:
    void SetUp() override
    {
        LandingScreenFixture::SetUp();
        home = show(new QWidget);
    }

    // Opens the sheet from the page and gives its content once it settled.
    LegalInfoModal* openSheet()
    {
        // The task is started without waiting for it, so the sheet has to be found by polling the
        // open windows below.
        startDetached(LegalInfoModal::show(home), "test.legal");
        LegalInfoModal* sheet = nullptr;
        EXPECT_TRUE(eventually([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // The sheet is not a child of home, so every top-level window is searched. The
                // visibility test passes over a sheet that was closed earlier in the same test.
                if (auto* found = top->findChild<LegalInfoModal*>(); found && found->isVisible())
                    sheet = found;
            }
            return sheet && !sheet->isLoading();
        }));
        // After a timeout this may be null or a sheet still loading; the wait has then already
        // recorded a failure, and callers assert on the pointer before using it.
        return sheet;
    }

    // False for a missing widget as well as for a hidden one. isVisible() also needs every parent
    // to be visible, so the sheet itself must be on screen.
    static bool shown(const QWidget* root, const char* name)
    {
        const auto* widget = root->findChild<QWidget*>(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }

    QWidget* home = nullptr;
};

TEST_F(InformationPagesTest, TheSheetListsThePagesAndOpensOneAboveItself)
{
    LegalInfoModal* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(shown(sheet, "legalPage_3"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("legalFooterText"))->text(), QStringLiteral("Merka-POS v1.0.6 (demo)"));
    // A page without a description offers its details.
    const auto titles = sheet->findChildren<QLabel*>(QStringLiteral("legalPageDescription"));
    // Four description labels match the rows legalPage_0 to legalPage_3. The size is asserted
    // first because titles[2] would be out of range in a shorter list.
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles[2]->text(), QStringLiteral("View full details and policy"));

    click(sheet->findChild<QWidget*>(QStringLiteral("legalPage_0")));
    auto* viewer = qobject_cast<DynamicPageViewerScreen*>(nav->top());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("pageUpdated"))->text(), QStringLiteral("Last updated: 05-03-2025"));
    EXPECT_TRUE(viewer->findChild<HtmlPageView*>()->toPlainText().contains(QStringLiteral("We never sell it.")));
    // The sheet is hidden while the page is open and not destroyed: the same pointer must be
    // visible again after the pop.
    EXPECT_FALSE(sheet->isVisible());
    nav->pop();
    EXPECT_TRUE(eventually([sheet] { return sheet->isVisible(); }));

    // Opening it again asks nobody.
    server.clearRequests();
    // Closing the first sheet makes openSheet() wait for a new visible one, and the empty log then
    // shows that the pages were kept from the first opening.
    sheet->window()->close();
    ASSERT_TRUE(openSheet());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/app-pages")).empty());
}

TEST_F(InformationPagesTest, NotFoundShowsTheEmptyTextAndRetryFetchesAgain)
{
    demo->setAppPagesMode(DemoTenant::AppPagesMode::notFound);
    LegalInfoModal* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(shown(sheet, "legalEmpty"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("legalEmpty"))->text(),
              QStringLiteral("No information pages are currently published for the mobile app."));

    // No answer at all and nothing kept: the error with Retry; Retry asks again.
    server.posRoute("GET", QStringLiteral("/app-pages"), ServerReply::dropped());
    sheet->retry();
    ASSERT_TRUE(eventually([sheet] { return !sheet->isLoading(); }));
    EXPECT_TRUE(shown(sheet, "legalError"));
    // Drops the earlier requests from the log, so the count of 1 below belongs to the press on
    // Retry alone.
    server.clearRequests();
    demo->setAppPagesMode(DemoTenant::AppPagesMode::ok);
    server.posRoute("GET", QStringLiteral("/app-pages"),
                    ServerReply::json(json::Object{{"data", json::Array{json::Object{{"title", "Terms"}, {"slug", "terms"}}}}}));
    click(sheet->findChild<QWidget*>(QStringLiteral("legalRetry")));
    ASSERT_TRUE(eventually([sheet] { return !sheet->isLoading(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/app-pages")).size(), 1u);
    EXPECT_TRUE(shown(sheet, "legalPage_0"));
}

TEST_F(InformationPagesTest, PagesOpenOnlyWebAndMailLinksAndFetchNothing)
{
    // The image really exists on the test server, so a viewer that fetched it would get an answer
    // and leave an entry in the request log.
    server.route("GET", QStringLiteral("/tracker.png"), ServerReply::bytes(QByteArray("x"), "image/png"));
    AppPageModel page;
    page.title = QStringLiteral("Unsafe");
    page.url = QStringLiteral("file:///etc/passwd");
    page.content = QStringLiteral("<p>Body</p><img src=\"%1/tracker.png\"><a href=\"myapp://pay\">a</a>"
                                  "<a href=\"file:///etc/passwd\">b</a><a href=\"https://example.com/x\">c</a>"
                                  "<a href=\"mailto:help@example.com\">d</a>")
                       .arg(server.baseUrl());
    auto* viewer = show(new DynamicPageViewerScreen(page));
    auto* body = viewer->findChild<HtmlPageView*>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->openLinks());
    // The signal is emitted by hand, which spares finding each link's place in the text. Of the
    // five addresses just the https and mailto ones may reach the launcher, in the order they were
    // pressed.
    for (const char* link : {"myapp://pay", "file:///etc/passwd", "ms-settings:display", "https://example.com/x",
                             "mailto:help@example.com"})
        Q_EMIT body->anchorClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(launcher.opened,
              (QList<QUrl>{QUrl(QStringLiteral("https://example.com/x")), QUrl(QStringLiteral("mailto:help@example.com"))}));

    // The page's own "file:" address offers no "Open in browser"; a web address does and opens it.
    EXPECT_FALSE(viewer->findChild<QToolButton*>(QStringLiteral("pageOpenInBrowser")));
    // Title and content stay the same, so the address alone decides whether the button exists. The
    // spaces around it must be gone from the address that is opened.
    AppPageModel web = page;
    web.url = QStringLiteral(" https://example.com/terms ");
    auto* webViewer = show(new DynamicPageViewerScreen(web));
    webViewer->findChild<QToolButton*>(QStringLiteral("pageOpenInBrowser"))->click();
    // Two openings from the links above and one from the button.
    ASSERT_EQ(launcher.opened.size(), 3);
    EXPECT_EQ(launcher.opened.back(), QUrl(QStringLiteral("https://example.com/terms")));

    // A request that must not happen cannot be polled for, so a fixed wait gives a late one time
    // to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/tracker.png")).empty());
    // Asks the view for the image directly, so the refusal is shown to be its own and not a matter
    // of the image never being laid out.
    EXPECT_TRUE(body->loadResource(QTextDocument::ImageResource, QUrl(server.baseUrl() + QStringLiteral("/tracker.png"))).isNull());
}

} // namespace
