/*
 * Runs the dialog that creates a store against a test server with a demo tenant. The fixture signs
 * in, loads the stores through the provider and opens the modal over a window. The tests then type
 * and click, and where a request is sent they turn the event loop until the modal stops saving or
 * closes. They look at the posted body, the error text, the current store and the outcome, which
 * is true, false or unset.
 */
#include "core/config/BootstrapCache.h"
#include "core/stores/StoreProvider.h"
#include "core/widgets/modals/CreateStoreModal.h"
#include "support/ApiTestFixture.h"
#include "test-server/DemoTenant.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

const QString kStores = QStringLiteral("/api/v1/tenant/stores");

class CreateStoreModalTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since the server, api and prefs used below belong to the base
        // fixture.
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
        api->companyId = QStringLiteral("1");
        api->userId = QStringLiteral("1");
        bootstrap = std::make_unique<BootstrapCache>(*prefs);
        stores = std::make_unique<StoreProvider>(*api, *prefs);
        stores->setBootstrapCache(*bootstrap);
        // Loads the stores before the modal opens, so there is a current store to begin with; a
        // later test expects its id to be 1.
        run(stores->load());
        window.resize(1280, 800);
        window.show();
        modal = new CreateStoreModal(*stores, &window);
        modal->open();
    }

    // The modal works on the provider, so it goes first, and the provider goes while the api and
    // prefs it was built on still exist. If the modal is already gone, the QPointer yields null
    // and the delete does nothing.
    void TearDown() override
    {
        delete modal.data();
        stores.reset();
    }

    // The type must fit as well as the name, as findChild gives null for an object of another
    // class. The failure is recorded with the name, but the null still goes back to the caller.
    template <typename T>
    T* child(const char* name)
    {
        T* w = modal->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QLineEdit* nameField() { return child<QLineEdit>("createStoreName"); }
    QLineEdit* codeField() { return child<QLineEdit>("createStoreCode"); }
    QPushButton* submit() { return child<QPushButton>("createStoreSubmit"); }
    QLabel* errorLabel() { return child<QLabel>("createStoreError"); }

    // Turns the event loop until the condition holds or the time runs out. The condition is asked
    // once more at the end, so one met in the last round still counts. ASSERT_TRUE leaves only
    // this helper, so the calling test goes on after a timeout.
    void waitUntil(const std::function<bool()>& done, int ms = 10000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        ASSERT_TRUE(done()) << "timed out";
    }

    // Counts by method, because other requests to the same path must not be taken for attempts to
    // create a store.
    size_t storePosts() const
    {
        size_t n = 0;
        for (const auto& r : server.requestsTo(kStores))
            n += r.method == "POST";
        return n;
    }

    testserver::DemoTenant demo;
    std::unique_ptr<BootstrapCache> bootstrap;
    std::unique_ptr<StoreProvider> stores;
    QWidget window;
    QPointer<CreateStoreModal> modal;
};

TEST_F(CreateStoreModalTest, ABlankNameIsRefusedWithoutARequest)
{
    QTest::keyClicks(nameField(), QStringLiteral("   "));
    QTest::mouseClick(submit(), Qt::LeftButton);
    EXPECT_EQ(errorLabel()->text(), u"Store name is required");
    EXPECT_TRUE(child<QWidget>("createStoreErrorBox")->isVisible());
    // The name is checked before anything is sent, so the modal is idle again without any waiting.
    EXPECT_FALSE(modal->isSaving());
    EXPECT_EQ(storePosts(), 0u);
    EXPECT_TRUE(modal->isVisible());
}

