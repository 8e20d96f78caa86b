/*
 * Saves pictures of the landing page, its drawer, the sheet of information pages, one opened page
 * and the languages page, for looking at and not for comparing. It walks through languages, themes
 * and window sizes on one landing screen that stays open throughout. Each round therefore has to
 * put back what it changed: scroll to the top, close the sheet, pop the pages. Fixed waits let
 * layout and movement settle before a picture is taken.
 */
#include "LandingScreenFixture.h"
#include "support/Screenshots.h"

#include "core/config/ThemeProvider.h"
#include "core/utils/Detached.h"
#include "features/landing/screens/DynamicPageViewerScreen.h"
#include "features/landing/screens/LanguagesScreen.h"
#include "features/landing/widgets/LegalInfoModal.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class LandingScreenshotsTest : public LandingScreenFixture {};

TEST_F(LandingScreenshotsTest, Pictures)
{
    MERKA_SCREENSHOTS_ONLY();
    LandingScreen* screen = openLanding();
    for (const char* language : {"en", "ar"}) {
        chooseLanguage(screen, language);
        for (const bool dark : {false, true}) {
            theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            // 1280 and 1024 are wide enough for the bar with text links; 800 lies below the limit
            // of 960 and shows the menu button.
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(800, 720)}) {
                window->resize(size);
                QTest::qWait(80);
                // Gives names such as landing-en-light-1280x800, so no round overwrites the
                // picture of another.
                const QString name = QStringLiteral("landing-%1-%2-%3x%4")
                                         .arg(QString::fromLatin1(language), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width())
                                         .arg(size.height());
                screenshots::save(window.get(), name);
                if (size.width() == 1280) {
                    // Further down the page: pricing, then the contact form.
                    auto* bar = screen->findChild<QScrollArea*>(QStringLiteral("landingScroll"))->verticalScrollBar();
                    for (const auto section : {LandingScreen::Section::pricing, LandingScreen::Section::contact,
                                               LandingScreen::Section::features}) {
                        screen->scrollToSection(section);
                        // Longer than the other waits here, so that the scrolling has come to
                        // rest.
                        QTest::qWait(700);
                        // The suffix is the section's number in the enum, so reordering
                        // LandingScreen::Section changes the file names.
                        screenshots::save(window.get(), name + QStringLiteral("-") + QString::number(int(section)));
                    }
                    bar->setValue(bar->maximum());
                    QTest::qWait(50);
                    screenshots::save(window.get(), name + QStringLiteral("-bottom"));
                    // Back to the top, or the next size's picture would start at the bottom of the
                    // page.
                    bar->setValue(0);
                }
            }
        }
    }
    // The drawer belongs to the narrow bar, so the window is set below 960 first.
    window->resize(800, 720);
    QTest::qWait(50);
    screen->openDrawer();
    QTest::qWait(50);
    screenshots::save(window.get(), QStringLiteral("landing-drawer"));
    screen->closeDrawer();

    for (const char* language : {"en", "ar"}) {
        chooseLanguage(screen, language);
        for (const bool dark : {false, true}) {
            theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                // Shared by the three pictures of a round: the sheet, the opened page and the
                // languages page.
                const QString suffix = QStringLiteral("-%1-%2-%3x%4")
                                           .arg(QString::fromLatin1(language), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                           .arg(size.width())
                                           .arg(size.height());
                window->resize(size);
                // Not waited for: the sheet must stay open while the code below takes its picture
                // and presses a row.
                startDetached(LegalInfoModal::show(screen), "test.legal");
                QTest::qWait(800);
                screenshots::saveWithDialogs(window.get(), QStringLiteral("legal-sheet") + suffix);
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    // The row sits in the sheet's own window, so all top-level windows are
                    // searched, and just a visible row is pressed. The centre is given in the
                    // row's own coordinates, as mouseClick expects.
                    if (auto* row = top->findChild<QWidget*>(QStringLiteral("legalPage_0")); row && row->isVisible())
                        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
                }
                QTest::qWait(300);
                screenshots::save(window.get(), QStringLiteral("information-page") + suffix);
                // Uncovers the sheet again, which was hidden while the page was open. It is closed
                // next, so that it does not stand over the languages page.
                nav->pop();
                QTest::qWait(100);
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* sheet = top->findChild<LegalInfoModal*>(); sheet && sheet->isVisible())
                        sheet->window()->close();
                }
                nav->push(new LanguagesScreen);
                QTest::qWait(500);
                screenshots::save(window.get(), QStringLiteral("languages") + suffix);
                // Leaves the landing page on top again for the next round.
                nav->pop();
                QTest::qWait(50);
            }
        }
    }
}

} // namespace
