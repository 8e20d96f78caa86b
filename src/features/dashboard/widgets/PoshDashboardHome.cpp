/*
 * Builds the home page as one widget tree from an analytics answer that is fixed at construction.
 * build() turns the page width into a set of yes-or-no layout choices, keeps them in built_, and
 * calls the card helpers, which read the model and those choices. A later resize takes the same
 * path: when the choices for the new width differ, the whole tree is cleared and made again, so no
 * card rearranges itself in place. The free functions supply colours, frames and small parts and
 * read the current theme when they are called.
 */
#include "features/dashboard/widgets/PoshDashboardHome.h"

#include "core/sdui/widgets/SduiFlowLayout.h"
#include "core/utils/CountText.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/charts/BarChart.h"
#include "core/widgets/ReadingOrder.h"
#include "features/dashboard/DashboardFigures.h"
#include "features/dashboard/widgets/DashboardParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Icon code points drawn through MaterialIcon. They lie in Unicode's private use area (U+E000 to
// U+F8FF), so each fits one char16_t, and an ordinary text font has no agreed sign for them.
constexpr char16_t walletGlyph = 0xe850;
constexpr char16_t boxGlyph = 0xe1a1;
constexpr char16_t filterGlyph = 0xe152;
constexpr char16_t upRightGlyph = 0xf1e1;
constexpr char16_t downRightGlyph = 0xf1e4;

// Inner margin of a panel. arrangementFor() subtracts it twice to find the room inside a card, so
// changing it also moves the page widths at which the card contents switch: a page of 700 px
// leaves 700 - 40 - 2 = 658 px.
constexpr int panelPadding = 20;

// The colours a helper needs, taken from the theme in one go. Widgets get them written into style
// sheets and pixmaps while they are built, so a copy held here does not follow a later theme
// change.
struct PoshLook {
    bool dark = false;
    QColor primary;
    QColor card;
    QColor outline;
    QColor text;
    QColor secondary;
    QColor tile;
    QColor tileBorder;
    StatusPalette status;
};

// The dark tile is a tint at 10 percent opacity that lets the card beneath show through, while the
// light tile is a solid colour. The alpha is set only in the dark case for that reason.
PoshLook poshLook()
{
    const AppTheme theme = currentTheme();
    PoshLook l;
    l.dark = theme.brightness() == Brightness::dark;
    l.primary = theme.colorScheme().primary;
    l.card = theme.surface();
    l.outline = theme.border();
    l.text = theme.strongText();
    l.secondary = theme.secondaryText();
    l.tile = l.dark ? theme.colorScheme().surfaceTint : QColor(0xF8, 0xFA, 0xFC);
    if (l.dark)
        l.tile.setAlphaF(0.10);
    // A default QColor is invalid, not black. In the dark look there is thus no tile border
    // colour, and code that reads this field has to expect isValid() to be false.
    l.tileBorder = l.dark ? QColor() : QColor(0xE2, 0xE8, 0xF0);
    l.status = theme.statusPalette();
    return l;
}

// Makes the frame that the five cards share and hands back two things: the frame as the result and
// its content column through the last parameter. That pointer is written without a check, so it
// must not be null.
QFrame* panel(const QString& name, QWidget* parent, QBoxLayout** column)
{
    const PoshLook l = poshLook();
    QFrame* f = DashboardParts::frame(name, l.card, l.outline, 18, parent);
    *column = DashboardParts::column(f, panelPadding, 0);
    return f;
}

// The title (16 px, bold) with an optional element at the right.
QWidget* panelHeader(const QString& title, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the title the spare width, which pushes the trailing widget to the far end.
    // Callers create that widget as a child of the card; adding it to this layout moves it under
    // the row, which owns it from then on.
    h->addWidget(DashboardParts::label(title, 16, QFont::Bold, poshLook().text, row), 1);
    if (trailing)
        h->addWidget(trailing);
    return row;
}

