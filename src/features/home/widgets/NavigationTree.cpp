/*
 * Turns a menu model into a column of widgets, discarding and remaking the whole column at each
 * setModel(). Every section is first grouped by HomeMenu into top-level entries and children by
 * key, then branch() builds the entries recursively, children before their parent. The builders
 * share two pieces of state: model_, which tells them what is selected, and activeRow_, which the
 * first selected row to be built claims. Both must therefore be set up before any row is made.
 * Clicks change nothing here; they leave as signals, and the look changes when the owner sets a
 * new model.
 */
#include "features/home/widgets/NavigationTree.h"

#include "core/config/AppTheme.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SplitNavigationTile.h"
#include "features/home/widgets/NavEntryRow.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextOption>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The glyphs lie in Unicode's private use area, so they mean something only in the icon font, and
// each fits a single char16_t.
constexpr char16_t homeGlyph = 0xe88a;
constexpr char16_t subEntryGlyph = 0xe5da; // subdirectory arrow
constexpr char16_t openInNewGlyph = 0xe89e;
constexpr char16_t cloudOffGlyph = 0xe2c1;

// A section title that never widens its surface: a long title ends in "…" at the width it is given (the
// whole title in its tooltip), and a title in another script than the page's keeps its own reading
// order while it sits on the page's leading edge.
class NavSectionTitleLabel : public PlainLabel {
public:
    NavSectionTitleLabel(const QString& text, QWidget* parent) : PlainLabel(text, parent)
    {
        // Ignored lets the layout give any width whatever the text's length; together with the
        // zero minimum width below, a long title is elided instead of pushing the column wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(text);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The margins set by sectionTitle() are outside this rectangle, so the title is elided
        // against the width left between the indents.
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        // Absolute: the text's own direction must not flip the page's side.
        QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
        // The reading direction follows the title itself, while the alignment above follows the
        // page: an Arabic title on a left-to-right page reads right to left but still starts at
        // the left edge.
        option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(area), shown, option);
    }
};

