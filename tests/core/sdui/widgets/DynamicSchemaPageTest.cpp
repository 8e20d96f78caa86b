/*
 * Drives server-described pages against a test server: a test sets a route's answer, opens a page
 * or fetches again, then inspects the resulting widgets, form values, messages and recorded
 * requests. An answer must be in place before the open, fetch or click that uses it, since
 * replacing it leaves a page already loaded unchanged. The fixture's server, API client, theme and
 * navigator are shared by the steps of a test, so a later step sees the routes, cached copies and
 * open pages left by earlier ones. Work started by a click is awaited with eventually(), while
 * direct calls are run to their end with blockingWait().
 */
#include "SduiPageFixture.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SchemaCache.h"
#include "core/sdui/SduiFormState.h"
#include "core/sdui/widgets/SchemaTabsView.h"
#include "core/sdui/widgets/SduiGridLayout.h"
#include "core/sdui/widgets/SduiOfflineBanner.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/PageTitleBar.h"
#include "support/JsonSamples.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using testserver::ServerReply;

namespace {

// The route whose answer the tests write themselves through serve(); kSample is answered by the
// demo data until a test overrides it.
const QString kTest = QStringLiteral("/api/tenant/views/test-page");

// Adds to the shared page fixture a quick way to answer the test page and two readers for what a
// page shows.
class DynamicSchemaPageTest : public SduiPageFixture {
protected:
    // The test page answers `body` with `status`.
    void serve(const json::Value& body, int status = 200)
    {
        server.route("GET", kTest, ServerReply::json(body, status));
    }

    // Gives an empty string when the page has no error view, so a match with non-empty text proves
    // both the view and its message.
    QString errorText(const DynamicSchemaPage* page) const
    {
        const auto* view = find<ErrorView>(page, QString());
        return view ? view->message() : QString();
    }

    // Visibility is asked relative to the window, which leaves out buttons inside a hidden
    // ancestor. The submit button has another object name and is not listed.
    QStringList visibleButtons(const QWidget* root) const
    {
        QStringList out;
        for (const QPushButton* button : root->findChildren<QPushButton*>(QStringLiteral("sduiButton"))) {
            if (button->isVisibleTo(window.get()))
                out << button->text();
        }
        return out;
    }
};

TEST_F(DynamicSchemaPageTest, WrappedAndBareSchemasLoadAndRender)
{
    DynamicSchemaPage* wrapped = open(kSample);
    ASSERT_TRUE(loaded(wrapped)) << errorText(wrapped).toStdString();
    EXPECT_EQ(wrapped->titleBar()->title(), QStringLiteral("Store Notes"));
    EXPECT_TRUE(texts(wrapped).contains(QStringLiteral("Customer notes")));
    EXPECT_EQ(visibleButtons(wrapped), (QStringList{QStringLiteral("Add note for Grace"), QStringLiteral("Prepare the daily report"),
                                                    QStringLiteral("Open the grid view"), QStringLiteral("Open the tabs view")}));
    // The request went out as a server-described GET, with the session's headers.
    const auto requests = server.requestsTo(kSample);
    // Exactly one request: opening the page must not fetch its schema twice.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    EXPECT_TRUE(requests[0].header("Authorization").startsWith("Bearer "));

    // This sample has its title and components at the top level, without a "schema" wrapper.
    DynamicSchemaPage* bare = open(QStringLiteral("/api/tenant/views/sample-grid"));
    ASSERT_TRUE(loaded(bare));
    EXPECT_EQ(bare->titleBar()->title(), QStringLiteral("Today at a glance"));

    // A "schema" member that is null: the whole answer is the schema.
    serve(parsedObject(R"({"schema": null, "title": "Whole", "components": [{"type": "text", "text": "Hello"}]})"));
    DynamicSchemaPage* whole = open(kTest);
    ASSERT_TRUE(loaded(whole));
    EXPECT_EQ(whole->titleBar()->title(), QStringLiteral("Whole"));
    EXPECT_TRUE(texts(whole).contains(QStringLiteral("Hello")));
}

// Without a route the page is neither loaded nor failed: schema and error are both unset, and
// title and background fall back to their defaults.
TEST_F(DynamicSchemaPageTest, AnEmptyRouteShowsAnEmptyPageWithoutARequest)
{
    DynamicSchemaPage* page = open(QString());
    EXPECT_FALSE(page->schema());
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->titleBar()->title(), QStringLiteral("Screen"));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(page->pageBackground(false), theme->lightTheme(AppPageTransition::slide).pageBackground());
}

