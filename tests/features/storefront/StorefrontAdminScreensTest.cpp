/*
 * Drives the catalog, review and inquiry screens with clicks and key presses against a test
 * server, and checks what the user sees, what was sent and what the demo data holds afterwards. A
 * typical test opens a screen through the router, waits until it has settled, acts on a card or
 * sheet, and waits again for the message and the reread list. The server's request log grows until
 * it is cleared, so tests clear it, compare with a size taken earlier, or pick the first or last
 * entry. Refused writes are armed by name on the demo. The last test saves pictures.
 */
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "app/AppRoutes.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/widgets/ActionCardDelegate.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppRouter.h"
#include "features/storefront/CatalogProductChoiceModel.h"
#include "features/storefront/screens/CatalogScreen.h"
#include "features/storefront/screens/ProductReviewsScreen.h"
#include "features/storefront/screens/PublishCatalogSheet.h"
#include "features/storefront/screens/StoreInquiriesScreen.h"
#include "features/storefront/widgets/CatalogCardDelegate.h"
#include "features/storefront/widgets/InquiryCardDelegate.h"
#include "features/storefront/widgets/ReviewCardDelegate.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Adds to the signed-in fixture the steps these tests share: opening a screen by its route,
// pressing buttons that are painted by a list delegate and so are no widgets of their own, and
// reading the request log.
class StorefrontAdminScreensTest : public SignedInScreenFixture {
protected:
    // The routes are global and were defined by open() or by a test, so they are cleared here
    // before the base class takes down the rest.
    void TearDown() override
    {
        AppRouter::clear();
        SignedInScreenFixture::TearDown();
    }

    template <typename Screen>
    Screen* open(const char* route)
    {
        // Defines the routes itself, so a test needs no setup before its first open(). A route
        // that gives another type of screen is reported and returns null, which is why the callers
        // check the result before using it.
        AppRoutes::define();
        auto* screen = qobject_cast<Screen*>(AppRouter::onGenerateRoute({QString::fromLatin1(route), {}}));
        EXPECT_NE(screen, nullptr) << route;
        if (!screen)
            return nullptr;
        // The spy has to exist before the push, or a signal emitted while the screen is being
        // shown would be missed and the wait below would run out.
        QSignalSpy settled(screen, &Screen::settled);
        nav->push(screen);
        // Both conditions are needed: a screen that has not begun to load is not loading either,
        // so isLoading() alone could pass too early.
        EXPECT_TRUE(eventually([&] { return settled.count() >= 1 && !screen->isLoading(); }));
        return screen;
    }

    // Clicks the button `action` of the card in `row`.
    static void clickCard(QListView* list, int row, int action)
    {
        // The row has to be scrolled into view first, because the click goes to a point in the
        // viewport and the button's area is worked out from the row's visible rectangle.
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        auto* delegate = qobject_cast<ActionCardDelegate*>(list->itemDelegate());
        const QRect area = delegate->areaOf(list->visualRect(index), index, action);
        // An empty area means the delegate offers no such button for this record. The assertion
        // leaves this helper only; the calling test goes on and fails at its next check.
        ASSERT_FALSE(area.isEmpty()) << "row " << row << " has no button " << action;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, area.center());
    }

    // Asks the delegate for the same area that clickCard() would press, without scrolling or
    // clicking, so a test can state that a button is absent.
    static bool hasAction(QListView* list, int row, int action)
    {
        const QModelIndex index = list->model()->index(row, 0);
        auto* delegate = qobject_cast<ActionCardDelegate*>(list->itemDelegate());
        return !delegate->areaOf(list->visualRect(index), index, action).isEmpty();
    }

    // Answers yes in the confirmation dialog. It waits for the button because the dialog need not
    // be there yet when the click on the card returns.
    static void confirm()
    {
        auto* yes = waitForChild<QPushButton>(QStringLiteral("confirmDialogConfirm"));
        ASSERT_NE(yes, nullptr);
        click(yes);
    }

    // Takes the path without the API prefix. The result is in the order of the server's log and
    // mixes the methods, so a path used for both reading and writing needs a look at the method as
    // well.
    std::vector<RecordedRequest> requestsTo(const QString& path) const
    {
        return server.requestsTo(QStringLiteral("/api/v1/pos") + path);
    }

    // Requests other than the list reads since the last clear.
    int writes() const
    {
        // Counts by method: whatever is not a GET is a write, so rereading a list does not disturb
        // a check for zero.
        int count = 0;
        for (const RecordedRequest& r : server.requests())
            count += r.method != "GET" ? 1 : 0;
        return count;
    }

    static QString lastQuery(const std::vector<RecordedRequest>& reads)
    {
        return reads.empty() ? QStringLiteral("<none>") : QString::fromUtf8(reads.back().rawQuery);
    }

    // Finds a record by its id, since a reload can move it to another row. Returns -1 if the id is
    // absent, so the result may go to at() only where the record is known to be there.
    template <typename Record>
    static int rowOf(const VectorListModel<Record>& model, const QString& id)
    {
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.at(r).id == id)
                return r;
        }
        return -1;
    }

    // Waits for a message with the given start, then returns the whole text. After a timeout it
    // returns the last text seen, so a failed comparison shows what was on screen. The start has
    // to differ from that of a message still showing from an earlier step.
    static QString snackEventually(const QString& prefix)
    {
        QString text;
        ::eventually([&] { return (text = anySnackText()).startsWith(prefix); });
        return text;
    }
};

