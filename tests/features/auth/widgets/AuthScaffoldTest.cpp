/*
 * Puts the auth page frame into a real window and checks its layout, colours, brand texts and
 * buttons. A test hands an AuthScaffold to the window, changes one input (the window size, the
 * theme, the branding or a setter of the frame) and reads the effect from child widgets found by
 * object name. The window, theme, branding, navigator and test server come from the fixture.
 * Geometry settles only through the event loop, so tests turn the loop after a resize and before
 * they measure.
 */
#include "support/AuthScreenFixture.h"

#include "core/config/AppTheme.h"
#include "features/auth/widgets/AuthIllustration.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthScaffold.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Looks a descendant up by object name and hides the difference between missing and hidden: both
// give null. isVisibleTo asks whether the widget would show if root did, so the answer does not
// depend on root being on screen. An EXPECT_FALSE on the result therefore also passes when the
// name is misspelt.
QWidget* findVisible(const QWidget* root, const char* name)
{
    auto* w = root->findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisibleTo(root) ? w : nullptr;
}

} // namespace

class AuthScaffoldTest : public AuthScreenFixture {};

TEST_F(AuthScaffoldTest, SplitsIntoFormAndIllustrationFrom900Pixels)
{
    auto* frame = show(new AuthScaffold);
    frame->setTitle(QStringLiteral("Welcome back"));

    struct Case {
        int width;
        bool split;
    };
    // 900 and 899 sit on either side of the breakpoint; 1280 leaves room for the full card and 600
    // is well inside the compact layout.
    for (const Case c : {Case{1280, true}, Case{900, true}, Case{899, false}, Case{600, false}}) {
        window->resize(c.width, 800);
        // The resize only queues the layout work; without these turns of the loop the geometry
        // read below would still be that of the previous width.
        QTest::qWait(1);
        QApplication::processEvents();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(frame->isSplit(), c.split);
        auto* illustration = frame->findChild<AuthIllustration*>();
        ASSERT_TRUE(illustration);
        EXPECT_EQ(illustration->isVisibleTo(frame), c.split);
        if (c.split) {
            // Two halves of equal width inside the card when both fit; a narrower card gives the form its
            // column and margins first. The card stays 24 px from the window edges.
            auto* form = frame->findChild<QWidget*>(QStringLiteral("authFormScroll"));
            const QRect card = frame->findChild<QWidget*>(QStringLiteral("authBody"))->geometry();
            EXPECT_EQ(form->width() + illustration->width(), card.width());
            // At 900 the card is 900 - 2 * 24 = 852 wide, so a half would be 426, less than the
            // 508 the form needs (460 plus two margins of 24). The form then takes at least 508
            // and the illustration gets the rest. At 1280 both halves fit and may differ by one
            // pixel for an odd width.
            if (c.width >= 1180)
                EXPECT_LE(std::abs(form->width() - illustration->width()), 1);
            else
                EXPECT_GE(form->width(), 460 + 2 * 24);
            // The card is centred at a width of 1180 and never closer than 24 to the edge: 1280
            // gives (1280 - 1180) / 2 = 50, while 900 gives -140 and falls back to 24.
            EXPECT_EQ(card.left(), std::max(24, (c.width - 1180) / 2));
            EXPECT_EQ(card.top(), 24);
        }
    }
}

// A page made a turn before it reaches the screen is styled while small and hidden: its card must still lose
// its border once it is laid out wide (the form inside it would sit a pixel in), and get it back when narrow.
TEST_F(AuthScaffoldTest, TheCardsBorderFollowsTheLayoutWhenStyledBeforeItShows)
{
    auto* frame = new AuthScaffold;
    // Below the breakpoint, so the style is first worked out for the narrow layout.
    frame->resize(600, 800);
    auto* card = frame->findChild<QFrame*>(QStringLiteral("authCard"));
    ASSERT_TRUE(card);
    // Applies the style now; a hidden widget would otherwise get it only when first shown, and the
    // early styling this test is about would not happen.
    card->ensurePolished();
    EXPECT_EQ(card->frameWidth(), 1);

    show(frame);
    // Goes wide, narrow and wide again, so the border has to change in both directions and not
    // just once.
    for (const int width : {1280, 600, 1280}) {
        window->resize(width, 800);
        QTest::qWait(1);
        QApplication::processEvents();
        SCOPED_TRACE(width);
        ASSERT_EQ(frame->isSplit(), width >= AuthScaffold::splitBreakpoint);
        EXPECT_EQ(card->frameWidth(), frame->isSplit() ? 0 : 1);
    }
}

