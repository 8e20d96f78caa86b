/*
 * Types into the store profile step of the registration and checks what it shows and what it asks
 * the server. The business name is turned into a slug, the slug goes through AuthRepository to the
 * test server, and the answer returns as the status text under the field. Registration metadata,
 * applied by hand, decides the store type cards and whether there is a subdomain field. SetUp
 * makes only the repository, so a test calls open() before it uses a helper that reads the step.
 */
#include "support/Eventually.h"
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "features/auth/AuthRepository.h"
#include "features/auth/widgets/LinkPreviewLabel.h"
#include "features/auth/widgets/RegisterStoreProfileStep.h"
#include "features/auth/widgets/StoreTypeCard.h"
#include "test-server/DemoTenant.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using testserver::DemoTenant;

namespace {

const QString kCheckPath = QStringLiteral("/api/v1/pos/auth/check-subdomain");
const QString kHost = QStringLiteral("shops.example");

} // namespace

class RegisterStoreProfileStepTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The base has to run first: it provides the api that the repository is built on.
        ApiTestFixture::SetUp();
        repo = std::make_unique<AuthRepository>(*api);
    }

    // Installs the demo tenant before the step exists, so that its first question already finds a
    // route. The options let a test change the answers, for instance delay one of them.
    void open(DemoTenant::Options options = {})
    {
        demo = std::make_unique<DemoTenant>(std::move(options));
        demo->install(server);
        step = std::make_unique<RegisterStoreProfileStep>(
            [this](QString slug) { return repo->checkSubdomain(slug); }, kHost);
        // Wide enough for two store type cards in a row; the card test narrows it later.
        step->resize(480, 700);
        step->show();
    }
    void applyMeta(const char* text) { step->applyMetadata(RegistrationMetadata::fromJson(parsed(text).as_object())); }

    QLineEdit* nameInput() { return step->findChild<QLineEdit*>(QStringLiteral("storeNameField")); }
    QLineEdit* subdomainInput() { return step->findChild<QLineEdit*>(QStringLiteral("subdomainField")); }
    QLabel* label(const char* name) { return step->findChild<QLabel*>(QString::fromLatin1(name)); }
    // Returns an empty string while the status row is hidden, even if its label still holds an
    // older text, so "no status" can be compared like any other status.
    QString statusText()
    {
        QWidget* status = step->findChild<QWidget*>(QStringLiteral("subdomainStatus"));
        return status->isVisibleTo(step.get()) ? label("subdomainStatusText")->text() : QString();
    }
    // The slugs the server was asked about, in order of arrival and with repeats kept; tests rely
    // on first(), last() and count() for that reason.
    QStringList askedSubdomains()
    {
        QStringList asked;
        for (const auto& r : server.requestsTo(kCheckPath))
            asked << r.queryValue(QStringLiteral("subdomain"));
        return asked;
    }
    // Waits until no check is running. It passes at once when none was started, so it does not
    // prove that a question was asked.
    bool checksSettled() { return eventually([this] { return !step->subdomainCheck().checking(); }); }

    // Members go in reverse order: the step first, then the repository its check calls into, then
    // the demo tenant.
    std::unique_ptr<DemoTenant> demo;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<RegisterStoreProfileStep> step;
};

TEST_F(RegisterStoreProfileStepTest, BusinessNameDrivesTheSubdomainUntilTheUserTypesThere)
{
    open();
    // The slug is in lower case, the space becomes a hyphen and the final "!" is dropped.
    QTest::keyClicks(nameInput(), QStringLiteral("My Shop!"));
    EXPECT_EQ(subdomainInput()->text(), QStringLiteral("my-shop"));
    ASSERT_TRUE(checksSettled());
    // "M", "My" and "My " make slugs too short to ask about; "My S" onwards change the slug.
    EXPECT_EQ(askedSubdomains().last(), QStringLiteral("my-shop"));
    // The "!" leaves the slug at "my-shop", and an unchanged slug must not be asked about a second
    // time.
    EXPECT_EQ(askedSubdomains().count(QStringLiteral("my-shop")), 1);
    EXPECT_EQ(statusText(), QStringLiteral("https://my-shop.shops.example is available!"));
    EXPECT_EQ(step->findChild<LinkPreviewLabel*>(QStringLiteral("subdomainPreviewLink"))->text(),
              QStringLiteral("https://my-shop.shops.example"));

    // Typing in the subdomain field ends the link with the name, even once the field is emptied.
    subdomainInput()->selectAll();
    // A real key press stands for the user here: QLineEdit emits textEdited for it, but not for a
    // setText() from code.
    QTest::keyClick(subdomainInput(), Qt::Key_Backspace);
    EXPECT_TRUE(step->subdomainEdited());
    EXPECT_EQ(statusText(), QString());
    EXPECT_FALSE(step->findChild<QWidget*>(QStringLiteral("subdomainPreview"))->isVisibleTo(step.get()));
    // The name is now "My Shop! Two"; "!" and the space after it together give one hyphen, hence
    // "my-shop-two" below.
    QTest::keyClicks(nameInput(), QStringLiteral(" Two"));
    EXPECT_EQ(subdomainInput()->text(), QString());
    // With the field empty, registration sends the slug of the name.
    EXPECT_EQ(step->subdomainToSend(), QStringLiteral("my-shop-two"));
}

