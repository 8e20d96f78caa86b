/*
 * Measures the sign-in, registration and code pages as laid out on screen: whether the content
 * fits common window sizes, which side things sit on in English and Arabic, and whether colours
 * follow the theme. Pages are pushed on the fixture's navigator and popped again, so a loop can
 * build a fresh page for each language and size. Language, layout direction, palette and style
 * sheet belong to the whole application, so they are set before a page is built and put back in
 * TearDown. Positions are read from widget geometry where possible, and from grabbed pixels where
 * only the painting can tell.
 */
#include "support/AuthScreenFixture.h"
#include "support/Screenshots.h"

#include "core/config/AppTheme.h"
#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/RegisterScreen.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/auth/widgets/AuthIllustration.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/AuthSocialButton.h"
#include "features/auth/widgets/RegisterStepIndicator.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

// How the pages before sign-in are laid out: what fits, where things sit on a right-to-left page, and
// which colours follow the theme.
class AuthPageLayoutTest : public AuthScreenFixture {
protected:
    // The fullest sign-in page: the demo tenant's headline and description, a demo store and both
    // providers.
    void SetUp() override
    {
        // The base set-up comes first because the branding, api and server used below belong to
        // it.
        AuthScreenFixture::SetUp();
        run(branding->refresh(*api));
        const char* config = "{\"social_login\": {\"google\": true, \"facebook\": true}, \"demo_mode\": true,"
                             " \"demo_accounts\": [{\"label\": \"Demo Mart (owner)\", \"email\": \"owner@demo.merka\","
                             " \"password\": \"demo1234\"}]}";
        // Takes the place of the demo tenant's own answer, so both providers and the demo store
        // are on the page whatever the demo offers by default.
        server.posRoute("GET", QStringLiteral("/auth/auth-config"),
                        testserver::ServerReply::json(json::parse(std::string_view(config)).as_object()));
    }

    // Everything reset here is application-wide and would otherwise carry over into the next test.
    // It is done before the base class takes its own objects down.
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations());
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        AuthScreenFixture::TearDown();
    }

    void useLanguage(const QString& code)
    {
        // Only "ar" switches to right-to-left; any other code gets the default texts and
        // left-to-right. Call this before building a page, so that the page is made in the wanted
        // direction.
        const bool rtl = code == QLatin1String("ar");
        AppLocalizations::setCurrent(rtl ? AppLocalizations::forLanguage(code) : AppLocalizations());
        QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // Returns once the page has its sign-in options, because the provider buttons and demo stores
    // change its height and a measurement taken earlier would be of a shorter form.
    LoginScreen* openSignIn(QSize size)
    {
        window->resize(size);
        auto* screen = new LoginScreen;
        // The spy is connected before the page opens, so a signal sent while it opens is counted.
        // The check below therefore looks at the count first and only waits, for up to five
        // seconds, when nothing has come yet.
        QSignalSpy settled(screen, &LoginScreen::authConfigSettled);
        open(screen);
        EXPECT_TRUE(settled.count() > 0 || settled.wait(5000));
        QApplication::processEvents();
        return screen;
    }

    // Pushes `page` over a blank first page, so that it can be popped again.
    void open(QWidget* page)
    {
        if (nav->depth() == 0)
            show(new QWidget);
        nav->push(page);
        QApplication::processEvents();
    }

    // Finds a descendant by object name, at any depth. The result is null when the name or the
    // type does not match.
    template <typename T = QWidget>
    static T* child(const QWidget* root, const char* name)
    {
        return root->findChild<T*>(QString::fromLatin1(name));
    }

    // The buttons under `root` whose text does not fit their width.
    static QStringList cutButtons(const QWidget* root)
    {
        // A button counts as cut when its label is already shortened or when it would like more
        // width than it has. Hidden buttons are passed over, as their size says nothing about the
        // page.
        QStringList cut;
        for (const auto* b : root->findChildren<AuthPrimaryButton*>())
            if (b->isVisible() && (b->isLabelElided() || b->sizeHint().width() > b->width()))
                cut << b->text();
        for (const auto* b : root->findChildren<AuthSocialButton*>())
            if (b->isVisible() && (b->isLabelElided() || b->sizeHint().width() > b->width()))
                cut << b->text();
        for (const auto* b : root->findChildren<QPushButton*>())
            if (b->isVisible() && b->sizeHint().width() > b->width())
                cut << b->text();
        return cut;
    }
};