TEST_F(DynamicSchemaPageTest, RefusedSchemasShowTheirTextEvenWithACachedCopy)
{
    // A good answer comes first so that a cached copy exists. The refusals below would prove
    // little without one, as there would be nothing to fall back to.
    serve(parsedObject(R"({"title": "Old", "components": []})"));
    DynamicSchemaPage* page = open(kTest);
    ASSERT_TRUE(loaded(page));

    // The answer arrives with status 200 but asks for version 2. A schema that this client cannot
    // read is an error to show, not an outage to bridge with the old copy.
    serve(parsedObject(R"({"schema": {"schema_version": 2, "components": []}})"));
    blockingWait(page->fetchSchema());
    EXPECT_EQ(errorText(page),
              QStringLiteral("FormatException: This screen requires SDUI schema version 2; this client supports version 1."));
    EXPECT_FALSE(page->isFromCache());

    // "components" is missing here; the page reports that in the same way as a value of the wrong
    // type.
    serve(parsedObject(R"({"title": "No list"})"));
    blockingWait(page->fetchSchema());
    EXPECT_EQ(errorText(page), QStringLiteral("FormatException: Invalid SDUI schema: components must be a list."));

    // Retry in the error view fetches again.
    serve(parsedObject(R"({"title": "Back", "components": []})"));
    // While the error view is up, the button found on the page is its Retry. The good answer is
    // already being served when it is clicked.
    auto* retry = find<QPushButton>(page, QString());
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    // The click returns before the answer is in, so the new title is awaited together with the
    // loaded state.
    EXPECT_TRUE(eventually([&] { return loaded(page) && page->titleBar()->title() == QStringLiteral("Back"); }));
}

TEST_F(DynamicSchemaPageTest, FormValuesAreSeededFromNestedInputsAndReseededOnReload)
{
    DynamicSchemaPage* page = open(kSample);
    ASSERT_TRUE(loaded(page));
    // Comparing the whole map as text checks the order and the types too: customer_id stays the
    // number 42 and does not become "42".
    EXPECT_EQ(json::writeString(*page->formValues()), QStringLiteral(R"({"note":"Prefers oat milk","customer_id":42})"));

    // The context scope holds the page's own map: a value written through it is seen by the page at once.
    DynamicSchemaContext* scope = DynamicSchemaContext::of(find<QPushButton>(page, QStringLiteral("sduiButton")));
    ASSERT_EQ(scope, page->context());
    scope->setValue(QStringLiteral("typed"), json::Value("x"));
    EXPECT_EQ(json::readString(*page->formValues(), "typed"), QStringLiteral("x"));
    EXPECT_EQ(scope->apiClient(), api.get());

    // The reload must drop "typed" as well as restore the defaults. The exact comparison would
    // fail if the value written above had survived.
    blockingWait(page->fetchSchema());
    EXPECT_EQ(json::writeString(*page->formValues()), QStringLiteral(R"({"note":"Prefers oat milk","customer_id":42})"));
}

