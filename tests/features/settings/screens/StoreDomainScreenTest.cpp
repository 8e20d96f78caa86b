/*
 * Checks the store domain page and the configuration type behind it, from parsing and field rules
 * up to saves against the demo server. Loads and saves try a point-of-sale path first and can fall
 * back to a second path; the tests steer this by setting replies on either one. The page signals
 * when a load or a save has settled, so a test starts the action, waits for the signal and only
 * then reads labels, the snack bar or the recorded requests. A successful save also loads the
 * configuration again, so labels that depend on it are read after a further wait.
 */
#include "support/AdminScreenFixture.h"
#include "support/JsonSamples.h"

#include "core/widgets/inputs/FormTextField.h"
#include "features/settings/StoreDomainConfig.h"
#include "features/settings/screens/StoreDomainScreen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Both paths stand for the same configuration. This one lies under the point-of-sale prefix and is
// tried first; the other lies outside that prefix and is the one the demo server answers.
const QString kRelative = QStringLiteral("/api/v1/pos/tenant/storefront/domain-config");
const QString kAbsolute = QStringLiteral("/api/v1/tenant/storefront/domain-config");

class StoreDomainScreenTest : public AdminScreenFixture {
protected:
    // Returns once loading has ended, whether with data or with an error, so the failure tests
    // open the page this way too and then read loadError().
    StoreDomainScreen* open()
    {
        show(new QWidget);
        auto* page = new StoreDomainScreen;
        nav->push(page);
        EXPECT_TRUE(eventually([&] { return !page->isLoading(); }));
        return page;
    }

    // The body of the last change sent to the absolute path.
    QByteArray lastPut() const
    {
        QByteArray body;
        // Later matches overwrite earlier ones, so the last PUT wins. The GETs that loads send to
        // the same path are skipped, and the result is empty when no PUT was sent.
        for (const RecordedRequest& r : server.requestsTo(kAbsolute))
            if (r.method == "PUT")
                body = r.body;
        return body;
    }

    static QString text(StoreDomainScreen* page, const char* name)
    {
        return child<QLabel>(page, QString::fromLatin1(name))->text();
    }
};