TEST_F(AuthScaffoldTest, TakesTheChosenBrandColourOverTheBrandingsAndStaysLightInADarkApplication)
{
    auto* frame = show(new AuthScaffold);
    EXPECT_EQ(frame->primaryColor(), PlatformBrandingProvider::defaultPrimaryColor());
    // No turn of the event loop follows, so the new colour must reach the frame and its
    // illustration within this call.
    theme->setColor(QColor(QRgb(0xFF2563EB)));
    EXPECT_EQ(frame->primaryColor(), QColor(QRgb(0xFF2563EB)));
    EXPECT_EQ(frame->findChild<AuthIllustration*>()->accent(), QColor(QRgb(0xFF2563EB)));

    // The application turns dark: the frame's texts and background keep the light palette.
    const AppTheme dark = AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide,
                                         QColor(QRgb(0xFFF95700)));
    // The style sheet belongs to the whole application, so it is kept here and put back below;
    // left dark, it would colour the tests that run later in the same process.
    const QString previousSheet = qApp->styleSheet();
    qApp->setStyleSheet(dark.styleSheet());
    frame->setTitle(QStringLiteral("Welcome back"));
    // 800 is under the breakpoint, which gives the compact layout where the title sits inside the
    // card's padding.
    window->resize(800, 700);
    auto* title = frame->findChild<QLabel*>(QStringLiteral("authTitle"));
    const auto* card = frame->findChild<QWidget*>(QStringLiteral("authCard"));
    // Nested layouts settle over a few turns of the event loop: the title leaves the card's edge last.
    EXPECT_TRUE(eventually([&] {
        // The title's rectangle in the card's coordinates. Its left edge must pass 6 because the
        // pixel sampled below lies at x = 6 and has to hit background, not text.
        const QRect inside(title->mapTo(card, QPoint(0, 0)), title->size());
        return !frame->isSplit() && inside.left() > 6 && card->rect().contains(inside);
    }));
    // Taken while the dark sheet is still in force; after the restore the picture would prove
    // nothing.
    const QImage shot = window->grab().toImage();
    // In the card's padding, beside the title.
    const QPoint inCard = card->mapTo(window.get(), QPoint(6, title->mapTo(card, QPoint(0, 0)).y() + title->height() / 2));
    qApp->setStyleSheet(previousSheet);

    EXPECT_EQ(shot.pixelColor(inCard), QColor(Qt::white));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), PlatformBrandingProvider::defaultSecondaryColor());
}

TEST_F(AuthScaffoldTest, BrandBlockFollowsTheBranding)
{
    auto* frame = show(new AuthScaffold);
    frame->setShowHeadline(true);
    EXPECT_TRUE(findVisible(frame, "authBrandName"));
    EXPECT_FALSE(findVisible(frame, "authHeadline")); // the default branding has no headline

    // The blanks around the description are deliberate: the label must show it trimmed.
    json::Object answer{{"platform", json::Object{{"name", "Acme POS"},
                                                  {"headline", "Run every counter"},
                                                  {"description", "  Sell anywhere.  "}}}};
    branding->merge(answer);
    // qobject_cast passes null through, so a hidden or missing label ends at the ASSERT below and
    // is not dereferenced.
    auto* name = qobject_cast<QLabel*>(findVisible(frame, "authBrandName"));
    auto* headline = qobject_cast<QLabel*>(findVisible(frame, "authHeadline"));
    auto* description = qobject_cast<QLabel*>(findVisible(frame, "authDescription"));
    ASSERT_TRUE(name && headline && description);
    EXPECT_EQ(name->text(), QStringLiteral("Acme POS"));
    EXPECT_EQ(headline->text(), QStringLiteral("Run every counter"));
    EXPECT_EQ(description->text(), QStringLiteral("Sell anywhere."));
    EXPECT_EQ(headline->font().pixelSize(), 27);
}

