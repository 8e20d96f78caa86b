/*
 * Checks the page where the store's default language is chosen: a press on a card sends a PUT to
 * the server, and the app's own language changes after the server has accepted it. Tests open the
 * page with open(), press cards named after their language code, and read the outcome from the
 * locale holder, the request log and the snack bar. The later tests look at layout instead: which
 * side the title and the language names stand on in either direction. Some of them change settings
 * shared by the whole process and restore them through a scope guard.
 */
#include "LandingScreenFixture.h"

#include "core/widgets/ErrorView.h"
#include "features/landing/screens/LanguagesScreen.h"
#include "l10n/AppLocalizations.h"
#include "support/EnglishLeftovers.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>

using testserver::ServerReply;

namespace {

class LanguagesScreenTest : public LandingScreenFixture {
protected:
    // Returns when loading has ended, whether it succeeded or failed, so it also serves the test
    // that expects an error.
    LanguagesScreen* open()
    {
        auto* screen = show(new LanguagesScreen);
        EXPECT_TRUE(eventually([screen] { return !screen->isLoading(); }));
        return screen;
    }
};

TEST_F(LanguagesScreenTest, ATapSavesTheDefaultThenSwitchesTheLanguage)
{
    LanguagesScreen* screen = open();
    auto* english = child(screen, QStringLiteral("languageCard_en"));
    ASSERT_TRUE(english);
    EXPECT_TRUE(english->property("current").toBool());
    server.clearRequests();
    click(english); // the current language does nothing
    // A fixed wait, since there is no event to poll for when nothing should be sent.
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/languages/default")).empty());

    click(child(screen, QStringLiteral("languageCard_ar")));
    // The saving state is set within the press, so the next press is sure to meet it.
    EXPECT_TRUE(screen->isSaving());
    click(child(screen, QStringLiteral("languageCard_es"))); // ignored while saving
    ASSERT_TRUE(eventually([this] { return locale->languageCode() == u"ar"; }));
    const auto puts = server.requestsTo(QStringLiteral("/api/v1/pos/languages/default"));
    // A single PUT, for "ar", shows that the press on Spanish was dropped and not queued for
    // later.
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].method, QByteArray("PUT"));
    EXPECT_EQ(json::writeString(puts[0].jsonBody()), QStringLiteral(R"({"locale":"ar"})"));
    // Said in the language just chosen.
    EXPECT_EQ(snackText(), AppLocalizations::forLanguage(QStringLiteral("ar")).storeLanguageUpdated());
    // The page loads its list again after the change. The card is looked up on every poll because
    // reloading may replace the cards, and it may be absent for a moment.
    ASSERT_TRUE(eventually([screen] {
        auto* arabic = screen->findChild<QWidget*>(QStringLiteral("languageCard_ar"));
        return !screen->isLoading() && arabic && arabic->property("current").toBool();
    }));
}

// In Arabic the page's title and its note read in Arabic.
TEST_F(LanguagesScreenTest, ThePageReadsInArabic)
{
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    // The current texts are shared by the whole process. The guard puts English back however the
    // test ends, including through a failed assertion.
    const auto restore = qScopeGuard([] { AppLocalizations::setCurrent(AppLocalizations()); });
    LanguagesScreen* screen = open();
    EXPECT_EQ(englishLeftovers(screen, {QStringLiteral("Languages"), QStringLiteral("Sets your online store"),
                                        QStringLiteral("Accept-Language header")}),
              QStringList());
}

