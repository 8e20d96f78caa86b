/*
 * Checks how a tenant's avatar chooses between a logo image and a letter. The two static helpers
 * for the letter and the address are run over tables of inputs, then whole avatars are built
 * against a local test server and followed until they settle. An avatar may already be settled
 * when its constructor returns, so the signal is awaited only while it is still loading.
 */
#include "core/widgets/TenantLogoAvatar.h"

#include "BuildSettings.h"
#include "ImageTestLoader.h"
#include "test-server/MerkaTestServer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

TEST(TenantLogoAvatarTest, TheInitialIsTheFirstCharacterOfTheTrimmedNameInUpperCase)
{
    // Missing, empty and blank names all give "T". "  émile" is trimmed first and then gives "É",
    // so upper-casing has to work beyond ASCII.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("  émile"), QStringLiteral("É")},
        {std::nullopt, QStringLiteral("T")},
        {QStringLiteral("   "), QStringLiteral("T")},
        {QString(), QStringLiteral("T")},
        {QStringLiteral("merka"), QStringLiteral("M")},
        {QStringLiteral("𝒜bc"), QStringLiteral("𝒜")}, // a whole code point, not half of it
    };
    for (const auto& [name, initial] : cases)
        EXPECT_EQ(TenantLogoAvatar::extractInitial(name), initial) << name.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(TenantLogoAvatarTest, AddressesAreMadeHttps)
{
    // The expected address of the relative path is built from the same setting, so the table need
    // not repeat the platform URL.
    const QString platform = QString::fromUtf8(build::platformUrl);
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {QStringLiteral("http://cdn.example/logo.png"), QStringLiteral("https://cdn.example/logo.png")},
        {QStringLiteral("//cdn.example/logo.png"), QStringLiteral("https://cdn.example/logo.png")},
        {QStringLiteral("uploads/logo.png"), platform + QStringLiteral("/uploads/logo.png")},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(TenantLogoAvatar::normalizeHttps(address), expected) << address.value_or(QStringLiteral("<none>")).toStdString();
    // A logo on the configured plain http server stays on http; other hosts are still upgraded.
    const QString server = QStringLiteral("http://127.0.0.1:8080");
    // Scheme, host and port all match the second argument here, which is what spares the address
    // the change to https.
    EXPECT_EQ(TenantLogoAvatar::normalizeHttps(QStringLiteral("http://127.0.0.1:8080/files/logo.png"), server),
              QStringLiteral("http://127.0.0.1:8080/files/logo.png"));
    EXPECT_EQ(TenantLogoAvatar::normalizeHttps(QStringLiteral("http://cdn.example/logo.png"), server),
              QStringLiteral("https://cdn.example/logo.png"));
}

TEST(TenantLogoAvatarTest, WithoutAnAddressTheInitialShowsAtOnce)
{
    // Declared before the avatar so that it outlives it.
    ImageTestLoader images;
    TenantLogoAvatar avatar(std::nullopt, std::nullopt, QStringLiteral("  émile"), 64, 12);
    // No event loop runs between construction and this check, so the state has to be final when
    // the constructor returns.
    EXPECT_EQ(avatar.state(), TenantLogoAvatar::State::initial);
    EXPECT_EQ(avatar.initial(), QStringLiteral("É"));
    EXPECT_EQ(images.requests(), 0);
    avatar.grab().save(QStringLiteral("/tmp/chrome-avatar-initial.png"));
}

TEST(TenantLogoAvatarTest, TheLogoOrTheSecondAddressIsShownAndAFailureFallsBackToTheInitial)
{
    ImageTestLoader images;
    testserver::MerkaTestServer server;
    // The addresses below are built from the running server, so there is no point in going on
    // without a port.
    ASSERT_NE(server.start(), 0);
    server.route("GET", QStringLiteral("/logo.png"), ServerReply::bytes(pngBytes(30, 10, Qt::blue), "image/png"));
    server.route("GET", QStringLiteral("/gone.png"), ServerReply::empty(404));
    // An avatar that settled before the spy was attached would never satisfy it: the wait would
    // last the full five seconds and fail. Hence the check of the state first.
    const auto settle = [](TenantLogoAvatar& avatar) {
        if (avatar.state() == TenantLogoAvatar::State::loading) {
            QSignalSpy spy(&avatar, &TenantLogoAvatar::settled);
            EXPECT_TRUE(spy.wait(5000));
        }
    };

    TenantLogoAvatar logo(server.baseUrl() + QStringLiteral("/logo.png"), std::nullopt, QStringLiteral("Shop"), 64, 12);
    settle(logo);
    EXPECT_EQ(logo.state(), TenantLogoAvatar::State::logo);
    logo.grab().save(QStringLiteral("/tmp/chrome-avatar-logo.png"));

    TenantLogoAvatar second(std::nullopt, server.baseUrl() + QStringLiteral("/logo.png"), QStringLiteral("Shop"));
    // Only the chosen address matters here, so this avatar is not awaited. With no first address
    // the second is taken, and its http form is expected back as https with the same port.
    EXPECT_EQ(second.address(), QStringLiteral("https://127.0.0.1:%1/logo.png").arg(server.port()));

    TenantLogoAvatar failed(server.baseUrl() + QStringLiteral("/gone.png"), std::nullopt, QStringLiteral("shop"));
    settle(failed);
    // The 404 must end in the same state as having no address, with the letter taken from "shop"
    // and upper-cased.
    EXPECT_EQ(failed.state(), TenantLogoAvatar::State::initial);
    EXPECT_EQ(failed.initial(), QStringLiteral("S"));
}

} // namespace
