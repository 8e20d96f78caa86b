/*
 * These tests turn JSON descriptions into button widgets through a ComponentHost, find the widgets
 * by object name, click them and read the actions the host collected in dispatched. The helpers
 * that need no widget (variant, style map, width, query rewriting) are called directly on plain
 * JSON or strings. Confirmation dialogs and option sheets are windows of their own, so shownButton
 * looks for their buttons among the application's top-level widgets. They open and answer after
 * the click returns, so the tests wait with eventually before they go on. Each test builds its own
 * hosts, which keeps the dispatched lists apart.
 */
#include "ComponentHost.h"

#include "core/sdui/widgets/SduiButtonComponents.h"
#include "core/sdui/widgets/SduiCaptionButton.h"
#include "support/JsonSamples.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using B = SduiButtonComponents;

// The visible button of a dialog or sheet the application shows.
QPushButton* shownButton(const QString& name)
{
    // Window and button must both be visible, so a dialog that is closed but not yet destroyed is
    // not found. The result is null when nothing matches; callers first wait until a button of the
    // dialog shows.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* button = top->findChild<QPushButton*>(name); button && button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

TEST(SduiButtonComponentsTest, VariantStyleMapAndWidth)
{
    // The variant is trimmed and compared without case, so " Outline " is outlined and "DANGER" is
    // danger. An unknown name such as "ghost" and a missing key both fall back to primary.
    EXPECT_EQ(B::variantOf(parsedObject(R"({"variant": " Outline "})")), B::Variant::outlined);
    EXPECT_EQ(B::variantOf(parsedObject(R"({"variant": "outline_primary"})")), B::Variant::outlined);
    EXPECT_EQ(B::variantOf(parsedObject(R"({"variant": "DANGER"})")), B::Variant::danger);
    EXPECT_EQ(B::variantOf(parsedObject(R"({"variant": "destructive"})")), B::Variant::danger);
    EXPECT_EQ(B::variantOf(parsedObject(R"({"variant": "ghost"})")), B::Variant::primary);
    EXPECT_EQ(B::variantOf(parsedObject(R"({})")), B::Variant::primary);

    // Entries of "style" are copied to the top level under snake_case names, after the existing
    // keys, and the "style" object itself stays. Comparing the written JSON checks the key order
    // as well.
    EXPECT_EQ(json::writeString(B::withStyleMap(parsedObject(R"({"style": {"backgroundColor": "#111111", "borderRadius": 4}})"))),
              QStringLiteral(R"({"style":{"backgroundColor":"#111111","borderRadius":4},"background_color":"#111111","border_radius":4})"));
    // A top-level key that is already there wins over the same entry in "style", so #222222 stays
    // and #111111 is not copied.
    EXPECT_EQ(json::readString(B::withStyleMap(parsedObject(R"({"background_color": "#222222", "style": {"backgroundColor": "#111111"}})")), "background_color"),
              QStringLiteral("#222222"));

    struct Case {
        const char* description;
        bool fills;
    };
    // A button fills the width unless "dense", "small" or "expanded" says otherwise, and an
    // explicit "full_width": true beats "dense". Strings are not read as booleans: "dense": "true"
    // is ignored and leaves the button wide, while "full_width": "yes" is present without being
    // true and gives false.
    const Case cases[] = {{R"({})", true},
                          {R"({"dense": true})", false},
                          {R"({"size": "small"})", false},
                          {R"({"expanded": true})", false},
                          {R"({"dense": true, "full_width": true})", true},
                          {R"({"full_width": "yes"})", false},
                          {R"({"dense": "true"})", true}};
    for (const Case& c : cases)
        EXPECT_EQ(B::fillsWidth(parsedObject(c.description)), c.fills) << c.description;

    ComponentHost host(800, 400);
    host.build(R"({"type": "button_primary", "label": "Wide"})");
    host.build(R"({"type": "button_primary", "label": "Dense", "dense": true})");
    // No event loop runs between building and measuring, so the layout is applied by hand;
    // otherwise the widths below would be those from before the layout pass.
    host.layout->activate();
    const QList<QPushButton*> buttons = host.window->findChildren<QPushButton*>(QStringLiteral("sduiButton"));
    // An assert rather than an expect, because the lines below index into the list.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->width(), 800);
    // Only an upper limit is checked, since the exact width of a dense button depends on the font
    // of the machine.
    EXPECT_LT(buttons[1]->width(), 200);
}

// A caption longer than the room is cut with "…", whether the button fills the width or keeps its own;
// the whole caption stays the button's text and tooltip.
TEST(SduiButtonComponentsTest, LongCaptionsAreCutWithAnEllipsis)
{
    // This has to stay equal to the label in the descriptions below, because text() is compared
    // with it.
    const QString full = QStringLiteral("Send the daily report to every manager of the shop");
    for (const char* description :
         {R"({"type": "button_primary", "icon": "send", "label": "Send the daily report to every manager of the shop"})",
          R"({"type": "button_outlined", "dense": true, "label": "Send the daily report to every manager of the shop"})",
          R"({"type": "action_button", "icon": "send", "label": "Send the daily report to every manager of the shop"})"}) {
        // At 220 pixels the caption cannot fit, so all three forms have to cut it: the wide one,
        // the dense one and the action button.
        ComponentHost host(220, 200);
        host.build(description);
        auto* button = host.window->findChild<SduiCaptionButton*>();
        ASSERT_NE(button, nullptr) << description;
        EXPECT_LE(button->width(), 220) << description;
        // Only the end of the caption is checked, because the place of the cut depends on the
        // font.
        EXPECT_TRUE(button->shownCaption().endsWith(QStringLiteral("…"))) << description;
        EXPECT_EQ(button->text(), full);
    }
    // The opposite case: a short caption with enough room is shown whole, without an ellipsis.
    ComponentHost roomy(800, 200);
    roomy.build(R"({"type": "button_primary", "label": "Charge"})");
    EXPECT_EQ(roomy.window->findChild<SduiCaptionButton*>()->shownCaption(), QStringLiteral("Charge"));
}

// The button draws its caption itself: an "&" from the server shows once, as on every other button.
TEST(SduiButtonComponentsTest, AnAmpersandInACaptionShowsOnce)
{
    for (const char* type : {"button_primary", "action_button"}) {
        // The host is wide enough for the whole caption, so a difference below can only come from
        // the "&" and not from cutting. QPushButton normally takes a single "&" as a shortcut
        // marker and does not draw it.
        ComponentHost host(800, 200);
        // The byte array is a temporary that lives until the end of this statement, so the pointer
        // from constData() is valid for the whole of build().
        host.build(QStringLiteral(R"({"type": "%1", "label": "Help & Support Live Desk"})").arg(QLatin1String(type)).toUtf8().constData());
        auto* button = host.window->findChild<SduiCaptionButton*>();
        ASSERT_NE(button, nullptr) << type;
        EXPECT_EQ(button->shownCaption(), QStringLiteral("Help & Support Live Desk")) << type;
    }
}

TEST(SduiButtonComponentsTest, DefaultsEnabledAndFabForms)
{
    ComponentHost host;
    host.build(R"({"type": "button_primary"})");
    // The string "false" is not a boolean and leaves the button enabled; the real false on the
    // next button disables it.
    host.build(R"({"type": "button_danger", "enabled": "false"})");
    host.build(R"({"type": "button", "variant": "outlined", "label": "Off", "enabled": false})");
    const QList<QPushButton*> buttons = host.window->findChildren<QPushButton*>(QStringLiteral("sduiButton"));
    ASSERT_EQ(buttons.size(), 3);
    // Without a label the caption comes from the type: "Submit" for the primary button, "Delete"
    // for the danger one.
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Submit"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(buttons[1]->isEnabled());
    EXPECT_FALSE(buttons[2]->isEnabled());
    EXPECT_EQ(buttons[2]->property("variant").toString(), QStringLiteral("outlined"));

    // An empty label counts as no label, so this button stays in its short form; the one below has
    // a text and is extended.
    EXPECT_FALSE(host.build(R"({"type": "fab", "label": ""})")->property("extended").toBool());
    QWidget* extended = host.build(R"({"type": "fab_action", "label": "New sale"})");
    EXPECT_TRUE(extended->property("extended").toBool());
    QTest::mouseClick(static_cast<QPushButton*>(extended), Qt::LeftButton);
    // A button without an action still reports its click, as an empty object. Segmented tabs and
    // filter chips without an action send nothing instead.
    ASSERT_EQ(host.dispatched.size(), 1u);
    EXPECT_TRUE(host.dispatched[0].empty());
}

TEST(SduiButtonComponentsTest, ConfirmationComesBeforeTheAction)
{
    ComponentHost host;
    // Not even the danger variant asks by itself: without a confirm message the action goes out
    // with no dialog to answer.
    host.build(R"({"type": "button_danger", "action": {"type": "api_post", "endpoint": "/api/x"}})");
    QTest::mouseClick(host.find<QPushButton>(QStringLiteral("sduiButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 1u; }));

    // The message on the component alone still asks; Cancel sends nothing, Proceed sends the action.
    ComponentHost asked;
    // The message stands beside the action and not inside it, so the button has to read it from
    // its own description.
    asked.build(R"({"type": "button_outlined", "label": "Void", "confirm_message": "Void this sale?",
                    "action": {"type": "api_post", "endpoint": "/api/void"}})");
    auto* button = asked.find<QPushButton>(QStringLiteral("sduiButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(eventually([] { return shownButton(QStringLiteral("confirmDialogCancel")) != nullptr; }));
    EXPECT_EQ(shownButton(QStringLiteral("confirmDialogConfirm"))->text(), QStringLiteral("Proceed"));
    QTest::mouseClick(shownButton(QStringLiteral("confirmDialogCancel")), Qt::LeftButton);
    // The button being enabled again marks the end of the first round. The check for an empty list
    // comes after that, and the second click needs an enabled button to have an effect.
    ASSERT_TRUE(eventually([&] { return button->isEnabled(); }));
    EXPECT_TRUE(asked.dispatched.empty());

    // The same button is clicked again: a cancelled question is asked anew and is not remembered
    // as an answer.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(eventually([] { return shownButton(QStringLiteral("confirmDialogConfirm")) != nullptr; }));
    QTest::mouseClick(shownButton(QStringLiteral("confirmDialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return asked.dispatched.size() == 1u; }));
    EXPECT_EQ(json::readString(asked.dispatched[0], "endpoint"), QStringLiteral("/api/void"));
}

TEST(SduiButtonComponentsTest, SegmentedTabRewritesItsQueryInPlace)
{
    struct Case {
        const char* endpoint;
        const char* name;
        const char* value;
        const char* result;
    };
    // The parameter is replaced where it stands, so "status" stays ahead of "page"; a missing one
    // is added at the end, and a space becomes %20. With "/x?status=a&status=b&q=1#top" the first
    // "status" takes the value c, the second is dropped, "q" stays and the fragment remains last.
    const Case cases[] = {
        {"/x?status=open&page=2", "status", "closed", "/x?status=closed&page=2"},
        {"/x", "status", "closed", "/x?status=closed"},
        {"/x?page=2", "status", "in progress", "/x?page=2&status=in%20progress"},
        {"/x?status=a&status=b&q=1#top", "status", "c", "/x?status=c&q=1#top"},
        {"https://h/api/v?tab=1", "tab", "2", "https://h/api/v?tab=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(B::withQueryParameter(QString::fromLatin1(c.endpoint), QString::fromLatin1(c.name), QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.result)) << c.endpoint;

    // The given type "navigate" is replaced by "refresh_sheet" and the endpoint gets the new
    // status, while "title" passes through unchanged. "refresh_in_place" is added at the end.
    const json::Object action = B::segmentedTabAction(parsedObject(R"({"type": "navigate", "endpoint": "/x?status=open&page=2", "title": "T"})"),
                                                      QStringLiteral("status"), QStringLiteral("closed"));
    EXPECT_EQ(json::writeString(action),
              QStringLiteral(R"({"type":"refresh_sheet","endpoint":"/x?status=closed&page=2","title":"T","refresh_in_place":true})"));

    // Through a tap: the selected chip and every chip of a tab strip without an action are inert.
    ComponentHost host;
    // The action has no type of its own here. The string "skipped" is no object and makes no chip,
    // so three options give two chips, and "closed" without a label shows its value as the
    // caption.
    host.build(R"({"type": "segmented_tabs", "param_name": "status", "active_value": "open",
                   "action": {"endpoint": "/x?status=open&page=2"},
                   "options": [{"value": "open", "label": "Open"}, {"value": "closed"}, "skipped"]})");
    const QList<QPushButton*> chips = host.window->findChildren<QPushButton*>(QStringLiteral("sduiSegmentedTab"));
    ASSERT_EQ(chips.size(), 2);
    EXPECT_TRUE(chips[0]->property("selected").toBool());
    EXPECT_EQ(chips[1]->text(), QStringLiteral("closed"));
    // The selected chip is clicked first, while the list is still empty, so the single action
    // counted below must come from the other chip.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_TRUE(host.dispatched.empty());
    QTest::mouseClick(chips[1], Qt::LeftButton);
    ASSERT_EQ(host.dispatched.size(), 1u);
    EXPECT_EQ(json::readString(host.dispatched[0], "endpoint"), QStringLiteral("/x?status=closed&page=2"));

    // No "active_value" is given either, so no chip is selected and it is the missing action that
    // makes these chips inert.
    ComponentHost inert;
    inert.build(R"({"type": "segmented_tabs", "options": [{"value": "a"}, {"value": "b"}]})");
    for (QPushButton* chip : inert.window->findChildren<QPushButton*>(QStringLiteral("sduiSegmentedTab"))) {
        EXPECT_FALSE(chip->property("selected").toBool());
        EXPECT_FALSE(chip->property("tappable").toBool());
        QTest::mouseClick(chip, Qt::LeftButton);
    }
    EXPECT_TRUE(inert.dispatched.empty());
}

TEST(SduiButtonComponentsTest, FilterChips)
{
    ComponentHost host;
    // A "chips" list that is present but empty is final: "options" is not used in its place, and
    // the result is the empty element.
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "segmented_filter_chips", "chips": [], "options": [{"label": "x"}]})")));
    // The first three chips are each selected in a different way: by their own "selected", by a
    // "value" equal to "selected_id", and by "is_selected". Several can be selected at once. A
    // plain string becomes a chip with that caption and no action.
    host.build(R"({"type": "segmented_filter_chips", "selected_id": "b", "chips": [
        {"id": "a", "label": "All", "count": 0, "selected": true, "action": {"type": "filter_view", "status": "all"}},
        {"value": "b", "label": "Open"},
        {"id": "c", "label": "Closed", "is_selected": true, "solid": true},
        "Plain"]})");
    const QList<QPushButton*> chips = host.window->findChildren<QPushButton*>(QStringLiteral("sduiFilterChip"));
    ASSERT_EQ(chips.size(), 4);
    // A count of 0 is shown too; only a chip without a count has the bare label.
    EXPECT_EQ(chips[0]->text(), QStringLiteral("All · 0"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(chips[i]->property("selected").toBool()) << i;
    EXPECT_EQ(chips[3]->text(), QStringLiteral("Plain"));
    EXPECT_FALSE(chips[3]->property("selected").toBool());
    EXPECT_FALSE(chips[3]->property("tappable").toBool());
    // The plain chip is clicked first and must add nothing. The one action counted below then
    // belongs to the first chip, which can still be tapped although it is selected, unlike a
    // selected segmented tab.
    QTest::mouseClick(chips[3], Qt::LeftButton);
    QTest::mouseClick(chips[0], Qt::LeftButton);
    ASSERT_EQ(host.dispatched.size(), 1u);
    EXPECT_EQ(json::writeString(host.dispatched[0]), QStringLiteral(R"({"type":"filter_view","status":"all"})"));
}

TEST(SduiButtonComponentsTest, ActionSheetTriggerRunsTheChosenEntry)
{
    ComponentHost host;
    // The string entry is left out of the sheet, so "Print" is its first option and the one
    // shownButton finds below.
    host.build(R"({"type": "action_sheet_trigger", "label": "More", "options": [
        "skipped", {"label": "Print", "icon": "print", "action": {"type": "api_post", "endpoint": "/api/print"}},
        {"label": "Nothing"}]})");
    QTest::mouseClick(host.find<QPushButton>(QStringLiteral("sduiActionSheetTrigger")), Qt::LeftButton);
    ASSERT_TRUE(eventually([] { return shownButton(QStringLiteral("sduiActionSheetOption")) != nullptr; }));
    QTest::mouseClick(shownButton(QStringLiteral("sduiActionSheetOption")), Qt::LeftButton);
    // The action is the chosen entry's own; the trigger has none and opens the sheet without
    // sending anything itself.
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 1u; }));
    EXPECT_EQ(json::readString(host.dispatched[0], "endpoint"), QStringLiteral("/api/print"));
}
