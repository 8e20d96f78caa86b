#pragma once

namespace testserver {

class DemoTenant;
class MerkaTestServer;

// The loyalty lists of the demo tenant: customer wallets (metrics, search bar, actions, cards with recent
// top-ups; "?search=" on name or phone) and membership tiers (a metrics row component).
void installLoyaltyRoutes(DemoTenant& demo, MerkaTestServer& server);

} // namespace testserver
