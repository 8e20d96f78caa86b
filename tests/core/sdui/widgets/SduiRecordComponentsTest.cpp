/*
 * Pins the rules of server-described record and card components at three depths: static rule
 * functions fed with small parsed objects, single components built in a ComponentHost, and a whole
 * demo page opened through SduiPageFixture. The host tests click built widgets and read the
 * resulting actions from host.dispatched, which grows over a test, so a count expected later
 * includes the earlier clicks. Widgets are looked up by object name and read through dynamic
 * properties, which makes those names part of the contract. The page tests depend on the fixture's
 * test server, and the screenshot test also changes the look of the whole application.
 */
#include "ComponentHost.h"
#include "SduiPageFixture.h"
#include "support/JsonSamples.h"
#include "support/RecordingUrlLauncher.h"
#include "support/Screenshots.h"

#include "core/config/ThemeMode.h"
#include "core/sdui/SduiTableGridModel.h"
#include "core/sdui/widgets/SduiCardComponents.h"
#include "core/sdui/widgets/SduiCustomerSelector.h"
#include "core/sdui/widgets/SduiRecordComponents.h"
#include "core/sdui/widgets/SduiScrollArea.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

TEST(SduiRecordComponentsTest, RecordCardRules)
{
    struct Avatar {
        const char* description;
        const char* title;
        const char* letters;
    };
    // "bo li" is the row that proves word initials: for "acme corp ltd" the first two letters
    // would give AC as well. A single word gives its first two letters, upper-cased, and an empty
    // title gives L. "initials" is shown as sent, so zz stays in lower case, while an empty
    // "avatar_text" counts as absent and the title decides.
    for (const Avatar& a : {Avatar{"{}", "acme corp ltd", "AC"}, Avatar{"{}", "Acme", "AC"}, Avatar{"{}", "A", "A"},
                            Avatar{"{}", "", "L"}, Avatar{R"({"initials": "zz"})", "Acme", "zz"}, Avatar{R"({"avatar_text": ""})", "bo li", "BL"}})
        EXPECT_EQ(SduiRecordComponents::avatarText(parsedObject(a.description), QString::fromUtf8(a.title)), QString::fromUtf8(a.letters)) << a.description << a.title;

    // A priority matches with a capital letter too: "High" gives the red stripe, just as "medium"
    // below gives the amber one.
    EXPECT_EQ(SduiRecordComponents::stripeColour(parsedObject(R"({"priority": "High"})")), QColor(0xEF, 0x44, 0x44));
    // An empty colour counts as absent, so the priority still decides.
    EXPECT_EQ(SduiRecordComponents::stripeColour(parsedObject(R"({"stripe_color": "", "priority": "medium"})")), QColor(0xF5, 0x9E, 0x0B));
    // A colour named by the server wins over the one its priority would give.
    EXPECT_EQ(SduiRecordComponents::stripeColour(parsedObject(R"({"accent_color": "#8B5CF6", "priority": "low"})")), QColor(0x8B, 0x5C, 0xF6));
    // An unknown priority yields no colour at all rather than a default, so a caller has to handle
    // the empty optional.
    EXPECT_EQ(SduiRecordComponents::stripeColour(parsedObject(R"({"priority": "someday"})")), std::nullopt);

    // A card without an action opens its own detail, with the whole description as the item. The
    // result is compared as text, so the order of the keys matters as well.
    EXPECT_EQ(json::writeString(SduiRecordComponents::cardAction(parsedObject(R"({"title": "A"})"))),
              QStringLiteral(R"({"type":"item_detail","item":{"title":"A"}})"));
    // A target alone is enough for a form. The item is again the full description, which is why
    // "action_target" appears inside it a second time.
    EXPECT_EQ(json::writeString(SduiRecordComponents::cardAction(parsedObject(R"({"action_target": "/api/f"})"))),
              QStringLiteral(R"({"type":"modal_form","target":"/api/f","item":{"action_target":"/api/f"}})"));
    // An "action" that is not an object is passed over and "on_click" is taken next. An action
    // sent by the server goes out unchanged, without an added item.
    EXPECT_EQ(json::writeString(SduiRecordComponents::cardAction(parsedObject(R"({"action": 3, "on_click": {"type": "x"}})"))),
              QStringLiteral(R"({"type":"x"})"));
}

TEST(SduiRecordComponentsTest, PipelineProgressAndNotificationRules)
{
    // Without "stages" the tracker falls back to five stages of its own. The size is asserted
    // because index 3 is read next, and the same list serves the loop below.
    const json::Array defaults = SduiRecordComponents::pipelineStages(parsedObject("{}"));
    ASSERT_EQ(defaults.size(), 5u);
    EXPECT_EQ(json::readString(defaults[3].as_object(), "label"), QStringLiteral("Proposal"));
    struct Current {
        const char* description;
        int index;
    };
    // A stage name is matched without regard to case, so PROPOSAL finds index 3. A number wins
    // over a name and is cut, not rounded: 2.9 gives 2 although "won" is sent too. Numbers are
    // held between 0 and the stage count, so 9 becomes 5, one past the last index; an unknown name
    // gives 0.
    for (const Current& c : {Current{R"({"current_stage": "PROPOSAL"})", 3}, Current{R"({"current_step": 2.9, "current_stage": "won"})", 2},
                             Current{R"({"current_step": 9})", 5}, Current{R"({"current_step": -3})", 0},
                             Current{R"({"active_stage": "nothing"})", 0}})
        EXPECT_EQ(SduiRecordComponents::pipelineCurrent(parsedObject(c.description), defaults), c.index) << c.description;

    struct Share {
        const char* description;
        double share;
    };
    // Values up to 1 are shares and larger ones are percentages, so 1 is full but 1.5 is 0.015.
    // The result stays within 0 and 1: 150 would be 1.5 and becomes 1, -0.2 becomes 0. A progress
    // sent as text is not parsed; it lets "percentage" take over, where 25 gives 0.25.
    for (const Share& s : {Share{R"({"progress": 0.5})", 0.5}, Share{R"({"progress": 50})", 0.5}, Share{R"({"progress": 1})", 1},
                           Share{R"({"progress": 1.5})", 0.015}, Share{R"({"progress": 150})", 1}, Share{R"({"progress": -0.2})", 0},
                           Share{R"({"progress": "0.5"})", 0}, Share{R"({"progress": "0.5", "percentage": 25})", 0.25}})
        EXPECT_DOUBLE_EQ(SduiRecordComponents::progressShare(parsedObject(s.description)), s.share) << s.description;

    // The category is upper-cased, and the time loses its T, the fraction and the zone letter.
    EXPECT_EQ(SduiRecordComponents::notificationMeta(parsedObject(R"({"category": "billing", "timestamp": "2024-05-01T10:20:30.000Z"})")),
              QStringLiteral("BILLING  \u2022  2024-05-01 10:20:30"));
    // With neither part present the line is empty, without a lone separator.
    EXPECT_EQ(SduiRecordComponents::notificationMeta(parsedObject("{}")), QString());
}

// The table is a view over a model, also for thousands of rows: cells are not widgets.
TEST(SduiRecordComponentsTest, TheTableGridIsAModelView)
{
    // Four entries give three rows because "skip" is not an array. The others are fitted to the
    // two headers: [1] is padded with an empty cell and the 3 of [1, 2, 3] is cut off. A null
    // shows as an empty cell, true as the word.
    const json::Value rows = json::parse(std::string_view(R"([[1], [1, 2, 3], "skip", [null, true]])"));
    SduiTableGridModel model(QStringList{"A", "B"}, &rows);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.cells()[0], (QStringList{"1", ""}));
    EXPECT_EQ(model.cells()[1], (QStringList{"1", "2"}));
    EXPECT_EQ(model.cells()[2], (QStringList{"", "true"}));

    ComponentHost host;
    // Rows without headers have no columns to go into, so the element counts as empty although a
    // row was sent.
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "table_grid", "rows": [[1]]})")));
    std::string many = R"({"type": "table_grid", "headers": ["Invoice", "Total"], "rows": [)";
    // The comma goes before each row except the first, which keeps the text valid JSON.
    for (int i = 0; i < 5000; ++i)
        many += (i ? "," : "") + std::string("[\"INV-") + std::to_string(i) + "\", 12.5]";
    many += "]}";
    QWidget* table = DynamicSchemaParser::buildComponent(host.window.get(), json::parse(std::string_view(many)));
    auto* view = qobject_cast<QTableView*>(table);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 5000);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Invoice"));
    // The bound leaves room for the view's own viewport, headers and scroll bars, yet is far below
    // the 10,000 cells, so a widget per cell or per row would fail here.
    EXPECT_LT(view->findChildren<QWidget*>().size(), 40);
}

