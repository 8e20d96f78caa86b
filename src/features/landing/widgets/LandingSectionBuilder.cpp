/*
 * Turns landing page data into one tree of Qt widgets, stacked top to bottom as full-width bands.
 * build() empties a shared set of text colours, calls the section methods in page order, and last
 * writes one style sheet with a rule for each colour that text() recorded on the way. The data,
 * theme colours, translation, widths and click callbacks come from c_. Column counts and colours
 * are worked out while building and are not updated afterwards, so a new width, theme or language
 * takes effect through another build.
 */
#include "features/landing/widgets/LandingSectionBuilder.h"

#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/auth/widgets/WrapLayout.h"

#include <QDate>
#include <QSet>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Code points of icon glyphs, handed to MaterialIcon. The type holds one UTF-16 unit, so a value
// above 0xFFFF does not fit. The button helpers read 0 as "no icon", so no glyph may have that
// value.
constexpr char16_t kRocket = 0xeb9b;
constexpr char16_t kEye = 0xe8f4;
constexpr char16_t kPointOfSale = 0xf17e;
constexpr char16_t kReceipt = 0xe8b0;
constexpr char16_t kInventory = 0xe179;
constexpr char16_t kDevices = 0xe1b1;
constexpr char16_t kPeople = 0xe7fb;
constexpr char16_t kExtension = 0xe87b;
constexpr char16_t kStar = 0xe838;
constexpr char16_t kExpandMore = 0xe5cf;
constexpr char16_t kExpandLess = 0xe5ce;
constexpr char16_t kInstall = 0xe884; // get_app
constexpr char16_t kAndroid = 0xe859;
constexpr char16_t kWindows = 0xf067; // desktop_windows
constexpr char16_t kLocation = 0xe0c8;
constexpr char16_t kPhone = 0xe0cd;
constexpr char16_t kClock = 0xe8b5;

// Gives "#aarrggbb", with alpha first, which is how Qt style sheets read eight hex digits. A tint
// with alpha 30 therefore starts with "#1e". The plain name() form would drop the alpha and paint
// tints as solid colours.
QString css(const QColor& colour) { return colour.name(QColor::HexArgb); }

// Name of the dynamic property that ties a label to its colour rule. text() sets it and build()
// puts it in the selectors, so both must go on using this one constant.
constexpr const char* kColourProperty = "landingColour";

// "ff0f172a" for an opaque #0F172A: usable as a property value in a selector.
QString colourKey(const QColor& colour) { return colour.name(QColor::HexArgb).mid(1); }

// The text colours the page being built uses.
QSet<QString>& usedColours()
{
    // Lives on between builds because it is static, which is why build() clears it first. Two
    // builds must not overlap, in nesting or on separate threads, or one would clear or mix the
    // colours of the other.
    static QSet<QString> colours;
    return colours;
}

// Replaces the alpha instead of scaling it, so a colour that was already translucent loses its old
// alpha. The range is 0 to 255: 30 is about 12 percent opaque.
QColor tint(const QColor& colour, int alpha)
{
    QColor c = colour;
    c.setAlpha(alpha);
    return c;
}

// Makes a label with its font set directly and its colour left to the page's sheet. The value is
// shown as given, so callers translate it first. Weights use the 100 to 900 scale. Pass wrap as
// false for short texts that must stay on one line, such as badges and prices.
QLabel* text(QWidget* parent, const QString& value, int px, int weight, const QColor& colour, bool wrap = true,
             Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter)
{
    auto* label = new PlainLabel(value, parent);
    label->setWordWrap(wrap);
    label->setAlignment(align);
    QFont font = label->font();
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    // The colour comes from one style sheet on the page (see build): hundreds of sheets of their own would
    // make every layout slow, and a palette loses against the application's style sheet.
    label->setProperty(kColourProperty, colourKey(colour));
    // The set keeps one entry per colour, so any number of labels in the muted colour lead to a
    // single rule. A label made after build() has written the sheet gets its colour from it only
    // if that colour was already used.
    usedColours().insert(colourKey(colour));
    return label;
}

// The colour is baked into the pixmap, so unlike the labels from text() an icon does not depend on
// the page's sheet, and changing that sheet does not recolour it.
QLabel* icon(QWidget* parent, char16_t glyph, const QColor& colour, int px)
{
    auto* label = new PlainLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(glyph, colour, px));
    return label;
}

// An emoji or short text icon in a tinted rounded box.
QLabel* emojiBox(QWidget* parent, const QString& glyph, const QColor& primary, int box)
{
    // The glyph is drawn at half the box size: a box of 40 gives 20 pixels, one of 56 gives 28.
    // The size is fixed so that layouts cannot stretch the tinted square.
    auto* label = new PlainLabel(glyph, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(box, box);
    QFont font = label->font();
    font.setPixelSize(box / 2);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(css(tint(primary, 30))));
    return label;
}

// Makes a solid button; the caller connects the click. The icon is painted in the foreground
// colour to match the text, and a glyph of 0 leaves it out, as the plan buttons do. The name
// becomes the object name and need not be unique, since the sheet is set on the button itself.
QPushButton* filledButton(QWidget* parent, const QString& label, char16_t glyph, const QColor& background,
                          const QColor& foreground, const char* name)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    if (glyph)
        button->setIcon(MaterialIcon::icon(glyph, foreground, 18));
    button->setMinimumHeight(46);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                         " padding: 0 22px; font-size: 15px; font-weight: 700; }")
                              .arg(css(background), css(foreground)));
    return button;
}

// Counterpart of filledButton with a clear background, where one colour serves both text and icon
// and a second one draws the border. The height, radius and padding are the same in both, so the
// two kinds line up when placed side by side.
QPushButton* outlinedButton(QWidget* parent, const QString& label, char16_t glyph, const QColor& colour,
                            const QColor& border, const char* name)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    if (glyph)
        button->setIcon(MaterialIcon::icon(glyph, colour, 18));
    button->setMinimumHeight(46);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1.5px solid %2;"
                                         " border-radius: 12px; padding: 0 22px; font-size: 15px; font-weight: 600; }")
                              .arg(css(colour), css(border)));
    return button;
}

} // namespace

