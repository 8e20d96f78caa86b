/*
 * Checks how display components described in JSON look and react: texts, images, badges, icons,
 * headings, empty states, banners and code snippets. Rules that need no widget are called directly
 * on SduiTextComponents; the rest is built in a ComponentHost and read back from labels, sizes and
 * dynamic properties. Clicks end in host.dispatched or, for the copy button, in the clipboard and
 * a snack bar. Text colours also depend on the current ThemeProvider, which is shared by the whole
 * process, so a test that sets one has to take it away again.
 */
#include "ComponentHost.h"

#include "core/config/ThemeMode.h"
#include "core/config/ThemeProvider.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/SduiTextComponents.h"
#include "core/storage/AppPreferences.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiStatusBadge.h"
#include "support/JsonSamples.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(SduiTextComponentsTest, StylesAndDarkThemeGreys)
{
    using T = SduiTextComponents;
    const QFont base;
    EXPECT_EQ(T::styleFont(QStringLiteral("caption"), base).pixelSize(), 12);
    EXPECT_EQ(T::styleFont(QStringLiteral("title_large "), base).pixelSize(), 14); // not trimmed: body medium
    EXPECT_EQ(T::styleFont(QStringLiteral("headline_small"), base).pixelSize(), 24);

    ComponentHost host;
    // "style" is lower-cased: CAPTION is a caption.
    auto* caption = qobject_cast<QLabel*>(host.build(R"({"type": "text", "text": "c", "style": "CAPTION"})"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font().pixelSize(), 12);

    const json::Value ink = json::parse(std::string_view(R"("#111827")"));
    const json::Value grey = json::parse(std::string_view(R"("#6B7280")"));
    const json::Value red = json::parse(std::string_view(R"("#FF0000")"));
    // No theme provider has been set by this test yet, and the colours come out as the server sent
    // them.
    EXPECT_EQ(T::textColour(&ink, QString()), QColor(0x11, 0x18, 0x27));
    EXPECT_EQ(T::textColour(&grey, QString()), QColor(0x6B, 0x72, 0x80));
    // The preferences live in a temporary folder, so switching to dark touches no real settings.
    // Directory, preferences and theme are declared in this order because they are destroyed in
    // reverse, and the theme is built on the preferences.
    QTemporaryDir dir;
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    ThemeProvider theme(prefs);
    ThemeProvider::setCurrent(&theme);
    theme.setThemeMode(ThemeMode::dark);
    // On the dark theme the ink and the grey, hard to read there, are exchanged for light
    // counterparts.
    EXPECT_EQ(T::textColour(&ink, QString()), QColor(0xF8, 0xFA, 0xFC));
    EXPECT_EQ(T::textColour(&grey, QString()), QColor(0x94, 0xA3, 0xB8));
    // A colour outside the replaced greys, such as this red, keeps its value in the dark too.
    EXPECT_EQ(T::textColour(&red, QString()), QColor(0xFF, 0, 0));
    // The theme is a local object, so the shared pointer has to be cleared before it goes out of
    // scope.
    ThemeProvider::setCurrent(nullptr);
}

TEST(SduiTextComponentsTest, MaxLinesCutsWithAnEllipsis)
{
    // The window is 300 pixels wide, too narrow for the sentence below, so the same text is cut
    // with "max_lines" and wraps without it.
    ComponentHost host(300, 400);
    const char* text = R"({"type": "text", "max_lines": 1, "text": "A long product description that cannot fit on one line of three hundred pixels"})";
    auto* one = qobject_cast<QLabel*>(host.build(text));
    auto* free = qobject_cast<QLabel*>(host.build(R"({"type": "text", "text": "A long product description that cannot fit on one line of three hundred pixels"})"));
    // Widths are known only after the layout has run, and the cut depends on them; the turn of the
    // event loop lets pending layout events through.
    host.layout->activate();
    QTest::qWait(0);
    // The ellipsis is part of the label's text, not just painted, so text() no longer returns the
    // full sentence.
    EXPECT_TRUE(one->text().endsWith(QChar(0x2026))) << one->text().toStdString();
    // Four pixels of slack allow for margins, still far less than a second line.
    EXPECT_LE(one->height(), one->fontMetrics().lineSpacing() + 4);
    EXPECT_FALSE(free->text().endsWith(QChar(0x2026)));
    // The uncut label must be about two lines high or more; the 2 pixels allow for rounding.
    EXPECT_GT(free->height(), free->fontMetrics().lineSpacing() * 2 - 2);
}

TEST(SduiTextComponentsTest, DisplayComponentDefaults)
{
    ComponentHost host;
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "image_network", "url": ""})")));
    // A radius of 0 is a value and is kept; the image below sends none and gets 8. The data
    // address carries the picture in the description itself, so no server is needed.
    EXPECT_EQ(host.build(R"({"type": "image_network", "url": "data:image/png;base64,AAAA", "border_radius": 0})")->property("cornerRadius").toDouble(), 0);
    auto* image = qobject_cast<AppNetworkImage*>(host.build(R"({"type": "image_network", "url": "data:image/png;base64,AAAA", "width": 40, "height": 30})"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->property("cornerRadius").toDouble(), 8);
    EXPECT_EQ(image->size(), QSize(40, 30));

    auto* badge = qobject_cast<SduiStatusBadge*>(host.build(R"({"type": "badge", "text": "Paid"})"));
    ASSERT_NE(badge, nullptr);
    // Without "color" and "badge_style" a badge is blue and not solid.
    EXPECT_EQ(badge->colour(), QColor(0x21, 0x96, 0xF3));
    EXPECT_FALSE(badge->isSolid());
    // "label" serves as well as "text". The solid form writes in white, and the long label would
    // be wider than 60, so the size hint ends exactly at "max_width".
    auto* solid = qobject_cast<SduiStatusBadge*>(host.build(R"({"type": "badge", "label": "Overdue and escalated", "color": "#DC2626", "badge_style": "solid", "max_width": 60})"));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->textColour(), QColor(Qt::white));
    EXPECT_EQ(solid->sizeHint().width(), 60);

    // An icon without a name falls back to the "widgets" glyph.
    auto* icon = host.build(R"({"type": "icon"})");
    EXPECT_EQ(icon->property("codePoint").toLongLong(), SduiIconRegistry::resolve(QStringLiteral("widgets")).codePoint);
    // A code point wins over a name sent with it.
    auto* glyph = host.build(R"({"type": "icon", "code_point": 59530, "icon": "home"})");
    EXPECT_EQ(glyph->property("codePoint").toLongLong(), 59530);

    // An empty "badge" is present and hides the count; a count of 0 shows.
    host.build(R"({"type": "section_title", "title": "Open", "count": 0})");
    host.build(R"({"type": "section_title", "title": "Closed", "badge": "", "count": 5})");
    const QList<QLabel*> pills = host.window->findChildren<QLabel*>(QStringLiteral("sduiSectionTitlePill"));
    // Two headings but one pill: its text 0 shows that it belongs to "Open", so the 5 of "Closed"
    // was not used.
    ASSERT_EQ(pills.size(), 1);
    EXPECT_EQ(pills[0]->text(), QStringLiteral("0"));

    // A missing title leaves out its label altogether instead of showing an empty one, while a
    // missing icon is replaced by a default.
    QWidget* empty = host.build(R"({"type": "empty_state", "message": "Nothing here"})");
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("sduiEmptyStateTitle")), nullptr);
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("sduiEmptyStateMessage"))->text(), QStringLiteral("Nothing here"));
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("sduiIcon"))->property("codePoint").toLongLong(),
              SduiIconRegistry::resolve(QStringLiteral("notifications_none")).codePoint);
}

TEST(SduiTextComponentsTest, BannerColoursAndTap)
{
    using T = SduiTextComponents;
    // A gradient needs two colours, so a single one is used for both ends.
    EXPECT_EQ(T::bannerColours(parsedObject(R"({"gradient_colors": ["#FF0000"]})")), (std::vector<QColor>{QColor(255, 0, 0), QColor(255, 0, 0)}));
    // An empty list passes on to "colors". The unreadable "zz" is replaced by a blue in its place,
    // not dropped, so the number of colours stays the same.
    EXPECT_EQ(T::bannerColours(parsedObject(R"({"gradient_colors": [], "colors": ["#000000", "zz"]})")),
              (std::vector<QColor>{QColor(0, 0, 0), QColor(0x25, 0x63, 0xEB)}));
    EXPECT_EQ(T::bannerColours(parsedObject(R"({"color": "#00FF00"})")), (std::vector<QColor>{QColor(0, 255, 0), QColor(0, 255, 0)}));
    // With no colour sent at all the banner has its own pair.
    EXPECT_EQ(T::bannerColours(parsedObject(R"({})")), (std::vector<QColor>{QColor(0x0F, 0x76, 0x6E), QColor(0x06, 0x5F, 0x46)}));

    ComponentHost host;
    // "action_type" alone, without an action object, makes a banner tappable, and the arrow
    // appears just on that one.
    host.build(R"({"type": "header_banner", "title": "Support", "subtitle": "We answer fast", "action_type": "open_chat"})");
    host.build(R"({"type": "header_banner", "title": "Quiet"})");
    const QList<QAbstractButton*> banners = host.window->findChildren<QAbstractButton*>(QStringLiteral("sduiHeaderBanner"));
    ASSERT_EQ(banners.size(), 2);
    EXPECT_NE(banners[0]->findChild<QLabel*>(QStringLiteral("sduiHeaderBannerArrow")), nullptr);
    EXPECT_EQ(banners[1]->findChild<QLabel*>(QStringLiteral("sduiHeaderBannerArrow")), nullptr);
    // The quiet banner is clicked first, while the list is still empty, so any entry at this point
    // would be its own.
    QTest::mouseClick(banners[1], Qt::LeftButton);
    EXPECT_TRUE(host.dispatched.empty());
    QTest::mouseClick(banners[0], Qt::LeftButton);
    // Read without waiting: the banner's action must have arrived by the time the click returns.
    ASSERT_EQ(host.dispatched.size(), 1u);
    EXPECT_EQ(json::readString(host.dispatched[0], "type"), QStringLiteral("open_chat"));
}

TEST(SduiTextComponentsTest, CodeSnippetCopiesTheCode)
{
    ComponentHost host;
    host.build(R"({"type": "code_snippet", "text": "GET /api/v1/pos/ping", "description": "Health check"})");
    QTest::mouseClick(host.find<QToolButton>(QStringLiteral("sduiCopyButton")), Qt::LeftButton);
    // The clipboard holds the code alone, without the description shown beside it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("GET /api/v1/pos/ping"));
    const auto* bar = host.window->findChild<SnackBar*>(QStringLiteral("snackBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), SduiTextComponents::defaultCopyToast);
}

// A text the server left in English sits on the page's side of a right-to-left page, as the translated
// texts around it do; "end" and "right" take the other side.
TEST(SduiTextComponentsTest, TextsAlignToThePageSide)
{
    struct Case {
        Qt::LayoutDirection page;
        const char* description;
        Qt::Alignment side;
    };
    // The side is the flag expected on the label, not a start or end. On a right-to-left page
    // "Today" goes right by default and "end" goes left, while "center" is the same in both
    // directions.
    const Case cases[] = {
        {Qt::LeftToRight, R"({"type": "text", "text": "Today"})", Qt::AlignLeft},
        {Qt::RightToLeft, R"({"type": "text", "text": "Today"})", Qt::AlignRight},
        {Qt::RightToLeft, R"({"type": "text", "text": "Today", "align": "end"})", Qt::AlignLeft},
        {Qt::LeftToRight, R"({"type": "text", "text": "Today", "align": "right"})", Qt::AlignRight},
        {Qt::RightToLeft, R"({"type": "text", "text": "Today", "align": "center"})", Qt::AlignHCenter},
        {Qt::RightToLeft, R"({"type": "section_header", "title": "Today"})", Qt::AlignRight},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps labels of earlier cases out of the search by text. The
        // direction is set before the build, so the component is created on a page that already
        // has it.
        ComponentHost host;
        host.window->setLayoutDirection(c.page);
        host.build(c.description);
        QLabel* shown = nullptr;
        for (QLabel* label : host.window->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Today"))
                shown = label;
        ASSERT_NE(shown, nullptr) << c.description;
        // The mask keeps the horizontal flags under test and drops the others, such as the
        // vertical alignment.
        EXPECT_EQ(shown->alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter), c.side) << c.page << c.description;
    }
}
