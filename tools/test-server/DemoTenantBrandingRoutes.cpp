#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "test-server/MerkaTestServer.h"

namespace testserver {

namespace {

// The platform as a live server describes it before sign-in: identity and texts under "platform", colours
// under "theme", and the flat keys older servers still send next to them.
json::Object demoBranding()
{
    const json::Value supportPhone = json::str(QString::fromUtf8(build::supportPhone));
    const json::Value supportEmail = json::str(QString::fromUtf8(build::supportEmail));
    return json::Object{
        {"success", true},
        {"platform",
         json::Object{
             {"name", "Merka-POS"},
             {"headline", "Run every counter from one screen"},
             {"description", "Sell, stock and report across all your stores, online or offline."},
             {"logo_url", nullptr},
             {"favicon_url", nullptr},
             {"support_phone", supportPhone},
             {"support_email", supportEmail},
             {"auth_banner_image_url", nullptr},
             {"show_auth_banner", false},
             {"landing_page_enabled", true},
             {"show_app_version", true},
             {"app_version", "Merka-POS v1.0.6 (demo)"},
         }},
        {"theme",
         json::Object{
             {"primary_color", "#F95700"},
             {"secondary_color", "#0F172A"},
             {"accent_color", "#FF7A00"},
             {"splash_bg_color", "#0F172A"},
             {"auth_bg_color", "#F8FAFC"},
         }},
        {"platform_name", "Merka-POS"},
        {"platform_tagline", "Online inventory management system"},
        {"header_inline", true},
        {"show_tagline", true},
    };
}

} // namespace

void DemoTenant::installBrandingRoutes(MerkaTestServer& server)
{
    server.posRoute("GET", QStringLiteral("/auth/branding"), ServerReply::json(demoBranding()));

    // The demo owner is offered as a one-tap demo store on the sign-in page.
    json::Object config{
        {"success", true},
        {"social_login", json::Object{{"google", false}, {"facebook", false}}},
        {"demo_mode", true},
        {"demo_accounts",
         json::Array{json::Object{{"label", "Demo Mart (owner)"},
                                  {"email", json::toJsonString(options_.ownerLogin)},
                                  {"password", json::toJsonString(options_.ownerPassword)}}}},
    };
    server.posRoute("GET", QStringLiteral("/auth/auth-config"), ServerReply::json(config));
}

} // namespace testserver
