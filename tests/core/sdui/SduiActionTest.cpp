#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiOfflineRule.h"

#include <gtest/gtest.h>

TEST(SduiActionTest, CanonicalTypes)
{
    struct Case {
        const char* action;
        std::optional<QString> type;
    };
    const Case cases[] = {
        {R"({"type": " Navigate_To "})", QStringLiteral("navigate")},
        {R"({"type": "OPEN_BOTTOM_SHEET"})", QStringLiteral("open_remote_sheet")},
        {R"({"type": "show_bottom_sheet"})", QStringLiteral("open_remote_sheet")},
        {R"({"type": "submit_form"})", QStringLiteral("form_submit")},
        {R"({"type": "show_quotation_sheet"})", QStringLiteral("open_quotation_modal")},
        {R"({"type": "reload_component"})", QStringLiteral("refresh_sheet")},
        {R"({"type": "Modal_Form"})", QStringLiteral("modal_form")},
        {R"({"type": null, "action_type": "api_post"})", QStringLiteral("api_post")},
        {R"({"type": "pop", "action_type": "api_post"})", QStringLiteral("pop")},
        {R"({"type": 12})", QStringLiteral("12")},
        {R"({"type": "something_new"})", QStringLiteral("something_new")},
        {R"({"endpoint": "/api/x"})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiAction::canonicalType(json::parse(std::string_view(c.action)).as_object()), c.type) << c.action;
}

TEST(SduiActionTest, EndpointsThatNeedAConnectionAndEntityNames)
{
    for (const char* endpoint : {"/api/v1/tenant/reports/daily", "/api/v1/pos/CHECKOUT", "/api/x?format=pdf",
                                 "/api/v1/tenant/devices/3/revoke", "/api/kds/tickets", "/api/v1/print-jobs",
                                 "/api/payment-gateway/intent", "/api/v1/billing", "/api/v1/exports"})
        EXPECT_TRUE(SduiOfflineRule::needsConnection(QString::fromUtf8(endpoint))) << endpoint;
    EXPECT_FALSE(SduiOfflineRule::needsConnection(QStringLiteral("/api/v1/tenant/customers/42/notes")));

    struct Case {
        const char* endpoint;
        const char* entity;
    };
    const Case cases[] = {
        {"/api/v1/tenant/loyalty-tiers/7", "loyalty_tiers"},
        {"/api/v1/tenant/customers/42/notes", "notes"},
        {"/api/v1/tenant/customers/42/notes/?x=1", "notes"},
        {"http://127.0.0.1:80/api/v1/tenant/expense-claims", "expense_claims"},
        {"/12/34", "sdui"},
        {"", "sdui"},
        {"http://host:99999/x y", "sdui"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiOfflineRule::entityName(QString::fromUtf8(c.endpoint)), QString::fromUtf8(c.entity)) << c.endpoint;
}