// 768: a 1280 x 800 window less the application's sync status bar under the page.
TEST_F(AuthPageLayoutTest, TheWholeSignInFormFitsAt1280x800InBothDirections)
{
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        useLanguage(language);
        LoginScreen* screen = openSignIn({1280, 768});
        // These three checks make sure the page really is the full one; a form lacking its
        // headline, providers or demo section would fit without proving anything.
        ASSERT_TRUE(child(screen, "demoSection")->isVisible());
        ASSERT_FALSE(child<QLabel>(screen, "authHeadline")->text().isEmpty());
        ASSERT_TRUE(child(screen, "googleButton")->isVisible());
        auto* scroll = child<QScrollArea>(screen, "authFormScroll");
        // A scroll range of zero means that the form is no taller than the area it is shown in.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the form needs scrolling";
        EXPECT_FALSE(child(screen, "authEdgeScrollBar")->isVisible());
        const QStringList cut = cutButtons(screen);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
        // Back to the blank page, so the next language gets a page built from scratch.
        nav->pop();
        QApplication::processEvents();
    }
}

// The wizard is as tall as its step on show: the tallest step used to push "Continue" below the fold.
TEST_F(AuthPageLayoutTest, TheFirstRegistrationStepFitsAt1280x800AndTheStepsStartOnTheLeadingSide)
{
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        useLanguage(language);
        window->resize(1280, 800);
        open(new RegisterScreen);
        const QWidget* page = nav->top();
        EXPECT_EQ(child<QScrollArea>(page, "authFormScroll")->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(child(page, "registerPrimary")->isVisible());

        auto* steps = child<RegisterStepIndicator>(page, "registerStepIndicator");
        const QImage bars = steps->grab().toImage();
        // Samples ten pixels in from the leading edge and the mirrored spot at the other end. For
        // an image 400 wide that is x = 10 and 389 in English, and x = 390 and 9 in Arabic.
        const int leading = language == QLatin1String("ar") ? bars.width() - 10 : 10;
        const int trailing = bars.width() - 1 - leading;
        EXPECT_EQ(bars.pixelColor(leading, 2).rgb(), steps->barColor(0).rgb()) << "step 1 is not on the leading side";
        // The far end must differ, or a bar painted in one colour throughout would pass for the
        // right order.
        EXPECT_NE(bars.pixelColor(trailing, 2).rgb(), steps->barColor(0).rgb());

        const QWidget* eye = child(page, "passwordVisibility");
        // The button that shows the password must sit at mid-height of its field; one pixel is
        // allowed for rounding.
        EXPECT_LE(std::abs(eye->geometry().center().y() - eye->parentWidget()->rect().center().y()), 1);
        nav->pop();
        QApplication::processEvents();
    }
}

TEST_F(AuthPageLayoutTest, At1024x720TheFormGetsItsWidthBeforeTheIllustration)
{
    LoginScreen* screen = openSignIn({1024, 720});
    auto* frame = screen->findChild<AuthScaffold*>();
    ASSERT_TRUE(frame->isSplit());
    const QWidget* column = child(screen, "authFormColumn");
    // The form column gets its full 460 pixels even in this narrow window, and the illustration
    // makes do with the rest.
    EXPECT_EQ(column->width(), 460);
    EXPECT_TRUE(cutButtons(screen).isEmpty()) << cutButtons(screen).join(QStringLiteral(", ")).toStdString();

    // Shorter than the form: the bar runs along the card's outer edge, not between form and illustration.
    window->resize(1024, 560);
    QApplication::processEvents();
    auto* bar = child<QScrollBar>(screen, "authEdgeScrollBar");
    ASSERT_TRUE(bar->isVisible());
    const QWidget* art = screen->findChild<AuthIllustration*>();
    // Mapped into the frame's coordinates so that it can be compared with the scroll bar, since
    // the illustration's own geometry is relative to its direct parent.
    const QRect artInFrame(art->mapTo(frame, QPoint(0, 0)), art->size());
    // The bar may overlap the illustration's right edge by its own width plus 8 pixels. With that
    // edge at 1000 and a bar 10 wide, its left side must be at 982 or beyond.
    EXPECT_GE(bar->geometry().left(), artInFrame.right() - bar->width() - 8);
    auto* scroll = child<QScrollArea>(screen, "authFormScroll");
    // The bar and the form scroll together.
    bar->setValue(bar->maximum());
    // Moving the outer bar must carry the form's own bar along to its end.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
}