TEST_F(StoreDomainScreenTest, ConfigurationDefaultsAndFieldRules)
{
    const struct {
        const char* data;
        const char* live;
    } lives[] = {
        {R"({"custom_domain":"shop.brand.example","subdomain_url":"https://s.example"})", "https://shop.brand.example"},
        {R"({"subdomain_url":"https://s.example"})", "https://s.example"},
        {R"({"live_store_url":null,"custom_domain":null,"subdomain_url":"https://s.example"})", "https://s.example"},
        {R"({"live_store_url":"","custom_domain":"x.example"})", ""},
    };
    for (const auto& c : lives) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(StoreDomainConfig::fromJson(parsed(c.data).as_object()).liveStoreUrl, QString::fromLatin1(c.live));
    }
    // An object without any keys must still give the page something to show, so the certificate
    // state and the CNAME target have defaults.
    const StoreDomainConfig empty = StoreDomainConfig::fromJson(json::Object{});
    EXPECT_EQ(empty.sslStatus, StoreDomainConfig::defaultSslStatus());
    EXPECT_TRUE(empty.cnameTarget.startsWith(QStringLiteral("cname.")));

    // Each text goes through both checks, and "" in a column means that the check accepts it.
    // Spaces alone count as empty. "my-shop" is a good subdomain but no domain name, while a full
    // address with a scheme and a closing slash passes as a custom domain because it can be cut
    // down to its host; one with a path cannot.
    const struct {
        const char* text;
        const char* subdomain;
        const char* custom;
    } rules[] = {
        {"", "Subdomain cannot be empty", "Domain cannot be empty"},
        {"  ", "Subdomain cannot be empty", "Domain cannot be empty"},
        {"ab", "Must be at least 3 characters", "Enter a valid domain name"},
        {"My_Shop", "Only lowercase letters, numbers, and hyphens allowed", "Enter a valid domain name"},
        {"my-shop", "", "Enter a valid domain name"},
        {"https://Shop.Brand.Example/", "Only lowercase letters, numbers, and hyphens allowed", ""},
        {"shop.brand.example/path", "Only lowercase letters, numbers, and hyphens allowed", "Enter a valid domain name"},
    };
    for (const auto& c : rules) {
        SCOPED_TRACE(c.text);
        // No error comes back as an empty optional, which value_or turns into the "" used in the
        // table.
        EXPECT_EQ(StoreDomainConfig::subdomainError(QString::fromLatin1(c.text)).value_or(QString()),
                  QString::fromLatin1(c.subdomain));
        EXPECT_EQ(StoreDomainConfig::customDomainError(QString::fromLatin1(c.text)).value_or(QString()),
                  QString::fromLatin1(c.custom));
    }
    // Four things are removed or changed on the way to the host name: the outer spaces, the scheme
    // in any case, the closing slash and the capitals.
    EXPECT_EQ(StoreDomainConfig::hostNameOf(QStringLiteral(" HTTPS://Shop.Brand.Example/ ")),
              QStringLiteral("shop.brand.example"));
}

TEST_F(StoreDomainScreenTest, LoadsThroughTheFallbackAndSavesBothFields)
{
    signInAsOwner();
    StoreDomainScreen* page = open();
    // The point-of-sale path is not there on the demo: the absolute path answered.
    EXPECT_EQ(server.requestsTo(kRelative).size(), 1u);
    EXPECT_EQ(server.requestsTo(kAbsolute).size(), 1u);
    EXPECT_EQ(child<QLineEdit>(page, QStringLiteral("subdomainField"))->text(), QStringLiteral("demo-mart"));
    // The demo tenant has no custom domain, so its subdomain address is the live one. Comparing
    // with the loaded configuration avoids spelling out the demo host here.
    EXPECT_EQ(text(page, "liveStoreAddress"), page->config().subdomainUrl);
    // The certificate state is the server's, not a fixed claim.
    EXPECT_EQ(text(page, "liveStoreSslState"), QStringLiteral("Active (certificate renews automatically)"));
    EXPECT_EQ(text(page, "propagationNote"), StoreDomainConfig::defaultPropagationNote());
    // Removal is offered only while a custom domain is set; the same button is visible further
    // down, once one has been saved.
    EXPECT_FALSE(child<QPushButton>(page, QStringLiteral("removeCustomDomain"))->isVisible());

    click(child<QPushButton>(page, QStringLiteral("copyStoreLink")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page->config().liveStoreUrl);
    EXPECT_EQ(snackText(), QStringLiteral("Store link copied to clipboard!"));
    click(child<QToolButton>(page, QStringLiteral("copyCnameTarget")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page->config().cnameTarget);
    EXPECT_EQ(snackText(), QStringLiteral("CNAME target copied to clipboard!"));
    click(child<QPushButton>(page, QStringLiteral("visitStore")));
    ASSERT_EQ(launcher.opened.size(), 1);
    // The address handed to the launcher is the one shown and copied, so the three actions cannot
    // drift apart.
    EXPECT_EQ(launcher.opened.front().toString(), page->config().liveStoreUrl);

    // A refused subdomain is checked before anything is sent.
    QSignalSpy saved(page, &StoreDomainScreen::saveSettled);
    auto* subdomain = child<QLineEdit>(page, QStringLiteral("subdomainField"));
    subdomain->setText(QStringLiteral("ab"));
    click(child<QPushButton>(page, QStringLiteral("updateSubdomain")));
    // The refusal is decided on the page itself, so its message can be read right after the click
    // without waiting for saveSettled.
    EXPECT_EQ(text(page, "subdomainFieldError"), QStringLiteral("Must be at least 3 characters"));
    subdomain->setText(QStringLiteral("corner-shop"));
    // The spy exists before the click, so the signal cannot be missed. It reports the end of the
    // save only; the next line waits for the load that follows, without which the live address
    // could still be the old one.
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("updateSubdomain"))); }));
    ASSERT_TRUE(eventually([&] { return !page->isLoading(); }));
    // The body names just the field being saved, so an update of the subdomain cannot overwrite
    // the custom domain, and the other way round.
    EXPECT_EQ(lastPut(), R"({"subdomain":"corner-shop"})");
    // The change went to the point-of-sale path first.
    EXPECT_EQ(server.requestsTo(kRelative)[1].method, QByteArray("PUT"));
    // Only the start is compared, because the rest of the host belongs to the demo server.
    EXPECT_TRUE(text(page, "liveStoreAddress").startsWith(QStringLiteral("https://corner-shop.")));

    // A custom domain goes as a host name; then it can be removed without asking.
    child<QLineEdit>(page, QStringLiteral("customDomainField"))->setText(QStringLiteral("HTTPS://Shop.Brand.Example/"));
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("saveCustomDomain"))); }));
    ASSERT_TRUE(eventually([&] { return !page->isLoading(); }));
    EXPECT_EQ(lastPut(), R"({"custom_domain":"shop.brand.example"})");
    // A custom domain takes over from the subdomain as the live address, in line with the order of
    // choice tested above.
    EXPECT_EQ(text(page, "liveStoreAddress"), QStringLiteral("https://shop.brand.example"));
    EXPECT_EQ(child<QPushButton>(page, QStringLiteral("saveCustomDomain"))->text(), QStringLiteral("Update Domain"));
    ASSERT_TRUE(child<QPushButton>(page, QStringLiteral("removeCustomDomain"))->isVisible());
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("removeCustomDomain"))); }));
    EXPECT_EQ(snackText(), QStringLiteral("Custom domain removed."));
    // Removal is a PUT with an empty value and not a DELETE, so it travels the same way as a save.
    EXPECT_EQ(lastPut(), R"({"custom_domain":""})");
    EXPECT_TRUE(child<QLineEdit>(page, QStringLiteral("customDomainField"))->text().isEmpty());
}