// The address under the name and the field before it read left to right on an Arabic page too.
TEST_F(RegisterStoreProfileStepTest, TheAddressReadsLeftToRightOnARightToLeftPage)
{
    open();
    QTest::keyClicks(nameInput(), QStringLiteral("My Shop"));
    ASSERT_TRUE(checksSettled());
    auto* link = step->findChild<LinkPreviewLabel*>(QStringLiteral("subdomainPreviewLink"));
    // The reference picture, taken before either direction is turned.
    const QImage leftToRight = link->grab().toImage();
    // Painters take the application's direction, widgets their own: both turn here.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    step->setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    const QImage rightToLeft = link->grab().toImage();
    // Positions are read while the page is still right to left; after the restore they would no
    // longer show what is being tested.
    const int suffixX = label("subdomainSuffix")->x();
    const int inputX = subdomainInput()->x();
    // The direction is application-wide, so it is put back before the comparisons and does not
    // reach later tests.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(rightToLeft, leftToRight) << "the address is drawn right to left";
    EXPECT_GT(suffixX, inputX) << "the host comes before the name";
}

TEST_F(RegisterStoreProfileStepTest, ShortNamesAndShortSubdomains)
{
    open();
    QTest::keyClicks(nameInput(), QStringLiteral("ab"));
    EXPECT_EQ(subdomainInput()->text(), QStringLiteral("ab"));
    // There is no event to wait for when nothing should happen, so a wrong question gets 50 ms to
    // reach the server.
    QTest::qWait(50);
    EXPECT_TRUE(askedSubdomains().isEmpty());
    // A short slug that came from the name stays silent; the same "ab" typed by the user into the
    // subdomain field, below, gets a message.
    EXPECT_EQ(statusText(), QString());

    subdomainInput()->clear();
    QTest::keyClicks(subdomainInput(), QStringLiteral("ab"));
    EXPECT_EQ(statusText(), QStringLiteral("Subdomain must be at least 3 characters"));
    EXPECT_TRUE(askedSubdomains().isEmpty());
    // Validation has its own, shorter wording under the field, separate from the live status text.
    EXPECT_FALSE(step->validateForm());
    EXPECT_EQ(label("subdomainFieldError")->text(), QStringLiteral("At least 3 characters"));

    subdomainInput()->clear();
    nameInput()->clear();
    // An empty field counts as missing and not as too short, so both fields say "Required".
    EXPECT_FALSE(step->validateForm());
    EXPECT_EQ(label("storeNameFieldError")->text(), QStringLiteral("Required"));
    EXPECT_EQ(label("subdomainFieldError")->text(), QStringLiteral("Required"));
}

TEST_F(RegisterStoreProfileStepTest, OnlyTheLatestAnswerIsShown)
{
    DemoTenant::Options options;
    // The question for "my-s" is answered last, long after the one for the full name.
    options.subdomainCheckDelayMs = [](const QString& s) { return s == QStringLiteral("my-s") ? 500 : 0; };
    // Options must be complete here, since open() moves them into the tenant.
    open(options);
    QTest::keyClicks(subdomainInput(), QStringLiteral("my-shop"));
    ASSERT_TRUE(checksSettled());
    EXPECT_EQ(statusText(), QStringLiteral("https://my-shop.shops.example is available!"));
    // Outlasts the 500 ms delay, so the late answer for "my-s" has come in when the status is read
    // again; it must not replace the newer one.
    QTest::qWait(700);
    // Shows that the slow question was really sent. Without it the test could pass with no late
    // answer at all.
    EXPECT_EQ(askedSubdomains().first(), QStringLiteral("my-s"));
    EXPECT_EQ(statusText(), QStringLiteral("https://my-shop.shops.example is available!"));
    EXPECT_EQ(step->subdomainCheck().available(), true);
}

TEST_F(RegisterStoreProfileStepTest, TakenSubdomainShowsTheSuggestionInRed)
{
    open();
    // The demo tenant reports this name as taken and offers "demo-2".
    QTest::keyClicks(subdomainInput(), QStringLiteral("demo"));
    ASSERT_TRUE(checksSettled());
    EXPECT_EQ(statusText(), QStringLiteral("Subdomain taken. Try: demo-2"));
    EXPECT_TRUE(label("subdomainStatusText")->styleSheet().contains(QStringLiteral("#dc2626")));
}