TEST_F(AuthPageLayoutTest, TheServerButtonStaysOffTheCardAndTheDemoStoresLeadOnTheirSide)
{
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        useLanguage(language);
        // 690 and 768: 720 and 800 high windows less the sync status bar.
        for (const QSize size : {QSize(1024, 690), QSize(1280, 768), QSize(1920, 1050)}) {
            SCOPED_TRACE(size.width());
            LoginScreen* screen = openSignIn(size);
            auto* frame = screen->findChild<AuthScaffold*>();
            const QWidget* button = child(frame, "authServerAddressButton");
            ASSERT_TRUE(button->isVisible());
            // The white rounded card the form and the illustration sit in.
            ASSERT_TRUE(frame->isSplit());
            // The card and the button are compared in the frame's coordinates, so any overlap of
            // the two rectangles means that the button covers the card.
            const QRect card = child(frame, "authBody")->geometry();
            EXPECT_FALSE(card.intersects(button->geometry()))
                << "card " << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();

            // The configuration of this fixture holds one demo account, so the chip found is the
            // one that has to touch the leading edge.
            const QWidget* chips = child(screen, "demoChips");
            const QWidget* chip = child(chips, "demoChip");
            ASSERT_TRUE(chip);
            if (language == QLatin1String("ar"))
                EXPECT_EQ(chip->geometry().right(), chips->rect().right()) << "the chip is not on the right";
            else
                EXPECT_EQ(chip->geometry().left(), 0);
            nav->pop();
            QApplication::processEvents();
        }
    }
}

TEST_F(AuthPageLayoutTest, SocialButtonsCentreLogoAndLabelAndMirrorRightToLeft)
{
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        useLanguage(language);
        LoginScreen* screen = openSignIn({1024, 720});
        for (const char* name : {"googleButton", "facebookButton"}) {
            SCOPED_TRACE(name);
            auto* button = child<AuthSocialButton>(screen, name);
            const QLabel* label = child<QLabel>(button, "authSocialButtonText");
            // The logo has no name to search for, so it is taken to be the direct child that is
            // not the label. Another direct child added to the button would confuse this search.
            const QWidget* logo = nullptr;
            for (QWidget* w : button->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w != label)
                    logo = w;
            ASSERT_TRUE(logo);
            EXPECT_EQ(label->text(), button->text());
            // Logo and label are treated as one block, and the space left of it must match the
            // space right of it to within 2 pixels. In a button 200 wide, a block from 60 to 139
            // leaves 60 on the left and 200 - 1 - 139 = 60 on the right.
            const QRect group = label->geometry().united(logo->geometry());
            EXPECT_LE(std::abs(group.left() - (button->width() - 1 - group.right())), 2) << "not centred";
            EXPECT_FALSE(label->geometry().intersects(logo->geometry()));
            if (language == QLatin1String("ar"))
                EXPECT_GT(logo->x(), label->x()) << "the logo leads on the right";
            else
                EXPECT_LT(logo->x(), label->x());
        }
        nav->pop();
        QApplication::processEvents();
    }
}

TEST_F(AuthPageLayoutTest, FixedEnglishTextsKeepTheirOrderAndHeadingsFollowARightToLeftPage)
{
    useLanguage(QStringLiteral("ar"));
    LoginScreen* screen = openSignIn({1280, 800});
    // The link keeps "?" at its end and sits at the page's trailing side, the left.
    auto* forgot = child<QPushButton>(screen, "forgotPasswordLink");
    EXPECT_TRUE(forgot->text().endsWith(QChar(0x200E))) << "a left-to-right mark keeps the ? at the end";
    const QWidget* form = child(screen, "loginForm");
    // The link's position is taken relative to the form, whatever containers lie in between, and
    // must fall in the left half.
    EXPECT_LT(forgot->mapTo(form, QPoint(0, 0)).x(), form->width() / 2);

    // "Welcome back" sits on the right like the translated field labels.
    for (const char* name : {"authTitle", "authSubtitle"}) {
        SCOPED_TRACE(name);
        auto* label = child<QLabel>(screen, name);
        // The English heading keeps its left-to-right direction so that its punctuation stays in
        // place, and is moved to the right by alignment alone. AlignAbsolute keeps Qt from
        // swapping left and right according to the direction.
        EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
    }

    // Taken before the direction changes, to be compared with the arrow drawn afterwards.
    const QImage chevronRightToLeft = child<QLabel>(screen, "accountIdChevron")->pixmap().toImage();

    // The page returns to left-to-right: the headings follow, and an arrow built with the page turns.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QApplication::processEvents();
    EXPECT_EQ(child<QLabel>(screen, "authTitle")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft | Qt::AlignAbsolute);
    const QImage chevron = child<QLabel>(screen, "accountIdChevron")->pixmap().toImage();
    // The two pictures must differ before the mirror test means anything: an arrow that looked the
    // same both ways would pass that one without having turned.
    EXPECT_NE(chevron, chevronRightToLeft);
    EXPECT_EQ(chevron, chevronRightToLeft.mirrored(true, false));
}