TEST_F(DynamicSchemaPageTest, ColumnGridAndTabsLayouts)
{
    DynamicSchemaPage* grid = open(QStringLiteral("/api/tenant/views/sample-grid"));
    ASSERT_TRUE(loaded(grid));
    const QWidget* cells = find(grid, QStringLiteral("sduiGrid"));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->property("columns").toInt(), 3);
    // The cast gives null for another kind of layout, so the next line also checks that the page
    // used its own grid layout.
    const auto* layout = dynamic_cast<SduiGridLayout*>(cells->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->count(), 6);
    // The spacing of 16 belongs to this sample; the grid at the end of this test gives none and
    // gets 12.
    EXPECT_EQ(layout->itemSpacing(), 16);

    DynamicSchemaPage* tabs = open(QStringLiteral("/api/tenant/views/sample-tabs"));
    ASSERT_TRUE(loaded(tabs));
    EXPECT_EQ(tabs->titleBar()->title(), QStringLiteral("Store Settings"));
    const auto* view = find<SchemaTabsView>(tabs, QStringLiteral("sduiTabs"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->count(), 3);
    EXPECT_EQ(view->tabText(1), QStringLiteral("Receipts"));
    // The tab's own input seeds its default.
    EXPECT_EQ(json::readString(*tabs->formValues(), "receipt_footer"), QStringLiteral("Thank you for shopping at Demo Mart!"));

    // "Column" with blanks around it is the column layout; a grid without a count has two columns.
    serve(parsedObject(R"({"layout": " Column ", "components": [{"type": "text", "text": "In a column"}]})"));
    // Each open() makes a page of its own, so the same route can be served with another schema and
    // opened again below.
    DynamicSchemaPage* column = open(kTest);
    ASSERT_TRUE(loaded(column));
    EXPECT_TRUE(texts(column).contains(QStringLiteral("In a column")));
    serve(parsedObject(R"({"layout": "grid", "components": [{"type": "text", "text": "a"}, {"type": "text", "text": "b"},
                                                   {"type": "text", "text": "c"}]})"));
    DynamicSchemaPage* two = open(kTest);
    ASSERT_TRUE(loaded(two));
    const QWidget* twoCells = find(two, QStringLiteral("sduiGrid"));
    ASSERT_NE(twoCells, nullptr);
    EXPECT_EQ(twoCells->property("columns").toInt(), 2);
    EXPECT_EQ(dynamic_cast<SduiGridLayout*>(twoCells->layout())->itemSpacing(), 12);
}

TEST_F(DynamicSchemaPageTest, AServerErrorShowsTheCachedCopyUnderTheBanner)
{
    // This first load succeeds and leaves the copy that the failures below fall back to. No banner
    // may show while the content is fresh.
    DynamicSchemaPage* page = open(kSample);
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(find(page, QStringLiteral("sduiOfflineBanner")), nullptr);

    // A 503 counts as an outage: its message is not shown, error() stays unset and the cached
    // content remains in view.
    server.route("GET", kSample, ServerReply::json(json::Object{{"message", "Down for maintenance"}}, 503));
    blockingWait(page->fetchSchema());
    ASSERT_TRUE(page->isFromCache());
    EXPECT_FALSE(page->error());
    EXPECT_TRUE(texts(page).contains(QStringLiteral("Customer notes")));
    // The banner adds the age of the copy to its fixed message; a copy stored moments ago reads
    // "just now".
    EXPECT_TRUE(texts(page).contains(SduiOfflineBanner::message + QStringLiteral(" · just now")));

    // Dismissed, it stays away until the next cached load.
    QTest::mouseClick(find<QToolButton>(page, QStringLiteral("sduiOfflineBannerDismiss")), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !find(page, QStringLiteral("sduiOfflineBanner")); }));
    // A dropped connection leads to the cached copy just as the 503 did, and this new cached load
    // brings the dismissed banner back.
    server.route("GET", kSample, ServerReply::dropped());
    blockingWait(page->fetchSchema());
    EXPECT_TRUE(page->isFromCache());
    EXPECT_NE(find(page, QStringLiteral("sduiOfflineBanner")), nullptr);

    // A successful Retry clears the copy and the banner.
    server.clearRoutes();
    // Clearing removes the demo's other routes along with the dropped one, so the demo is
    // installed again before Retry is clicked.
    demo.install(server);
    QTest::mouseClick(find<QPushButton>(page, QStringLiteral("sduiOfflineBannerRetry")), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return loaded(page) && !page->isFromCache(); }));
    EXPECT_EQ(find(page, QStringLiteral("sduiOfflineBanner")), nullptr);

    // A refusal is shown, never the copy.
    server.route("GET", kSample, ServerReply::json(json::Object{{"message", "No such page here."}}, 404));
    // Unlike a 503, a 404 is the server's answer about this page. Its own message replaces the
    // content although a copy is still stored.
    blockingWait(page->fetchSchema());
    EXPECT_FALSE(page->isFromCache());
    EXPECT_EQ(errorText(page), QStringLiteral("No such page here."));
}