int LandingSectionBuilder::availableWidth(int viewportWidth, int maxWidth)
{
    // Width left for a section's content, used to choose column counts. Pass the same maxWidth as
    // to section(), or the columns are chosen for a width the content does not have. With a
    // viewport of 1000 and a maximum of 1200 the result is 1000 less both paddings; a viewport
    // narrower than the paddings gives 0, not a negative width.
    return std::max(0, std::min(viewportWidth - 2 * sidePadding, maxWidth));
}

std::optional<QString> LandingSectionBuilder::bannerAddress(const LandingData& data)
{
    // The hero's own image comes first, and it counts as soon as it is set, even to an empty
    // string. heroBanner checks for emptiness itself and then draws its panel instead.
    if (data.hero.bannerImageUrl)
        return data.hero.bannerImageUrl;
    // The sign-in banner stands in for a missing hero image, but only while the branding has it
    // switched on.
    if (data.branding.showAuthBanner)
        return data.branding.authBannerImageUrl;
    return std::nullopt;
}

// Makes a full-width coloured band with a centred content column. It returns the band, which goes
// into the page, and sets inner to the widget that takes the content. inner already has a
// QVBoxLayout; hardware() and downloads() cast to that type, so changing the layout class here
// would break them.
QWidget* LandingSectionBuilder::section(QWidget* parent, const char* name, const QColor& background, int maxWidth,
                                        QWidget*& inner)
{
    auto* outer = new QFrame(parent);
    outer->setObjectName(QString::fromLatin1(name));
    // The selector with the object name keeps the background on the band itself. Without it the
    // declaration would also apply to the widgets inside and paint over the look of the cards.
    outer->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(QString::fromLatin1(name), css(background)));
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(sidePadding, 64, sidePadding, 64);
    inner = new QWidget(outer);
    inner->setMaximumWidth(maxWidth);
    row->addStretch(1);
    // With stretches of 1, 100 and 1 the content takes about 98 percent of the row until it
    // reaches its maximum width. Beyond that the two outer stretches share the rest equally, which
    // keeps it centred.
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    return outer;
}

// Builds the eyebrow, title and subtitle block that opens several sections. The three texts are
// translated here, so callers pass the English ones; passing translated text would send it through
// the lookup twice.
QWidget* LandingSectionBuilder::header(QWidget* parent, const QString& eyebrow, const QString& title,
                                       const QString& subtitle)
{
    const LandingThemeTokens& k = c_.tokens;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* pill = text(box, c_.t(eyebrow), 12, 800, k.primary, false, Qt::AlignCenter);
    pill->setObjectName(QStringLiteral("sectionEyebrow"));
    // A sheet on the label itself wins over the page's sheet, so this colour applies whatever rule
    // the page has for the label. The tint is the same primary colour at alpha 30.
    pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px; padding: 5px 14px;")
                            .arg(css(k.primary), css(tint(k.primary, 30))));
    column->addWidget(pill, 0, Qt::AlignHCenter);
    auto* heading = text(box, c_.t(title), 32, 800, k.textPrimary, true, Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(heading);
    auto* sub = text(box, c_.t(subtitle), 16, 400, k.textMuted, true, Qt::AlignCenter);
    sub->setMaximumWidth(600);
    // Centred by stretches, not by alignment: an aligned label would get its narrow preferred width.
    auto* subRow = new QHBoxLayout;
    subRow->addStretch(1);
    subRow->addWidget(sub, 100);
    subRow->addStretch(1);
    column->addLayout(subRow);
    return box;
}

// Makes an empty bordered frame; the caller adds the layout. The name is copied into a QString
// before returning, so callers can pass the data of a local QByteArray. It also serves as the
// selector, so it must be a valid style sheet identifier.
QWidget* LandingSectionBuilder::card(QWidget* parent, const char* name)
{
    const LandingThemeTokens& k = c_.tokens;
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    // A QLabel is a QFrame too, so a bare "QFrame" selector would draw this border and radius
    // around the texts in the card as well. The object name limits the rule to the card.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 18px; }")
                             .arg(QString::fromLatin1(name), css(k.surface), css(k.border)));
    return frame;
}

// Lays the cells out row by row and takes them over as children of the new box. columns must be at
// least 1, because it is used as a divisor.
QWidget* LandingSectionBuilder::grid(QWidget* parent, const std::vector<QWidget*>& cells, int columns, int spacing)
{
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The quotient is the row and the remainder the column: with 3 columns, the cell at index 4
    // goes to row 1, column 1.
    for (int i = 0; i < int(cells.size()); ++i)
        layout->addWidget(cells[size_t(i)], i / columns, i % columns);
    // Equal stretches keep the columns the same width whatever they hold. They are set for empty
    // columns too, so two cards in a three-column grid stay one third wide instead of growing to
    // fill the row.
    for (int c = 0; c < columns; ++c)
        layout->setColumnStretch(c, 1);
    return box;
}

