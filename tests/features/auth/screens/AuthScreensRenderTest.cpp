/*
 * Renders the sign-in, reset and code screens in a shown window at two sizes and in both themes,
 * which makes 2 x 2 x 3 = 12 shots. Each shot is saved to the temporary directory, then the top
 * screen is checked for layout faults, a light page edge and a split frame. One LoginScreen lives
 * through the whole run, with the other screens pushed over it and popped again. Theme and window
 * size are set in the outer loops, so the same login page must also adapt to changes made while it
 * exists.
 */
#include "support/AuthScreenFixture.h"
#include "support/LayoutFaults.h"

#include "core/config/AppTheme.h"
#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/auth/widgets/AuthScaffold.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>

class AuthScreensRenderTest : public AuthScreenFixture {
protected:
    void applyTheme(bool dark)
    {
        const QColor primary(QRgb(0xFF7CC518));
        const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                                : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
    }

    // Palette and style sheet belong to the application object, which outlives the test, so they
    // are cleared here or later tests would inherit the last theme.
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        AuthScreenFixture::TearDown();
    }
};

TEST_F(AuthScreensRenderTest, SignInResetAndCodeScreensFitAtBothSizesInBothThemes)
{
    // The blank page takes depth 1 and the login page depth 2, which the popping below relies on.
    show(new QWidget);
    auto* login = new LoginScreen;
    QSignalSpy settled(login, &LoginScreen::authConfigSettled);
    nav->push(login);
    ASSERT_TRUE(settled.wait(5000));

    struct Size {
        int w;
        int h;
    };
    const QDir out(QDir::tempPath());
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const Size size : {Size{1280, 800}, Size{1024, 720}}) {
            window->resize(size.w, size.h);
            for (const char* which : {"signin", "reset", "code"}) {
                const QString name = QString::fromLatin1(which);
                // Drops the reset or code screen of the round before. Depth 2 leaves the login
                // page on top, so "signin" needs no push.
                while (nav->depth() > 2)
                    nav->pop();
                if (name == QLatin1String("reset"))
                    nav->push(new ForgotPasswordScreen);
                else if (name == QLatin1String("code"))
                    nav->push(new VerifyOtpScreen(QStringLiteral("owner@demo.merka")));
                // Runs the event loop so that the resize, the new style and the pushed page are
                // laid out before the grab.
                QTest::qWait(30);
                QApplication::processEvents();
                SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4").arg(name).arg(size.w).arg(size.h).arg(dark ? "dark" : "light").toStdString());
                const QImage shot = window->grab().toImage();
                const QString file = out.filePath(QStringLiteral("signin-%1-%2x%3-%4.png").arg(name).arg(size.w).arg(size.h).arg(dark ? "dark" : "light"));
                EXPECT_TRUE(shot.save(file)) << file.toStdString();
                const QStringList faults = layoutFaults(nav->top(), {QStringLiteral("authScaffold")});
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
                // The frame stays light: the page corner is the sign-in background, whatever the theme.
                EXPECT_EQ(shot.pixelColor(2, size.h / 2).lightness() > 200, true);
                auto* frame = nav->top()->findChild<AuthScaffold*>();
                ASSERT_TRUE(frame);
                EXPECT_TRUE(frame->isSplit());
            }
        }
    }
}