TEST_F(AuthPageLayoutTest, TheCodeFieldShowsItsHintWhileEmptyFocusedOrNot)
{
    window->resize(1280, 800);
    open(new VerifyOtpScreen(QStringLiteral("owner@demo.merka")));
    // A field can only get the keyboard focus in the active window, so the window is activated
    // first.
    QApplication::setActiveWindow(window.get());
    auto* field = nav->top()->findChild<QLineEdit*>(QStringLiteral("codeField"));
    field->setFocus();
    ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
    const QString hint = field->placeholderText();
    // The focused case runs first because the field already has the focus; the second round takes
    // it away.
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        if (!focused)
            field->clearFocus();
        // The first round ends with the hint removed, so it is put back before each picture.
        field->setPlaceholderText(hint);
        const QImage withHint = field->grab().toImage();
        field->setPlaceholderText(QString());
        const QImage without = field->grab().toImage();
        // Two pictures that differ only in the hint text must not be equal, which shows that the
        // hint is really painted and not merely set.
        EXPECT_NE(withHint, without) << "the hint is not drawn";
    }
    field->setPlaceholderText(hint);
}

TEST_F(AuthPageLayoutTest, TheLinkAndTheGlowFollowAPrimaryColourArrivingAfterThePageOpened)
{
    LoginScreen* screen = openSignIn({1280, 800});
    auto* frame = screen->findChild<AuthScaffold*>();
    // Reads the colour again at each call, so it can be compared before and after the theme
    // changes. It needs the button's effect to be a drop shadow. rgb() leaves the transparency
    // out, so a see-through glow still equals the solid primary colour.
    const auto glow = [&] {
        auto* button = child<AuthPrimaryButton>(screen, "signInButton");
        return qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect())->color().rgb();
    };
    EXPECT_EQ(glow(), frame->primaryColor().rgb()) << "the glow took a colour from outside the frame";
    const QColor blue(QRgb(0xFF1D4ED8));
    // The new primary colour comes in while the page is already open, so the page has to react to
    // the change and not just read the colour when it is built.
    theme->syncFromBootstrap(blue, std::nullopt, std::nullopt);
    QApplication::processEvents();
    // The link's colour can only be seen in its pixels. The search stops at the first one whose
    // channels are each less than 24 away from the blue (29, 78, 216), so red from 6 to 52 will
    // do. The margin is there because smoothed letter edges blend with the background.
    const QImage link = child(screen, "forgotPasswordLink")->grab().toImage();
    bool blueText = false;
    for (int y = 0; y < link.height() && !blueText; ++y)
        for (int x = 0; x < link.width() && !blueText; ++x) {
            const QColor c = link.pixelColor(x, y);
            blueText = std::abs(c.red() - blue.red()) < 24 && std::abs(c.green() - blue.green()) < 24 &&
                       std::abs(c.blue() - blue.blue()) < 24;
        }
    EXPECT_TRUE(blueText);
    EXPECT_EQ(glow(), frame->primaryColor().rgb());
}

TEST_F(AuthPageLayoutTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    const QColor primary(QRgb(0xFF7CC518));
    // Two languages, two themes, two sizes and four pages make 32 pictures.
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const bool dark : {false, true}) {
            useLanguage(language);
            const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                                    : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
            // Palette and style sheet are set on the application before the page is built, so the
            // page takes on the theme from the start.
            qApp->setPalette(t.palette());
            qApp->setStyleSheet(t.styleSheet());
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                for (const char* which : {"signin", "reset", "code", "register"}) {
                    const QString name = QString::fromLatin1(which);
                    QWidget* page = nullptr;
                    if (name == QLatin1String("signin"))
                        page = new LoginScreen;
                    else if (name == QLatin1String("reset"))
                        page = new ForgotPasswordScreen;
                    else if (name == QLatin1String("code"))
                        page = new VerifyOtpScreen(QStringLiteral("owner@demo.merka"));
                    else
                        page = new RegisterScreen;
                    window->resize(size);
                    open(page);
                    // Leaves time for the page to load its data and finish any transition before
                    // the picture is taken.
                    QTest::qWait(400);
                    // The name carries every loop variable, as in "auth-signin-en-1280x800-light",
                    // so no picture overwrites another.
                    screenshots::save(window.get(), QStringLiteral("auth-%1-%2-%3x%4-%5")
                                                        .arg(name, language)
                                                        .arg(size.width())
                                                        .arg(size.height())
                                                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
                    nav->pop();
                    QApplication::processEvents();
                }
            }
        }
    }
}