// Builds the whole page under parent and returns it with pointers to some of its sections.
// Sections that depend on data are left out when there is none, and their pointers are then not
// assigned here, so check them before use. The order of the calls is the order on screen.
LandingSectionBuilder::Built LandingSectionBuilder::build(QWidget* parent)
{
    Built built;
    // Must run before the first section is built. Otherwise colours from an earlier build, such as
    // those of another theme, would stay in the set and add rules that no label on this page
    // needs.
    usedColours().clear();
    built.page = new QWidget(parent);
    built.page->setObjectName(QStringLiteral("landingContent"));
    auto* column = new QVBoxLayout(built.page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const LandingData& d = *c_.data;

    column->addWidget(hero(built.page));
    if (!d.hardware.empty())
        column->addWidget(built.hardware = hardware(built.page));
    if (!d.stats.empty())
        column->addWidget(statistics(built.page));
    column->addWidget(built.solutions = solutions(built.page));
    column->addWidget(built.features = features(built.page));
    if (!d.plans.empty())
        column->addWidget(built.pricing = pricing(built.page));
    if (!d.testimonials.empty())
        column->addWidget(testimonials(built.page));
    if (!d.faqs.empty())
        column->addWidget(built.faq = faq(built.page));
    if (d.downloads.playstoreEnabled || d.downloads.windowsEnabled)
        column->addWidget(downloads(built.page));
    column->addWidget(built.contact = contact(built.page));
    column->addWidget(footer(built.page));

    QString sheet;
    // The key fills both places marked %2: "ff0f172a" gives a rule for labels whose landingColour
    // is "ff0f172a" with the colour #ff0f172a. A label has one such property, so at most one of
    // these rules matches it and the unsorted order of the set does not matter.
    for (const QString& key : usedColours())
        sheet += QStringLiteral("QLabel[%1=\"%2\"] { color: #%2; }\n").arg(QString::fromLatin1(kColourProperty), key);
    // Set once, after the sections exist, so their labels already carry the property when the
    // selectors are matched. Qt does not match again by itself when a property changes later, so
    // changing landingColour on a label afterwards needs a repolish.
    built.page->setStyleSheet(sheet);
    return built;
}

// ---- 1. hero ----

QWidget* LandingSectionBuilder::hero(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    const LandingHero& h = c_.data->hero;
    auto* outer = new QFrame(parent);
    outer->setObjectName(QStringLiteral("landingHero"));
    outer->setStyleSheet(QStringLiteral("#landingHero { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1,"
                                        " stop:1 %2); }")
                             .arg(k.isDark ? QStringLiteral("#0B1120") : QStringLiteral("#F8FAFC"),
                                  k.isDark ? QStringLiteral("#0F172A") : QStringLiteral("#EEF2F6")));
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(sidePadding, 56, sidePadding, 64);
    auto* inner = new QWidget(outer);
    inner->setMaximumWidth(1200);
    // The same 1, 100, 1 centring as in section(), which is not used here because the hero has a
    // gradient background and a smaller top margin.
    row->addStretch(1);
    row->addWidget(inner, 100);
    row->addStretch(1);

    auto* copy = new QWidget(inner);
    auto* copyColumn = new QVBoxLayout(copy);
    copyColumn->setContentsMargins(0, 0, 0, 0);
    copyColumn->setSpacing(18);
    auto* badge = text(copy, c_.t(h.badge), 13, 700, k.primary, false);
    badge->setObjectName(QStringLiteral("heroBadge"));
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 14px;"
                                        " padding: 6px 14px;")
                             .arg(css(k.primary), css(tint(k.primary, 26)), css(tint(k.primary, 80))));
    copyColumn->addWidget(badge, 0, Qt::AlignLeading);
    // The larger title starts at the same window width of 960 that puts the banner beside the copy
    // further down. Change both numbers together, or the large title ends up in the stacked layout
    // or the small one in the wide layout.
    auto* title = text(copy, c_.t(h.title), c_.windowWidth >= 960 ? 46 : 34, 900, k.textPrimary);
    title->setObjectName(QStringLiteral("heroTitle"));
    copyColumn->addWidget(title);
    auto* subtitle = text(copy, c_.t(h.subtitle), 17, 400, k.textMuted);
    subtitle->setObjectName(QStringLiteral("heroSubtitle"));
    copyColumn->addWidget(subtitle);

    auto* buttons = new QWidget(copy);
    auto* wrap = new WrapLayout(buttons, 12, 12, false);
    // An empty button text from the data falls back to an English default, and the result is
    // translated either way. The default therefore has to be a text that the translation knows.
    const QString primaryText = h.ctaPrimaryText.isEmpty() ? QStringLiteral("Start Free Trial") : h.ctaPrimaryText;
    auto* start = filledButton(buttons, c_.t(primaryText), kRocket, k.primary, Qt::white, "heroPrimaryCta");
    // The callback is copied into the handler, so a click does not reach back into the builder,
    // which may be gone by then. An unset callback makes the click do nothing.
    QObject::connect(start, &QPushButton::clicked, start, [f = c_.onAuth] { if (f) f(); });
    wrap->addWidget(start);
    const QString secondaryText = h.ctaSecondaryText.isEmpty() ? QStringLiteral("Explore Pricing") : h.ctaSecondaryText;
    auto* explore = outlinedButton(buttons, c_.t(secondaryText), kEye, k.textPrimary, k.border, "heroSecondaryCta");
    QObject::connect(explore, &QPushButton::clicked, explore, [f = c_.onExplorePricing] { if (f) f(); });
    wrap->addWidget(explore);
    copyColumn->addWidget(buttons);

    auto* checks = new QWidget(copy);
    auto* checkRow = new WrapLayout(checks, 18, 8, false);
    for (const char* line : {"No credit card required", "Instant setup"}) {
        auto* item = new QWidget(checks);
        auto* itemRow = new QHBoxLayout(item);
        itemRow->setContentsMargins(0, 0, 0, 0);
        itemRow->setSpacing(6);
        itemRow->addWidget(icon(item, glyph::checkCircle, k.primary, 18));
        itemRow->addWidget(text(item, c_.t(QString::fromUtf8(line)), 14, 500, k.textMuted, false));
        checkRow->addWidget(item);
    }
    copyColumn->addWidget(checks);

    QWidget* banner = heroBanner(inner);
    // The layout of inner is created only here, once its form is known, because a widget takes a
    // single layout. In the wide form the copy and banner share the width 6 to 5: of 1200 pixels
    // less the gap of 48, that is about 628 and 524.
    if (c_.windowWidth >= 960) {
        auto* side = new QHBoxLayout(inner);
        side->setContentsMargins(0, 0, 0, 0);
        side->setSpacing(48);
        side->addWidget(copy, 6);
        side->addWidget(banner, 5);
    } else {
        auto* stacked = new QVBoxLayout(inner);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->setSpacing(40);
        stacked->addWidget(copy);
        stacked->addWidget(banner);
    }
    return outer;
}

