/*
 * Checks that path builders keep an id inside its own path segment, so that text in the id cannot
 * add segments, a query or a fragment. A table pairs a label with a lambda that calls one builder,
 * and a single test runs the whole table through refused, plain and hostile ids. The path built
 * for the plain id serves as the template: the expected path for a hostile id is that path with
 * the id swapped for its escaped form. So the test needs no literal paths and stays valid when a
 * path changes.
 */
#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Builder = std::function<QString(const QString&)>;

// Every builder of a path that carries an id, one entry per id it takes.
std::vector<std::pair<const char*, Builder>> everyBuilder()
{
    using E = ApiEndpoints;
    // Stands in for the parameter not under test in builders that take two. It must not contain
    // the plain id of the test, or that id would be counted twice in the path. The lambdas capture
    // it by value because they outlive this function.
    const QString other = QStringLiteral("7");
    // A builder is covered only once it has an entry here. The label is what a failure prints, so
    // a builder listed twice names the varied parameter in brackets.
    return {
        {"restaurantTable", [](const QString& id) { return E::restaurantTable(id); }},
        {"restaurantFloor", [](const QString& id) { return E::restaurantFloor(id); }},
        {"restaurantKotStatus", [](const QString& id) { return E::restaurantKotStatus(id); }},
        {"restaurantKotDismissAlarm", [](const QString& id) { return E::restaurantKotDismissAlarm(id); }},
        {"restaurantSettle", [](const QString& id) { return E::restaurantSettle(id); }},
        {"consignment", [](const QString& id) { return E::consignment(id); }},
        {"consignmentDispatch", [](const QString& id) { return E::consignmentDispatch(id); }},
        {"consignmentReconcile", [](const QString& id) { return E::consignmentReconcile(id); }},
        {"consignmentFinalize", [](const QString& id) { return E::consignmentFinalize(id); }},
        {"cashRegister", [](const QString& id) { return E::cashRegister(id); }},
        {"cashRegisterTransaction", [](const QString& id) { return E::cashRegisterTransaction(id); }},
        {"cashRegisterClose", [](const QString& id) { return E::cashRegisterClose(id); }},
        {"serviceOrder", [](const QString& id) { return E::serviceOrder(id); }},
        {"serviceOrderStatus", [](const QString& id) { return E::serviceOrderStatus(id); }},
        {"leaveStatus", [](const QString& id) { return E::leaveStatus(id); }},
        {"salePdf", [](const QString& id) { return E::salePdf(id); }},
        {"quotationPdf", [](const QString& id) { return E::quotationPdf(id); }},
        {"quotation", [](const QString& id) { return E::quotation(id); }},
        {"quotationConvert", [](const QString& id) { return E::quotationConvert(id); }},
        {"receivableReminder", [](const QString& id) { return E::receivableReminder(id); }},
        {"payable", [](const QString& id) { return E::payable(id); }},
        {"payablePay", [](const QString& id) { return E::payablePay(id); }},
        {"customerLedger", [](const QString& id) { return E::customerLedger(id); }},
        {"customerPayment", [](const QString& id) { return E::customerPayment(id); }},
        {"inventoryDeleteProduct", [](const QString& id) { return E::inventoryDeleteProduct(id); }},
        {"inventoryProductImage", [](const QString& id) { return E::inventoryProductImage(id); }},
        {"category", [](const QString& id) { return E::category(id); }},
        {"brand", [](const QString& id) { return E::brand(id); }},
        {"unit", [](const QString& id) { return E::unit(id); }},
        {"supplier", [](const QString& id) { return E::supplier(id); }},
        {"tax", [](const QString& id) { return E::tax(id); }},
        {"taxSetDefault", [](const QString& id) { return E::taxSetDefault(id); }},
        {"catalogLink", [](const QString& id) { return E::catalogLink(id); }},
        {"storefrontReview", [](const QString& id) { return E::storefrontReview(id); }},
        {"storefrontReviewToggleApproval", [](const QString& id) { return E::storefrontReviewToggleApproval(id); }},
        {"storefrontInquiry", [](const QString& id) { return E::storefrontInquiry(id); }},
        {"storefrontInquiryStatus", [](const QString& id) { return E::storefrontInquiryStatus(id); }},
        {"settingsPaymentMethod", [](const QString& id) { return E::settingsPaymentMethod(id); }},
        {"settingsPaymentMethodToggle", [](const QString& id) { return E::settingsPaymentMethodToggle(id); }},
        {"user", [](const QString& id) { return E::user(id); }},
        {"userRole", [](const QString& id) { return E::userRole(id); }},
        {"userCommission", [](const QString& id) { return E::userCommission(id); }},
        {"userPermissions", [](const QString& id) { return E::userPermissions(id); }},
        {"userResendInvite", [](const QString& id) { return E::userResendInvite(id); }},
        {"userToggleStatus", [](const QString& id) { return E::userToggleStatus(id); }},
        {"deviceRevoke", [](const QString& id) { return E::deviceRevoke(id); }},
        {"repairIntakeSheet", [](const QString& id) { return E::repairIntakeSheet(id); }},
        {"documentDispatchOptions(type)", [other](const QString& id) { return E::documentDispatchOptions(id, other); }},
        {"documentDispatchOptions(id)", [other](const QString& id) { return E::documentDispatchOptions(other, id); }},
        {"documentPreviewModal(type)", [other](const QString& id) { return E::documentPreviewModal(id, other); }},
        {"documentPreviewModal(id)", [other](const QString& id) { return E::documentPreviewModal(other, id); }},
        {"receivableReminderSheet", [other](const QString& id) { return E::receivableReminderSheet(id, other); }},
        {"chatMessageReactions", [](const QString& id) { return E::chatMessageReactions(id); }},
    };
}

} // namespace