// A small rounded chip with a text and an expand-more sign.
QPushButton* pill(const QString& label, const QString& name, QWidget* parent)
{
    const PoshLook l = poshLook();
    // Only the look is made here. statistics() connects the click to the range callback, while
    // purchaseActivity() turns the same chip into a plain caption.
    auto* b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setIcon(MaterialIcon::icon(glyph::expandMore, l.secondary, 16));
    b->setLayoutDirection(Qt::RightToLeft); // the sign after the text
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:12px;"
                                    "padding:3px 10px;font-size:12px;}")
                         .arg(l.text.name(), l.outline.name()));
    return b;
}

// Gives the two "View All" buttons their look but no action, so the caller connects clicked. Their
// text is the same; the object name tells them apart.
QPushButton* textButton(const QString& label, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;font-weight:600;padding:4px 6px;}")
                         .arg(poshLook().primary.name()));
    return b;
}

// Shows a change as an arrow and a text in one colour. The sign alone decides: 0.05 and 0.0 both
// give the rising arrow in the success colour, -0.05 the falling arrow in the danger colour. A
// missing change has no form here; tile() leaves the chip out instead.
QWidget* deltaChip(double fraction, const QString& name, QWidget* parent)
{
    const PoshLook l = poshLook();
    const bool up = fraction >= 0;
    const QColor colour = up ? l.status.successAccent : l.status.dangerAccent;
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* arrow = new PlainLabel(box);
    arrow->setObjectName(name + QStringLiteral("Arrow"));
    arrow->setPixmap(MaterialIcon::pixmap(up ? upRightGlyph : downRightGlyph, colour, 13));
    // Keeps the direction readable on the widget, since it cannot be read back from the pixmap.
    arrow->setProperty("rising", up);
    row->addWidget(arrow);
    QLabel* value = DashboardParts::label(DashboardFigures::poshDelta(fraction), 12, QFont::DemiBold, colour, box);
    value->setObjectName(name + QStringLiteral("Text"));
    row->addWidget(value);
    return box;
}

// There are two looks only: completed, and the warning colours for every other state. The label
// text plays no part in the choice, so the caller must pass a flag that fits it.
QWidget* statusBadge(const QString& label, bool completed, QWidget* parent)
{
    const PoshLook l = poshLook();
    QLabel* badge = DashboardParts::label(label, 11.5, QFont::DemiBold, completed ? l.status.onSuccessContainer : l.status.onWarningContainer,
                         parent);
    badge->setObjectName(QStringLiteral("poshStatusBadge"));
    // Appended to the sheet the label already has. setStyleSheet() replaces the whole sheet, so
    // setting the new rule alone would drop whatever DashboardParts::label put there.
    badge->setStyleSheet(badge->styleSheet() + QStringLiteral("QLabel{background:%1;border-radius:10px;padding:2px 10px;}")
                                                   .arg((completed ? l.status.successContainer : l.status.warningContainer).name()));
    // Maximum keeps the badge from growing past its size hint, so the coloured shape hugs the text
    // instead of filling the cell.
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return badge;
}

// The line is a frame of fixed height whose background is the colour; its width comes from the
// column it is added to.
QWidget* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(poshLook().outline.name()));
    return line;
}

} // namespace

// The first arrangement is built right here, without waiting for a resize event. column_ has to
// exist before build(), which clears it and adds the new content to it. The callbacks may be
// empty; the click handlers test them before the call, because calling an empty std::function
// throws.
PoshDashboardHome::PoshDashboardHome(AnalyticsModel model, CurrencyFormatter formatter,
                                     std::function<void()> onAddProduct, std::function<void()> onViewAllTransactions,
                                     std::function<void()> onViewAllCustomers, std::function<void()> onRangeTap,
                                     std::function<void(const QString&)> onTagTap, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), formatter_(std::move(formatter)),
      onAddProduct_(std::move(onAddProduct)), onViewAllTransactions_(std::move(onViewAllTransactions)),
      onViewAllCustomers_(std::move(onViewAllCustomers)), onRangeTap_(std::move(onRangeTap)),
      onTagTap_(std::move(onTagTap))
{
    setObjectName(QStringLiteral("poshDashboard"));
    if (parent)
        resize(parent->width(), height()); // built for the width it will most likely get
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    build();
}