TEST_F(StorefrontAdminScreensTest, TheRegistryAndTheRoutesOpenTheRealScreens)
{
    for (const char* key : {"catalog", "reviews", "/api/tenant/views/settings-reviews", "inquiries", "/storefront/inquiries"}) {
        std::unique_ptr<QWidget> screen(SduiComponentRegistry::instance().resolve(QString::fromLatin1(key))(nullptr));
        EXPECT_FALSE(screen->property(SduiComponentRegistry::placeholderClassProperty).isValid()) << key;
    }
    AppRoutes::define();
    // Compares class names, so one loop can cover screens of different types. Both
    // "/product_reviews" and "reviews" lead to the same screen.
    for (const auto& [route, cls] : {std::pair{"catalog", "CatalogScreen"}, {"/product_reviews", "ProductReviewsScreen"},
                                     {"reviews", "ProductReviewsScreen"}, {"store_inquiries", "StoreInquiriesScreen"}}) {
        std::unique_ptr<QWidget> screen(AppRouter::onGenerateRoute({QString::fromLatin1(route), {}}));
        EXPECT_STREQ(screen->metaObject()->className(), cls) << route;
    }
}

TEST_F(StorefrontAdminScreensTest, PublishCopyAndRevokeACatalogLink)
{
    CatalogScreen* screen = open<CatalogScreen>("catalog");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->catalogs().rowCount(), 3);
    // Rows 1 and 2 of the demo data cover a link without an end date and one that has run out.
    EXPECT_EQ(screen->catalogs().at(2).expiryText(), QStringLiteral("Expired"));
    EXPECT_EQ(screen->catalogs().at(1).expiryText(), QStringLiteral("No expiry"));

    click(screen->findChild<QPushButton*>(QStringLiteral("catalogAdd")));
    auto* sheet = waitForChild<PublishCatalogSheet>(QStringLiteral("publishCatalogSheet"));
    ASSERT_NE(sheet, nullptr);
    auto* submit = sheet->findChild<QPushButton*>(QStringLiteral("publishCatalogSubmit"));
    auto* title = sheet->findChild<QLineEdit*>(QStringLiteral("publishCatalogTitle"));
    auto* products = sheet->findChild<QListView*>(QStringLiteral("publishCatalogProducts"));
    // Seven days is preselected. The later request for 7 days relies on this, as the test does not
    // touch the choice before sending.
    EXPECT_EQ(sheet->expiryDays(), 7);
    EXPECT_EQ(sheet->findChild<QComboBox*>()->itemText(0), QStringLiteral("1 day"));

    // Nothing is sent without a title (spaces are none) or without a product.
    QTest::keyClicks(title, QStringLiteral("   "));
    // Ticks the first product so that the title is the one thing missing and the message can't
    // come from the empty selection.
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(products->model()->index(0, 0)).center());
    click(submit);
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Enter a title."));
    title->clear();
    QTest::keyClicks(title, QStringLiteral(" Weekend Deals "));
    // The second click on the same product unticks it. Now the title is valid and the selection
    // empty, the reverse of the first attempt.
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(products->model()->index(0, 0)).center());
    click(submit);
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Select at least one product."));
    // Both refusals come from the sheet itself, before a request leaves.
    EXPECT_EQ(writes(), 0);

    // Two products, ticked second then first, for 7 days.
    for (int row : {1, 0})
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(products->model()->index(row, 0)).center());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("publishCatalogCount"))->text(), QStringLiteral("2 of 8 products selected"));
    click(submit);
    // The fourth row appears once the publish has been answered and the list shows the new link.
    ASSERT_TRUE(eventually([&] { return screen->catalogs().rowCount() == 4; }));
    const std::vector<RecordedRequest> posts = requestsTo(QStringLiteral("/catalog"));
    ASSERT_EQ(posts.size() >= 1, true);
    // The list is read from the same path, so the publish has to be picked out by its method.
    const auto published = std::find_if(posts.begin(), posts.end(), [](const RecordedRequest& r) { return r.method == "POST"; });
    ASSERT_NE(published, posts.end());
    // The title is sent trimmed, and the ids go as texts in the order of ticking: row 1 holds id 2
    // and was clicked first, so "2" comes before "1".
    EXPECT_EQ(published->body, QByteArray(R"({"title":"Weekend Deals","product_ids":["2","1"],"ttl_days":7})"));
    // The new link is at the top. It is copied because the checks after the revoke still need its
    // id when its row is gone.
    const PublishedCatalogModel created = screen->catalogs().at(0);
    EXPECT_EQ(created.title, QStringLiteral("Weekend Deals"));
    EXPECT_EQ(created.productCount, 2);
    EXPECT_TRUE(created.expiryText().startsWith(QStringLiteral("Expires ")));

    // Copy puts the server's link on the clipboard.
    clickCard(screen->list(), 0, CatalogCardDelegate::copyLink);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), created.url);
    EXPECT_TRUE(created.url.startsWith(QStringLiteral("https://")));
    EXPECT_EQ(snackEventually(QStringLiteral("Link")), QStringLiteral("Link copied to clipboard."));

    // Revoke, after the question.
    clickCard(screen->list(), 0, CatalogCardDelegate::revoke);
    auto* question = waitForChild<QLabel>(QStringLiteral("confirmDialogTitle"));
    ASSERT_NE(question, nullptr);
    // The question names the catalog, so the user can see which link is about to go.
    EXPECT_EQ(question->text(), QStringLiteral("Revoke \"Weekend Deals\"?"));
    confirm();
    ASSERT_TRUE(eventually([&] { return screen->catalogs().rowCount() == 3 && !screen->isLoading(); }));
    // The id appears in the path of the DELETE, so the first request to that path is the revoke
    // itself.
    EXPECT_EQ(requestsTo(QStringLiteral("/catalog/") + created.id).front().method, QByteArray("DELETE"));
    // Checks the demo's own data too: a row that vanished from the screen alone would not prove
    // that the link was removed.
    EXPECT_EQ(demo->catalogLinks().size(), 3u);
    EXPECT_EQ(rowOf(screen->catalogs(), created.id), -1);
}

