#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

namespace testserver {

void DemoTenant::installBrandingRoutes(MerkaTestServer&)
{
}

} // namespace testserver
