/*
 * Renders the sample form in English and Arabic, under the light and the dark theme, and checks
 * its texts, its direction and the place of its title. The order matters: the locale is chosen and
 * the application's layout direction set before the form is built, because the form reads the
 * current texts once, in its constructor. The grabbed picture is also saved beside the test
 * program, under a name made of the language and the brightness.
 */
#include "BootstrapTestSupport.h"
#include "LocalizedSampleForm.h"

#include "core/config/LocaleProvider.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct RenderCase {
    const char* language;
    Brightness brightness;
};

class LocalizedRenderTest : public BootstrapTestBase, public ::testing::WithParamInterface<RenderCase> {
protected:
    void TearDown() override
    {
        // Set for the whole application by the test, so an Arabic case would otherwise turn later
        // tests around.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations());
        BootstrapTestBase::TearDown();
    }
};

// The columns of a widget's area in the shot where something other than the area's own background is drawn.
std::pair<int, int> inkColumns(const QImage& shot, const QWidget* form, const QWidget* w)
{
    // Widget coordinates serve as pixel positions, which holds for a shot with a device pixel
    // ratio of 1.
    const QRect area(w->mapTo(form, QPoint(0, 0)), w->size());
    const QColor background = shot.pixelColor(area.topLeft());
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (shot.pixelColor(x, y) != background) {
                if (first < 0)
                    first = x - area.left();
                last = x - area.left();
                break;
            }
        }
    }
    // Columns count from the widget's left edge: ink from x 20 to 60 in an area starting at 16
    // gives {4, 44}, and a blank area gives {-1, -1}.
    return {first, last};
}

TEST_P(LocalizedRenderTest, TheFormSpeaksTheChosenLanguageInItsDirection)
{
    const RenderCase c = GetParam();
    answer(R"({"config": {}})");
    LocaleProvider locale(*prefs, *api, *cache);
    run(locale.setLocale(AppLocale(QString::fromLatin1(c.language))));
    // What the application root does on every change of the locale.
    QGuiApplication::setLayoutDirection(locale.layoutDirection());

    ThemeProvider themeHolder(*prefs);
    themeHolder.load();
    const AppTheme theme = c.brightness == Brightness::light ? themeHolder.lightTheme(AppPageTransition::slide)
                                                             : themeHolder.darkTheme(AppPageTransition::slide);
    LocalizedSampleForm form;
    form.setAutoFillBackground(true);
    form.setPalette(theme.palette());
    form.setStyleSheet(theme.styleSheet());
    form.resize(520, 560);
    form.ensurePolished();
    // The form is never shown; grabbing it also lays out its children, which the positions read
    // below depend on.
    const QImage shot = form.grab().toImage();
    const QString name = QStringLiteral("localized-%1-%2.png")
                             .arg(QString::fromLatin1(c.language),
                                  c.brightness == Brightness::light ? QStringLiteral("light") : QStringLiteral("dark"));
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    EXPECT_TRUE(shot.save(path)) << path.toStdString();

    const bool rtl = QByteArray(c.language) == "ar";
    EXPECT_EQ(form.layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto* title = form.findChild<QLabel*>(QStringLiteral("title"));
    auto* save = form.findChild<QPushButton*>(QStringLiteral("save"));
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_TRUE(title && save && cancel);
    const AppLocalizations expected = AppLocalizations::forLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(title->text(), expected.settingsTitle());
    EXPECT_EQ(save->text(), expected.saveProfile());
    if (rtl) {
        // Guards against Arabic quietly being the default texts, which the two comparisons above
        // would let through.
        EXPECT_NE(title->text(), AppLocalizations().settingsTitle());
        // The ink check would also accept the boxes drawn for missing glyphs, so a font with
        // Arabic must be present.
        EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Arabic).isEmpty());
    }

    // The first button of the row sits at the start of the line: the right edge when written right to left.
    EXPECT_EQ(save->x() > cancel->x(), rtl);
    // The title is drawn, on the starting side of the app bar.
    const auto [first, last] = inkColumns(shot, &form, title);
    EXPECT_GE(first, 0) << "no text drawn";
    EXPECT_GT(last, first);
    const QRect titleArea(title->mapTo(&form, QPoint(0, 0)), title->size());
    // The form is 520 wide, so the title must lie wholly beyond 260 for Arabic and wholly before
    // it for English.
    if (rtl)
        EXPECT_GT(titleArea.left(), form.width() / 2);
    else
        EXPECT_LT(titleArea.right(), form.width() / 2);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndBrightnesses, LocalizedRenderTest,
                         ::testing::Values(RenderCase{"en", Brightness::light}, RenderCase{"en", Brightness::dark},
                                           RenderCase{"ar", Brightness::light}, RenderCase{"ar", Brightness::dark}),
                         [](const auto& info) {
                             // Test names may hold just letters, digits and underscores, hence
                             // "enLight" or "arDark".
                             return std::string(info.param.language) +
                                    (info.param.brightness == Brightness::light ? "Light" : "Dark");
                         });

} // namespace