// A pure function of the width, so resizeEvent() can ask what a width would give without building
// anything. The page and header limits are compared with the full width, the other three with the
// room inside a card.
PoshDashboardHome::Arrangement PoshDashboardHome::arrangementFor(int width)
{
    Arrangement a;
    a.pairs = width >= pairsFrom;
    a.headerRow = width >= headerRowFrom;
    // Room inside a card that spans the page: both paddings and 2 px more come off. The four tiles
    // therefore stand in one row from a page width of 640 + 42 = 682 px.
    const int inner = width - 2 * panelPadding - 2;
    a.tileRow = inner >= tileRowFrom;
    // The activity card takes 3 of 5 parts of a pair row, the transactions card 3 of 5 too.
    const int pairInner = a.pairs ? (width - 16) * 3 / 5 - 2 * panelPadding - 2 : inner;
    // Worked through: at 521 px the cards are stacked and the inner room is 479 px, enough for the
    // activity row (460) but not for the table (480). At 900 px the pairs begin and (900 - 16) * 3
    // / 5 - 42 = 488 px, so both still hold although the card has become narrower.
    a.activityRow = pairInner >= activityRowFrom;
    a.table = pairInner >= tableFrom;
    return a;
}

void PoshDashboardHome::resizeEvent(QResizeEvent* event)
{
    // The base class goes first. A rebuild is asked for only when the arrangement changes; within
    // one arrangement the layouts just stretch what is there.
    QWidget::resizeEvent(event);
    // Built after the resize has settled: building inside a layout pass of the parents confuses it.
    if (!building_ && built_ != arrangementFor(width())) {
        // While this flag is set, further resize events queue nothing, so dragging a window edge
        // leads to one rebuild per turn of the event loop. The timer is bound to this page and
        // does not fire once the page is destroyed.
        building_ = true;
        QTimer::singleShot(0, this, [this] {
            building_ = false;
            // The width is read again, as it may have changed since the timer was set. Going from
            // 950 to 880 and back to 950 px before the timer fires ends with no rebuild.
            if (built_ != arrangementFor(width()))
                build();
        });
    }
}

void PoshDashboardHome::build()
{
    // Must come first: header(), statistics(), twoUp(), purchaseActivity() and transactions() read
    // built_ and would otherwise follow the previous arrangement, or dereference an empty optional
    // on the first run.
    built_ = arrangementFor(width());
    clearLayout(column_); // the previous arrangement goes at once
    // Set before the helpers run, because they use content_ as the parent of what they create.
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("poshContent"));
    auto* c = new QVBoxLayout(content_);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(16);
    c->addWidget(header());
    c->addWidget(statistics());
    // The order in which C++ evaluates the two card calls is not fixed, so neither card may rely
    // on the other having been made. The weights 3 and 2 are the share that arrangementFor()
    // reckons with.
    c->addWidget(twoUp(purchaseActivity(), 3, popularTags(), 2));
    c->addWidget(twoUp(recentCustomers(), 2, transactions(), 3));
    column_->addWidget(content_);
}

// Places two finished cards beside or below each other. When stacked, the flex values are not used
// and the cards keep their normal size policy.
QWidget* PoshDashboardHome::twoUp(QWidget* a, int flexA, QWidget* b, int flexB)
{
    auto* pair = new QWidget(content_);
    QBoxLayout* box = built_->pairs ? static_cast<QBoxLayout*>(new QHBoxLayout(pair)) : new QVBoxLayout(pair);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    // The cards were created under content_; they move here so that they belong to the pair and go
    // with it.
    a->setParent(pair);
    b->setParent(pair);
    if (built_->pairs) {
        // With the width hint ignored, the weights alone divide the row: at 1000 px, 984 px remain
        // after the gap and a weight of 3 gets about 590. Without this a long name could widen its
        // card and break the sum in arrangementFor(), which assumes exactly 3 of 5 parts and a gap
        // of 16.
        a->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Top alignment leaves the shorter card at its own height instead of stretching it to
        // match its neighbour.
        box->addWidget(a, flexA, Qt::AlignTop);
        box->addWidget(b, flexB, Qt::AlignTop);
    } else {
        box->addWidget(a);
        box->addWidget(b);
    }
    return pair;
}