// Returns either the configured image or a panel drawn from plain widgets, so the hero always has
// something to put beside or below its copy. Both have a fixed height, 380 for the image and 360
// for the panel, which keeps the layout still whatever the picture's own size is.
QWidget* LandingSectionBuilder::heroBanner(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    const std::optional<QString> address = bannerAddress(*c_.data);
    if (address && !address->isEmpty()) {
        auto* image = new AppNetworkImage(*address, QString(), std::nullopt, 380, ImageFit::cover, kPointOfSale);
        image->setObjectName(QStringLiteral("heroBannerImage"));
        // The image is constructed without a parent, so this call is what gives it an owner. The
        // layout in hero() then places it.
        image->setParent(parent);
        image->setFixedHeight(380);
        return image;
    }
    // A drawn counter screen.
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("heroFallbackGraphic"));
    panel->setFixedHeight(360);
    panel->setStyleSheet(QStringLiteral("#heroFallbackGraphic { background: %1; border: 1px solid %2; border-radius: 22px; }")
                             .arg(css(k.surface), css(k.border)));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(22, 18, 22, 22);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    for (const char* dot : {"#EF4444", "#F59E0B", "#10B981"}) {
        auto* d = new PlainLabel(panel);
        d->setFixedSize(12, 12);
        // A radius of 6 is half of the 12 pixel side, which turns the square into a circle. Change
        // the two together.
        d->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(QString::fromLatin1(dot)));
        top->addWidget(d);
    }
    top->addStretch(1);
    auto* live = text(panel, c_.t(QStringLiteral("Live Counter")), 12, 700, k.primary, false);
    live->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
                            .arg(css(k.primary), css(tint(k.primary, 30))));
    top->addWidget(live);
    column->addLayout(top);

    // Makes one figure tile for the panel. It captures by reference, which is fine because it is
    // called only within this function; do not store it or connect it to a signal. The label must
    // arrive translated.
    auto tile = [&](const QString& label, const QString& figure) {
        auto* t = new QFrame(panel);
        t->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(css(k.sectionBackground)));
        auto* v = new QVBoxLayout(t);
        v->setContentsMargins(14, 12, 14, 12);
        v->addWidget(text(t, label, 12, 500, k.textMuted));
        v->addWidget(text(t, figure, 22, 800, k.textPrimary, false));
        return t;
    };
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // The amounts on this panel are fixed sample figures, not values read from the landing data.
    tiles->addWidget(tile(c_.t(QStringLiteral("Today's Revenue")), QStringLiteral("$3,842.50")));
    tiles->addWidget(tile(c_.t(QStringLiteral("Completed Orders")), QStringLiteral("184 ") + c_.t(QStringLiteral("sales"))));
    column->addLayout(tiles);

    auto* engine = new QFrame(panel);
    engine->setStyleSheet(QStringLiteral("background: %1; border-radius: 16px;").arg(css(tint(k.primary, 22))));
    auto* e = new QVBoxLayout(engine);
    e->setContentsMargins(16, 16, 16, 16);
    e->setSpacing(8);
    e->addWidget(icon(engine, kPointOfSale, k.primary, 52), 0, Qt::AlignHCenter);
    e->addWidget(text(engine, c_.t(QStringLiteral("High-Speed Omnichannel POS Engine")), 15, 800, k.textPrimary, true,
                      Qt::AlignCenter));
    e->addWidget(text(engine, c_.t(QStringLiteral("Barcode Scanning · Cash Register · WhatsApp Digital Receipts")), 12,
                      400, k.textMuted, true, Qt::AlignCenter));
    // The stretch gives this block the height that the dots and tiles leave over from the panel's
    // fixed 360 pixels.
    column->addWidget(engine, 1);
    return panel;
}

// ---- 2. hardware strip ----

QWidget* LandingSectionBuilder::hardware(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingHardware", k.sectionBackground, 1200, inner);
    // Replaces the 64 pixel top and bottom margins that section() sets, making this band a thin
    // strip. The side padding has to be given again, since the call sets all four margins.
    static_cast<QFrame*>(outer)->layout()->setContentsMargins(sidePadding, 36, sidePadding, 36);
    auto* column = static_cast<QVBoxLayout*>(inner->layout());
    column->setSpacing(20);
    column->addWidget(text(inner, c_.t(QStringLiteral("COMPATIBLE WITH STANDARD RETAIL & RESTAURANT HARDWARE")), 12, 800,
                           k.textMuted, true, Qt::AlignCenter));
    auto* strip = new QWidget(inner);
    auto* wrap = new WrapLayout(strip, 14, 14, true);
    int index = 0;
    for (const LandingHardwareItem& item : c_.data->hardware) {
        // The running number makes the object names differ, as in "hardwareItem_0" and
        // "hardwareItem_1". The other card lists are numbered the same way, so a name follows the
        // position in the data, not the content.
        const QByteArray name = "hardwareItem_" + QByteArray::number(index++);
        QWidget* box = card(strip, name.constData());
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(14, 10, 18, 10);
        row->setSpacing(12);
        row->addWidget(emojiBox(box, item.icon, k.primary, 40));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(text(box, c_.t(item.title), 14, 700, k.textPrimary, false));
        texts->addWidget(text(box, c_.t(item.tag), 12, 700, k.primary, false));
        row->addLayout(texts);
        wrap->addWidget(box);
    }
    column->addWidget(strip);
    return outer;
}

// ---- 3. statistics ----