TEST_F(RegisterStoreProfileStepTest, StoreTypeCards)
{
    open();
    EXPECT_TRUE(step->loadingStoreTypes());
    // The modes get poorer on purpose: the second has no icon and the third has only a key, which
    // then serves as its title.
    applyMeta(R"({"registration_modes": [{"key": "retail", "title": "Retail", "icon": "storefront"},
                                          {"key": "cafe", "title": "Cafe"}, {"key": "salon"}],
                  "default_mode": "cafe"})");
    EXPECT_FALSE(step->loadingStoreTypes());
    const auto cards = step->cards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(step->storeType(), QStringLiteral("cafe"));
    EXPECT_FALSE(cards[0]->isSelected());
    EXPECT_TRUE(cards[1]->isSelected());
    EXPECT_EQ(cards[2]->title(), QStringLiteral("salon"));

    // Two cards share a row while the room is wider than 320.
    QTest::qWait(20);
    // Measured on the cards' container, not on the step, because the step's own margins do not
    // count as room.
    const int room = step->findChild<QWidget*>(QStringLiteral("storeTypeCards"))->width();
    ASSERT_GT(room, 320);
    // A gap of 10 separates the two cards: a room of 440 gives (440 - 10) / 2 = 215 each. The
    // third card wraps to the next row.
    EXPECT_EQ(cards[0]->width(), (room - 10) / 2);
    EXPECT_EQ(cards[0]->y(), cards[1]->y());
    EXPECT_GT(cards[2]->y(), cards[0]->y());
    // A step of 300 leaves less than the limit of 320, so each card takes a whole row.
    step->resize(300, 700);
    QTest::qWait(20);
    EXPECT_EQ(cards[0]->width(), step->findChild<QWidget*>(QStringLiteral("storeTypeCards"))->width());

    // Choosing a card also clears the one selected before it.
    QTest::mouseClick(cards[0], Qt::LeftButton);
    EXPECT_EQ(step->storeType(), QStringLiteral("retail"));
    EXPECT_TRUE(cards[0]->isSelected());
    EXPECT_FALSE(cards[1]->isSelected());
}

TEST_F(RegisterStoreProfileStepTest, OneTypeFillsTheRowAndUnknownDefaultSelectsNone)
{
    open();
    // The types may also come as "active_modules" with a numeric id.
    applyMeta(R"({"active_modules": [{"id": 7, "title": "Retail"}], "default_mode": "ghost"})");
    QTest::qWait(20);
    ASSERT_EQ(step->cards().size(), 1u);
    EXPECT_EQ(step->cards()[0]->width(), step->findChild<QWidget*>(QStringLiteral("storeTypeCards"))->width());
    EXPECT_FALSE(step->cards()[0]->isSelected());
    // The default is kept even though no card carries it, so a non-empty storeType() does not mean
    // that a card is selected.
    EXPECT_EQ(step->storeType(), QStringLiteral("ghost"));
}

TEST_F(RegisterStoreProfileStepTest, MetadataErrorReplacesTheCards)
{
    open();
    // A title without a key does not make a usable type, whereas a key without a title does. With
    // no usable entry left, the message takes the place of the cards.
    applyMeta(R"({"registration_modes": [{"title": "Retail"}]})");
    EXPECT_TRUE(label("storeTypesError")->isVisibleTo(step.get()));
    EXPECT_EQ(label("storeTypesError")->text(), RegistrationMetadata::noValidModulesMessage);
    EXPECT_EQ(step->storeTypesError(), RegistrationMetadata::noValidModulesMessage);
    EXPECT_TRUE(step->cards().empty());
}

TEST_F(RegisterStoreProfileStepTest, WithoutSubdomainsTheStoreLinkFollowsTheName)
{
    open();
    applyMeta(R"({"enable_registration_domain_setup": false, "registration_modes": [{"key": "retail"}]})");
    nameInput()->setText(QStringLiteral("Caf\u00e9 Luna"));
    EXPECT_FALSE(subdomainInput()->isVisibleTo(step.get()));
    EXPECT_TRUE(step->findChild<QWidget*>(QStringLiteral("storeLinkBox"))->isVisibleTo(step.get()));
    // The link shows the name as typed, with accent and space.
    EXPECT_EQ(step->findChild<LinkPreviewLabel*>(QStringLiteral("storeLinkText"))->text(),
              QStringLiteral("https://shops.example/Caf\u00e9 Luna"));
    // The slug is made even though its field is hidden. The accented letter and the space after it
    // merge into one hyphen: "caf-luna".
    EXPECT_EQ(step->subdomainToSend(), QStringLiteral("caf-luna"));
    // The subdomain rules do not apply to a field that is not shown.
    EXPECT_TRUE(step->validateForm());
    EXPECT_TRUE(askedSubdomains().isEmpty());
}