TEST(SduiRecordComponentsTest, CardRules)
{
    // The format sets the width, and on a 58 mm roll the line count moves the height: three lines
    // need 532 pixels, ten need 702.
    EXPECT_EQ(SduiCardComponents::paperSize(QStringLiteral("thermal_58mm"), 10), QSize(260, 702));
    EXPECT_EQ(SduiCardComponents::paperSize(QStringLiteral("thermal_58mm"), 3), QSize(260, 532));
    EXPECT_EQ(SduiCardComponents::paperSize(QStringLiteral("thermal_80mm"), 1), QSize(340, 488));
    // This format counts as thermal, as the next check shows, yet it gets a sheet with the
    // proportions of A4 (620 times the square root of 2 is about 877). A size therefore cannot be
    // derived from isThermal.
    EXPECT_EQ(SduiCardComponents::paperSize(QStringLiteral("thermal_100mm"), 2), QSize(620, 877));
    EXPECT_TRUE(SduiCardComponents::isThermal(QStringLiteral("thermal_100mm")));
    EXPECT_EQ(SduiCardComponents::paperSize(QStringLiteral("slip"), 2), QSize(360, 640));
    EXPECT_EQ(SduiCardComponents::quantityText(2), QStringLiteral("2.0"));
    // A missing value arrives as a null pointer and reads as 0. Whole quantities keep one decimal,
    // so it prints as 0.0.
    EXPECT_EQ(SduiCardComponents::quantityText(SduiCardComponents::number(nullptr)), QStringLiteral("0.0"));
    const json::Value three = json::parse(std::string_view("\"3\""));
    const json::Value half = json::parse(std::string_view("\"12.5\""));
    const json::Value junk = json::parse(std::string_view("\"12,5x\""));
    EXPECT_EQ(SduiCardComponents::quantityText(SduiCardComponents::number(&three)), QStringLiteral("3.0"));
    EXPECT_DOUBLE_EQ(SduiCardComponents::number(&half), 12.5);
    // Text has to be a number as a whole: the leading 12 of "12,5x" is not used, the result is 0.
    EXPECT_DOUBLE_EQ(SduiCardComponents::number(&junk), 0);

    EXPECT_EQ(SduiCardComponents::userInitials(parsedObject(R"({"title": "ann lee"})")), QStringLiteral("AL"));
    // Initials from the server keep their case; those made from the title are upper-cased.
    EXPECT_EQ(SduiCardComponents::userInitials(parsedObject(R"({"title": "ann lee", "initials": "al"})")), QStringLiteral("al"));
    // An empty title gives a question mark here, where the record card's avatar gives L.
    EXPECT_EQ(SduiCardComponents::userInitials(parsedObject(R"({"title": ""})")), QStringLiteral("?"));
    // A count sent as text is accepted; a word in its place reads as 0.
    EXPECT_EQ(SduiCardComponents::unreadCount(parsedObject(R"({"unread_count": "7"})")), 7);
    EXPECT_EQ(SduiCardComponents::unreadCount(parsedObject(R"({"unread_count": "seven"})")), 0);
    const json::Value bad = json::parse(std::string_view("\"nothex\""));
    const json::Value eight = json::parse(std::string_view("\"#80FF0000\""));
    // A colour that cannot be read gives the fallback passed in by the caller.
    EXPECT_EQ(SduiCardComponents::userCardColour(&bad, QColor(0x10, 0xB9, 0x81)), QColor(0x10, 0xB9, 0x81));
    // Eight digits are read with the alpha first: 80 is the opacity and FF0000 the red.
    EXPECT_EQ(SduiCardComponents::userCardColour(&eight, Qt::black), QColor::fromRgba(0x80FF0000u));
}