// Enter in a domain field runs the button under it: the subdomain's update, the custom domain's connect.
TEST_F(StoreDomainScreenTest, EnterInADomainFieldSavesIt)
{
    signInAsOwner();
    StoreDomainScreen* page = open();
    // One spy serves both rows, since each Enter is followed by a wait for the next saveSettled.
    QSignalSpy saved(page, &StoreDomainScreen::saveSettled);
    const struct {
        const char* field;
        const char* text;
        const char* sent;
    } cases[] = {
        {"subdomainField", "corner-shop", R"({"subdomain":"corner-shop"})"},
        {"customDomainField", "shop.brand.example", R"({"custom_domain":"shop.brand.example"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* field = child<QLineEdit>(page, QString::fromLatin1(c.field));
        field->setFocus();
        // The subdomain field already holds the loaded name, and the keys would be added to it.
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(c.text));
        ASSERT_TRUE(after(saved, [&] { QTest::keyClick(field, Qt::Key_Return); }));
        // The next row must not start typing while a load is under way, since a load fills the
        // fields.
        ASSERT_TRUE(eventually([&] { return !page->isLoading(); }));
        // The body tells which of the two saves ran, so Enter in one field is shown not to send
        // the other.
        EXPECT_EQ(lastPut(), QByteArray(c.sent));
    }
}