TEST_F(LanguagesScreenTest, ARefusalLeavesTheLanguage)
{
    server.posRoute("PUT", QStringLiteral("/languages/default"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Not allowed on your plan."}}, 422));
    LanguagesScreen* screen = open();
    click(child(screen, QStringLiteral("languageCard_fr")));
    // Saving starts within the press, so this wait cannot pass before the request has begun.
    ASSERT_TRUE(eventually([screen] { return !screen->isSaving(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Not allowed on your plan."));
    // The server's refusal comes before any switch, so the app still speaks English.
    EXPECT_EQ(locale->languageCode(), QStringLiteral("en"));
}

TEST_F(LanguagesScreenTest, AMalformedListFailsTheLoad)
{
    // The entry's direction is a number and it has no name. One such entry fails the whole load
    // and is not just skipped.
    server.posRoute("GET", QStringLiteral("/languages"),
                    ServerReply::json(json::Object{{"languages", json::Array{json::Object{{"code", "en"}, {"direction", 1}}}}}));
    LanguagesScreen* screen = open();
    auto* error = screen->findChild<ErrorView*>();
    ASSERT_TRUE(error && error->isVisible());
    EXPECT_EQ(error->message(), QStringLiteral("Could not load languages."));

    // Without "default_language" English is the default.
    server.posRoute("GET", QStringLiteral("/languages"),
                    ServerReply::json(json::Object{{"languages", json::Array{json::Object{{"code", "en"}, {"name", "English"}}}}}));
    // The same screen loads again, which also shows that it recovers from the error.
    screen->reload();
    ASSERT_TRUE(eventually([screen] { return !screen->isLoading(); }));
    EXPECT_TRUE(child(screen, QStringLiteral("languageCard_en"))->property("current").toBool());
}

TEST_F(LanguagesScreenTest, AChoiceSavedWhileTheScreenClosesIsStillApplied)
{
    // The reply is held back, leaving time to close the screen while the request is under way.
    server.posRoute("PUT", QStringLiteral("/languages/default"),
                    ServerReply::json(json::Object{{"success", true}}).after(200));
    LanguagesScreen* screen = open();
    click(child(screen, QStringLiteral("languageCard_de")));
    // Replaces the languages page before the answer arrives; applying the choice must not depend
    // on the screen still being there.
    nav->resetTo(new QWidget);
    EXPECT_TRUE(eventually([this] { return locale->languageCode() == u"de"; }));
}

TEST_F(LanguagesScreenTest, TheTitleFollowsThePageBackFromRightToLeft)
{
    LanguagesScreen* screen = open();
    auto* title = screen->findChild<QLabel*>(QStringLiteral("pageTitle"));
    ASSERT_TRUE(title);
    // Masks out the vertical part of the alignment, so the comparison sees just left or right.
    const auto side = [title] { return title->alignment() & (Qt::AlignLeft | Qt::AlignRight); };
    EXPECT_EQ(side(), Qt::AlignLeft);
    screen->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(side(), Qt::AlignRight);
    // The way back is tested too: a title that moved to the right once must not stay there.
    screen->setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(side(), Qt::AlignLeft);
}

// A language's names stand beside its flag on either page, also a name in a script that runs the other way
// ("العربية" under "Arabic" on a left-to-right page, "English" on a right-to-left one).
TEST_F(LanguagesScreenTest, NamesStandBesideTheirFlagOnEitherPage)
{
    // The application's direction outlives the test, so it is restored even when an assertion
    // leaves the loop early.
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    for (const bool rtl : {false, true}) {
        // Set before the screen is created, so the cards are built in that direction.
        QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        LanguagesScreen* screen = open();
        QTest::qWait(20);
        int names = 0;
        for (const char* code : {"en", "ar"}) {
            QWidget* card = child(screen, QStringLiteral("languageCard_") + QString::fromLatin1(code));
            ASSERT_TRUE(card);
            for (QLabel* label : card->findChildren<QLabel*>()) {
                // A label without text has no ink to measure and would fail the check on right
                // below.
                if (label->text().isEmpty())
                    continue;
                // Where the text's ink starts and ends in the label.
                const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The corner pixel stands for the background, which holds as long as the text does
                // not reach the corner.
                const QRgb background = image.pixel(0, 0);
                // Start values beyond both edges: the first ink pixel replaces them, and a label
                // without ink keeps right at -1, which the assertion below catches.
                int left = image.width(), right = -1;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb p = image.pixel(x, y);
                        // Adds up the differences of the three colour channels, so faint edge
                        // smoothing is not taken for ink. On white, a pixel of 235, 235, 235
                        // differs by 60 and is ignored; 234, 235, 235 differs by 61 and counts.
                        if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                                + std::abs(qBlue(p) - qBlue(background)) > 60) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                    }
                }
                ASSERT_GE(right, 0) << label->text().toStdString();
                ++names;
                // The gap on the page's leading side must be under 8 pixels. In a label 100 wide
                // with its last ink at 95, the right gap is 100 - 1 - 95 = 4.
                if (rtl)
                    EXPECT_LT(image.width() - 1 - right, 8) << label->text().toStdString() << " is not at the right";
                else
                    EXPECT_LT(left, 8) << label->text().toStdString() << " is not at the left";
            }
        }
        // Guards against a loop that measured too little: without the count, cards with missing
        // labels would pass unnoticed.
        EXPECT_EQ(names, 6); // flag, name and native name of each
        // Removes this round's screen, so the next direction is measured on a newly built one.
        delete screen;
    }
}
} // namespace