QLabel* iconLabel(const SduiIconRegistry::Icon& icon, const QColor& colour, int px, QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(icon, colour, px));
    // One spare pixel on each side of the glyph, so a 22 px icon takes a 24 px label.
    label->setFixedSize(px + 2, px + 2);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The icon on a rounded square of the accent, in white (black on a light accent, where white would not
// read): the selected look of a leaf.
QLabel* selectedIcon(const SduiIconRegistry::Icon& icon, const QColor& accent, int square, QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    // The glyph keeps 6 px of accent on each side: 20 px in the 32 px square, 14 px in the 26 px
    // one.
    label->setPixmap(MaterialIcon::pixmap(icon, AppTheme::readableOn(accent), square - 12));
    label->setFixedSize(square, square);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;").arg(accent.name()));
    return label;
}

// Wraps a fixed glyph as a registry icon with its other fields at their defaults, so that it
// passes through the same drawing helpers as the icons of tiles.
SduiIconRegistry::Icon codePointIcon(char16_t codePoint)
{
    SduiIconRegistry::Icon icon;
    icon.codePoint = codePoint;
    return icon;
}

// Replaces the colour's alpha rather than scaling it: a colour that is already translucent does
// not get fainter by both factors.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

NavigationTree::NavigationTree(Style style, QWidget* parent) : QWidget(parent), style_(std::move(style))
{
    // Read from style_, not from the parameter, which has been moved from by now.
    setObjectName(style_.prefix + QStringLiteral("-navigation-tree"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(6, 6, 6, 6);
    column_->setSpacing(2);
}

bool NavigationTree::sameModels(const Model& a, const Model& b)
{
    // All five fields of Model are compared, the sections last because they take the longest walk.
    // A field added to Model must be added here too, or a change in it alone would pass as the
    // same tree.
    return a.nav == b.nav && a.selectedKey == b.selectedKey && a.loading == b.loading
           && a.unavailableMessage == b.unavailableMessage && HomeMenu::sameMenus(a.sections, b.sections);
}

void NavigationTree::restoreInitialExpansion()
{
    // The search is recursive, so branches nested inside other branches are reset as well.
    for (SplitNavigationTile* tile : findChildren<SplitNavigationTile*>())
        tile->restoreInitialExpansion();
}

void NavigationTree::setModel(const Model& model)
{
    // Stored before anything is built, because branch() and hasSelectedDescendant() read the
    // selected key from model_.
    model_ = model;
    clearLayout(column_);
    // Rows claim activeRow_ only while it is null, so it is cleared here rather than left to the
    // deletion of the old row; a stale row would keep the new one from being recorded.
    activeRow_ = nullptr;

    // Home.
    const bool homeSelected = model_.selectedKey == u"home";
    QWidget* homeLeading = homeSelected ? static_cast<QWidget*>(selectedIcon(codePointIcon(homeGlyph), style_.accent, 32, this))
                                        : iconLabel(codePointIcon(homeGlyph), style_.muted, 22, this);
    // Home is styled like a leaf at depth 0, with the 14 and the bare base indent, except that it
    // is not marked as a section parent.
    NavEntryRow::Look look{style_.text, style_.accent, homeSelected, style_.dark, false, 14, style_.indentBase, 12, false};
    auto* home = new NavEntryRow(homeLeading, AppLocalizations::current().text(QStringLiteral("navHome")), nullptr, look, this);
    home->setObjectName(style_.prefix + QStringLiteral("-item-home"));
    connect(home, &NavEntryRow::activated, this, &NavigationTree::homeActivated);
    column_->addWidget(home);
    if (homeSelected)
        activeRow_ = home;

    // Loading wins over the message. With sections present neither is shown, so a menu that is
    // being reloaded stays usable.
    if (model_.sections.empty()) {
        column_->addWidget(model_.loading ? loadingView() : unavailableView(model_.unavailableMessage));
        column_->addStretch(1);
        return;
    }

    for (const NavSection& section : model_.sections) {
        // Skipped before the divider is made, so an empty section leaves no line or title behind.
        if (section.tiles.empty())
            continue;
        const GroupedSection grouped = HomeMenu::group(section, model_.nav);
        auto* divider = new QFrame(this);
        divider->setObjectName(style_.prefix + QStringLiteral("-section-divider-") + section.key);
        divider->setFixedHeight(1);
        // The colour is written with its alpha (0.22 becomes the leading 38 in #38RRGGBB); the
        // plain name() would drop it and draw a solid line.
        divider->setStyleSheet(QStringLiteral("background:%1;").arg(withAlpha(style_.text, 0.22).name(QColor::HexArgb)));
        column_->addSpacing(6);
        column_->addWidget(divider);
        if (QWidget* title = sectionTitle(section, grouped))
            column_->addWidget(title);
        for (const FeatureTile* tile : grouped.topLevel)
            column_->addWidget(branch(*tile, grouped, section.key, 0, true));
    }
    // Takes the spare height, so a short menu stays at the top instead of spreading out.
    column_->addStretch(1);
}

QWidget* NavigationTree::sectionTitle(const NavSection& section, const GroupedSection& grouped)
{
    const QString title = section.title.trimmed();
    if (title.isEmpty())
        return nullptr;
    // A lone top-level entry that repeats the title makes it redundant: a section "Reports" whose
    // only top-level entry is " reports " gets no title. The size test must come first, as front()
    // needs a non-empty list.
    if (grouped.topLevel.size() == 1 && grouped.topLevel.front()->label.trimmed().compare(title, Qt::CaseInsensitive) == 0)
        return nullptr;
    QColor colour = style_.muted;
    if (section.color) {
        // rgb() carries an opaque alpha byte, which is masked off so that the value can match the
        // six-digit constants. Sections in either of these two colours keep the muted title
        // colour.
        const QRgb rgb = section.color->rgb() & 0xFFFFFF;
        if (rgb != 0xF97316 && rgb != 0xEA580C)
            colour = *section.color;
    }
    // The muted colour is exempt because it comes from the surface's own style; only a colour
    // brought by the section is lightened.
    if (style_.dark && colour != style_.muted && colour.lightnessF() < 0.55)
        colour = colour.lighter(170); // a dark section colour stays readable on a dark drawer
    auto* label = new NavSectionTitleLabel(section.title.toUpper(), this);
    label->setObjectName(style_.prefix + QStringLiteral("-section-title-") + section.key);
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(font);
    // Margins on the reading side: the leading indent on the right when the page reads right to left.
    if (isRightToLeft())
        label->setContentsMargins(8, 10, style_.indentBase, 4);
    else
        label->setContentsMargins(style_.indentBase, 10, 8, 4);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
    return label;
}

// Looks at every level below the tile but not at the tile itself, so a selected branch with no
// selected entry beneath it does not count. The recursion ends at tiles that have no children in
// the grouping.
bool NavigationTree::hasSelectedDescendant(const FeatureTile& tile, const GroupedSection& grouped) const
{
    for (const FeatureTile* child : grouped.children.value(tile.key)) {
        // A child matches by its key or by its address, since the selected key may hold either.
        if (child->key == model_.selectedKey || (child->url && *child->url == model_.selectedKey)
            || hasSelectedDescendant(*child, grouped))
            return true;
    }
    return false;
}

// Gives the icon at depth 0, and below that a small arrow followed by a smaller icon. Only
// branches pass selected as true; a selected leaf takes selectedIcon() instead.
QWidget* NavigationTree::leading(const FeatureTile& tile, int depth, bool selected)
{
    if (depth == 0)
        return iconLabel(tile.icon, selected ? style_.accent : style_.muted, 22, this);
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const QColor colour = selected ? style_.accent : withAlpha(style_.muted, 0.85);
    row->addWidget(iconLabel(codePointIcon(subEntryGlyph), colour, 14, box));
    row->addWidget(iconLabel(tile.icon, colour, 18, box));
    return box;
}

// At most one mark is shown: the external icon wins over a badge, and null means that the row ends
// with its label.
QWidget* NavigationTree::trailing(const FeatureTile& tile)
{
    if (!style_.showTrailing)
        return nullptr;
    if (tile.isExternal)
        return iconLabel(codePointIcon(openInNewGlyph), style_.muted, 16, this);
    if (tile.badge && !tile.badge->isEmpty()) {
        auto* pill = new PlainLabel(*tile.badge, this);
        pill->setObjectName(QStringLiteral("navEntryBadge"));
        pill->setStyleSheet(QStringLiteral("background:#DC2626;color:white;border-radius:8px;padding:1px 6px;font-size:11px;font-weight:bold;"));
        return pill;
    }
    return nullptr;
}

// Returns a plain row for a tile without children, otherwise an expandable tile holding the
// results of calling itself for each child.
QWidget* NavigationTree::branch(const FeatureTile& tile, const GroupedSection& grouped, const QString& sectionKey,
                                int depth, bool sectionParent)
{
    const bool selected = tile.key == model_.selectedKey;
    const std::vector<const FeatureTile*> children = grouped.children.value(tile.key);
    // With the default style the indents are 16, 46 and 76 px for depths 0, 1 and 2.
    const int padding = style_.indentBase + style_.indentStep * depth;

    if (children.empty()) {
        QWidget* lead = selected && depth == 0 ? selectedIcon(tile.icon, style_.accent, 32, this)
                        : selected          ? selectedIcon(tile.icon, style_.accent, 26, this)
                                            : leading(tile, depth, false);
        NavEntryRow::Look look{style_.text, style_.accent, selected,      style_.dark, sectionParent,
                               depth == 0 ? 14 : 13, padding, 12, depth > 0};
        auto* row = new NavEntryRow(lead, tile.label, trailing(tile), look, this);
        row->setObjectName(style_.prefix + QStringLiteral("-item-") + tile.key);
        // The click outlives this call, so it captures a copy of the key and not the tile, which
        // the next model may replace.
        const QString key = tile.key;
        connect(row, &NavEntryRow::activated, this, [this, key] { Q_EMIT tileActivated(key); });
        // The first match stays: when the same key appears in two sections, the upper row is the
        // active one.
        if (selected && !activeRow_)
            activeRow_ = row;
        return row;
    }

    SplitNavigationTileInputs inputs;
    inputs.rowKey = style_.prefix + QStringLiteral("-item-") + tile.key;
    inputs.expandKey = style_.prefix + QStringLiteral("-expand-") + tile.key;
    inputs.title = tile.label;
    inputs.leading = leading(tile, depth, selected);
    // Depth stops at 2, so deeper entries are still built and nested but share the third level's
    // indent and look.
    for (const FeatureTile* child : children)
        inputs.children.append(branch(*child, grouped, sectionKey, std::min(depth + 1, 2), false));
    inputs.contentPadding = QMargins(padding, 0, 12, 0);
    inputs.dense = depth > 0;
    inputs.selected = selected;
    inputs.selectedTextColor = style_.accent;
    inputs.selectedBackgroundColor = withAlpha(style_.accent, style_.dark ? 0.22 : 0.12);
    inputs.arrowColor = style_.muted;
    // The check covers all levels, so each ancestor of a selected entry starts open and the entry
    // can be seen.
    inputs.initiallyExpanded = style_.expandAll || hasSelectedDescendant(tile, grouped);
    auto* branchTile = new SplitNavigationTile(std::move(inputs), this);
    branchTile->setObjectName(style_.prefix + QStringLiteral("-branch-") + sectionKey + u'-' + tile.key);
    // The row's title follows the drawer's text colour.
    for (QLabel* label : branchTile->row()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Labels with a pixmap are icons and keep their own colour; only the text label is
        // restyled. The search stops at direct children, so labels inside a nested leading box are
        // not reached.
        if (label->pixmap().isNull()) {
            label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg((selected ? style_.accent : style_.text).name()));
            QFont font = label->font();
            font.setWeight(selected || sectionParent ? QFont::Bold : QFont::Medium);
            label->setFont(font);
        }
    }
    // The header row is recorded rather than the whole tile, so bringing it into view does not aim
    // at the full height of an open branch.
    if (selected && !activeRow_)
        activeRow_ = branchTile->row();
    return branchTile;
}

QWidget* NavigationTree::loadingView()
{
    auto* box = new QWidget(this);
    box->setObjectName(style_.prefix == u"drawer" ? QStringLiteral("drawer-navigation-loading")
                                                  : style_.prefix + QStringLiteral("-navigation-loading"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(style_.indentBase, 12, 12, 12);
    column->setSpacing(14);
    const QString bar = QStringLiteral("background:%1;border-radius:5px;").arg(withAlpha(style_.text, 0.18).name(QColor::HexArgb));
    auto* head = new QWidget(box);
    head->setFixedSize(112, 10);
    head->setStyleSheet(bar);
    column->addWidget(head);
    // The line widths alternate, 150, 118, 150, 118, to resemble labels of different lengths.
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* mark = new QWidget(box);
        mark->setFixedSize(22, 22);
        mark->setStyleSheet(QStringLiteral("background:%1;border-radius:11px;").arg(withAlpha(style_.text, 0.18).name(QColor::HexArgb)));
        auto* line = new QWidget(box);
        line->setFixedSize(i % 2 == 0 ? 150 : 118, 13);
        line->setStyleSheet(bar);
        row->addWidget(mark);
        row->addWidget(line);
        row->addStretch(1);
        column->addLayout(row);
    }
    // A single effect on the box fades all the bars together; the box owns it.
    auto* effect = new QGraphicsOpacityEffect(box);
    box->setGraphicsEffect(effect);
    // Parented to the box, so the endless animation ends when the box is deleted.
    auto* pulse = new QPropertyAnimation(effect, "opacity", box);
    pulse->setStartValue(0.35);
    // The value rises to 0.75 halfway, at 850 ms, and falls back to the 0.35 it started from, so
    // the loop repeats without a jump.
    pulse->setKeyValueAt(0.5, 0.75);
    pulse->setEndValue(0.35);
    pulse->setDuration(1700);
    pulse->setEasingCurve(QEasingCurve::InOutQuad);
    pulse->setLoopCount(-1);
    pulse->start();
    return box;
}

QWidget* NavigationTree::unavailableView(const QString& message)
{
    auto* box = new QWidget(this);
    box->setObjectName(style_.prefix == u"drawer" ? QStringLiteral("drawer-navigation-unavailable")
                                                  : style_.prefix + QStringLiteral("-navigation-unavailable"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(style_.indentBase, 12, 12, 12);
    row->setSpacing(10);
    // Aligned to the top, so the icon stays beside the first line when the message wraps.
    row->addWidget(iconLabel(codePointIcon(cloudOffGlyph), style_.muted, 20, box), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* text = new PlainLabel(message.isEmpty() ? QString::fromLatin1(noNavigationMessage) : message, box);
    text->setObjectName(QStringLiteral("navigationUnavailableMessage"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(style_.text.name()));
    column->addWidget(text);
    auto* retry = new QPushButton(MaterialIcon::icon(glyph::refresh, style_.accent, 16), QStringLiteral("Retry navigation"), box);
    retry->setObjectName(QStringLiteral("retryNavigationButton"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    // Only passes the request on; this view stays until the owner sets a model that is loading or
    // has sections.
    connect(retry, &QPushButton::clicked, this, &NavigationTree::retryRequested);
    column->addWidget(retry, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    return box;
}