TEST_F(DynamicSchemaPageTest, TheCachedCopyBelongsToItsUserAndAPageWithoutOneShowsTheFailure)
{
    DynamicSchemaPage* page = open(kSample);
    ASSERT_TRUE(loaded(page));
    server.route("GET", kSample, ServerReply::dropped());
    // The user changes after the copy was stored. The route is the same, but user 2 has no copy of
    // it, so the dropped connection has to surface as an error.
    api->userId = QStringLiteral("2");
    blockingWait(page->fetchSchema());
    EXPECT_FALSE(page->isFromCache());
    ASSERT_TRUE(page->error());
    EXPECT_FALSE(page->error()->isEmpty());
    EXPECT_EQ(errorText(page), *page->error());

    // The server still drops the connection, so this load can succeed only from the copy stored
    // for user 1. The failed load as user 2 must not have removed it.
    api->userId = QStringLiteral("1");
    blockingWait(page->fetchSchema());
    EXPECT_TRUE(page->isFromCache());
}

TEST_F(DynamicSchemaPageTest, AppBarTitleBackButtonAndActions)
{
    // Five entries cover the cases: two bells, an action without a target, the theme selector and
    // a plain string. The string is skipped and the selector is a widget of its own, which leaves
    // three action buttons.
    serve(parsedObject(R"({
        "app_bar": {"title": "low-stock", "show_back_button": false, "actions": [
            {"type": "notification_bell", "icon": "notifications", "badge_count": 2.7,
             "action": {"type": "navigate", "route": "sample"}},
            {"type": "NOTIFICATION_BELL", "badge_count": 0, "action_type": "refresh"},
            {"type": "search", "icon": "search", "label": "Find"},
            {"type": "theme_selector_dropdown"},
            "not an action"
        ]},
        "components": []})"));
    DynamicSchemaPage* page = open(kTest);
    ASSERT_TRUE(loaded(page));
    // The title is made readable: "low-stock" loses its hyphen and each word gets a capital.
    EXPECT_EQ(page->titleBar()->title(), QStringLiteral("Low Stock"));
    EXPECT_FALSE(page->titleBar()->backButton()->isVisibleTo(window.get()));

    QList<QToolButton*> actions = page->titleBar()->findChildren<QToolButton*>(QStringLiteral("sduiAppBarAction"));
    ASSERT_EQ(actions.size(), 3);
    // A fractional badge count is cut, not rounded: 2.7 gives 2.
    EXPECT_EQ(actions[0]->property("badgeCount").toLongLong(), 2);
    // The first bell has no label, so the tooltip is the default for its type. The search entry
    // below uses its label, "Find".
    EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("Notifications"));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->property("badgeCount").toLongLong(), 0);
    // A bare "action_type" is enough to enable a button; a full "action" object is not required.
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_EQ(actions[2]->toolTip(), QStringLiteral("Find"));
    EXPECT_FALSE(actions[2]->isEnabled()); // neither "action" nor "action_type"
    EXPECT_NE(page->titleBar()->findChild<QToolButton*>(QStringLiteral("sduiThemeSelector")), nullptr);

    QTest::mouseClick(actions[0], Qt::LeftButton);
    // The short route "sample" must resolve to the path in kSample. The cast gives null if the top
    // page is of another type, so the check waits instead of failing on it.
    EXPECT_TRUE(eventually([&] {
        const auto* top = qobject_cast<DynamicSchemaPage*>(nav->top());
        return top && top != page && top->inputs().route == kSample;
    }));

    // "false" as text does not hide the back button.
    serve(parsedObject(R"({"app_bar": {"show_back_button": "false"}, "components": []})"));
    // Only a real boolean false hides the button, as in the first schema of this test; other
    // values leave it visible.
    DynamicSchemaPage* other = open(kTest);
    ASSERT_TRUE(loaded(other));
    EXPECT_TRUE(other->titleBar()->backButton()->isVisibleTo(window.get()));
}