QWidget* PoshDashboardHome::header()
{
    const PoshLook l = poshLook();
    auto* box = new QWidget(content_);
    box->setObjectName(QStringLiteral("poshHeader"));
    QLabel* title = DashboardParts::label(QStringLiteral("Dashboard"), 22, QFont::Black, l.text, box, true);
    title->setObjectName(QStringLiteral("poshTitle"));

    // The range is added to the caption only when there is one, so an empty label gives "Filter"
    // without a dangling separator.
    auto* filter = new QPushButton(MaterialIcon::icon(filterGlyph, l.primary, 18),
                                   model_.rangeLabel.isEmpty() ? QStringLiteral("Filter")
                                                               : QStringLiteral("Filter · ") + model_.rangeLabel,
                                   box);
    filter->setObjectName(QStringLiteral("poshFilterButton"));
    filter->setCursor(Qt::PointingHandCursor);
    filter->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:10px;"
                                         "padding:7px 14px;font-weight:600;}")
                              .arg(l.primary.name(), l.outline.name()));
    connect(filter, &QPushButton::clicked, this, [this] {
        if (onRangeTap_)
            onRangeTap_();
    });
    // The icon and the caption take their colour from readableOn(), so they stay legible on
    // whatever primary colour the theme brings.
    auto* add = new QPushButton(MaterialIcon::icon(glyph::add, AppTheme::readableOn(l.primary), 18),
                                QStringLiteral("Add Product"), box);
    add->setObjectName(QStringLiteral("poshAddProduct"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:10px;padding:8px 16px;"
                                      "font-weight:600;}")
                           .arg(l.primary.name(), AppTheme::readableOn(l.primary).name()));
    connect(add, &QPushButton::clicked, this, [this] {
        if (onAddProduct_)
            onAddProduct_();
    });

    // Both forms use the same title and buttons; only the layout around them differs, so the
    // connections above hold for either.
    if (built_->headerRow) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(title, 1);
        row->addWidget(filter);
        row->addSpacing(12);
        row->addWidget(add);
    } else {
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        col->addWidget(title);
        auto* buttons = new QWidget(box);
        auto* flow = new SduiFlowLayout(buttons);
        flow->setGaps(12, 8);
        flow->addWidget(filter);
        flow->addWidget(add);
        col->addWidget(buttons);
    }
    return box;
}

// Fills the statistics card from the model. The range pill in its header runs the same callback as
// the filter button at the top of the page.
QWidget* PoshDashboardHome::statistics()
{
    const PoshLook l = poshLook();
    QBoxLayout* c = nullptr;
    QFrame* card = panel(QStringLiteral("poshStatistics"), content_, &c);
    QPushButton* rangePill = pill(model_.rangeLabel, QStringLiteral("poshRangePill"), card);
    rangePill->setCursor(Qt::PointingHandCursor);
    connect(rangePill, &QPushButton::clicked, this, [this] {
        if (onRangeTap_)
            onRangeTap_();
    });
    c->addWidget(panelHeader(QStringLiteral("Statistics"), rangePill, card));
    c->addSpacing(18);

    // Only the first two figures belong to the chosen range and carry a change. The other two pass
    // std::nullopt, which leaves out the chip, and use the subtitle instead.
    std::vector<QWidget*> tiles{
        tile(QStringLiteral("earnings"), walletGlyph, l.primary, QStringLiteral("Total Earnings"),
             formatter_.format(model_.rangeRevenue), model_.revenueDelta(), QString()),
        tile(QStringLiteral("sales"), glyph::shoppingBag, QColor(0x3B, 0x82, 0xF6), QStringLiteral("Number of Sales"),
             QString::number(model_.rangeOrders), model_.ordersDelta(), QString()),
        tile(QStringLiteral("catalogue"), boxGlyph, QColor(0x8B, 0x5C, 0xF6), QStringLiteral("Catalogue"),
             countText(model_.productCount, QStringLiteral("item"), QStringLiteral("items")), std::nullopt,
             countText(model_.customerCount, QStringLiteral("customer"), QStringLiteral("customers"))),
        tile(QStringLiteral("customers"), glyph::people, QColor(0x0E, 0xA5, 0xE9), QStringLiteral("Customers"),
             QString::number(model_.customerCount), std::nullopt, QStringLiteral("Registered")),
    };
    auto* grid = new QWidget(card);
    if (built_->tileRow) {
        auto* row = new QHBoxLayout(grid);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        for (QWidget* t : tiles) {
            t->setParent(grid);
            // Ignored width hints and equal stretch give four equal tiles; a long amount cannot
            // take room from the others.
            t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(t, 1);
        }
    } else {
        auto* rows = new QVBoxLayout(grid);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        // The narrow form has two rows of two, and there is no single-column form below it. The
        // loops count on exactly four tiles, so a fifth would be left out of the grid.
        for (int r = 0; r < 2; ++r) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            for (int i = 0; i < 2; ++i) {
                // Row by row: r = 1 and i = 0 give index 2, the catalogue tile.
                QWidget* t = tiles[size_t(r * 2 + i)];
                t->setParent(grid);
                t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                row->addWidget(t, 1);
            }
            rows->addLayout(row);
        }
    }
    c->addWidget(grid);
    return card;
}

