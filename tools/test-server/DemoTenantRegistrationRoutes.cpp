#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

namespace testserver {

void DemoTenant::installRegistrationRoutes(MerkaTestServer&)
{
}

} // namespace testserver
