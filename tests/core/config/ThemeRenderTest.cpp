/*
 * Renders a sample form under the light and the dark theme and checks the picture pixel by pixel.
 * The theme's palette and style sheet go onto the form, the form is grabbed into an image, and
 * both backgrounds and text contrast are read from that image. A message handler collects style
 * sheet complaints while this happens, so a rule Qt can't parse fails the test as well.
 */
#include "ColorTestSupport.h"
#include "ThemeSampleForm.h"
#include "core/config/AppTheme.h"
#include "core/utils/ColorHex.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Shared through a function because the message handler below is a plain function pointer and its
// lambda can't capture a local list.
QStringList& styleWarnings()
{
    static QStringList w;
    return w;
}

// The strongest contrast between any pixel of the widget's area in the shot and the given background: text
// that is drawn at all reaches its full colour in its stems.
double inkContrast(const QImage& shot, const QWidget* form, const QWidget* w, const QColor& background)
{
    // The widget may sit several parents deep, so its origin is mapped into the form's
    // coordinates, which are also the image's. QRect's bottom() and right() are the last row and
    // column inside, hence the <= in the loops.
    const QRect area(w->mapTo(form, QPoint(0, 0)), w->size());
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), background));
    return best;
}

class ThemeRenderTest : public ::testing::TestWithParam<Brightness> {};

TEST_P(ThemeRenderTest, ASampleFormIsReadableAndMatchesTheTheme)
{
    const QColor primary = *parseHexColor(QStringLiteral("#F95700"));
    const AppTheme theme = GetParam() == Brightness::light
                               ? AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                               : AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);

    // The list outlives a test, so warnings from the first brightness would otherwise count
    // against the second.
    styleWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("style sheet"), Qt::CaseInsensitive) ||
            m.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
            styleWarnings().append(m);
    });

    ThemeSampleForm form;
    form.setAutoFillBackground(true);
    form.setPalette(theme.palette());
    form.setStyleSheet(theme.styleSheet());
    form.resize(520, 640);
    form.ensurePolished();
    const QImage shot = form.grab().toImage();
    // Put back before any assertion, so that a failing check can't leave the collecting handler
    // installed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(styleWarnings().isEmpty()) << styleWarnings().join(u'\n').toStdString();

    const QString name = GetParam() == Brightness::light ? QStringLiteral("light") : QStringLiteral("dark");
    // The brightness is part of the name, so the two runs don't overwrite each other's picture.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("theme-preview-%1.png").arg(name));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();

    // Backgrounds: the page, the card and the raised button take the theme's colours.
    auto* card = form.findChild<QWidget*>(QStringLiteral("card"));
    auto* save = form.findChild<QPushButton*>(QStringLiteral("save"));
    ASSERT_TRUE(card && save);
    // Four pixels in from the lower left corner lies within the body's 16 pixel margin, where no
    // child covers the page.
    EXPECT_EQ(shot.pixelColor(4, shot.height() - 4), theme.pageBackground());
    // Four pixels above the card's lower edge is inside its 16 pixel padding, below the last
    // field.
    const QPoint inCard = card->mapTo(&form, QPoint(card->width() / 2, card->height() - 4));
    EXPECT_EQ(shot.pixelColor(inCard), theme.surface());
    // Near the left edge at half height, to stay clear of the centred caption.
    const QPoint inButton = save->mapTo(&form, QPoint(12, save->height() / 2));
    EXPECT_EQ(shot.pixelColor(inButton), primary);

    // Text: readable against what it is drawn on.
    auto ink = [&](const char* objectName, const QColor& background) {
        // An unknown object name gives 0.0, which is below each limit used here, so a renamed
        // widget fails instead of being skipped.
        const QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(objectName));
        return w ? inkContrast(shot, &form, w, background) : 0.0;
    };
    EXPECT_GE(ink("nameLabel", theme.surface()), 7.0);
    EXPECT_GE(ink("heading", theme.surface()), 7.0);
    EXPECT_GE(ink("title", theme.surface()), 7.0);
    EXPECT_GE(ink("nameField", theme.inputFill()), 7.0);
    EXPECT_GE(ink("snackText", theme.snackBarBackground()), 7.0);
    // White on this orange, as the brightness estimate picks it: about 3.4.
    EXPECT_GE(ink("save", primary), 3.0);
}

INSTANTIATE_TEST_SUITE_P(BothBrightnesses, ThemeRenderTest, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::light ? "Light" : "Dark"; });

} // namespace
