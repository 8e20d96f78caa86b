/*
 * Checks the detail sheet that opens for one server record. The first two tests call its static
 * rules on JSON samples, while the others open it over the fixture's home widget and press its
 * buttons, found by object name. open() starts show() and stores what it returns in an optional,
 * so an empty optional means show() has not finished and a filled one that holds an invalid
 * QVariant means it ended without an answer. Outcomes are read from the test server's request log,
 * the demo data and the snack bar.
 */
#include "support/JsonSamples.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiItemDetailSheet.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"

namespace {

using DetailSheet = SduiItemDetailSheet;

TEST(SduiItemDetailSheetRules, WhatMakesALeaveRequest)
{
    struct Case {
        const char* record;
        bool leave;
    };
    // "leave_type" or "leave_id" marks a record as a leave, while "reason" also depends on the
    // status: approved counts, cancelled does not. The two "Sick Leave" subtitles carry the same
    // badge, so the " - 1 day" part decides between them. A null subtitle is simply no match, and
    // a pending status alone is not enough.
    const Case cases[] = {
        {R"({"id": 7, "leave_type": "Annual", "status": "Pending"})", true},
        {R"({"leave_id": 3})", true},
        {R"({"reason": "Flu", "status": "approved"})", true},
        {R"({"reason": "Flu", "status": "cancelled"})", false},
        {R"({"id": 4, "subtitle": "Sick Leave - 1 day", "badge": "pending"})", true},
        {R"({"id": 4, "subtitle": "Sick Leave", "badge": "pending"})", false},
        {R"({"id": 4, "subtitle": null, "badge": "pending"})", false},
        {R"({"title": "Wallet", "status": "pending"})", false},
    };
    // The record is streamed into the message because a failed EXPECT lets the loop run on, and
    // the text tells which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(DetailSheet::isLeaveRequest(parsedObject(c.record)), c.leave) << c.record;
}

TEST(SduiItemDetailSheetRules, RowsColoursAndTheFormButton)
{
    // Entries that must give no row are mixed in: the id in capitals, the empty note, the object,
    // the list, the null and the badge colour. In "meta_items" an entry without text or label, and
    // one that is no object, are dropped too.
    const auto rows = DetailSheet::detailRows(parsedObject(R"({
        "ID": 3, "title": "Amina", "leave_type": "Annual", "startDate": "2026-12-21", "note": "", "amount": 12.5,
        "extra": {"a": 1}, "tags": [1], "gone": null, "badge_color": "#fff",
        "meta_items": [{"icon": "phone", "text": "12"}, {"label": "VIP"}, {"icon": "x"}, 5]})"));
    // Rows keep the record's order, with the meta items last. Headings are split at underscores
    // only, so "startDate" becomes "Startdate". A meta item's heading is its icon in capitals, or
    // INFO without one, and "label" stands in for a missing "text".
    const std::vector<DetailSheet::Row> expected{
        {QStringLiteral("Title"), QStringLiteral("Amina")},       {QStringLiteral("Leave Type"), QStringLiteral("Annual")},
        {QStringLiteral("Startdate"), QStringLiteral("2026-12-21")}, {QStringLiteral("Amount"), QStringLiteral("12.5")},
        {QStringLiteral("PHONE"), QStringLiteral("12")},           {QStringLiteral("INFO"), QStringLiteral("VIP")},
    };
    EXPECT_EQ(rows, expected);

    // Six digits get full opacity, eight start with the alpha; the # is optional and surrounding
    // spaces are ignored.
    EXPECT_EQ(DetailSheet::parseColor(QStringLiteral("#F59E0B")), QColor::fromRgba(0xFFF59E0Bu));
    EXPECT_EQ(DetailSheet::parseColor(QStringLiteral(" 80ff0000 ")), QColor::fromRgba(0x80FF0000u));
    // The three-digit short form is not expanded: it ends in the same fallback colour as digits
    // that are not hexadecimal.
    EXPECT_EQ(DetailSheet::parseColor(QStringLiteral("#fff")), QColor::fromRgba(0xFF10B981u));
    EXPECT_EQ(DetailSheet::parseColor(QStringLiteral("#GGGGGG")), QColor::fromRgba(0xFF10B981u));

    // The wording comes from the target unless "action_label" is given, which wins. A null target
    // gives no text at all, which differs from an empty one.
    EXPECT_EQ(DetailSheet::formButtonText(parsedObject(R"({"action_target": "api/tenant/loyalty/forms/topup"})")),
              QStringLiteral("+ Top-up"));
    EXPECT_EQ(DetailSheet::formButtonText(parsedObject(R"({"action_target": "api/x/edit"})")), QStringLiteral("Edit"));
    EXPECT_EQ(DetailSheet::formButtonText(parsedObject(R"({"action_target": "x", "action_label": "Adjust"})")), QStringLiteral("Adjust"));
    EXPECT_EQ(DetailSheet::formButtonText(parsedObject(R"({"action_target": null})")), std::nullopt);
}

class SduiItemDetailSheetTest : public SignedInScreenFixture {
protected:
    DetailSheet* open(json::Object item, std::function<void()> refresh, std::optional<QVariant>* result)
    {
        // The callback runs when the show() coroutine finishes, with home as its context, so a
        // test can look at the open sheet first and wait for the result later.
        QCoro::connect(DetailSheet::show(home, std::move(item), std::move(refresh)), home,
                       [result](const QVariant& r) { *result = r; });
        return waitForChild<DetailSheet>(QStringLiteral("sduiItemDetailSheet"));
    }
};

TEST_F(SduiItemDetailSheetTest, ApprovesAPendingLeaveOnTheServerAndClosesWithTrue)
{
    // This is a copy, so it still says pending after the decision; the check near the end reads
    // the demo data again for that reason.
    const json::Object leave = demo->leaves().at(0).get_object();
    ASSERT_EQ(json::readString(leave, "status"), QStringLiteral("pending"));
    int refreshed = 0;
    std::optional<QVariant> result;
    DetailSheet* sheet = open(leave, [&refreshed] { ++refreshed; }, &result);
    ASSERT_TRUE(sheet);
    auto* approve = sheet->findChild<QPushButton*>(QStringLiteral("leaveApproveButton"));
    auto* reject = sheet->findChild<QPushButton*>(QStringLiteral("leaveRejectButton"));
    ASSERT_TRUE(approve && reject);
    // A pending leave shows the two decision buttons in place of the plain close button.
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("itemDetailCloseButton")));

    click(approve);
    // Both buttons wait while the request runs: a second press cannot send a second decision.
    EXPECT_FALSE(approve->isEnabled());
    EXPECT_FALSE(reject->isEnabled());
    ASSERT_TRUE(eventually([&result] { return result.has_value(); }));
    EXPECT_TRUE(result->toBool());
    EXPECT_EQ(refreshed, 1);

    // The 7 in the path is the id of the demo's first leave, and exactly one request may have
    // arrived there.
    const auto sent = server.requestsTo(QStringLiteral("/api/tenant/hrm/leaves/7/status"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QByteArray("POST"));
    EXPECT_EQ(json::writeString(sent[0].jsonBody()), QStringLiteral(R"({"status":"approved"})"));
    EXPECT_FALSE(sent[0].header("Authorization").isEmpty());
    EXPECT_EQ(json::readString(demo->leaves().at(0).get_object(), "status"), QStringLiteral("approved"));
    EXPECT_EQ(anySnackText(), QStringLiteral("Leave request approved successfully."));
}