TEST_F(StorefrontAdminScreensTest, ARefusedPublishOrRevokeIsShownAndChangesNothing)
{
    // The refusals are armed before the screen opens. They concern the named writes, so reading
    // the list still works.
    demo->failStorefrontWrite(QStringLiteral("publish"), QStringLiteral("Catalog limit reached"));
    demo->failStorefrontWrite(QStringLiteral("revoke"), QStringLiteral("Link is locked"));
    CatalogScreen* screen = open<CatalogScreen>("catalog");
    ASSERT_NE(screen, nullptr);

    click(screen->findChild<QPushButton*>(QStringLiteral("catalogAdd")));
    auto* sheet = waitForChild<PublishCatalogSheet>(QStringLiteral("publishCatalogSheet"));
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("publishCatalogTitle")), QStringLiteral("Deals"));
    auto* products = sheet->findChild<QListView*>(QStringLiteral("publishCatalogProducts"));
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(products->model()->index(3, 0)).center());
    auto* never = sheet->findChild<QComboBox*>(QStringLiteral("publishCatalogExpiry"));
    // The fourth choice is the one without an end and is sent as 0 days, as the body below shows.
    never->setCurrentIndex(3);
    click(sheet->findChild<QPushButton*>(QStringLiteral("publishCatalogSubmit")));
    // The server's own words have to appear in the sheet, and the sheet has to be free again, so
    // the user can correct the entry and retry.
    ASSERT_TRUE(eventually([&] { return sheet->errorText() == QStringLiteral("Catalog limit reached") && !sheet->isBusy(); }));
    EXPECT_TRUE(sheet->isVisible());
    // Row 3 holds the product with id 4. The refused request is the last one on this path, so the
    // list had not been read again by then.
    EXPECT_EQ(requestsTo(QStringLiteral("/catalog")).back().body, QByteArray(R"({"title":"Deals","product_ids":["4"],"ttl_days":0})"));
    // A refusal leaves the sheet open, so the test closes it before it turns to the cards of the
    // screen.
    AdaptiveSheetHost::close(sheet);

    clickCard(screen->list(), 0, CatalogCardDelegate::revoke);
    confirm();
    EXPECT_EQ(snackEventually(QStringLiteral("Link is")), QStringLiteral("Link is locked"));
    EXPECT_EQ(screen->catalogs().rowCount(), 3);
    EXPECT_EQ(demo->catalogLinks().size(), 3u);
}

