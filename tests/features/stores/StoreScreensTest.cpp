/*
 * Drives the store management page, the store editor and the store switcher through their widgets,
 * found by object name, against a test server that records what it is sent. Each test signs in
 * first, because the role decides which buttons exist, then opens a page or sheet and waits for
 * the store list to load. Clicks lead to asynchronous requests, so a test waits on a signal, a
 * polled condition or the sheet's result before it compares the widgets, the current store and the
 * recorded requests.
 */
#include "support/AdminScreenFixture.h"

#include "core/widgets/inputs/PhoneNumberField.h"
#include "core/widgets/modals/CreateStoreModal.h"
#include "features/stores/screens/StoreEditorDialog.h"
#include "features/stores/screens/StoreManagementScreen.h"
#include "features/stores/screens/StoreSwitcherSheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Tests append "/2" for one store or "/2/switch" for its switch request, and look the result up in
// the server's record.
const QString kStores = QStringLiteral("/api/v1/tenant/stores");

class StoreScreensTest : public AdminScreenFixture {
protected:
    // Returns the page only once its list can be checked. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value, so a timeout is reported and the test still goes
    // on.
    StoreManagementScreen* openManagement()
    {
        show(new QWidget);
        auto* screen = new StoreManagementScreen;
        nav->push(screen);
        // Both halves are needed: before loading starts nothing is loading yet, and a filled list
        // may still be reloading.
        EXPECT_TRUE(eventually([&] { return !stores().stores().empty() && !stores().isLoading(); }));
        return screen;
    }

    // Looks the card up afresh on each call, so it can be polled while the page changes. A missing
    // card gives "(none)", which equals no expected subtitle.
    static QString subtitleOf(QWidget* screen, int id)
    {
        auto* card = screen->findChild<QWidget*>(QStringLiteral("storeCard_%1").arg(id));
        return card ? card->findChild<QLabel*>(QStringLiteral("storeSubtitle"))->text() : QStringLiteral("(none)");
    }

    // Searches all depths below the parent and gives null when nothing matches, which is how the
    // tests prove that a button is not offered.
    template <typename T>
    static T* find(QWidget* parent, const QString& name)
    {
        return parent->findChild<T*>(name);
    }

    // Takes the newest request recorded for the store's path. An empty optional means nothing was
    // sent, which is how a refused save is told from a sent one.
    std::optional<json::Object> lastPut(int id) const
    {
        const auto puts = server.requestsTo(kStores + QStringLiteral("/%1").arg(id));
        if (puts.empty())
            return std::nullopt;
        return puts.back().jsonBody().as_object();
    }
};

TEST_F(StoreScreensTest, ManagementSwitchesAndEditsBranches)
{
    signInAsOwner();
    StoreManagementScreen* screen = openManagement();
    EXPECT_EQ(subtitleOf(screen, 1), QStringLiteral("Primary \u00B7 Selected"));
    // The current store offers no switch to itself. After the switch to store 2 below, this same
    // button must exist.
    EXPECT_EQ(find<QPushButton>(screen, QStringLiteral("switchStore_1")), nullptr);
    ASSERT_NE(find<QPushButton>(screen, QStringLiteral("addStoreButton")), nullptr);

    // The spy has to exist before the click, or a signal sent early would be missed.
    QSignalSpy switched(screen, &StoreManagementScreen::switchSettled);
    ASSERT_TRUE(after(switched, [&] { click(find<QPushButton>(screen, QStringLiteral("switchStore_2"))); }));
    EXPECT_EQ(server.requestsTo(kStores + QStringLiteral("/2/switch")).size(), 1u);
    EXPECT_EQ(stores().currentStore()->id, 2);
    EXPECT_EQ(subtitleOf(screen, 2), QStringLiteral("Selected"));
    EXPECT_NE(find<QPushButton>(screen, QStringLiteral("switchStore_1")), nullptr);

    // The primary store's editor: no active switch, a blank name refused, the phone cleared saved empty.
    click(find<QPushButton>(screen, QStringLiteral("editStore_1")));
    auto* editor = openSheet<StoreEditorDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QCheckBox*>(QStringLiteral("storeEditorActive")), nullptr);
    auto* name = child<QLineEdit>(editor, QStringLiteral("storeEditorName"));
    // Three spaces are not empty text, so this shows that the name is trimmed before the check.
    // The refusal happens in the editor and no request goes out.
    name->setText(QStringLiteral("   "));
    click(child<QPushButton>(editor, QStringLiteral("storeEditorSave")));
    EXPECT_EQ(child<QLabel>(editor, QStringLiteral("storeEditorError"))->text(), CreateStoreModal::nameRequiredMessage);
    EXPECT_FALSE(lastPut(1));
    name->setText(QStringLiteral(" Main Street Flagship "));
    auto* phone = child<PhoneNumberField>(editor, QStringLiteral("storeEditorPhone"));
    phone->lineEdit()->setText(QStringLiteral("5550100"));
    // The field shows only the local digits, and the editor joins them to the country prefix:
    // "5550100" becomes "+15550100".
    EXPECT_EQ(editor->phone(), QStringLiteral("+15550100"));
    // With the digits gone the saved phone must be "", not a lone "+1".
    phone->lineEdit()->clear();
    child<QPlainTextEdit>(editor, QStringLiteral("storeEditorAddress"))->setPlainText(QStringLiteral(" 1 Main St \n"));
    QSignalSpy closed(editor, &QDialog::finished);
    ASSERT_TRUE(after(closed, [&] { click(child<QPushButton>(editor, QStringLiteral("storeEditorSave"))); }));
    // The closed editor may already be deleted: its result is the one the signal carried.
    EXPECT_EQ(closed.last().at(0).toInt(), int(QDialog::Accepted));
    // Must be fatal, since the next check dereferences the optional.
    ASSERT_TRUE(lastPut(1));
    // Comparing the whole text pins the key order and shows that untouched fields are sent too.
    // Name and address arrive trimmed, and is_active stays true although this editor has no box
    // for it.
    EXPECT_EQ(json::write(*lastPut(1)),
              R"({"name":"Main Street Flagship","code":"","phone":"","address":"1 Main St","tax_id":"","is_active":true})");

}