TEST_F(AuthScaffoldTest, HeadlineFromTheScreenWinsAndTheCompactLayoutShowsTheName)
{
    auto* frame = show(new AuthScaffold);
    // The default branding has no headline, so the text shown can only come from this call.
    frame->setHeadline(QStringLiteral("Reset your password"));
    auto* headline = qobject_cast<QLabel*>(findVisible(frame, "authHeadline"));
    ASSERT_TRUE(headline);
    EXPECT_EQ(headline->text(), QStringLiteral("Reset your password"));

    // Takes the screen's own headline away and turns the headline block off; the brand name then
    // appears in the compact label, which has a different object name.
    frame->setHeadline(std::nullopt);
    frame->setShowHeadline(false);
    auto* name = qobject_cast<QLabel*>(findVisible(frame, "authBrandNameCompact"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Merka-POS"));
    EXPECT_FALSE(findVisible(frame, "authLogo")); // no logo address: no logo and no gap
}

TEST_F(AuthScaffoldTest, BackArrowOnlyOnACompactPageThatCanGoBack)
{
    // A page underneath gives the navigator something to go back to; the click at the end must
    // bring the depth down to this one page.
    show(new QWidget);
    auto* frame = new AuthScaffold;
    frame->setTitle(QStringLiteral("Verify Your Email"));
    nav->push(frame);
    QApplication::processEvents();
    auto* back = frame->findChild<QToolButton*>(QStringLiteral("authBackButton"));
    EXPECT_TRUE(back->isVisibleTo(frame));

    // The page can still go back here, so it is the headline alone that hides the arrow.
    frame->setShowHeadline(true);
    EXPECT_FALSE(back->isVisibleTo(frame));

    frame->setShowHeadline(false);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(AuthScaffoldTest, ServerAddressButtonOnlyWhenWired)
{
    auto* frame = show(new AuthScaffold);
    auto* button = frame->findChild<QToolButton*>(QStringLiteral("authServerAddressButton"));
    EXPECT_FALSE(button->isVisibleTo(frame));
    int taps = 0;
    // Setting a handler is what makes the button appear, at once and without a layout pass.
    frame->setOnServerAddress([&] { ++taps; });
    EXPECT_TRUE(button->isVisibleTo(frame));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Server address"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(AuthScaffoldTest, PrimaryButtonWhileLoadingIsFadedAndIgnoresClicks)
{
    auto* frame = show(new AuthScaffold);
    auto* button = new AuthPrimaryButton(QStringLiteral("Sign in"));
    // The button takes its base colour from the frame around it, so it has to be inside one before
    // the colour is checked.
    frame->setChild(button);
    QApplication::processEvents();
    int presses = 0;
    EXPECT_FALSE(button->isEnabled()); // no action yet
    button->setOnPressed([&] { ++presses; });
    EXPECT_EQ(button->drawnOpacity(), 1.0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // Loading keeps the handler but swallows clicks: the count stays at 1 and the height at 54.
    button->setLoading(true);
    EXPECT_EQ(button->drawnOpacity(), 0.55);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button->height(), 54);
    // The frame's primary colour, with white content on it.
    EXPECT_EQ(button->baseColor(), frame->primaryColor());
    EXPECT_EQ(button->contentColor(), QColor(Qt::white));
}

TEST_F(AuthScaffoldTest, IllustrationPaintsTheSceneUnlessTheBannerIsOnAndLoads)
{
    // The request succeeds and claims to be a PNG, but the body cannot be decoded, so the failure
    // happens at decoding and not in the transfer.
    server.route("GET", QStringLiteral("/banner.png"), testserver::ServerReply::text("not a picture", 200, "image/png"));
    // The address is given while the switch is off: an address alone must not turn the banner on.
    json::Object answer{{"platform", json::Object{{"auth_banner_image_url", json::str(server.baseUrl() + "/banner.png")}}},
                        {"show_auth_banner", false}};
    branding->merge(answer);
    auto* frame = show(new AuthScaffold);
    auto* illustration = frame->findChild<AuthIllustration*>();
    EXPECT_FALSE(illustration->bannerUrl().has_value());

    // Switched on, but the picture does not decode: the scene takes its place.
    QSignalSpy settled(illustration, &AuthIllustration::bannerSettled);
    json::Object on{{"platform", json::Object{{"auth_banner_image_url", json::str(server.baseUrl() + "/banner.png")}}},
                    {"show_auth_banner", true}};
    // The spy is set up before this merge because the merge starts the load; a spy made afterwards
    // could miss the signal.
    branding->merge(on);
    ASSERT_TRUE(illustration->bannerUrl().has_value());
    ASSERT_TRUE(settled.wait(5000));
    // The signal also arrives for a picture that failed, so it says only that the outcome is
    // known; showsBanner() tells which one it was.
    EXPECT_FALSE(illustration->showsBanner());
}