TEST_F(SduiItemDetailSheetTest, ARefusedDecisionKeepsTheSheetOpenWithTheServersMessage)
{
    // The demo's third request is already approved; as pending it shows the buttons, and the server refuses.
    json::Object decided = demo->leaves().at(2).get_object();
    // Only the copy is changed. The server still holds the request as approved, which is what
    // makes it refuse.
    decided["status"] = "pending";
    std::optional<QVariant> result;
    int refreshed = 0;
    DetailSheet* sheet = open(decided, [&refreshed] { ++refreshed; }, &result);
    ASSERT_TRUE(sheet);
    auto* reject = sheet->findChild<QPushButton*>(QStringLiteral("leaveRejectButton"));
    click(reject);
    // The press disables the button, so its being enabled again shows that the answer has been
    // handled.
    ASSERT_TRUE(eventually([reject] { return reject->isEnabled(); }));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(anySnackText(), QStringLiteral("This leave request was already decided."));
    AdaptiveSheetHost::close(sheet);
}

TEST_F(SduiItemDetailSheetTest, OtherRecordsOfferCloseAndTheirForm)
{
    std::optional<QVariant> result;
    // The status is pending here as well, but nothing else marks the record as a leave, so no
    // approve button appears.
    DetailSheet* sheet = open(parsedObject(R"({"name": "Walk-in", "status": "pending", "action_target": "/api/tenant/forms/expense"})"),
                        [] {}, &result);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("leaveApproveButton")));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("itemDetailAvatar"))->text(), QStringLiteral("W"));
    click(sheet->findChild<QPushButton*>(QStringLiteral("itemDetailFormButton")));
    // The form replaces the record's sheet.
    auto* form = waitForChild<SduiDynamicFormSheet>(QStringLiteral("sduiDynamicFormSheet"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(eventually([&result] { return result.has_value(); }));
    // The sheet has ended, yet without a decision: the optional is filled and the QVariant inside
    // it is invalid.
    EXPECT_FALSE(result->isValid());
    // The title is compared only after loading has finished.
    ASSERT_TRUE(eventually([form] { return !form->isLoading(); }));
    EXPECT_EQ(form->title(), QStringLiteral("Record Expense"));
    AdaptiveSheetHost::close(form);
    EXPECT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("sduiDynamicFormSheet")); }));
}