QWidget* LandingSectionBuilder::statistics(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingStats", k.pageBackground, 1100, inner);
    // The 1100 here must match the maximum width passed to section() above, so that the columns
    // are chosen for the width the tiles really get.
    const int columns = statColumns(availableWidth(c_.viewportWidth, 1100));
    std::vector<QWidget*> tiles;
    int index = 0;
    for (const LandingStatItem& stat : c_.data->stats) {
        const QByteArray name = "statTile_" + QByteArray::number(index++);
        QWidget* tile = card(inner, name.constData());
        auto* v = new QVBoxLayout(tile);
        v->setContentsMargins(16, 22, 16, 22);
        v->setSpacing(6);
        // The figure is shown exactly as the data gives it; only the label below goes through
        // translation.
        v->addWidget(text(tile, stat.value, 34, 900, k.primary, false, Qt::AlignCenter));
        v->addWidget(text(tile, c_.t(stat.label), 14, 500, k.textMuted, true, Qt::AlignCenter));
        tiles.push_back(tile);
    }
    inner->layout()->addWidget(grid(inner, tiles, columns, 24));
    return outer;
}

// ---- 4. solutions ----

QWidget* LandingSectionBuilder::solutions(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingSolutions", k.sectionBackground, 1200, inner);
    inner->layout()->addWidget(header(inner, QStringLiteral("TAILORED SOLUTIONS"),
                                      QStringLiteral("Engineered for Every Business Vertical"),
                                      QStringLiteral("Specialized workflows that fit the exact operational model of your store.")));
    // Without items the section still appears with its heading, because build() adds it in any
    // case and hands out its pointer. Returning here just avoids adding an empty grid below the
    // heading.
    if (c_.data->solutions.empty())
        return outer;
    std::vector<QWidget*> cards;
    int index = 0;
    for (const LandingSolutionItem& item : c_.data->solutions) {
        const QByteArray name = "solutionCard_" + QByteArray::number(index++);
        QWidget* box = card(inner, name.constData());
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(22, 22, 22, 22);
        row->setSpacing(16);
        row->addWidget(emojiBox(box, item.icon, k.primary, 56), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        texts->addWidget(text(box, c_.t(item.title), 18, 800, k.textPrimary));
        texts->addWidget(text(box, c_.t(item.desc), 14, 400, k.textMuted));
        // The stretch takes up spare height, so the texts stay at the top when a longer neighbour
        // makes the row taller.
        texts->addStretch(1);
        row->addLayout(texts, 1);
        cards.push_back(box);
    }
    inner->layout()->addWidget(grid(inner, cards, solutionColumns(availableWidth(c_.viewportWidth, 1200)), 24));
    return outer;
}

// ---- 5. features ----

QWidget* LandingSectionBuilder::features(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingFeatures", k.pageBackground, 1200, inner);
    inner->layout()->addWidget(header(inner, QStringLiteral("POWERFUL CAPABILITIES"),
                                      QStringLiteral("Everything You Need to Run & Scale"),
                                      QStringLiteral("Cutting-edge omnichannel sales, real-time inventory, and offline-first "
                                                     "peace of mind.")));
    // As with the solutions, an empty list keeps the heading and leaves out the grid.
    if (c_.data->features.empty())
        return outer;
    std::vector<QWidget*> cards;
    int index = 0;
    for (const LandingFeatureItem& item : c_.data->features) {
        const QByteArray name = "featureCard_" + QByteArray::number(index++);
        QWidget* box = card(inner, name.constData());
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(22, 22, 22, 22);
        v->setSpacing(10);
        v->addWidget(emojiBox(box, item.icon, k.primary, 52));
        v->addWidget(text(box, c_.t(item.title), 17, 800, k.textPrimary));
        v->addWidget(text(box, c_.t(item.body), 14, 400, k.textMuted));
        v->addStretch(1);
        cards.push_back(box);
    }
    const int available = availableWidth(c_.viewportWidth, 1200);
    const int columns = featureColumns(available);
    // Two columns get a slightly smaller gap of 20; any other count uses 24.
    inner->layout()->addWidget(grid(inner, cards, columns, columns == 2 ? 20 : 24));
    return outer;
}

// ---- 6. pricing ----

QWidget* LandingSectionBuilder::pricing(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingPricing", k.sectionBackground, 1200, inner);
    inner->layout()->addWidget(header(inner, QStringLiteral("TRANSPARENT PRICING"),
                                      QStringLiteral("Simple Plans for Businesses of Any Size"),
                                      QStringLiteral("Zero hidden setup fees. Upgrade, downgrade, or cancel anytime.")));
    std::vector<QWidget*> cards;
    int index = 0;
    for (const LandingPlanItem& plan : c_.data->plans)
        cards.push_back(planCard(inner, plan, index++));
    // The number of plans is passed along with the width, so the column count can depend on both.
    const int columns = planColumns(availableWidth(c_.viewportWidth, 1200), int(c_.data->plans.size()));
    inner->layout()->addWidget(grid(inner, cards, columns, 24));
    return outer;
}

// Builds one plan's card from top to bottom: badge, name, description, price, limits, extensions,
// features and button. Optional parts are left out completely when empty, so they leave no gap.
// The featured flag changes the border, the badge and the button, not the order.
QWidget* LandingSectionBuilder::planCard(QWidget* parent, const LandingPlanItem& plan, int index)
{
    const LandingThemeTokens& k = c_.tokens;
    const QString name = QStringLiteral("planCard_%1").arg(index);
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setProperty("featured", plan.isFeatured);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 20px; }")
                           .arg(name, css(k.surface), plan.isFeatured ? QStringLiteral("2") : QStringLiteral("1"),
                                css(plan.isFeatured ? k.primary : k.border)));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(12);
    if (plan.isFeatured) {
        auto* badge = text(box, c_.t(QStringLiteral("MOST POPULAR")), 11, 800, Qt::white, false);
        badge->setObjectName(QStringLiteral("planBadge"));
        badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 4px 12px;")
                                 .arg(css(k.primary)));
        v->addWidget(badge, 0, Qt::AlignLeading);
    }
    // Translated first and put in capitals afterwards. The other way round, a plan called
    // "Starter" would be looked up as "STARTER" and could miss its translation.
    auto* planName = text(box, c_.t(plan.name).toUpper(), 15, 800, k.textMuted);
    planName->setObjectName(QStringLiteral("planName"));
    v->addWidget(planName);
    if (plan.description && !plan.description->isEmpty())
        v->addWidget(text(box, c_.t(*plan.description), 14, 400, k.textMuted));

    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(4);
    auto* price = text(box, plan.priceText(), 38, 900, k.textPrimary, false);
    price->setObjectName(QStringLiteral("planPrice"));
    priceRow->addWidget(price, 0, Qt::AlignBottom);
    // The slash is part of the text that is looked up: a billing period of "month" is translated
    // as "/month", so the translations need the entry with the slash.
    auto* period = text(box, c_.t(QStringLiteral("/") + plan.billingPeriod), 14, 500, k.textMuted, false);
    period->setObjectName(QStringLiteral("planPeriod"));
    priceRow->addWidget(period, 0, Qt::AlignBottom);
    priceRow->addStretch(1);
    v->addLayout(priceRow);

    auto* chips = new QWidget(box);
    auto* chipWrap = new WrapLayout(chips, 8, 8, false);
    // Light themes use a fixed dark green on the pale tint, and dark themes the normal text
    // colour. The QColor constructor that takes a number ignores alpha, so the six digits give an
    // opaque colour.
    const QColor chipText = k.isDark ? k.textPrimary : QColor(0x065F46);
    // One limit to show as a chip. The unlimited text is a whole phrase of its own, while the unit
    // follows a number; both are English and are translated when the chip is made.
    struct Limit {
        qint64 value;
        char16_t glyph;
        const char* unlimited;
        const char* unit;
    };
    for (const Limit& limit : {Limit{plan.invoiceLimit, kReceipt, "Unlimited Invoices", "Invoices/mo"},
                               Limit{plan.productsLimit, kInventory, "Unlimited Products", "Products"},
                               Limit{plan.deviceLimit, kDevices, "Unlimited POS Devices", "Devices"},
                               Limit{plan.staffLimit, kPeople, "Unlimited Staff", "Staff"}}) {
        // -1 stands for no limit and picks the full phrase, such as "Unlimited Staff". Any other
        // value is printed as a plain number with its unit, so 5 gives "5 Staff" and 0 gives "0
        // Staff", not an unlimited plan.
        const QString label = limit.value == -1 ? c_.t(QString::fromUtf8(limit.unlimited))
                                                : QString::number(limit.value) + u' ' + c_.t(QString::fromUtf8(limit.unit));
        auto* chip = new QFrame(chips);
        chip->setObjectName(QStringLiteral("planLimitChip"));
        chip->setStyleSheet(QStringLiteral("#planLimitChip { background: %1; border-radius: 10px; }")
                                .arg(css(tint(k.primary, 30))));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 4, 10, 4);
        row->setSpacing(4);
        row->addWidget(icon(chip, limit.glyph, chipText, 14));
        auto* chipLabel = text(chip, label, 12, 600, chipText, false);
        chipLabel->setObjectName(QStringLiteral("planLimitText"));
        row->addWidget(chipLabel);
        chipWrap->addWidget(chip);
    }
    v->addWidget(chips);

    if (!plan.extensions.empty()) {
        auto* extensions = new QWidget(box);
        auto* extWrap = new WrapLayout(extensions, 6, 6, false);
        for (const QString& extension : plan.extensions) {
            auto* chip = new QFrame(extensions);
            chip->setObjectName(QStringLiteral("planExtensionChip"));
            chip->setStyleSheet(QStringLiteral("#planExtensionChip { background: %1; border-radius: 9px; }")
                                    .arg(css(tint(k.accent, 70))));
            auto* row = new QHBoxLayout(chip);
            row->setContentsMargins(6, 3, 8, 3);
            row->setSpacing(4);
            row->addWidget(icon(chip, kExtension, k.textPrimary, 13));
            // The extension name is formatted first and then translated, so the translations must
            // hold the formatted name, not the raw one from the plan.
            auto* label = text(chip, c_.t(LandingData::formatExtensionName(extension)), 11, 600, k.textPrimary, false);
            label->setObjectName(QStringLiteral("planExtensionText"));
            row->addWidget(label);
            extWrap->addWidget(chip);
        }
        v->addWidget(extensions);
    }

    auto* line = new QFrame(box);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(k.border)));
    v->addWidget(line);
    for (const QString& feature : plan.features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(icon(box, glyph::checkCircle, k.primary, 18), 0, Qt::AlignTop);
        row->addWidget(text(box, c_.t(feature), 14, 400, k.textPrimary), 1);
        v->addLayout(row);
    }
    // Spare height goes above the button. Cards in one grid row share their height, so the buttons
    // line up at the bottom even when the feature lists differ in length.
    v->addStretch(1);
    // Both kinds are named "planButton", so code that looks for the button need not know whether
    // the plan is featured. The glyph of 0 means no icon. The plain version uses fixed neutral
    // colours for each theme instead of the primary colour.
    QPushButton* choose = plan.isFeatured
                              ? filledButton(box, c_.t(QStringLiteral("Get Started Now")), 0, k.primary, Qt::white, "planButton")
                              : filledButton(box, c_.t(QStringLiteral("Select Plan")), 0,
                                             k.isDark ? QColor(0x334155) : QColor(0xE2E8F0),
                                             k.isDark ? QColor(Qt::white) : QColor(0x0F172A), "planButton");
    // The button runs the same callback as the hero's main button. It takes no arguments, so the
    // plan that was chosen is not passed on.
    QObject::connect(choose, &QPushButton::clicked, choose, [f = c_.onAuth] { if (f) f(); });
    v->addWidget(choose);
    return box;
}