// What the cards show and do: the document's texts and defaults, the user card's pill, badge and dot, the
// links of promotions and announcements, and the dismiss action.
TEST(SduiRecordComponentsTest, CardsShowAndAct)
{
    RecordingUrlLauncher launcher;
    ComponentHost host(900, 900);
    QWidget* doc = host.build(R"({"type": "document_preview_card", "format": "thermal_58mm",
                                  "summary": {"client_name": "Northwind"},
                                  "document": {"discount": "12.5", "currency_symbol": "$", "lines": [{"quantity": 2, "line_total": 1234.5}, 3]}})");
    auto* paper = doc->findChild<QWidget*>(QStringLiteral("sduiDocumentPaper"));
    ASSERT_NE(paper, nullptr);
    // The built paper follows the 58 mm width, and is lower than the 532 pixels that three lines
    // take.
    EXPECT_EQ(paper->property("paperSize").toSize(), QSize(260, 464));
    // The seller, tax and title texts are defaults, while the customer comes from "summary". The
    // nameless line becomes "Item", and the entry 3 is no object and gets no row. Amounts have two
    // decimals and no thousands separator; the discount is read from text and shown with a minus.
    // Subtotal and total stay at $0.00: they are not summed from the lines.
    EXPECT_EQ(paper->property("texts").toStringList(),
              (QStringList{"Store", "GSTIN: Unregistered", "DOCUMENT", "#", "Customer: Northwind", "Item", "2.0", "$1234.50",
                           "Subtotal", "$0.00", "Discount", "-$12.50", "Tax", "$0.00", "TOTAL", "$0.00"}));

    host.build(R"({"type": "user_card", "title": "ann lee", "unread_count": 3, "badge": "VIP"})");
    host.build(R"({"type": "user_card", "title": "Bo", "badge": "ONLINE"})");
    const auto users = host.window->findChildren<QWidget*>(QStringLiteral("sduiUserCard"));
    ASSERT_EQ(users.size(), 2);
    // With unread messages the count takes the place of the badge, so "VIP" is not shown.
    EXPECT_EQ(users[0]->findChild<QLabel*>(QStringLiteral("sduiUserUnread"))->text(), QStringLiteral("3"));
    EXPECT_EQ(users[0]->findChild<QLabel*>(QStringLiteral("sduiUserBadge")), nullptr);
    // The badge text "ONLINE" turns into the dot instead of a text badge.
    EXPECT_NE(users[1]->findChild<QWidget*>(QStringLiteral("sduiUserOnline")), nullptr);
    EXPECT_EQ(users[1]->findChild<QLabel*>(QStringLiteral("sduiUserBadge")), nullptr);
    EXPECT_FALSE(users[1]->property("tappable").toBool());

    host.build(R"({"type": "promotion_card", "title": "Deal", "cta_label": "Buy", "pdf_url": "https://x.example/b.pdf"})");
    EXPECT_EQ(host.find<QPushButton>(QStringLiteral("sduiPromotionCta")), nullptr) << "no address, no call to action";
    QTest::mouseClick(host.find<QPushButton>(QStringLiteral("sduiPromotionBrochure")), Qt::LeftButton);
    // An empty "cta_url" is treated like a missing one. The button for the document is built
    // despite its file address; it is the opening that is refused.
    host.build(R"({"type": "announcement_card", "title": "Hours", "pdf_url": "file:///etc/passwd", "cta_label": "Go", "cta_url": "",
                   "dismiss_action": {"type": "api_post", "endpoint": "/api/x"}})");
    EXPECT_EQ(host.find<QPushButton>(QStringLiteral("sduiAnnouncementCta")), nullptr);
    QTest::mouseClick(host.find<QPushButton>(QStringLiteral("sduiAnnouncementDocument")), Qt::LeftButton);
    // The whole list is compared after both document buttons were clicked, so an extra entry from
    // the second click would fail as well.
    EXPECT_EQ(launcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://x.example/b.pdf"))})) << "a file address is never opened";
    QTest::mouseClick(host.find<QToolButton>(QStringLiteral("sduiAnnouncementDismiss")), Qt::LeftButton);
    // The action may arrive after the click has returned, and back() must not be called on an
    // empty list, hence the wait.
    ASSERT_TRUE(eventually([&] { return !host.dispatched.empty(); }));
    EXPECT_EQ(json::writeString(host.dispatched.back()), QStringLiteral(R"({"type":"api_post","endpoint":"/api/x"})"));

    // A list container shows its first present list, even an empty one, or its empty state.
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "list_container", "items": [], "components": [{"type": "text", "text": "x"}]})")));
    EXPECT_EQ(host.build(R"({"type": "list_container", "items": [], "empty_state": {"title": "Nothing yet"}})")->objectName(),
              QStringLiteral("sduiEmptyState"));
}

