/*
 * Builds a scrollable grid of tiles, each of which opens one catalog screen through the navigator
 * when clicked. The tiles are placed by hand and not by a layout: the constructor creates them as
 * children of the grid widget, and an event filter on the scroll area's viewport recomputes their
 * geometry at each resize. Column count, tile size and grid height all follow from the viewport's
 * width.
 */
#include "features/inventory/screens/InventoryManagementScreen.h"

#include "core/utils/Breakpoints.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "features/catalog_admin/screens/BrandsScreen.h"
#include "features/catalog_admin/screens/CategoriesScreen.h"
#include "features/catalog_admin/screens/SuppliersScreen.h"
#include "features/catalog_admin/screens/UnitsScreen.h"
#include "features/inventory/screens/InventoryScreen.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One entry of the table that the constructor turns into a button. The label is both the visible
// text and the accessible name, and build runs only on a click, so a target screen does not exist
// until it is opened.
struct InventoryTile {
    const char* label;
    const char* name;
    char16_t icon;
    std::function<QWidget*()> build;
};
} // namespace

InventoryManagementScreen::InventoryManagementScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inventoryManagementScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Inventory Management"), this));

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new QWidget;
    grid_->setObjectName(QStringLiteral("inventoryTileGrid"));
    scroll->setWidget(grid_);
    // The viewport is watched, not this widget, because the tiles have to fill the viewport's
    // width, which can also change when the vertical scroll bar comes or goes.
    scroll->viewport()->installEventFilter(this);
    column->addWidget(scroll, 1);

    const std::vector<InventoryTile> tiles{
        {"Products", "inventoryTileProducts", 0xe1a1, [] { return new InventoryScreen; }},       // inventory_2
        {"Categories", "inventoryTileCategories", 0xe574, [] { return new CategoriesScreen; }}, // category
        {"Brands", "inventoryTileBrands", 0xe54e, [] { return new BrandsScreen; }},             // local_offer
        {"Units", "inventoryTileUnits", 0xe41c, [] { return new UnitsScreen; }},                // straighten
        {"Suppliers", "inventoryTileSuppliers", 0xe558, [] { return new SuppliersScreen; }},    // local_shipping
    };
    const AppTheme theme = currentTheme();
    for (const InventoryTile& tile : tiles) {
        auto* button = new QPushButton(grid_);
        button->setObjectName(QString::fromLatin1(tile.name));
        button->setAccessibleName(QString::fromLatin1(tile.label));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 12px; }"
                                             "QPushButton:hover { background-color: %3; }")
                                  .arg(theme.surface().name(), theme.border().name(), theme.surface().darker(104).name()));
        auto* inner = new QVBoxLayout(button);
        inner->setSpacing(10);
        inner->addStretch(1);
        auto* icon = new PlainLabel;
        icon->setPixmap(MaterialIcon::pixmap(tile.icon, theme.colorScheme().primary, 32));
        icon->setAlignment(Qt::AlignCenter);
        // Mouse events pass through the icon and the label, so the whole tile acts as one button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(icon);
        auto* label = new PlainLabel(QString::fromLatin1(tile.label));
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = label->font();
        font.setPixelSize(14);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        inner->addWidget(label);
        inner->addStretch(1);
        // Copied because the tile table is local to the constructor and is gone by the time of a
        // click. The navigator is looked up at the click as well, and without one the click does
        // nothing.
        const std::function<QWidget*()> build = tile.build;
        connect(button, &QPushButton::clicked, this, [this, build] {
            if (AppNavigator* navigator = AppNavigator::of(this))
                navigator->push(build());
        });
        tiles_.push_back(button);
    }
}

bool InventoryManagementScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only observes: the event still goes on to the viewport.
    if (event->type() == QEvent::Resize)
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

void InventoryManagementScreen::layoutGrid()
{
    // The grid's parent is the viewport. Its width is used because the grid itself may still have
    // its old width while the resize is being filtered.
    const int width = grid_->parentWidget() ? grid_->parentWidget()->width() : grid_->width();
    columns_ = gridColumnsFor(width, 5);
    // For a width of 800 and 4 columns this gives (800 - 32 - 36) / 4 = 183, and a height of 140.
    // The lower bound of 1 keeps the size positive when the margins alone exceed the width.
    const int tileWidth = std::max(1, (width - 2 * margin - (columns_ - 1) * spacing) / columns_);
    const int tileHeight = int(tileWidth / 1.3);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int row = int(i) / columns_;
        const int col = int(i) % columns_;
        tiles_[i]->setGeometry(margin + col * (tileWidth + spacing), margin + row * (tileHeight + spacing), tileWidth,
                               tileHeight);
    }
    // Rounds up so a partly filled row counts: 5 tiles in 4 columns give (5 + 3) / 4 = 2 rows.
    // With no layout on the grid, the minimum height set from this is what makes the area scroll.
    const int rows = (int(tiles_.size()) + columns_ - 1) / columns_;
    grid_->setMinimumHeight(2 * margin + rows * tileHeight + (rows - 1) * spacing);
}