// ---- 7. testimonials ----

QWidget* LandingSectionBuilder::testimonials(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingTestimonials", k.pageBackground, 1200, inner);
    inner->layout()->addWidget(header(inner, QStringLiteral("SOCIAL PROOF"),
                                      QStringLiteral("Trusted by Leading Merchants Globally"),
                                      QStringLiteral("Hear how store owners streamline their business daily.")));
    std::vector<QWidget*> cards;
    int index = 0;
    for (const LandingTestimonialItem& item : c_.data->testimonials) {
        const QByteArray name = "testimonialCard_" + QByteArray::number(index++);
        QWidget* box = card(inner, name.constData());
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(22, 22, 22, 22);
        v->setSpacing(14);
        auto* stars = new QHBoxLayout;
        stars->setSpacing(2);
        // The row of five stars is the same for each testimonial; it is not a rating taken from
        // the data.
        for (int i = 0; i < 5; ++i)
            stars->addWidget(icon(box, kStar, QColor(0xF5, 0x9E, 0x0B), 18));
        stars->addStretch(1);
        v->addLayout(stars);
        // The quotation marks are added after translation, so the lookup uses the bare quote from
        // the data.
        auto* quote = text(box, u'"' + c_.t(item.quote) + u'"', 15, 400, k.textPrimary);
        // font() gives the label's current font, so working on a copy and setting it back keeps
        // the size and weight chosen in text() and adds only the italics.
        QFont italic = quote->font();
        italic.setItalic(true);
        quote->setFont(italic);
        v->addWidget(quote);
        v->addStretch(1);
        auto* person = new QHBoxLayout;
        person->setSpacing(12);
        // The avatar shows the first letter of the name in upper case, so "lena" gives "L", and
        // "U" when the name is empty.
        auto* avatar = text(box, item.name.isEmpty() ? QStringLiteral("U") : item.name.left(1).toUpper(), 16, 800,
                            Qt::white, false, Qt::AlignCenter);
        avatar->setObjectName(QStringLiteral("testimonialAvatar"));
        avatar->setFixedSize(42, 42);
        // 21 is half of the fixed side of 42, which makes the avatar round; the two numbers belong
        // together.
        avatar->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 21px;").arg(css(k.primary)));
        person->addWidget(avatar);
        auto* who = new QVBoxLayout;
        who->setSpacing(2);
        who->addWidget(text(box, item.name, 15, 800, k.textPrimary, false));
        who->addWidget(text(box, c_.t(item.role), 13, 400, k.textMuted));
        person->addLayout(who, 1);
        v->addLayout(person);
        cards.push_back(box);
    }
    inner->layout()->addWidget(grid(inner, cards, testimonialColumns(availableWidth(c_.viewportWidth, 1200)), 24));
    return outer;
}