// Builds one tile under content_; statistics() then moves it into the grid. The key becomes part
// of the object names, for example poshTile-sales and poshTileValue-sales, so it has to be unique
// among the tiles.
QWidget* PoshDashboardHome::tile(const QString& key, char16_t glyph, const QColor& accent, const QString& label,
                                 const QString& value, std::optional<double> delta, const QString& subtitle)
{
    const PoshLook l = poshLook();
    QFrame* box = DashboardParts::frame(QStringLiteral("poshTile-") + key, l.tile, l.tileBorder, 14, content_);
    QBoxLayout* c = DashboardParts::column(box, 14, 0);
    auto* top = new QHBoxLayout;
    auto* icon = new PlainLabel(box);
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcon::pixmap(glyph, accent, 17));
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;").arg(DashboardParts::rgba(accent, 0.12)));
    top->addWidget(icon);
    top->addStretch(1);
    // This tests whether a change is present, not whether it differs from zero: a change of 0.0
    // still gets its chip.
    if (delta)
        top->addWidget(deltaChip(*delta, QStringLiteral("poshDelta-") + key, box));
    c->addLayout(top);
    c->addSpacing(10);
    QLabel* v = DashboardParts::label(value, 18, QFont::Black, l.text, box, true);
    v->setObjectName(QStringLiteral("poshTileValue-") + key);
    c->addWidget(v);
    c->addSpacing(4);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    QLabel* name = DashboardParts::label(label, 11.5, QFont::Normal, l.secondary, box, true);
    bottom->addWidget(name, 1);
    // With a subtitle the two texts share the line equally; without one the label has it to
    // itself.
    if (!subtitle.isEmpty()) {
        QLabel* sub = DashboardParts::label(subtitle, 10.5, QFont::Normal, l.secondary, box, true);
        sub->setObjectName(QStringLiteral("poshTileSubtitle-") + key);
        bottom->addWidget(sub, 1);
    }
    c->addLayout(bottom);
    return box;
}