TEST_F(StorefrontAdminScreensTest, ApproveHideAndFlipBothReviewSettings)
{
    ProductReviewsScreen* screen = open<ProductReviewsScreen>("product_reviews");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->reviews().rowCount(), 8);
    // Four of the eight reviews are pending. The steps below take this to 3 and back to 4.
    EXPECT_EQ(screen->stats().pending, 4);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("reviewsPendingBadge"))->text(), QStringLiteral("4 pending"));
    // Drops the reads made while opening, so the log holds what the clicks cause.
    server.clearRequests();

    // Approve pending review 102.
    clickCard(screen->list(), rowOf(screen->reviews(), QStringLiteral("102")), ReviewCardDelegate::toggleApproval);
    EXPECT_EQ(snackEventually(QStringLiteral("Review")), QStringLiteral("Review approved and published"));
    // The message can come before the reread list, so the new count is awaited before the row is
    // looked at.
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->stats().pending == 3; }));
    // The request states the wanted value and does not merely ask for a flip, so the body tells
    // which way it went.
    EXPECT_EQ(requestsTo(QStringLiteral("/tenant/storefront/reviews/102/toggle-approval")).at(0).body,
              QByteArray(R"({"is_approved":true})"));
    EXPECT_TRUE(screen->reviews().at(rowOf(screen->reviews(), QStringLiteral("102"))).isApproved);

    // Hide approved review 101.
    clickCard(screen->list(), rowOf(screen->reviews(), QStringLiteral("101")), ReviewCardDelegate::toggleApproval);
    // The longer start is deliberate: "Review" alone would also match the approval message that
    // may still be showing.
    EXPECT_EQ(snackEventually(QStringLiteral("Review hidden")), QStringLiteral("Review hidden from store"));
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->stats().pending == 4; }));
    EXPECT_EQ(requestsTo(QStringLiteral("/tenant/storefront/reviews/101/toggle-approval")).at(0).body,
              QByteArray(R"({"is_approved":false})"));
    EXPECT_FALSE(screen->reviews().at(rowOf(screen->reviews(), QStringLiteral("101"))).isApproved);

    // Closing the settings sheet sends nothing; saving sends both switches.
    click(screen->findChild<QToolButton*>(QStringLiteral("reviewsSettings")));
    click(waitForChild<QToolButton>(QStringLiteral("reviewSettingsClose")));
    // Waits until the first sheet is gone, or the lookups after the next click could find the
    // check boxes of the closing one.
    ASSERT_TRUE(eventually([] { return visibleChild<QWidget>(QStringLiteral("reviewSettingsSheet")) == nullptr; }));
    click(screen->findChild<QToolButton*>(QStringLiteral("reviewsSettings")));
    auto* enable = waitForChild<QCheckBox>(QStringLiteral("reviewSettingsEnable"));
    auto* require = waitForChild<QCheckBox>(QStringLiteral("reviewSettingsRequireApproval"));
    ASSERT_TRUE(enable && require);
    EXPECT_TRUE(enable->isChecked());
    EXPECT_TRUE(require->isChecked());
    // Both switches start as on, so one click each turns them off, and the body below has to carry
    // false twice.
    enable->click();
    require->click();
    click(waitForChild<QPushButton>(QStringLiteral("reviewSettingsSave")));
    EXPECT_EQ(snackEventually(QStringLiteral("Review settings")), QStringLiteral("Review settings updated successfully"));
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && !screen->settings().enableProductReviews; }));
    const std::vector<RecordedRequest> saves = requestsTo(QStringLiteral("/tenant/storefront/reviews/settings"));
    // Exactly one request, although the sheet was opened twice: closing it without saving sent
    // nothing.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].body, QByteArray(R"({"enable_product_reviews":false,"require_review_approval":false})"));
    EXPECT_FALSE(screen->settings().requireReviewApproval);
    // The default is true, so a missing field would fail the check. It passes if the demo really
    // stored false.
    EXPECT_FALSE(json::readBool(demo->storefrontReviewSettings(), "require_review_approval", true));
}

