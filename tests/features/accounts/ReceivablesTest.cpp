/*
 * Checks how a receivable is read from JSON, which action its reminder button gets, and which
 * dates a reminder proposes and sends. The model settles the document type and picks out a
 * ready-made post-sale action; the screen's static reminderAction uses that action or else builds
 * an endpoint from the document id and type. The plan works in the time zone it is given, and the
 * repository's body turns the moment into UTC.
 */
#include "core/api/ApiException.h"
#include "features/receivables/ReceivablesRepository.h"
#include "features/receivables/ReminderPlan.h"
#include "features/receivables/screens/DueReceivablesScreen.h"

#include <gtest/gtest.h>

namespace {

ReceivableModel read(const char* text) { return ReceivableModel::fromJson(json::parse(std::string_view(text))); }

TEST(ReceivableModelTest, DocumentTypesIdsAndPostSaleActions)
{
    // Without an explicit type the sale number decides: a "pos" prefix in either case means a
    // sale, anything else an invoice. A type given by the server wins, even over a POS number.
    EXPECT_EQ(read(R"({"sale_id": 1, "sale_number": "pos-77"})").documentType, QStringLiteral("sale"));
    EXPECT_EQ(read(R"({"sale_id": 1, "sale_number": "INV-77"})").documentType, QStringLiteral("invoice"));
    EXPECT_EQ(read(R"({"sale_id": 1})").documentType, QStringLiteral("invoice"));
    EXPECT_EQ(read(R"({"sale_id": 1, "document_type": "credit_note", "sale_number": "POS-1"})").documentType,
              QStringLiteral("credit_note"));
    const ReceivableModel bare = read("{}");
    EXPECT_EQ(bare.customerName, QStringLiteral("Walk-in"));
    EXPECT_FALSE(bare.hasSaleId());
    EXPECT_FALSE(DueReceivablesScreen::reminderAction(bare));

    // The action type is matched without regard to case, and the action is handed on as it came.
    const ReceivableModel caps = read(R"({"sale_id": 4, "action": {"type": "SHOW_POST_SALE_SHEET", "data": {"sale_id": 4}}})");
    ASSERT_TRUE(caps.postSaleAction);
    EXPECT_EQ(DueReceivablesScreen::reminderAction(caps), caps.postSaleAction);
    // An action of another type is passed over for post_sale_sheet, whose missing type keys are
    // filled in.
    const ReceivableModel other = read(R"({"sale_id": 4, "action": {"type": "navigate"},
                                           "post_sale_sheet": {"data": {"sale_id": 4}}})");
    ASSERT_TRUE(other.postSaleAction);
    EXPECT_EQ(json::write(*other.postSaleAction),
              R"({"type":"show_post_sale_sheet","action_type":"show_post_sale_sheet","data":{"sale_id":4}})");

    // The slash and the space are percent-encoded, so the id remains one path segment.
    const ReceivableModel slash = read(R"({"sale_id": 9, "document_id": "A/1 b", "sale_number": "INV-1"})");
    EXPECT_EQ(json::readString(*DueReceivablesScreen::reminderAction(slash), "endpoint"),
              QStringLiteral("/api/v1/tenant/receivables/A%2F1%20b/reminder-sheet?document_type=invoice"));
    // ".." would reach "/api/v1/tenant/reminder-sheet"; the type is a query value and stays one.
    EXPECT_THROW(DueReceivablesScreen::reminderAction(read(R"({"sale_id": 9, "document_id": ".."})")), ApiException);
    EXPECT_EQ(json::readString(*DueReceivablesScreen::reminderAction(
                                   read(R"({"sale_id": 9, "document_id": "5", "document_type": "a&b=c/.."})")),
                               "endpoint"),
              QStringLiteral("/api/v1/tenant/receivables/5/reminder-sheet?document_type=a%26b%3Dc%2F.."));
    EXPECT_THROW(read(R"({"sale_id": 1, "total": "5"})"), json::TypeError);
}

TEST(ReminderPlanTest, DefaultsAreAWeekAheadAt9InTheGivenZoneAndGoOutInUtc)
{
    const QTimeZone riyadh("Asia/Riyadh"); // UTC+3
    const QDateTime now(QDate(2025, 2, 26), QTime(22, 15), Qt::UTC); // 01:15 on the 27th in Riyadh
    const ReminderPlan plan = ReminderPlan::initial(std::nullopt, std::nullopt, now, riyadh);
    // The week is counted from the local date: 27 February plus 7 days is 6 March. Counting from
    // the UTC date would give 5 March.
    EXPECT_EQ(plan.dueDate.date(), QDate(2025, 3, 6));
    EXPECT_EQ(plan.reminderAt, QDateTime(QDate(2025, 3, 6), QTime(9, 0), riyadh));
    EXPECT_EQ(json::write(ReceivablesRepository::reminderBody(plan.dueDate, plan.reminderAt)),
              R"({"due_date":"2025-03-06","reminder_at":"2025-03-06T06:00:00.000Z"})");

    const QDateTime stored(QDate(2025, 3, 1), QTime(4, 0), Qt::UTC);
    // A stored moment is kept and only shown in the given zone: 04:00 UTC reads 07:00 in Riyadh.
    const ReminderPlan kept = ReminderPlan::initial(stored, stored, now, riyadh);
    EXPECT_EQ(kept.reminderAt.time(), QTime(7, 0));
    EXPECT_EQ(kept.reminderAt.toUTC(), stored);
}

} // namespace