// Each builder refuses an id that names no record and puts any other id into exactly one path segment: the
// path it builds for a hostile id is the path for a plain id with only that segment changed.
TEST(ApiEndpointsTest, EveryBuilderKeepsAnIdInOneSegment)
{
    // Letters and digits pass through percent-encoding unchanged, so this id can be found again in
    // the built path.
    const QString plainId = QStringLiteral("id41");
    // Mixes separators, parent steps, query and fragment marks, a space and dots that are already
    // escaped.
    const QString hostile = QStringLiteral("../x/..?y=1#z %2e%2e");
    // Worked through from the left: "../x" becomes "%2E%2E%2Fx", with the dots escaped as well as
    // the slash. At the end "%2e" becomes "%252e": the percent sign is itself escaped, so decoding
    // once gives back the literal text and not a dot.
    const QString encoded = QStringLiteral("%2E%2E%2Fx%2F%2E%2E%3Fy%3D1%23z%20%252e%252e");
    for (const auto& [name, build] : everyBuilder()) {
        // The loop runs the same assertions for every builder, so a failure needs the name to tell
        // which one broke.
        SCOPED_TRACE(name);
        // An empty id would leave an empty segment, and "." and ".." are steps that URL
        // normalisation removes, which would move the request to another path.
        for (const char* refused : {"", ".", ".."}) {
            try {
                build(QString::fromLatin1(refused));
                // Reached only when the builder returned instead of throwing.
                ADD_FAILURE() << "built a path for \"" << refused << '"';
            } catch (const ApiException& e) {
                // The exception type alone is not enough; its flag has to be set as well.
                EXPECT_TRUE(e.refusedBeforeSending);
            }
        }
        const QString plain = build(plainId);
        // The replacements below rely on this count: with no match they would change nothing, and
        // with two they would change more than one place.
        ASSERT_EQ(plain.count(plainId), 1);
        // The copy is needed because replace() edits its string in place and the template is used
        // again below.
        EXPECT_EQ(build(hostile), QString(plain).replace(plainId, encoded));
        // Three dots are an ordinary name, not a parent step, so they are accepted, yet each dot
        // is still escaped.
        EXPECT_EQ(build(QStringLiteral("...")), QString(plain).replace(plainId, QStringLiteral("%2E%2E%2E")));
    }
}