TEST_F(StorefrontAdminScreensTest, ReviewFiltersAndSearchShapeTheQuery)
{
    ProductReviewsScreen* screen = open<ProductReviewsScreen>("reviews");
    ASSERT_NE(screen, nullptr);
    const QString path = QStringLiteral("/tenant/storefront/reviews");
    // The first read has no query at all, since "all" and an empty search add no parameter.
    EXPECT_EQ(lastQuery(requestsTo(path)), QString());
    struct Step {
        const char* chip;
        const char* query;
        const char* filter;
    };
    // Tapping the selected chip goes back to "all".
    for (const Step& step : {Step{"pending", "status=pending", "pending"}, Step{"pending", "", "all"},
                             Step{"approved", "status=approved", "approved"}, Step{"5", "rating=5", "5"},
                             Step{"1", "rating=1", "1"}}) {
        // The size is taken before the click, so the wait is for one new read and can't be met by
        // an earlier one.
        const size_t before = requestsTo(path).size();
        click(screen->findChild<QPushButton*>(QStringLiteral("reviewsFilter_") + QLatin1String(step.chip)));
        ASSERT_TRUE(eventually([&] { return requestsTo(path).size() == before + 1 && !screen->isLoading(); }));
        EXPECT_EQ(lastQuery(requestsTo(path)), QString::fromLatin1(step.query)) << step.chip;
        EXPECT_EQ(screen->filter(), QString::fromLatin1(step.filter));
    }
    // The loop ends on the one-star chip, and that filter stays active for the searches below.
    EXPECT_EQ(screen->reviews().rowCount(), 1); // the one-star review
    auto* search = screen->findChild<QLineEdit*>(QStringLiteral("reviewsSearch"));
    QTest::keyClicks(search, QStringLiteral("  juice "));
    QTest::keyClick(search, Qt::Key_Return);
    // The search is added to the filter and does not replace it, and the spaces around the word
    // are trimmed.
    ASSERT_TRUE(eventually([&] { return lastQuery(requestsTo(path)) == QStringLiteral("rating=1&search=juice"); }));

    // With nothing found, the empty state's "Refresh" resets the filter and the search.
    QTest::keyClicks(search, QStringLiteral("zzz"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->reviews().rowCount() == 0; }));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("reviewsEmptyMessage"))->text(),
              QStringLiteral("Try changing your search keywords or filter."));
    click(screen->findChild<QPushButton*>(QStringLiteral("reviewsEmptyRefresh")));
    // The eight rows come back only if both the rating and the search are gone. The query and the
    // box are then checked separately, as a cleared query could still leave old text standing in
    // the box.
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->reviews().rowCount() == 8; }));
    EXPECT_EQ(lastQuery(requestsTo(path)), QString());
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_F(StorefrontAdminScreensTest, RefusedModerationIsReportedAndTheListStays)
{
    ProductReviewsScreen* screen = open<ProductReviewsScreen>("reviews");
    ASSERT_NE(screen, nullptr);
    // Armed after the list was read. Since neither refusal may change the list, the row found here
    // is used to the end of the test.
    demo->failStorefrontWrite(QStringLiteral("review-approval"), QStringLiteral("Moderation is paused"));
    demo->failStorefrontWrite(QStringLiteral("review-delete"), QStringLiteral("Reviews are read-only"));
    const int row = rowOf(screen->reviews(), QStringLiteral("102"));

    clickCard(screen->list(), row, ReviewCardDelegate::toggleApproval);
    // The screen puts its own words before the server's reason, and the review has to stay
    // unapproved.
    EXPECT_EQ(snackEventually(QStringLiteral("Failed")), QStringLiteral("Failed to update review: Moderation is paused"));
    EXPECT_FALSE(screen->reviews().at(row).isApproved);

    // Cancelling the question sends nothing.
    server.clearRequests();
    clickCard(screen->list(), row, ReviewCardDelegate::remove);
    click(waitForChild<QPushButton>(QStringLiteral("confirmDialogCancel")));
    // There is no event to wait for when nothing should happen, so a short pause gives an unwanted
    // request time to arrive before the count.
    QTest::qWait(30);
    EXPECT_EQ(writes(), 0);
    clickCard(screen->list(), row, ReviewCardDelegate::remove);
    confirm();
    // "Failed" alone would also match the message about the update from before.
    EXPECT_EQ(snackEventually(QStringLiteral("Failed to delete")), QStringLiteral("Failed to delete review: Reviews are read-only"));
    // Both the list on screen and the demo's data have to keep their eight reviews.
    EXPECT_EQ(screen->reviews().rowCount(), 8);
    EXPECT_EQ(demo->storefrontReviews().size(), 8u);
}

