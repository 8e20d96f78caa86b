/*
 * Checks how the registration page learns which store types it may offer. The first group feeds
 * JSON text straight to the reader and looks at the resulting keys, preselected type, error and
 * domain setup flag. The second group loads the same data over HTTP, where the platform path is
 * asked first and the registration config only after a failure. Problems arrive as a message in
 * the metadata's error field, so a caller has to look there before using the store types.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "features/auth/RegistrationMetadata.h"
#include "test-server/DemoTenant.h"

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

// The text must hold a JSON object at its top level, as the reader takes nothing else.
RegistrationMetadata read(const char* text) { return RegistrationMetadata::fromJson(parsed(text).as_object()); }

// Reduces the metadata to its store type keys in list order, so one comparison covers which
// entries were kept and how they are ordered.
QStringList keysOf(const RegistrationMetadata& meta)
{
    QStringList keys;
    for (const json::Object& type : meta.storeTypes)
        keys << RegistrationMetadata::storeTypeKey(type);
    return keys;
}

const QString kMetaPath = QStringLiteral("/api/app/registration-meta");
const QString kConfigPath = QStringLiteral("/api/v1/pos/auth/registration-config");

} // namespace

TEST(RegistrationMetadataReadTest, StoreTypesAndTheirErrors)
{
    // An empty list, a missing one and an object in place of a list all count as "no modules". The
    // other message, further down, is for a list that has entries of which none can be used.
    EXPECT_EQ(read(R"({"registration_modes": []})").error, RegistrationMetadata::noModulesMessage);
    EXPECT_EQ(read(R"({})").error, RegistrationMetadata::noModulesMessage);
    EXPECT_EQ(read(R"({"registration_modes": {"key": "retail"}})").error, RegistrationMetadata::noModulesMessage);
    // A list that is present, even of the wrong kind, is not replaced by "active_modules".
    EXPECT_EQ(read(R"({"registration_modes": "retail", "active_modules": [{"key": "a"}]})").error,
              RegistrationMetadata::noModulesMessage);
    EXPECT_EQ(read(R"({"registration_modes": [{"title": "Retail"}]})").error,
              RegistrationMetadata::noValidModulesMessage);
    // An empty key is as useless as a missing one, and entries that are not objects are skipped
    // without failing the read.
    EXPECT_EQ(read(R"({"registration_modes": [{"key": ""}, "retail", 3, null]})").error,
              RegistrationMetadata::noValidModulesMessage);

    // Null counts as absent, unlike the wrong kind of value above, so "active_modules" is used
    // here. The numeric id 7 becomes the text "7", and with no default mode given the first entry
    // is preselected.
    const RegistrationMetadata modules =
        read(R"({"registration_modes": null, "active_modules": [{"id": 7, "title": "Retail"}]})");
    EXPECT_FALSE(modules.error);
    EXPECT_EQ(keysOf(modules), QStringList{QStringLiteral("7")});
    EXPECT_EQ(modules.initialStoreType, QStringLiteral("7"));
    EXPECT_EQ(RegistrationMetadata::storeTypeTitle(modules.storeTypes[0]), QStringLiteral("Retail"));

    // Non-objects and entries without a key are dropped; "key" wins over "id", even when it is empty.
    const RegistrationMetadata mixed = read(R"({"registration_modes": [
        "x", {"key": "", "id": "shadowed"}, {"key": null, "id": "cafe"}, {"key": "salon", "id": "9"}]})");
    EXPECT_EQ(keysOf(mixed), (QStringList{QStringLiteral("cafe"), QStringLiteral("salon")}));
    EXPECT_EQ(mixed.initialStoreType, QStringLiteral("cafe"));
}

TEST(RegistrationMetadataReadTest, DefaultModeAndDomainSetup)
{
    // The default mode is taken as sent, without a look at the list: "ghost" is preselected
    // although only "a" is offered. An empty text is kept too and does not fall back to the first
    // entry, and the number 3 is turned into text.
    EXPECT_EQ(read(R"({"registration_modes": [{"key": "a"}], "default_mode": "ghost"})").initialStoreType,
              QStringLiteral("ghost"));
    EXPECT_EQ(read(R"({"registration_modes": [{"key": "a"}], "default_mode": ""})").initialStoreType, QString());
    EXPECT_EQ(read(R"({"registration_modes": [{"key": "a"}], "default_mode": 3})").initialStoreType,
              QStringLiteral("3"));

    // The flag has three states. Only a JSON true switches it on, any other value that is present
    // switches it off, and null or a missing field leaves it unset, so that a caller can tell
    // "off" from "not said".
    EXPECT_EQ(read(R"({"enable_registration_domain_setup": true})").domainSetupEnabled, true);
    for (const char* off : {R"({"enable_registration_domain_setup": false})",
                            R"({"enable_registration_domain_setup": 1})",
                            R"({"enable_registration_domain_setup": "true"})"})
        EXPECT_EQ(read(off).domainSetupEnabled, false) << off;
    EXPECT_EQ(read(R"({"enable_registration_domain_setup": null})").domainSetupEnabled, std::nullopt);
    EXPECT_EQ(read(R"({})").domainSetupEnabled, std::nullopt);
}

TEST(RegistrationMetadataReadTest, CardTexts)
{
    // Without a title the card shows the key, here taken from "id", and without a subtitle it
    // shows the description.
    const json::Object type = parsed(R"({"id": "svc", "description": "Repairs", "icon": "build"})").as_object();
    EXPECT_EQ(RegistrationMetadata::storeTypeTitle(type), QStringLiteral("svc"));
    EXPECT_EQ(RegistrationMetadata::storeTypeSubtitle(type), QStringLiteral("Repairs"));
    EXPECT_EQ(RegistrationMetadata::storeTypeIcon(type), QStringLiteral("build"));
    // A missing subtitle gives an empty text, while a missing icon gives no value at all.
    const json::Object bare = parsed(R"({"key": "k", "subtitle": null})").as_object();
    EXPECT_EQ(RegistrationMetadata::storeTypeSubtitle(bare), QString());
    EXPECT_EQ(RegistrationMetadata::storeTypeIcon(bare), std::nullopt);
}

class RegistrationMetadataLoadTest : public ApiTestFixture {};

TEST_F(RegistrationMetadataLoadTest, AsksThePlatformFirst)
{
    // The two addresses offer different store types, so the key that comes back tells which answer
    // was used.
    server.route("GET", kMetaPath, ServerReply::json(parsed(R"({"registration_modes": [{"key": "retail"}]})")));
    server.posRoute("GET", "/auth/registration-config",
                    ServerReply::json(parsed(R"({"registration_modes": [{"key": "other"}]})")));

    const RegistrationMetadata meta = run(RegistrationMetadata::load(*api));

    EXPECT_EQ(keysOf(meta), QStringList{QStringLiteral("retail")});
    EXPECT_TRUE(server.requestsTo(kConfigPath).empty());
}

TEST_F(RegistrationMetadataLoadTest, FallsBackToTheRegistrationConfigOnAnyFailure)
{
    // Three ways to fail: an HTTP error, a 200 answer whose body says success is false, and a
    // connection dropped without an answer. Each must lead to the second address.
    for (const ServerReply& first : {ServerReply::json(parsed(R"({"message": "Not found"})"), 404),
                                     ServerReply::json(parsed(R"({"success": false, "message": "Off"})")),
                                     ServerReply::dropped()}) {
        server.clearRoutes();
        // Requests are forgotten between rounds, so the count below covers this failure alone.
        server.clearRequests();
        server.route("GET", kMetaPath, first);
        server.posRoute("GET", "/auth/registration-config",
                        ServerReply::json(parsed(R"({"active_modules": [{"key": "cafe"}]})")));

        const RegistrationMetadata meta = run(RegistrationMetadata::load(*api));

        EXPECT_EQ(keysOf(meta), QStringList{QStringLiteral("cafe")});
        EXPECT_EQ(server.requestsTo(kConfigPath).size(), 1u);
    }
}

TEST_F(RegistrationMetadataLoadTest, NeitherAnswering)
{
    server.route("GET", kMetaPath, ServerReply::json(parsed(R"({"message": "Down"})"), 503));
    server.posRoute("GET", "/auth/registration-config", ServerReply::json(parsed(R"({"message": "Down"})"), 503));

    const RegistrationMetadata meta = run(RegistrationMetadata::load(*api));

    EXPECT_EQ(meta.error, RegistrationMetadata::unavailableMessage);
    EXPECT_TRUE(meta.storeTypes.empty());
}

TEST_F(RegistrationMetadataLoadTest, DemoTenantOffersItsStoreTypes)
{
    DemoTenant::Options options;
    // Set to false on purpose: the value must arrive as an explicit "off", which an answer without
    // the field could not give.
    options.registrationDomainSetup = false;
    DemoTenant demo(options);
    demo.install(server);

    const RegistrationMetadata meta = run(RegistrationMetadata::load(*api));

    EXPECT_FALSE(meta.error);
    EXPECT_EQ(meta.domainSetupEnabled, false);
    EXPECT_EQ(keysOf(meta), (QStringList{QStringLiteral("retail"), QStringLiteral("restaurant"),
                                         QStringLiteral("salon"), QStringLiteral("repair")}));
    EXPECT_EQ(meta.initialStoreType, QStringLiteral("retail"));
}