TEST_F(StoreDomainScreenTest, FailuresAndAnAddressThatIsNoWebAddress)
{
    signInAsOwner();
    // Both attempts refused: the load shows the message and offers a retry.
    server.route("GET", kAbsolute, ServerReply::json(json::Object{{"success", false}, {"message", "Storefront is off."}}, 403));
    // Only the second path was given a refusal. The first is not there on the demo, so its missing
    // route is passed over and the message of the second is the one shown.
    StoreDomainScreen* page = open();
    EXPECT_EQ(page->loadError(), QStringLiteral("Storefront is off."));

    server.route("GET", kAbsolute, ServerReply::json(json::Object{
                                       {"success", true},
                                       {"data", json::Object{{"live_store_url", "javascript:alert(1)"}}}}));
    // Created after the page has opened, so it counts the retry and not the first load.
    QSignalSpy loaded(page, &StoreDomainScreen::loadSettled);
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(page, QStringLiteral("errorViewRetry"))); }));
    ASSERT_FALSE(page->loadError());
    // The load accepts this address as plain text; its scheme is checked only when the store is to
    // be visited. Nothing may reach the launcher, and the message repeats the address so the user
    // can see what the server sent.
    click(child<QPushButton>(page, QStringLiteral("visitStore")));
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(snackText(), QStringLiteral("Could not launch store: javascript:alert(1)"));

    server.route("GET", kAbsolute,
                 ServerReply::json(json::Object{{"success", true}, {"data", json::Object{{"live_store_url", ""}}}}));
    ASSERT_TRUE(after(loaded, [&] { page->reload(); }));
    // An empty live address is kept as empty and shown as a placeholder. There is then nothing to
    // copy or open, so both buttons are disabled.
    EXPECT_EQ(text(page, "liveStoreAddress"), QStringLiteral("https://..."));
    EXPECT_FALSE(child<QPushButton>(page, QStringLiteral("copyStoreLink"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, QStringLiteral("visitStore"))->isEnabled());

    // The name typed next passes the local rule, so the refusal really comes from the server and
    // gets the page's "Error updating subdomain: " put before it.
    server.route("PUT", kAbsolute, ServerReply::json(json::Object{{"success", false}, {"message", "Taken."}}, 422));
    child<QLineEdit>(page, QStringLiteral("subdomainField"))->setText(QStringLiteral("corner-shop"));
    QSignalSpy saved(page, &StoreDomainScreen::saveSettled);
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("updateSubdomain"))); }));
    EXPECT_EQ(snackText(), QStringLiteral("Error updating subdomain: Taken."));
    // An answer that is neither a refusal nor a success names its reason.
    server.route("PUT", kAbsolute, ServerReply::json(json::Object{{"error", "Try later."}}));
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("updateSubdomain"))); }));
    // This reply had a success status but no "success" field, so it is not treated as saved; its
    // "error" text is shown alone, without the prefix a refusal gets.
    EXPECT_EQ(snackText(), QStringLiteral("Try later."));
}

TEST_F(StoreDomainScreenTest, ARefusalOfThePointOfSalePathIsShownNotTheFallbackPathsMissingRoute)
{
    // The point-of-sale path refuses with its reason; the second path has no such route. The reason is shown,
    // on the first try and on every retry.
    signInAsOwner();
    // Builds a refusal in the server's own shape. The status decides whose word counts: 403 or 422
    // from the first path is a real answer and is shown, while 404 there only says that the route
    // is missing.
    const auto refusal = [](const char* message, int status) {
        return ServerReply::json(json::Object{{"success", false}, {"message", message}}, status);
    };
    server.route("GET", kRelative, refusal("Storefront is not part of your plan.", 403));
    server.route("GET", kAbsolute, refusal("Not found.", 404));
    StoreDomainScreen* page = open();
    EXPECT_EQ(page->loadError(), QStringLiteral("Storefront is not part of your plan."));
    QSignalSpy loaded(page, &StoreDomainScreen::loadSettled);
    // The second path still answers 404, so a retry that went by that reply would show "Not
    // found." and fail here.
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(page, QStringLiteral("errorViewRetry"))); }));
    EXPECT_EQ(page->loadError(), QStringLiteral("Storefront is not part of your plan."));

    // Now the first path succeeds, and the page loads although the second one goes on refusing.
    server.route("GET", kRelative, ServerReply::json(json::Object{
                                       {"success", true}, {"data", json::Object{{"subdomain", "demo-mart"}}}}));
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(page, QStringLiteral("errorViewRetry"))); }));
    ASSERT_FALSE(page->loadError());

    server.route("PUT", kRelative, refusal("That subdomain is taken.", 422));
    server.route("PUT", kAbsolute, refusal("Method not allowed.", 405));
    child<QLineEdit>(page, QStringLiteral("subdomainField"))->setText(QStringLiteral("corner-shop"));
    QSignalSpy saved(page, &StoreDomainScreen::saveSettled);
    // The second round makes sure that a refused save leaves nothing behind that would let the 405
    // of the second path win next time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("updateSubdomain"))); }));
        EXPECT_EQ(snackText(), QStringLiteral("Error updating subdomain: That subdomain is taken."));
    }
    // A point-of-sale path that is not there leaves the word to the second one.
    server.route("PUT", kRelative, refusal("Not found.", 404));
    // Both paths refuse, but the 404 of the first says nothing about the subdomain, so the 422 of
    // the second supplies the message.
    server.route("PUT", kAbsolute, refusal("Taken.", 422));
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(page, QStringLiteral("updateSubdomain"))); }));
    EXPECT_EQ(snackText(), QStringLiteral("Error updating subdomain: Taken."));
}

} // namespace