TEST_F(StorefrontAdminScreensTest, RecordsWithoutAnIdOfferNoActionAndSendNothing)
{
    // Replaces the demo's answers to the two list reads with records that have no id, so no
    // address for a change could be built from them.
    server.posRoute("GET", QStringLiteral("/tenant/storefront/reviews"), ServerReply::json(json::parse(std::string_view(
        R"({"success": true, "data": {"reviews": [{"product_name": "Bagel", "comment": "No id here"}]}})"))));
    server.posRoute("GET", QStringLiteral("/tenant/storefront/inquiries"), ServerReply::json(json::parse(std::string_view(
        R"({"success": true, "data": {"inquiries": [{"name": "Nia", "phone": "+1 555 0100", "message": "Hello"}]}})"))));
    ProductReviewsScreen* reviews = open<ProductReviewsScreen>("reviews");
    ASSERT_NE(reviews, nullptr);
    ASSERT_EQ(reviews->reviews().rowCount(), 1);
    EXPECT_FALSE(hasAction(reviews->list(), 0, ReviewCardDelegate::remove));
    EXPECT_FALSE(hasAction(reviews->list(), 0, ReviewCardDelegate::toggleApproval));
    const QRect card = reviews->list()->visualRect(reviews->list()->model()->index(0, 0));
    // Clicks near the card's lower right corner by position, as clickCard() would fail without a
    // button. The count at the end shows that a bare click sends nothing either.
    QTest::mouseClick(reviews->list()->viewport(), Qt::LeftButton, {}, QPoint(card.right() - 30, card.bottom() - 30));

    StoreInquiriesScreen* inquiries = open<StoreInquiriesScreen>("inquiries");
    ASSERT_NE(inquiries, nullptr);
    ASSERT_EQ(inquiries->inquiries().rowCount(), 1);
    EXPECT_FALSE(hasAction(inquiries->list(), 0, InquiryCardDelegate::remove));
    EXPECT_FALSE(hasAction(inquiries->list(), 0, InquiryCardDelegate::changeStatus));
    // Calling needs the phone number and no id, so this button stays while the two that would
    // change the record are gone.
    EXPECT_TRUE(hasAction(inquiries->list(), 0, InquiryCardDelegate::call));
    QTest::qWait(30);
    EXPECT_EQ(writes(), 0);
}