TEST_F(DynamicSchemaPageTest, FloatingButtonIsTheFirstGivenDescriptionWhenItIsAnObject)
{
    // "fab" is present, so it is the one chosen. It is not an object and gives no button, and the
    // valid description under the other key is not tried in its place.
    serve(parsedObject(R"({"fab": true, "floating_action_button": {"type": "button", "label": "Never"}, "components": []})"));
    DynamicSchemaPage* none = open(kTest);
    ASSERT_TRUE(loaded(none));
    EXPECT_EQ(find(none, QStringLiteral("sduiButton")), nullptr);

    serve(parsedObject(R"({"fab_action": {"type": "button", "label": "New note", "action": {"type": "navigate", "route": "sample"}},
                  "components": []})"));
    DynamicSchemaPage* page = open(kTest);
    ASSERT_TRUE(loaded(page));
    auto* fab = find<QPushButton>(page, QStringLiteral("sduiButton"));
    ASSERT_NE(fab, nullptr);
    EXPECT_EQ(fab->text(), QStringLiteral("New note"));
    // The top edge of the button, in page coordinates, must lie in the lower half of the page.
    EXPECT_GT(fab->mapTo(page, QPoint(0, 0)).y(), page->height() / 2);
    QTest::mouseClick(fab, Qt::LeftButton);
    EXPECT_TRUE(eventually([&] {
        const auto* top = qobject_cast<DynamicSchemaPage*>(nav->top());
        return top && top->inputs().route == kSample;
    }));
}

TEST_F(DynamicSchemaPageTest, SubmittingThePageFormSendsEveryValueAndClosesThePage)
{
    // The method is given in lower case and must go out as PUT, the verb that the route below is
    // registered for.
    serve(parsedObject(R"({"submit_url": "/api/tenant/sample/submit", "submit_label": "Send", "method": "put",
                  "components": [{"type": "text_input", "name": "note", "initial_value": "Hi"}]})"));
    server.route("PUT", QStringLiteral("/api/tenant/sample/submit"),
                 [this](testserver::RecordedRequest&) {
                     // The delay keeps the submission running long enough to check the busy state
                     // and to click a second time before the answer arrives.
                     return ServerReply::json(json::Object{{"message", "Sample saved."}}).after(300);
                 });
    // Taken before the page is opened, so returning to this depth means that the page has closed.
    const int depth = nav->depth();
    // A guarded pointer, as a successful submission closes the page; the checks after that no
    // longer use it.
    QPointer<DynamicSchemaPage> page = open(kTest);
    ASSERT_TRUE(loaded(page));
    // No input is named "extra". It must be sent all the same, because the submission carries the
    // whole value map and not just the fields on show.
    page->setFormValue(QStringLiteral("extra"), json::Value(3));
    QPointer<QPushButton> submit = find<QPushButton>(page, QStringLiteral("sduiSubmitButton"));
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->text(), QStringLiteral("Send"));

    // A spy, not a connection to a local: the navigator outlives this test's body and tells its own closing.
    QSignalSpy popped(nav, &AppNavigator::pagePopped);
    QTest::mouseClick(submit, Qt::LeftButton);
    EXPECT_TRUE(page->isSubmitting());
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_TRUE(find(page, QStringLiteral("sduiSubmitSpinner")));
    QTest::mouseClick(submit, Qt::LeftButton); // ignored while the first runs

    EXPECT_TRUE(eventually([&] { return nav->depth() == depth; }));
    ASSERT_EQ(popped.size(), 1);
    // The second argument of the signal is the result that the page closes with; true tells its
    // opener that the submission succeeded.
    EXPECT_EQ(popped.first().at(1), QVariant(true));
    EXPECT_EQ(snackText(), QStringLiteral("Sample saved."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::successToastColor());
    const auto sent = server.requestsTo(QStringLiteral("/api/tenant/sample/submit"));
    // One request for two clicks shows that the second was dropped, not queued.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QByteArray("PUT"));
    // The seeded value comes first and the one set later follows; 3 is still a number.
    EXPECT_EQ(bodyText(sent[0]), QStringLiteral(R"({"note":"Hi","extra":3})"));
}