// ---- 8. FAQ ----

QWidget* LandingSectionBuilder::faq(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingFaq", k.sectionBackground, 800, inner);
    inner->layout()->addWidget(header(inner, QStringLiteral("QUESTIONS & ANSWERS"),
                                      QStringLiteral("Frequently Asked Questions"),
                                      QStringLiteral("Have inquiries before starting? Find quick answers right here.")));
    auto* list = new QWidget(inner);
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    int index = 0;
    for (const LandingFaqItem& item : c_.data->faqs) {
        const QByteArray name = "faqTile_" + QByteArray::number(index++);
        QWidget* tile = card(list, name.constData());
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(18, 12, 18, 12);
        column->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* question = text(tile, c_.t(item.question), 15, 700, k.textPrimary);
        head->addWidget(question, 1);
        auto* toggle = new QToolButton(tile);
        toggle->setObjectName(QStringLiteral("faqToggle"));
        toggle->setAutoRaise(true);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setIcon(MaterialIcon::icon(kExpandMore, k.textMuted, 22));
        toggle->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        head->addWidget(toggle);
        column->addLayout(head);
        auto* answer = text(tile, c_.t(item.answer), 14, 400, k.textMuted);
        answer->setObjectName(QStringLiteral("faqAnswer"));
        // Answers start closed. The tiles do not know of each other, so opening one leaves the
        // others as they are.
        answer->setVisible(false);
        column->addWidget(answer);
        const QColor muted = k.textMuted;
        const QColor primary = k.primary;
        // The two colours are copied because k refers to the builder's tokens, which may no longer
        // exist when the visitor clicks. The answer is the context object, so the connection ends
        // with it, and the toggle belongs to the same tile.
        QObject::connect(toggle, &QToolButton::clicked, answer, [answer, toggle, muted, primary] {
            // The open state is read from the label itself, so there is no separate flag to keep
            // in step. isVisible() is also false while a parent is hidden; a visitor's click can
            // only come from a tile that is shown.
            const bool open = !answer->isVisible();
            answer->setVisible(open);
            toggle->setIcon(MaterialIcon::icon(open ? kExpandLess : kExpandMore, open ? primary : muted, 22));
        });
        v->addWidget(tile);
    }
    inner->layout()->addWidget(list);
    return outer;
}

// ---- 9. downloads ----