TEST_F(StorefrontAdminScreensTest, AnInquiryIsContactedThenClosedThenDeleted)
{
    StoreInquiriesScreen* screen = open<StoreInquiriesScreen>("store_inquiries");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->inquiries().rowCount(), 5);
    // Two of the five inquiries are unread, and 201 is one of them: the count falls to 1 once it
    // has been dealt with.
    EXPECT_EQ(screen->unreadCount(), 2);
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("inquiriesFilter_all"))->text(), QStringLiteral("All (5)"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("inquiriesNewBadge"))->text(), QStringLiteral("2 new"));
    const QString id = QStringLiteral("201");

    // Takes one inquiry from unread to contacted and then to closed. The second round starts from
    // the state the first one left, so the order matters.
    for (const char* state : {"contacted", "closed"}) {
        // The row is looked up anew each round because the list was reloaded in between.
        clickCard(screen->list(), rowOf(screen->inquiries(), id), InquiryCardDelegate::changeStatus);
        QMenu* menu = nullptr;
        // The menu is fetched inside the wait, since it may not exist before the click has been
        // handled.
        ASSERT_TRUE(eventually([&] { return (menu = screen->statusMenu()) && menu->isVisible(); }));
        QAction* choice = nullptr;
        for (QAction* action : menu->actions()) {
            // Compares the end of the label without regard to case, so "contacted" finds "Mark as
            // Contacted".
            if (action->text().endsWith(QLatin1String(state), Qt::CaseInsensitive))
                choice = action;
        }
        ASSERT_NE(choice, nullptr) << state;
        // Triggering the action directly does not close the menu as a mouse click would, so the
        // test closes it itself.
        choice->trigger();
        menu->close();
        const QString wanted = QStringLiteral("Inquiry marked as ") + QLatin1String(state);
        EXPECT_EQ(snackEventually(wanted), wanted);
        ASSERT_TRUE(eventually([&] {
            // While the list reloads the inquiry may be missing and the row -1, so this is ruled
            // out before at() is called.
            const int row = rowOf(screen->inquiries(), id);
            return !screen->isLoading() && row >= 0 && screen->inquiries().at(row).status == QLatin1String(state);
        }));
        // The last entry is taken, because in the second round the log already holds the request
        // of the first.
        EXPECT_EQ(requestsTo(QStringLiteral("/tenant/storefront/inquiries/201/status")).back().body,
                  QByteArray(R"({"status":")") + state + QByteArray(R"("})"));
    }
    EXPECT_EQ(screen->unreadCount(), 1);
    // The current state is not offered again.
    clickCard(screen->list(), rowOf(screen->inquiries(), id), InquiryCardDelegate::changeStatus);
    ASSERT_TRUE(eventually([&] { return screen->statusMenu() && screen->statusMenu()->isVisible(); }));
    QStringList offered;
    for (QAction* action : screen->statusMenu()->actions())
        offered << action->text();
    // For a closed inquiry the other two states are offered, in this order.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Mark as Unread"), QStringLiteral("Mark as Contacted")}));
    screen->statusMenu()->close();

    clickCard(screen->list(), rowOf(screen->inquiries(), id), InquiryCardDelegate::remove);
    EXPECT_EQ(waitForChild<QLabel>(QStringLiteral("confirmDialogTitle"))->text(), QStringLiteral("Delete Inquiry"));
    confirm();
    EXPECT_EQ(snackEventually(QStringLiteral("Inquiry deleted")), QStringLiteral("Inquiry deleted successfully"));
    // Four rows are left of five. The row count is awaited because the message alone does not say
    // that the list is up to date.
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->inquiries().rowCount() == 4; }));
    EXPECT_EQ(rowOf(screen->inquiries(), id), -1);
    // This path is the one without "/status", so the status changes from above are not among its
    // requests.
    EXPECT_EQ(requestsTo(QStringLiteral("/tenant/storefront/inquiries/201")).back().method, QByteArray("DELETE"));
}