TEST_F(DynamicSchemaPageTest, AFailedOrInvalidSubmissionKeepsThePage)
{
    DynamicSchemaPage* page = open(kSample);
    ASSERT_TRUE(loaded(page));
    const int depth = nav->depth();

    // An input whose check fails stops the submission before anything is sent.
    QWidget* input = find(page, QStringLiteral("sduiText"));
    // Starts out failing. The check reads this variable by reference, so setting it to true
    // further down lets the next submission through without registering anything again.
    bool valid = false;
    SduiFormState::of(input)->addCheck(input, [&valid] { return valid; });
    QTest::mouseClick(find<QPushButton>(page, QStringLiteral("sduiSubmitButton")), Qt::LeftButton);
    EXPECT_EQ(snackText(), DynamicSchemaPage::checkFieldsMessage);
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
    // Checks run before the request, so the server must have seen nothing at all.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/tenant/sample/submit")).empty());

    valid = true;
    server.route("POST", QStringLiteral("/api/tenant/sample/submit"),
                 ServerReply::json(json::Object{{"success", false}, {"message", "The note is too long."}}, 422));
    // Called directly rather than by a click, so that the whole submission, with its message, is
    // over when the next line runs.
    blockingWait(page->handleFormSubmit(QStringLiteral("/api/tenant/sample/submit")));
    EXPECT_EQ(snackText(), QStringLiteral("The note is too long."));
    EXPECT_EQ(snackColour(), DynamicSchemaPage::errorToastColor());
    // After a refusal the page stays open and its button works again, so that the user can correct
    // the input and resend.
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_FALSE(page->isSubmitting());
    EXPECT_TRUE(find<QPushButton>(page, QStringLiteral("sduiSubmitButton"))->isEnabled());

    // Never sent to another origin.
    blockingWait(page->handleFormSubmit(QStringLiteral("http://example.com/api/tenant/sample/submit")));
    EXPECT_EQ(snackText(), QStringLiteral("SDUI endpoint is outside the configured API origin."));
}

TEST_F(DynamicSchemaPageTest, DocumentPreviewPagesPrintAndShare)
{
    const QString route = QStringLiteral("/api/v1/documents/invoice/12/preview");
    // The submit_url is there on purpose: a document preview must show no submit bar even when its
    // schema has one.
    server.route("GET", route,
                 ServerReply::json(parsedObject(R"({"title": "Invoice", "submit_url": "/api/x", "components": []})")));
    theme->setThemeMode(ThemeMode::dark);
    DynamicSchemaPage* page = open(route);
    ASSERT_TRUE(loaded(page));
    // The argument selects the background: true for the page while it loads, false for its loaded
    // state. In the dark theme, previews have a different colour for each.
    EXPECT_EQ(page->pageBackground(true), QColor(QRgb(0xFF0B1120)));
    EXPECT_EQ(page->pageBackground(false), QColor(QRgb(0xFF0F172A)));
    EXPECT_EQ(find(page, QStringLiteral("sduiSubmitBar")), nullptr);

    // This schema has no print_action, so Print answers with a message, shown in the success
    // colour and not as an error.
    QTest::mouseClick(find<QToolButton>(page, QStringLiteral("sduiPrintButton")), Qt::LeftButton);
    EXPECT_EQ(snackText(), DynamicSchemaPage::printElsewhereMessage);
    EXPECT_EQ(snackColour(), DynamicSchemaPage::successToastColor());

    QTest::mouseClick(find<QToolButton>(page, QStringLiteral("sduiShareButton")), Qt::LeftButton);
    // The shared text is the title in braces, a line break and then the route of the document.
    EXPECT_EQ(shares.shared, QStringList{QStringLiteral("{Invoice}\n") + route});

    // With a print action, Print runs it.
    server.route("GET", route,
                 ServerReply::json(parsedObject(R"({"title": "Invoice", "components": [],
                                           "print_action": {"type": "navigate", "route": "sample"}})")));
    // The same page is reloaded, so the Print button has to follow the new schema and not the one
    // it was first built with.
    blockingWait(page->fetchSchema());
    QTest::mouseClick(find<QToolButton>(page, QStringLiteral("sduiPrintButton")), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] {
        const auto* top = qobject_cast<DynamicSchemaPage*>(nav->top());
        return top && top->inputs().route == kSample;
    }));
}