// Gives startDetached a task without a result by dropping the QVariant of show(). The item is
// taken by value so that the coroutine owns it while the sheet is open.
QCoro::Task<void> openDetailSheet(QWidget* context, json::Object item)
{
    co_await DetailSheet::show(context, std::move(item), [] {});
}

TEST_F(SduiItemDetailSheetTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    json::Object wallet = parsedObject(R"({"title": "Grace Mensah", "subtitle": "Gold member", "badge": "Active",
        "badge_color": "#2563EB", "phone": "+233 24 555 0101", "balance": "$120.00", "points": 840,
        "meta_items": [{"icon": "mail", "text": "grace@example.com"}],
        "history": [{"is_credit": true, "type": "Top-up", "method": "Card", "bonus": "+$5 bonus", "amount": "$50.00"},
                    {"is_credit": false, "type": "Purchase", "amount": "$18.40"}],
        "action_target": "api/tenant/loyalty/forms/topup"})");
    const json::Object leave = demo->leaves().at(0).get_object();
    // Two widths times two records give four images, such as item-detail-leave-dialog and
    // item-detail-wallet-sheet. The window is resized before the sheet opens.
    for (const auto& [size, name] : {std::pair{QSize(1280, 800), "dialog"}, std::pair{QSize(560, 800), "sheet"}}) {
        window->resize(size);
        for (const auto& [item, kind] : {std::pair{leave, "leave"}, std::pair{wallet, "wallet"}}) {
            startDetached(openDetailSheet(home, item), "screenshot");
            DetailSheet* sheet = waitForChild<DetailSheet>(QStringLiteral("sduiItemDetailSheet"));
            ASSERT_TRUE(sheet);
            QTest::qWait(50);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("item-detail-%1-%2").arg(QLatin1String(kind), QLatin1String(name)));
            AdaptiveSheetHost::close(sheet);
            // The next round looks for the same object name, so this sheet has to be gone first or
            // it could be found again.
            eventually([] { return !visibleChild<DetailSheet>(QStringLiteral("sduiItemDetailSheet")); });
        }
    }
}

} // namespace