TEST_F(StoreScreensTest, ABranchTakenOutOfUseLeavesTheSwitcher)
{
    signInAsOwner();
    StoreManagementScreen* screen = openManagement();
    // A branch taken out of use: "Inactive", no switch, and absent from the switcher.
    click(find<QPushButton>(screen, QStringLiteral("editStore_2")));
    auto* editor = openSheet<StoreEditorDialog>();
    ASSERT_NE(editor, nullptr);
    child<QCheckBox>(editor, QStringLiteral("storeEditorActive"))->setChecked(false);
    QSignalSpy closed(editor, &QDialog::finished);
    ASSERT_TRUE(after(closed, [&] { click(child<QPushButton>(editor, QStringLiteral("storeEditorSave"))); }));
    // The card changes only after the list has caught up with the save, which can be later than
    // the editor closing.
    ASSERT_TRUE(eventually([&] { return subtitleOf(screen, 2) == QStringLiteral("Inactive"); }));
    EXPECT_EQ(find<QPushButton>(screen, QStringLiteral("switchStore_2")), nullptr);

    // The result stays pending while the sheet is open; run() further down waits for it after the
    // click that closes the sheet.
    auto result = StoreSwitcherSheet::show(window.get());
    auto* sheet = openSheet<StoreSwitcherSheet>();
    ASSERT_NE(sheet, nullptr);
    // Without this wait, row 2 could be missing merely because no rows had been built yet.
    ASSERT_TRUE(eventually([&] { return !stores().isLoading(); }));
    EXPECT_NE(find<QPushButton>(sheet, QStringLiteral("storeRow_1")), nullptr);
    EXPECT_EQ(find<QPushButton>(sheet, QStringLiteral("storeRow_2")), nullptr);
    // Tapping the current store closes with false and sends nothing.
    const size_t switches = server.requestsTo(kStores + QStringLiteral("/1/switch")).size();
    click(find<QPushButton>(sheet, QStringLiteral("storeRow_1")));
    EXPECT_EQ(run(std::move(result)), QVariant(false));
    EXPECT_EQ(server.requestsTo(kStores + QStringLiteral("/1/switch")).size(), switches);
}

TEST_F(StoreScreensTest, TheSwitcherSwitchesAndHandsOverToTheManagementPage)
{
    signInAsOwner();
    show(new QWidget);
    auto result = StoreSwitcherSheet::show(window.get());
    auto* sheet = openSheet<StoreSwitcherSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(eventually([&] { return find<QPushButton>(sheet, QStringLiteral("storeRow_2")) != nullptr; }));
    // The checked row marks the current store, still store 1 here.
    EXPECT_TRUE(find<QPushButton>(sheet, QStringLiteral("storeRow_1"))->isChecked());
    click(find<QPushButton>(sheet, QStringLiteral("storeRow_2")));
    EXPECT_EQ(run(std::move(result)), QVariant(true));
    EXPECT_EQ(stores().currentStore()->id, 2);

    result = StoreSwitcherSheet::show(window.get());
    // The first sheet has closed, so the pointer must be fetched again before use.
    sheet = openSheet<StoreSwitcherSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(eventually([&] { return find<QPushButton>(sheet, QStringLiteral("storeSwitcherManage")) != nullptr; }));
    click(find<QPushButton>(sheet, QStringLiteral("storeSwitcherManage")));
    // Leaving for the management page also answers true, so true alone does not prove that a store
    // was switched.
    EXPECT_EQ(run(std::move(result)), QVariant(true));
    EXPECT_NE(qobject_cast<StoreManagementScreen*>(nav->top()), nullptr);
}

TEST_F(StoreScreensTest, ACashierSwitchesButIsOfferedNoStoreManagement)
{
    signInAsCashier();
    StoreManagementScreen* screen = openManagement();
    EXPECT_NE(find<QPushButton>(screen, QStringLiteral("switchStore_2")), nullptr);
    EXPECT_EQ(find<QPushButton>(screen, QStringLiteral("editStore_1")), nullptr);
    EXPECT_EQ(find<QPushButton>(screen, QStringLiteral("addStoreButton")), nullptr);
    // Calls the page's actions directly, past the missing buttons, to show that the actions
    // themselves refuse a cashier.
    screen->addStore();
    screen->editBranch(stores().stores().front());
    // Nothing signals that a dialog did not open, so a short fixed wait gives one the chance to
    // appear.
    QTest::qWait(50);
    EXPECT_EQ(openSheet<StoreEditorDialog>(), nullptr);
    EXPECT_EQ(openSheet<CreateStoreModal>(), nullptr);

    auto result = StoreSwitcherSheet::show(window.get());
    auto* sheet = openSheet<StoreSwitcherSheet>();
    ASSERT_NE(sheet, nullptr);
    // Once the rows are there, a missing add button means it is withheld and not just late.
    ASSERT_TRUE(eventually([&] { return find<QPushButton>(sheet, QStringLiteral("storeRow_2")) != nullptr; }));
    EXPECT_EQ(find<QPushButton>(sheet, QStringLiteral("storeSwitcherAdd")), nullptr);
    click(find<QPushButton>(sheet, QStringLiteral("storeRow_2")));
    EXPECT_EQ(run(std::move(result)), QVariant(true));
}

} // namespace