TEST_F(DynamicSchemaPageTest, PageBackgroundFollowsTheSchema)
{
    serve(parsedObject(R"({"background_color": "#FFF8E1", "loading_background_color": "#000000", "components": []})"));
    DynamicSchemaPage* page = open(kTest);
    ASSERT_TRUE(loaded(page));
    // Six digits mean an opaque colour: #FFF8E1 is compared as 0xFFFFF8E1, with full alpha in
    // front.
    EXPECT_EQ(page->pageBackground(false), QColor(QRgb(0xFFFFF8E1)));
    EXPECT_EQ(page->pageBackground(true), QColor(QRgb(0xFF000000)));

    // The light theme's own background is what each later fallback in this test must equal.
    const QColor themed = theme->lightTheme(AppPageTransition::slide).pageBackground();
    serve(parsedObject(R"({"style": {"backgroundColor": "#ECFDF5"}, "components": []})"));
    blockingWait(page->fetchSchema());
    EXPECT_EQ(page->pageBackground(false), QColor(QRgb(0xFFECFDF5)));
    // The style's colour applies to the loaded page alone; while loading, the theme's background
    // is used.
    EXPECT_EQ(page->pageBackground(true), themed);

    // A blank colour is no colour: the theme's background, not the style's.
    serve(parsedObject(R"({"style": {"backgroundColor": "#ECFDF5"}, "background_color": "  ", "components": []})"));
    blockingWait(page->fetchSchema());
    EXPECT_EQ(page->pageBackground(false), themed);
}

// Pictures of a page shown from its cached copy under the offline banner, light and dark, left to right and
// right to left, at 1280 x 800 and 1024 x 720.
TEST_F(DynamicSchemaPageTest, CachedPageScreenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two themes, two directions and two sizes make eight pictures.
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const bool rtl : {false, true}) {
            // The direction is set for the whole application before the page is opened, and is put
            // back after the loops so that later tests start from left to right.
            QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                window->resize(size);
                // The previous round left kSample dropping its connections. The demo answers must
                // return first, or the page would not load freshly in this one.
                server.clearRoutes();
                demo.install(server);
                DynamicSchemaPage* page = open(kSample);
                ASSERT_TRUE(loaded(page));
                // The order matters: the load above stores the copy, and only then is the
                // connection cut, so the next fetch shows that copy under the banner.
                server.route("GET", kSample, ServerReply::dropped());
                blockingWait(page->fetchSchema());
                ASSERT_TRUE(page->isFromCache());
                // Lets the event loop lay out and paint the banner before the picture is taken.
                QTest::qWait(100);
                // The name holds theme, direction and size, for example
                // cached_page_dark_ar_1024x720, so no picture overwrites another.
                screenshots::save(window.get(), QStringLiteral("cached_page_%1_%2_%3x%4")
                                                    .arg(dark ? "dark" : "light", rtl ? "ar" : "en")
                                                    .arg(size.width())
                                                    .arg(size.height()));
            }
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    resetScreenTheme();
}

} // namespace