// Draws completed and pending purchases as two bars for each month. The legend is made before the
// check for an empty list, so it is shown in both cases.
QWidget* PoshDashboardHome::purchaseActivity()
{
    const PoshLook l = poshLook();
    QBoxLayout* c = nullptr;
    QFrame* card = panel(QStringLiteral("poshActivity"), content_, &c);
    const auto& points = model_.monthlyActivity;
    // The year is that of the last point in the list. The test for an empty list has to stay, as
    // back() on an empty vector is undefined.
    QPushButton* year = pill(points.empty() ? QString() : QString::number(points.back().year), QStringLiteral("poshYearPill"), card);
    // With focus and mouse input off, the chip looks like the range pill but cannot be clicked or
    // reached by keyboard.
    year->setFocusPolicy(Qt::NoFocus);
    year->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* legend = new QWidget(card);
    auto* lr = new QHBoxLayout(legend);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(12);
    lr->addWidget(DashboardParts::legendDot(QStringLiteral("Completed"), l.primary, 9, 12, l.secondary, legend));
    lr->addWidget(DashboardParts::legendDot(QStringLiteral("Pending"), l.status.warningAccent, 9, 12, l.secondary, legend));
    if (built_->activityRow) {
        auto* row = new QHBoxLayout;
        row->addWidget(DashboardParts::label(QStringLiteral("Purchase Activity"), 16, QFont::Bold, l.text, card), 1);
        row->addWidget(legend);
        row->addSpacing(12);
        row->addWidget(year);
        c->addLayout(row);
    } else {
        c->addWidget(panelHeader(QStringLiteral("Purchase Activity"), year, card));
        c->addSpacing(8);
        c->addWidget(legend);
    }
    c->addSpacing(18);
    if (points.empty()) {
        QLabel* empty = DashboardParts::label(QStringLiteral("No purchase activity yet"), 13, QFont::Normal, l.secondary, card);
        empty->setObjectName(QStringLiteral("poshActivityEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        // The same height as the chart, so the card does not change size when the first figures
        // arrive.
        empty->setFixedHeight(200);
        c->addWidget(empty);
        return card;
    }
    // One entry per month in groups and months, in the same order, so that a group index also
    // finds its label. The flat list holds the values of both kinds for the scale: months of 5 and
    // 2, then 8 and 1, give 5, 2, 8, 1.
    std::vector<std::vector<double>> groups;
    std::vector<double> all;
    std::vector<QString> months;
    for (const MonthlyActivityPoint& p : points) {
        groups.push_back({double(p.completed), double(p.pending)});
        all.push_back(double(p.completed));
        all.push_back(double(p.pending));
        months.push_back(p.month);
    }
    const DashboardFigures::BarScale scale = DashboardFigures::poshActivityScale(all);
    auto* chart = new BarChart(card);
    chart->setObjectName(QStringLiteral("poshActivityChart"));
    chart->setFixedHeight(200);
    CartesianChart::Axis axis;
    axis.top = scale.top;
    axis.interval = scale.interval;
    axis.leftBand = 30;
    axis.bottomBand = 22;
    axis.bottomGap = 6;
    axis.labelPx = 10;
    chart->setAxis(axis);
    chart->setColours(l.secondary, l.outline);
    chart->setBottomLabels(months);
    const QColor primary = l.primary;
    const QColor warning = l.status.warningAccent;
    // Bar 0 is completed and bar 1 pending, the order in which the groups were filled; the colours
    // must match the legend above. They are captured as copies because the chart calls this after
    // the function has returned.
    chart->setGroups(groups, [primary, warning](int, int bar) { return bar == 0 ? primary : warning; });
    chart->setStyle({7, 3, 3, false});
    // The groups are captured by value for the same reason. Going through qint64 prints a large
    // count in full: QString::number(1234567.0) would give 1.23457e+06.
    chart->setBarTooltip([groups](int g, int b) { return QString::number(qint64(groups[size_t(g)][size_t(b)])); });
    c->addWidget(chart);
    return card;
}

QWidget* PoshDashboardHome::popularTags()
{
    const PoshLook l = poshLook();
    QBoxLayout* c = nullptr;
    QFrame* card = panel(QStringLiteral("poshTags"), content_, &c);
    c->addWidget(panelHeader(QStringLiteral("Popular Tags"), nullptr, card));
    c->addSpacing(16);
    if (model_.popularTags.empty()) {
        QLabel* empty = DashboardParts::label(QStringLiteral("Add categories to your products to see tags here."), 13, QFont::Normal,
                             l.secondary, card);
        empty->setObjectName(QStringLiteral("poshTagsEmpty"));
        empty->setWordWrap(true);
        c->addWidget(empty);
        return card;
    }
    auto* chips = new QWidget(card);
    auto* flow = new SduiFlowLayout(chips);
    flow->setGaps(8, 8);
    int i = 0;
    for (const QString& tag : model_.popularTags) {
        // "#bakery" must not read "bakery#" on an Arabic page.
        const QString chipText = inOwnReadingOrder(DashboardFigures::tagChipText(tag), chips->layoutDirection());
        // A button takes "&" as the mark of a shortcut key, so a tag such as "R&D" would lose the
        // sign without the escape. It is applied last, to the text that is really shown.
        auto* chip = new QPushButton(escapeMnemonic(chipText), chips);
        chip->setObjectName(QStringLiteral("poshTag-%1").arg(i++));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:14px;"
                                           "padding:5px 12px;font-size:12.5px;}"
                                           "QPushButton:hover{border-color:%3;}")
                                .arg(l.text.name(), l.outline.name(), l.primary.name()));
        // The callback gets the tag as the model holds it, not the decorated chip text. It is
        // captured by value, so the handler does not depend on the loop's reference.
        connect(chip, &QPushButton::clicked, this, [this, tag] {
            if (onTagTap_)
                onTagTap_(tag);
        });
        flow->addWidget(chip);
    }
    c->addWidget(chips);
    return card;
}