QWidget* LandingSectionBuilder::downloads(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    const LandingDownloads& d = c_.data->downloads;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingDownloads", k.pageBackground, 900, inner);
    auto* column = static_cast<QVBoxLayout*>(inner->layout());
    column->setSpacing(16);
    column->addWidget(icon(inner, kInstall, k.primary, 56), 0, Qt::AlignHCenter);
    column->addWidget(text(inner, c_.t(QStringLiteral("Download Native Counter Apps")), 28, 800, k.textPrimary, true,
                           Qt::AlignCenter));
    column->addWidget(text(inner,
                           c_.t(QStringLiteral("Experience blazing-fast offline performance with direct thermal printer "
                                               "and scanner hardware drivers.")),
                           15, 400, k.textMuted, true, Qt::AlignCenter));
    auto* buttons = new QWidget(inner);
    auto* wrap = new WrapLayout(buttons, 14, 12, true);
    // The button needs both the switch and an address. The check on the address also guards the
    // dereference in the handler below, where the address is copied so that the click does not
    // depend on the data still being there.
    if (d.playstoreEnabled && d.playstoreUrl) {
        auto* android = filledButton(buttons, c_.t(QStringLiteral("Download Android APK")), kAndroid, k.primary, Qt::white,
                                     "downloadAndroid");
        QObject::connect(android, &QPushButton::clicked, android,
                         [f = c_.onDownload, url = *d.playstoreUrl] { if (f) f(url); });
        wrap->addWidget(android);
    }
    if (d.windowsEnabled && d.windowsUrl) {
        auto* windows = outlinedButton(buttons, c_.t(QStringLiteral("Download Windows App")), kWindows, k.textPrimary,
                                       k.border, "downloadWindows");
        QObject::connect(windows, &QPushButton::clicked, windows,
                         [f = c_.onDownload, url = *d.windowsUrl] { if (f) f(url); });
        // The Windows button follows the same two conditions, independently of the Android one, so
        // either can appear alone.
        wrap->addWidget(windows);
    }
    column->addWidget(buttons);
    return outer;
}

// ---- 10. contact ----

QWidget* LandingSectionBuilder::contact(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    const LandingContact& info = c_.data->contact;
    QWidget* inner = nullptr;
    QWidget* outer = section(parent, "landingContact", k.sectionBackground, 1000, inner);
    inner->layout()->addWidget(header(
        inner, QStringLiteral("CONTACT & INQUIRIES"),
        info.pageTitle.isEmpty() ? QStringLiteral("Connect with Our Sales & Support Team") : info.pageTitle,
        info.pageSubtitle.isEmpty()
            ? QStringLiteral("Have questions before signing up? Send us a message and our team will get in touch.")
            : info.pageSubtitle));
    // One contact detail: an English title, an icon, the value from the data, and the text to use
    // when that value is empty.
    struct Entry {
        const char* title;
        char16_t glyph;
        QString value;
        QString fallback;
    };
    const Entry entries[] = {
        {"Head Office", kLocation, info.headOfficeAddress, LandingContact::defaultHeadOffice()},
        {"Call Center", kPhone, info.supportPhone, LandingContact::callCenterPlaceholder()},
        {"Email", glyph::mail, info.supportEmail, LandingContact::defaultSupportEmail()},
        {"Working Hours", kClock, info.workingHours, LandingContact::defaultWorkingHours()},
    };
    std::vector<QWidget*> cards;
    int index = 0;
    for (const Entry& entry : entries) {
        // The number is taken before the check that may skip the entry, so it belongs to the kind
        // of detail and not to its place on screen. If the second entry is left out, the cards are
        // named contactCard_0, contactCard_2 and contactCard_3.
        const QByteArray name = "contactCard_" + QByteArray::number(index++);
        // A detail the server does not give and the build has no value for is left out, not shown as a blank.
        if (entry.value.isEmpty() && entry.fallback.isEmpty())
            continue;
        QWidget* box = card(inner, name.constData());
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(18, 16, 18, 16);
        row->setSpacing(14);
        auto* glyph = icon(box, entry.glyph, k.primary, 22);
        // The 22 pixel icon sits in the middle of a larger fixed square, which gives the tinted
        // background room around it.
        glyph->setFixedSize(44, 44);
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(css(tint(k.primary, 30))));
        row->addWidget(glyph);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(text(box, c_.t(QString::fromUtf8(entry.title)), 13, 700, k.textMuted));
        // Values from the data go through translation just as the fallbacks do.
        auto* value = text(box, c_.t(entry.value.isEmpty() ? entry.fallback : entry.value), 15, 600, k.textPrimary);
        value->setObjectName(QStringLiteral("contactCardValue"));
        // Lets the visitor select an address or phone number with the mouse and copy it; a QLabel
        // does not allow that by default.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        cards.push_back(box);
    }
    inner->layout()->addWidget(grid(inner, cards, contactColumns(availableWidth(c_.viewportWidth, 1000)), 16));
    // The form is made elsewhere and only moved into this page, so it keeps what was typed. From
    // here on the page owns it: deleting the page deletes the form too, unless it is given another
    // parent first.
    if (c_.contactForm) {
        c_.contactForm->setParent(inner);
        inner->layout()->addWidget(c_.contactForm);
        // setParent() hides a widget, even one that was visible before, so the form would stay
        // hidden on a rebuilt page without this call.
        c_.contactForm->show();
    }
    return outer;
}

// ---- 11. footer ----

QWidget* LandingSectionBuilder::footer(QWidget* parent)
{
    const LandingThemeTokens& k = c_.tokens;
    auto* outer = new QFrame(parent);
    outer->setObjectName(QStringLiteral("landingFooter"));
    outer->setStyleSheet(QStringLiteral("#landingFooter { background: %1; }")
                             .arg(k.isDark ? QStringLiteral("#080C16") : QStringLiteral("#E2E8F0")));
    auto* column = new QVBoxLayout(outer);
    column->setContentsMargins(sidePadding, 28, sidePadding, 28);
    column->setSpacing(6);
    column->addWidget(text(outer, c_.data->branding.platformName, 16, 800, k.textPrimary, true, Qt::AlignCenter));
    // The year is filled in first, then the name and the notice in a single call. Replacing both
    // at once means that a platform name containing something like "%3" is not itself treated as a
    // placeholder. The year is read when the page is built.
    const QString rights = QStringLiteral("© %1 %2. %3")
                               .arg(QDate::currentDate().year())
                               .arg(c_.data->branding.platformName, c_.t(QStringLiteral("All rights reserved.")));
    auto* line = text(outer, rights, 13, 400, k.textMuted, true, Qt::AlignCenter);
    line->setObjectName(QStringLiteral("footerRights"));
    column->addWidget(line);
    return outer;
}
