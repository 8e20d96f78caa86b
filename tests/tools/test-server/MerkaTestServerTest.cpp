#include "support/ApiTestFixture.h"

#include <stdexcept>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class MerkaTestServerTest : public ApiTestFixture {};

// A handler that throws fails its own request only: the server answers it 500 with the failure's message and
// goes on serving.
TEST_F(MerkaTestServerTest, AThrowingHandlerAnswers500AndTheServerGoesOn)
{
    server.posRoute("GET", QStringLiteral("/broken"), [](RecordedRequest&) -> ServerReply {
        throw std::out_of_range("key not found");
    });
    server.posRoute("GET", QStringLiteral("/working"), ServerReply::json(json::Object{{"ok", true}}));

    for (int i = 0; i < 2; ++i) {
        const ApiException failed = runFailing(api->get(QStringLiteral("/broken")));
        EXPECT_EQ(failed.statusCode, 500);
        EXPECT_EQ(failed.message, QStringLiteral("key not found"));
        EXPECT_TRUE(json::readBool(run(api->get(QStringLiteral("/working"))), "ok"));
    }
    EXPECT_EQ(server.requests().size(), 4u);
}

} // namespace
