#include "core/utils/ErrorText.h"

#include "core/api/ApiException.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// What staff read for each kind of failure: the server's words whenever the server answered or the request
// was refused, the failure's own text (or the screen's own words) for anything else.
TEST(ErrorTextTest, ServerMessageForServerFailuresOtherwiseOwnTextOrTheScreensWords)
{
    const QString screenWords = QStringLiteral("Could not load staff.");
    const struct {
        const char* name;
        std::shared_ptr<std::exception> error;
        QString plain;
        QString withOther;
    } cases[] = {
        {"answered", std::make_shared<ApiException>(QStringLiteral("Não autorizado"), 403), QStringLiteral("Não autorizado"),
         QStringLiteral("Não autorizado")},
        {"no answer", std::make_shared<ApiException>(QStringLiteral("Request timed out")),
         QStringLiteral("Request timed out"), QStringLiteral("Request timed out")},
        {"refused before sending", std::make_shared<ApiException>(ApiException::refused(QStringLiteral("Invalid id"))),
         QStringLiteral("Invalid id"), QStringLiteral("Invalid id")},
        // An empty server message stays empty: the screen's words are for failures that are not the server's.
        {"empty server message", std::make_shared<ApiException>(QString(), 500), QString(), QString()},
        {"bad address", std::make_shared<InvalidServerAddressError>(QStringLiteral("nowhere")),
         QStringLiteral("Invalid server address: nowhere"), screenWords},
        {"other, UTF-8", std::make_shared<std::runtime_error>("Caf\xC3\xA9 file unreadable"),
         QStringLiteral("Café file unreadable"), screenWords},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorText(*c.error), c.plain) << c.name;
        EXPECT_EQ(errorText(*c.error, screenWords), c.withOther) << c.name;
    }
}