TEST_F(CreateStoreModalTest, SavingDisablesEverythingThenClosesWithTrueOnTheNewStore)
{
    // The store is created as the demo would, and the answer comes a little late, so the saving state can
    // be seen.
    server.route("POST", kStores, [this](testserver::RecordedRequest&) {
        // Clears the flag on the existing stores so that the new one is the only current store.
        for (json::Value& row : demo.stores())
            row.as_object()["is_current"] = false;
        demo.stores().push_back(json::Object{{"id", 7}, {"name", "Riverside"}, {"is_current", true}});
        return ServerReply::json(json::Object{{"success", true},
                                              {"current_store", json::Object{{"id", 7}, {"name", "Riverside"}}}})
            .after(300);
    });
    QTest::keyClicks(nameField(), QStringLiteral("  Riverside "));
    QTest::mouseClick(submit(), Qt::LeftButton);

    // The answer is held back for 300 ms, so the checks up to the spinner run while the request is
    // still under way.
    EXPECT_TRUE(modal->isSaving());
    for (const char* name : {"createStoreName", "createStoreCode", "createStoreCancel", "createStoreSubmit"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QToolButton>("createStoreClose")->isEnabled());
    // The spinner takes the place of the button's text while saving.
    EXPECT_TRUE(submit()->text().isEmpty());
    EXPECT_TRUE(child<QWidget>("createStoreSpinner")->isVisible());

    waitUntil([this] { return !modal->isVisible(); });
    EXPECT_EQ(modal->outcome(), true);
    EXPECT_EQ(modal->result(), QDialog::Accepted);
    const auto posts = server.requestsTo(kStores);
    const auto post = std::find_if(posts.begin(), posts.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, posts.end());
    // The name arrives trimmed, and fields left blank are sent as null instead of empty strings.
    EXPECT_EQ(post->body, R"({"name":"Riverside","code":null,"phone":null,"address":null,"tax_id":null})");
    // 7 is the id in the reply's current_store, so the switch to the new store is done by the time
    // the modal has closed.
    EXPECT_EQ(api->storeId, 7);
}

TEST_F(CreateStoreModalTest, ARefusalIsShownAndTheUserCanTryAgain)
{
    // Stored as RVS-01 but typed as rvs-01 below, so the refusal also depends on the two matching
    // regardless of case.
    demo.stores().push_back(json::Object{{"id", 3}, {"name", "Taken"}, {"code", "RVS-01"}});
    QTest::keyClicks(nameField(), QStringLiteral("Riverside"));
    QTest::keyClicks(codeField(), QStringLiteral("rvs-01"));
    QTest::mouseClick(submit(), Qt::LeftButton);
    waitUntil([this] { return !modal->isSaving(); });

    EXPECT_EQ(errorLabel()->text(), u"The code has already been taken.");
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(nameField()->text(), u"Riverside");
    EXPECT_EQ(codeField()->text(), u"rvs-01");
    EXPECT_TRUE(submit()->isEnabled());
    EXPECT_EQ(submit()->text(), u"Create and switch");
    // A refused store leaves the current one as it was.
    EXPECT_EQ(api->storeId, 1);

    // keyClicks adds to the text that is there, so the refused code has to be cleared first.
    codeField()->clear();
    QTest::keyClicks(codeField(), QStringLiteral("RVS-02"));
    QTest::mouseClick(submit(), Qt::LeftButton);
    waitUntil([this] { return !modal->isVisible(); });
    EXPECT_EQ(modal->outcome(), true);
    EXPECT_EQ(stores->currentStore()->code, u"RVS-02");
}

TEST_F(CreateStoreModalTest, CancelAndCloseGiveFalseAndOtherDismissalsNothing)
{
    QTest::mouseClick(child<QPushButton>("createStoreCancel"), Qt::LeftButton);
    EXPECT_FALSE(modal->isVisible());
    EXPECT_EQ(modal->outcome(), false);

    modal->open();
    QTest::mouseClick(child<QToolButton>("createStoreClose"), Qt::LeftButton);
    EXPECT_EQ(modal->outcome(), false);

    // A second modal that has not been answered yet, so its outcome can be seen to stay unset.
    CreateStoreModal other(*stores, &window);
    other.open();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    // Escape leaves no value instead of false, so a caller can tell it from Cancel.
    EXPECT_EQ(other.outcome(), std::nullopt);
    EXPECT_EQ(storePosts(), 0u);
}

TEST_F(CreateStoreModalTest, FailureTextsLoseTheirExceptionPrefix)
{
    // Only a prefix at the very start is cut, along with the blanks behind its colon. In "Bad
    // Exception: x" the word comes later, so the text stays whole.
    EXPECT_EQ(CreateStoreModal::failureText(QStringLiteral("Exception: Offline")), u"Offline");
    EXPECT_EQ(CreateStoreModal::failureText(QStringLiteral("StateError:   Busy")), u"Busy");
    EXPECT_EQ(CreateStoreModal::failureText(QStringLiteral("Sync pending offline changes before switching stores.")),
              u"Sync pending offline changes before switching stores.");
    EXPECT_EQ(CreateStoreModal::failureText(QStringLiteral("Bad Exception: x")), u"Bad Exception: x");
}

TEST_F(CreateStoreModalTest, FitsTheWindowAndRendersOverIt)
{
    QTest::keyClicks(nameField(), QStringLiteral(" "));
    QTest::mouseClick(submit(), Qt::LeftButton); // with the error box, the tallest state
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
        window.resize(size);
        // Hidden and opened again so that the modal is sized and placed for the new window size.
        modal->hide();
        modal->open();
        QCoreApplication::processEvents();
        EXPECT_EQ(modal->width(), 440);
        // At most 752 of 800 pixels and 672 of 720, but never less than the content needs, which
        // the next check covers.
        EXPECT_LE(modal->height(), size.height() - 48);
        EXPECT_GE(modal->height(), modal->minimumSizeHint().height());

        // The picture is put together by hand: a light ground, a black veil at about half strength
        // (130 of 255), and the modal on top.
        QImage shot(size, QImage::Format_ARGB32);
        shot.fill(QColor(0xF1, 0xF5, 0xF9));
        QPainter p(&shot);
        p.fillRect(shot.rect(), QColor(0, 0, 0, 130));
        // Both positions are in screen coordinates, so the difference is the modal's place inside
        // the window.
        const QPoint at = modal->pos() - window.pos();
        p.drawPixmap(at, modal->grab());
        p.end();
        shot.save(QStringLiteral("/tmp/create_store_modal_%1.png").arg(size.width()));
    }
}

} // namespace