// Taps: a record card's body, its own action buttons (equal shares), pipeline stages with actions, list tiles.
TEST(SduiRecordComponentsTest, RecordTapsReachThePage)
{
    ComponentHost host(900, 900);
    // The entry 7 is not an object and gets no button, which leaves two.
    host.build(R"({"type": "entity_record_card", "title": "Acme", "priority": "urgent",
                   "actions": [{"label": "Call", "action": {"type": "toast", "message": "c"}}, {"label": "Edit", "variant": "Outlined"}, 7]})");
    auto* body = host.find<QAbstractButton>(QStringLiteral("sduiEntityRecordCardBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->property("stripe").value<QColor>(), QColor(0xEF, 0x44, 0x44));
    QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 1; }));
    // The card names no action, so the tap falls back to its own detail, as in cardAction's rules
    // above.
    EXPECT_EQ(json::readString(host.dispatched[0], "type"), QStringLiteral("item_detail"));
    const auto buttons = host.window->findChildren<QPushButton*>(QStringLiteral("sduiRecordCardAction"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[1]->property("outlined").toBool()) << "\"Outlined\" with a capital O is the filled form";
    EXPECT_EQ(buttons[0]->width(), buttons[1]->width());
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 2; }));
    // The second entry is the button's own toast, not another detail of the card beneath it.
    EXPECT_EQ(json::readString(host.dispatched[1], "message"), QStringLiteral("c"));

    // A stage may be a plain name or an object. With the current step at 1, index 0 is completed
    // and index 1 is current.
    host.build(R"({"type": "pipeline_stage_tracker", "current_step": 1,
                   "stages": ["Lead", {"label": "Call", "action": {"type": "toast"}}, "Won"]})");
    const auto stages = host.window->findChildren<QAbstractButton*>(QStringLiteral("sduiPipelineStage"));
    ASSERT_EQ(stages.size(), 3);
    EXPECT_EQ(stages[0]->property("stageState").toString(), QStringLiteral("completed"));
    EXPECT_EQ(stages[1]->property("stageState").toString(), QStringLiteral("current"));
    // "Lead" has no action, so of these two clicks just the one on "Call" adds to the list, from 2
    // to 3.
    QTest::mouseClick(stages[0], Qt::LeftButton);
    QTest::mouseClick(stages[1], Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 3; }));

    // An empty "trailing" object builds no label, as if it had not been sent.
    host.build(R"({"type": "list_tile", "title": "Plain", "trailing": {}})");
    host.build(R"({"type": "list_tile", "title": "Shown", "trailing": {"icon": "info"}})");
    const auto tiles = host.window->findChildren<QAbstractButton*>(QStringLiteral("sduiListTile"));
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->findChild<QLabel*>(QStringLiteral("sduiListTileTrailing")), nullptr);
    EXPECT_NE(tiles[1]->findChild<QLabel*>(QStringLiteral("sduiListTileTrailing")), nullptr);
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    // There is no event to wait for when nothing should happen, so the event loop gets a moment in
    // which a stray action could still arrive.
    QTest::qWait(20);
    EXPECT_EQ(host.dispatched.size(), 3u) << "a tile without an action does not react";

    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "metrics_row", "metrics": []})")));
    // A list that holds only unusable entries differs from an empty one: the row is built, with no
    // cards in it.
    QWidget* onlyJunk = host.build(R"({"type": "stats_row", "metrics": [1, "x"]})");
    EXPECT_FALSE(DynamicSchemaParser::isEmptyElement(onlyJunk));
    EXPECT_TRUE(onlyJunk->findChildren<QWidget*>(QStringLiteral("sduiMetricCard")).isEmpty());
}