// Lists the customers in the order of the model. With none, the card keeps its header and its
// button and shows a single line of text.
QWidget* PoshDashboardHome::recentCustomers()
{
    const PoshLook l = poshLook();
    QBoxLayout* c = nullptr;
    QFrame* card = panel(QStringLiteral("poshCustomers"), content_, &c);
    QPushButton* all = textButton(QStringLiteral("View All"), QStringLiteral("poshViewAllCustomers"), card);
    connect(all, &QPushButton::clicked, this, [this] {
        if (onViewAllCustomers_)
            onViewAllCustomers_();
    });
    c->addWidget(panelHeader(QStringLiteral("Recent Customers"), all, card));
    c->addSpacing(6);
    if (model_.recentCustomers.empty()) {
        QLabel* empty = DashboardParts::label(QStringLiteral("No customers yet."), 13, QFont::Normal, l.secondary, card);
        empty->setObjectName(QStringLiteral("poshCustomersEmpty"));
        empty->setContentsMargins(0, 16, 0, 16);
        c->addWidget(empty);
        return card;
    }
    int i = 0;
    for (const RecentContactEntry& e : model_.recentCustomers) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("poshCustomerRow-%1").arg(i++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(12);
        QLabel* avatar = DashboardParts::label(e.initials(), 13, QFont::Bold, l.primary, row);
        // A square of 36 px with a radius of 18 shows as a circle; change both together.
        avatar->setFixedSize(36, 36);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(avatar->styleSheet() + QStringLiteral("QLabel{background:%1;border-radius:18px;}")
                                                         .arg(DashboardParts::rgba(l.primary, 0.14)));
        h->addWidget(avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(DashboardParts::label(e.name, 13, QFont::DemiBold, l.text, row, true));
        texts->addWidget(DashboardParts::label(e.detail, 12.5, QFont::Normal, l.secondary, row, true));
        // The name and detail take the spare width, while the time beside them keeps its own.
        h->addLayout(texts, 1);
        h->addSpacing(8);
        h->addWidget(DashboardParts::label(e.time, 11, QFont::Normal, l.secondary, row));
        c->addWidget(row);
    }
    return card;
}

// Shows each entry as a table row or as a two-line row, by the choice made for this build. The
// header stays in place for an empty list, but the column titles do not appear.
QWidget* PoshDashboardHome::transactions()
{
    const PoshLook l = poshLook();
    QBoxLayout* c = nullptr;
    QFrame* card = panel(QStringLiteral("poshTransactions"), content_, &c);
    QPushButton* all = textButton(QStringLiteral("View All"), QStringLiteral("poshViewAllTransactions"), card);
    connect(all, &QPushButton::clicked, this, [this] {
        if (onViewAllTransactions_)
            onViewAllTransactions_();
    });
    c->addWidget(panelHeader(QStringLiteral("Latest Transactions"), all, card));
    c->addSpacing(12);
    if (model_.recentTransactions.empty()) {
        QLabel* empty = DashboardParts::label(QStringLiteral("No transactions yet."), 13, QFont::Normal, l.secondary, card);
        empty->setObjectName(QStringLiteral("poshTransactionsEmpty"));
        empty->setContentsMargins(0, 20, 0, 20);
        c->addWidget(empty);
        return card;
    }
    const bool table = built_->table;
    card->setProperty("table", table);
    if (table) {
        auto* head = new QHBoxLayout;
        head->setContentsMargins(0, 0, 0, 8);
        const char* titles[] = {"Transaction", "Date", "Status", "Amount"};
        // The same weights are given to the cells below, so the first column gets 3 of 9 parts in
        // both. Change them in both places, or titles and cells drift apart.
        const int flex[] = {3, 2, 2, 2};
        for (int i = 0; i < 4; ++i) {
            QLabel* h = DashboardParts::label(QString::fromLatin1(titles[i]), 12, QFont::DemiBold, l.secondary, card);
            h->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            if (i == 3)
                h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            head->addWidget(h, flex[i]);
        }
        c->addLayout(head);
    }
    int i = 0;
    for (const TransactionEntry& e : model_.recentTransactions) {
        // The line goes above each entry, the first one included, where it parts the list from the
        // header or the column titles.
        c->addWidget(rule(card));
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("poshTxnRow-%1").arg(i++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 10);
        h->setSpacing(8);
        // Made once for both forms; the branches differ only in where it goes and how it is
        // aligned.
        QLabel* amount = DashboardParts::label(formatter_.format(e.amount), 13, QFont::Bold, l.text, row);
        amount->setObjectName(QStringLiteral("poshTxnAmount"));
        if (table) {
            auto* first = new QWidget(row);
            // Ignoring the hint keeps a long reference or name from widening this column in one
            // row only.
            first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto* fc = new QVBoxLayout(first);
            fc->setContentsMargins(0, 0, 0, 0);
            fc->setSpacing(1);
            fc->addWidget(DashboardParts::label(e.reference, 13, QFont::DemiBold, l.text, first, true));
            if (!e.customer.isEmpty())
                fc->addWidget(DashboardParts::label(e.customer, 11.5, QFont::Normal, l.secondary, first, true));
            h->addWidget(first, 3);
            QLabel* date = DashboardParts::label(e.date, 12.5, QFont::Normal, l.secondary, row, true);
            date->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            h->addWidget(date, 2);
            // The cell takes the column's share of the width, and the stretch after the badge
            // keeps the badge itself small and at the start of the cell.
            auto* statusCell = new QWidget(row);
            statusCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto* sc = new QHBoxLayout(statusCell);
            sc->setContentsMargins(0, 0, 0, 0);
            sc->addWidget(statusBadge(e.statusLabel, e.isCompleted(), statusCell));
            sc->addStretch(1);
            h->addWidget(statusCell, 2);
            amount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->addWidget(amount, 2);
        } else {
            auto* left = new QVBoxLayout;
            left->setSpacing(2);
            left->addWidget(DashboardParts::label(e.reference, 13, QFont::DemiBold, l.text, row, true));
            // Without a customer the line is the date alone, so it never begins with a separator.
            QLabel* second = DashboardParts::label(e.customer.isEmpty() ? e.date : e.customer + QStringLiteral(" · ") + e.date, 11.5,
                                  QFont::Normal, l.secondary, row, true);
            second->setObjectName(QStringLiteral("poshTxnSecondLine"));
            left->addWidget(second);
            h->addLayout(left, 1);
            auto* right = new QVBoxLayout;
            right->setSpacing(3);
            right->addWidget(amount, 0, Qt::AlignRight);
            right->addWidget(statusBadge(e.statusLabel, e.isCompleted(), row), 0, Qt::AlignRight);
            h->addLayout(right);
        }
        c->addWidget(row);
    }
    return card;
}