TEST_F(StorefrontAdminScreensTest, InquiryFiltersLinksAndRefusals)
{
    // Changes the first demo inquiry before the screen opens, so that the first read already
    // brings the awkward address. It is the record with id 201 whose links are opened below.
    json::Object& first = demo->storefrontInquiries()[0].as_object();
    first["email"] = "a@b.c?cc=x@y.z";
    first["subject"] = "Bulk order";
    StoreInquiriesScreen* screen = open<StoreInquiriesScreen>("inquiries");
    ASSERT_NE(screen, nullptr);
    const QString path = QStringLiteral("/tenant/storefront/inquiries");

    // "all" comes last because it is selected at the start: pressing it first would send nothing,
    // and the wait for one more read would run out. It also leaves "all" selected for the next
    // step.
    for (const auto& [chip, query] : {std::pair{"unread", "status=unread"}, {"contacted", "status=contacted"},
                                      {"closed", "status=closed"}, {"all", ""}}) {
        const size_t before = requestsTo(path).size();
        click(screen->findChild<QPushButton*>(QStringLiteral("inquiriesFilter_") + QLatin1String(chip)));
        ASSERT_TRUE(eventually([&] { return requestsTo(path).size() == before + 1 && !screen->isLoading(); }));
        EXPECT_EQ(lastQuery(requestsTo(path)), QString::fromLatin1(query)) << chip;
    }
    // The selected chip again asks nothing.
    const size_t reads = requestsTo(path).size();
    // Differs from the reviews, where a second press on the selected chip returns to "all" with a
    // new read.
    click(screen->findChild<QPushButton*>(QStringLiteral("inquiriesFilter_all")));
    QTest::qWait(30);
    EXPECT_EQ(requestsTo(path).size(), reads);
    auto* search = screen->findChild<QLineEdit*>(QStringLiteral("inquiriesSearch"));
    QTest::keyClicks(search, QStringLiteral(" gift "));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return lastQuery(requestsTo(path)) == QStringLiteral("search=gift") && !screen->isLoading(); }));
    EXPECT_EQ(screen->inquiries().rowCount(), 1);
    click(screen->findChild<QPushButton*>(QStringLiteral("inquiriesFilter_closed")));
    // Choosing a chip keeps the search, so both parameters go out together.
    ASSERT_TRUE(eventually([&] { return lastQuery(requestsTo(path)) == QStringLiteral("status=closed&search=gift"); }));
    // The box is cleared without pressing Return. The five rows after the chip show that its read
    // takes the search from the box as it stands then.
    search->clear();
    click(screen->findChild<QPushButton*>(QStringLiteral("inquiriesFilter_all")));
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->inquiries().rowCount() == 5; }));

    // Links of the first inquiry: one mailto with its address encoded, digits for the call and the chat.
    const int row = rowOf(screen->inquiries(), QStringLiteral("201"));
    for (int action : {InquiryCardDelegate::email, InquiryCardDelegate::call, InquiryCardDelegate::whatsApp})
        clickCard(screen->list(), row, action);
    // The launcher records the links in the order of the clicks, so they can be compared by
    // position.
    ASSERT_EQ(launcher.opened.size(), 3);
    EXPECT_EQ(launcher.opened[0].toEncoded(), QByteArray("mailto:a@b.c%3Fcc%3Dx@y.z?subject=Re%3A%20Bulk%20order"));
    // Digits and plus remain for the call, while the chat link on the next line has no plus.
    EXPECT_EQ(launcher.opened[1].toEncoded(), QByteArray("tel:+15550102233"));
    EXPECT_EQ(launcher.opened[2].toEncoded(), QByteArray("https://wa.me/15550102233"));
    // An inquiry without an e-mail address has no e-mail button.
    EXPECT_FALSE(hasAction(screen->list(), rowOf(screen->inquiries(), QStringLiteral("202")), InquiryCardDelegate::email));

    // Refusals leave the inbox as it was.
    demo->failStorefrontWrite(QStringLiteral("inquiry-status"), QStringLiteral("Inbox is archived"));
    demo->failStorefrontWrite(QStringLiteral("inquiry-delete"), QStringLiteral("Cannot delete yet"));
    clickCard(screen->list(), row, InquiryCardDelegate::changeStatus);
    ASSERT_TRUE(eventually([&] { return screen->statusMenu() && screen->statusMenu()->isVisible(); }));
    // Takes the first state on offer, whichever it is: the write is refused anyway, and the
    // inquiry has to stay unread.
    screen->statusMenu()->actions().front()->trigger();
    screen->statusMenu()->close();
    EXPECT_EQ(snackEventually(QStringLiteral("Failed to update")), QStringLiteral("Failed to update status: Inbox is archived"));
    EXPECT_EQ(screen->inquiries().at(row).status, QStringLiteral("unread"));
    clickCard(screen->list(), row, InquiryCardDelegate::remove);
    confirm();
    // The longer start keeps the earlier "Failed to update" message from ending the wait.
    EXPECT_EQ(snackEventually(QStringLiteral("Failed to delete")), QStringLiteral("Failed to delete inquiry: Cannot delete yet"));
    EXPECT_EQ(screen->inquiries().rowCount(), 5);
    // The demo still holds five inquiries, so the refused delete took nothing away behind the
    // screen's back either.
    EXPECT_EQ(demo->storefrontInquiries().size(), 5u);
}

TEST_F(StorefrontAdminScreensTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two themes at two window sizes, with up to four pictures each: catalog, publish sheet,
    // reviews and inquiries.
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            // Goes into the picture's name, for example "1280x800_dark", so that the rounds don't
            // overwrite each other.
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            open<CatalogScreen>("catalog");
            // A short pause after the screen has settled, so that it can finish painting before
            // the picture is taken.
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("catalog_") + tag);
            // The catalog screen has just been pushed, so it is the top one, and its button is
            // looked up there.
            click(nav->top()->findChild<QPushButton*>(QStringLiteral("catalogAdd")));
            // If the sheet does not appear its picture is left out and the round goes on. The
            // sheet is closed before the screen below it is popped.
            if (auto* sheet = waitForChild<PublishCatalogSheet>(QStringLiteral("publishCatalogSheet"))) {
                QTest::qWait(50);
                screenshots::saveWithDialogs(window.get(), QStringLiteral("publish_sheet_") + tag);
                AdaptiveSheetHost::close(sheet);
            }
            // Each screen is popped after its picture, so the stack does not grow from round to
            // round.
            nav->pop();
            open<ProductReviewsScreen>("reviews");
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("reviews_") + tag);
            nav->pop();
            open<StoreInquiriesScreen>("inquiries");
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("inquiries_") + tag);
            nav->pop();
        }
    }
    // The last round ends in the dark theme, so the theme is reset for whatever runs afterwards.
    resetScreenTheme();
}

} // namespace