namespace {
// Gives the page tests a suite name of their own; the fixture's behaviour is taken over unchanged.
class SduiRecordPageTest : public SduiPageFixture {};

// The demo page with every record and file component builds none of them empty.
TEST_F(SduiRecordPageTest, TheRecordPageBuildsEveryComponent)
{
    DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/record-components"));
    // open() only records a failed expectation when loading does not finish, so the page is
    // asserted here before it is used.
    ASSERT_TRUE(loaded(page));
    // The failures are not fatal: one run reports each empty element, with its parent's name to
    // find it by.
    for (QWidget* element : page->findChildren<QWidget*>(QStringLiteral("sduiEmpty")))
        ADD_FAILURE() << "an empty element under " << element->parentWidget()->objectName().toStdString();
    for (const char* name : {"sduiMetricsRow", "sduiPipelineStageTracker", "sduiEntityRecordCard", "sduiProgressBarStat", "sduiTableGrid",
                             "sduiNotificationItem", "sduiListTile", "sduiLineItemTile", "sduiListContainer", "sduiUserCard",
                             "sduiPromotionCard", "sduiAnnouncementCard", "sduiDocumentPreviewCard", "sduiCashTenderedField",
                             "sduiCustomerSelector", "sduiFileUpload", "sduiFilePicker"})
        EXPECT_NE(page->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(SduiRecordPageTest, RecordPageScreenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        theme->setThemeMode(mode);
        const AppTheme look = mode == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide) : theme->lightTheme(AppPageTransition::slide);
        // Palette and style sheet belong to the application, not the window, so they are set
        // before the page for this mode is opened.
        qApp->setPalette(look.palette());
        qApp->setStyleSheet(look.styleSheet());
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/record-components"));
            ASSERT_TRUE(loaded(page));
            QTest::qWait(80);
            const QString name = QStringLiteral("records_%1_%2x%3").arg(nameOf(mode)).arg(size.width()).arg(size.height());
            // If several scroll areas are visible the last one found is used; with none, a single
            // shot is taken.
            SduiScrollArea* scroll = nullptr;
            for (SduiScrollArea* s : page->findChildren<SduiScrollArea*>()) {
                if (s->isVisible())
                    scroll = s;
            }
            // The picture is saved before the end is checked, so a page that fits still gives one
            // shot. Eight is the limit for a long page.
            for (int shot = 0; shot < 8; ++shot) {
                screenshots::save(window.get(), name + QStringLiteral("_%1").arg(shot));
                if (!scroll || scroll->verticalScrollBar()->value() >= scroll->verticalScrollBar()->maximum())
                    break;
                // A step is the window height less 160, so 640 at a height of 800. The scroll bar
                // holds the value at its maximum, which makes the last shot end at the bottom.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + size.height() - 160);
                QTest::qWait(40);
            }
            // The customer selector with the rows of a search.
            if (auto* selector = page->findChild<SduiCustomerSelector*>(); selector && scroll) {
                QTest::keyClicks(selector->findChild<QLineEdit*>(QStringLiteral("sduiCustomerSearch")), QStringLiteral("e"));
                // Waiting for rows as well as for the end of loading keeps the idle moment before
                // the search from passing as a result.
                EXPECT_TRUE(eventually([&] { return !selector->rows().empty() && !selector->isLoading(); }));
                QTest::qWait(40);
                // The loop above left the page scrolled down, so the selector is brought back into
                // view once its rows are there.
                scroll->ensureWidgetVisible(selector, 0, 40);
                QTest::qWait(40);
                screenshots::save(window.get(), name + QStringLiteral("_search"));
            }
            // Leaves the fixture's blank page on top again, so each size starts from the same
            // stack.
            nav->pop();
        }
    }
    // The application outlives this test, and a sheet left on it would style the windows of later
    // ones.
    qApp->setStyleSheet(QString());
}

} // namespace
