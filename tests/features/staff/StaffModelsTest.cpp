/*
 * Checks the staff models that are read from server answers, the parsing of a typed commission
 * rate and the rule for which entries a row menu offers. The answer readers share one pattern:
 * optional keys fall back to defaults, while a wrong type or a missing required key throws. The
 * menu test needs no server, since the entries follow from the member of the row and the signed-in
 * user alone.
 */
#include "features/staff/CommissionTypes.h"
#include "features/staff/InviteResult.h"
#include "features/staff/StaffAccess.h"
#include "features/staff/StaffListing.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

TEST(StaffModelsTest, ListingKeepsTheServersOrderAndIsStrictAboutTypes)
{
    const StaffListing listing = StaffListing::fromAnswer(parsed(R"({
        "users": [{"id": 7, "name": "Ada", "status": "convidado"}, {"id": "u-2", "commission_rate": 7}],
        "roles": {"zeta": "Zeta", "cashier": "Cashier", "alpha": "Alpha"}
    })").as_object());
    ASSERT_EQ(listing.users.size(), 2u);
    // A numeric id becomes text, so 7 and "u-2" can stand in the same list.
    EXPECT_EQ(listing.users[0].id, QStringLiteral("7"));
    EXPECT_TRUE(listing.users[0].isInvited());
    EXPECT_FALSE(listing.users[0].isActive());
    // Without a status a member counts as active, and without a type as a percentage.
    EXPECT_TRUE(listing.users[1].isActive());
    EXPECT_EQ(listing.users[1].commissionType, QStringLiteral("percentage"));
    // The whole number 7 in the JSON is accepted as a floating-point rate.
    EXPECT_EQ(listing.users[1].commissionRate, 7.0);
    ASSERT_EQ(listing.roles.size(), 3u);
    // Zeta, cashier, alpha is neither ascending nor grouped by chance: a sorted map would put
    // alpha first and fail here.
    EXPECT_EQ(listing.roles[0].first, QStringLiteral("zeta"));
    EXPECT_EQ(listing.roles[2].second, QStringLiteral("Alpha"));

    const StaffListing nothing = StaffListing::fromAnswer(json::Object{});
    EXPECT_TRUE(nothing.users.empty());
    EXPECT_TRUE(nothing.roles.empty());

    // The third answer fails for a missing id, the one key of a member shown here to have no
    // default.
    for (const char* bad : {
             R"({"users": [{"id": 1, "name": 5}]})",
             R"({"users": [{"id": 1, "commission_rate": "7"}]})",
             R"({"users": [{"name": "no id"}]})",
             R"({"users": {}})",
             R"({"roles": {"cashier": 1}})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StaffListing::fromAnswer(parsed(bad).as_object()), json::TypeError);
    }
}

TEST(StaffModelsTest, InviteResultNeedsItsMember)
{
    // Only the user is required; the code stays empty and the email flag false when the answer
    // leaves them out.
    const InviteResult r = InviteResult::fromAnswer(parsed(R"({"user": {"id": 9, "name": "Ben"}})").as_object());
    EXPECT_EQ(r.user.name, QStringLiteral("Ben"));
    EXPECT_TRUE(r.invitationCode.isEmpty());
    EXPECT_FALSE(r.emailSent);
    EXPECT_THROW(InviteResult::fromAnswer(parsed(R"({"invitation_code": "X"})").as_object()), json::TypeError);
}

TEST(StaffModelsTest, RatesParseToFiniteNumbersOnly)
{
    // Blank text reads as 0 and outer spaces are ignored, while "nan" and "inf" are refused
    // although Qt's own number parsing accepts them.
    const struct {
        const char* text;
        std::optional<double> rate;
    } cases[] = {{"7.5", 7.5}, {" 12 ", 12.0}, {"-2", -2.0}, {"", 0.0}, {"  ", 0.0},
                 {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"12abc", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommissionTypes::parseRate(QString::fromLatin1(c.text)), c.rate);
        // An error message must exist exactly when parsing gives no number, so the two functions
        // cannot drift apart.
        EXPECT_EQ(CommissionTypes::rateError(QString::fromLatin1(c.text)).has_value(), !c.rate.has_value());
    }
}

TEST(StaffModelsTest, RowMenuFollowsRightsAndTheOwnRow)
{
    // The owner gets no permissions here, so the full menu below comes from the role alone.
    UserModel owner;
    owner.id = QStringLiteral("1");
    owner.role = QStringLiteral("owner");
    UserModel cashier;
    cashier.id = QStringLiteral("3");
    cashier.role = QStringLiteral("cashier");
    cashier.permissions = {{QStringLiteral("staff.view"), true}};
    UserModel manager;
    manager.id = QStringLiteral("2");
    manager.role = QStringLiteral("manager");
    manager.permissions = {{QStringLiteral("staff.manage"), true}};

    StaffUserModel invited;
    invited.id = QStringLiteral("4");
    invited.status = QStringLiteral("convidado");
    StaffUserModel self;
    // Sharing the id "1" with the owner is what makes this the own row.
    self.id = QStringLiteral("1");

    const auto entries = [](const StaffUserModel& m, const UserModel& u) {
        return StaffAccess::menuEntries(m, u).join(u',');
    };
    EXPECT_EQ(entries(invited, owner), QStringLiteral("resend,permissions,role,status,commission,delete"));
    // Nobody changes their own row: no permissions, role, status, commission or removal.
    EXPECT_EQ(entries(self, owner), QString());
    StaffUserModel selfInvited = invited;
    selfInvited.id = owner.id;
    EXPECT_EQ(entries(selfInvited, owner), QStringLiteral("resend"));
    EXPECT_EQ(entries(invited, cashier), QString());
    // Managing staff is not editing permissions.
    EXPECT_EQ(entries(invited, manager), QStringLiteral("resend,role,status,commission,delete"));
    // Without a signed-in user the menu is empty.
    EXPECT_TRUE(StaffAccess::menuEntries(invited, std::nullopt).isEmpty());
}

} // namespace
