/*
 * Collects an adjustment type, a quantity and a reason, and hands them to the provider. Each chip
 * click, quantity edit and provider change ends in refresh, which redraws the chips, label,
 * preview and button from type_, the typed text and the provider's busy state. The sheet works on
 * its own copy of the product, so the preview starts from the stock that copy holds. submit checks
 * the quantity itself, waits for the provider, and then either closes the sheet or shows the
 * provider's error.
 */
#include "features/inventory/screens/AdjustStockSheet.h"

#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FormField.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "features/inventory/InventoryProvider.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// `type` is more than a key for the chip: it ends up in type_, is compared in previewStock and
// refresh, and is passed to the provider, so its spelling must match in all of these places.
struct TypeSpec {
    const char* type;
    const char* label;
    char16_t icon;
};
constexpr TypeSpec kTypes[] = {
    {"add", "Add stock", 0xe148},          // add_circle_outline
    {"subtract", "Remove stock", 0xe15d},  // remove_circle_outline
    {"set", "Set exact count", 0xe3c9},    // edit
};

} // namespace

AdjustStockSheet::AdjustStockSheet(QPointer<InventoryProvider> provider, ProductModel product, QWidget* parent)
    : QWidget(parent), provider_(std::move(provider)), product_(std::move(product))
{
    setObjectName(QStringLiteral("adjustStockSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* title = new PlainLabel(QStringLiteral("Adjust stock"));
    title->setProperty("role", QStringLiteral("heading"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* name = new PlainLabel(product_.name);
    name->setObjectName(QStringLiteral("adjustStockProduct"));
    name->setStyleSheet(QStringLiteral("color: #757575;"));
    column->addWidget(name);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    types_ = new QButtonGroup(this);
    types_->setExclusive(true);
    for (const TypeSpec& spec : kTypes) {
        // The chosen type is filled with the primary colour; its icon turns to the text colour on it.
        QIcon icon = MaterialIcon::themed(spec.icon, ThemeInk::bodyText, 18);
        icon.addPixmap(MaterialIcon::pixmap(spec.icon, theme.colorScheme().onPrimary, 18), QIcon::Normal, QIcon::On);
        auto* chip = new QPushButton(icon, QString::fromUtf8(spec.label));
        chip->setObjectName(QStringLiteral("adjustType_") + QLatin1String(spec.type));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("adjustType", QString::fromLatin1(spec.type));
        types_->addButton(chip);
        chips->addWidget(chip);
        // The type is captured by value because `spec` is gone once the loop ends, while the click
        // comes later.
        connect(chip, &QPushButton::clicked, this, [this, type = QString::fromLatin1(spec.type)] { setType(type); });
    }
    chips->addStretch(1);
    column->addLayout(chips);

    quantity_ = new FormField(QStringLiteral("Quantity"), QStringLiteral("adjustQuantity"));
    quantity_->setSuffix(product_.unit);
    quantity_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(quantity_->lineEdit(), &QLineEdit::textChanged, this, &AdjustStockSheet::refresh);
    column->addWidget(quantity_);

    preview_ = new PlainLabel;
    preview_->setObjectName(QStringLiteral("adjustPreview"));
    preview_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(preview_);

    reason_ = new FormField(QStringLiteral("Reason (optional)"), QStringLiteral("adjustReason"));
    column->addWidget(reason_);

    save_ = new ProgressButton(QStringLiteral("Save adjustment"));
    // Enter in the quantity saves the adjustment.
    save_->setDefault(true);
    save_->setObjectName(QStringLiteral("adjustSave"));
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(submit(), "AdjustStockSheet.submit"); });
    column->addSpacing(4);
    column->addWidget(save_);
    column->addStretch(1);

    // The provider's busy state reaches the save button through this signal.
    if (provider_)
        connect(provider_, &InventoryProvider::changed, this, &AdjustStockSheet::refresh);
    // Must come after the widgets are built, since refresh writes to the chips, the quantity
    // label, the preview and the button.
    refresh();
}

void AdjustStockSheet::setType(const QString& type)
{
    type_ = type;
    refresh();
}

// Text that is not a number counts as 0 so that the preview has a value while the field is empty
// or half typed; submit reads the field directly and refuses such text.
double AdjustStockSheet::quantity() const { return quantity_->number().value_or(0.0); }

// With 12 in stock and 5 typed, "add" gives 17, "subtract" gives 7, and the remaining type, "set",
// gives 5 whatever the stock was.
double AdjustStockSheet::previewStock() const
{
    if (type_ == u"add")
        return product_.currentStock + quantity();
    if (type_ == u"subtract")
        return product_.currentStock - quantity();
    return quantity();
}

QString AdjustStockSheet::previewText() const
{
    return QStringLiteral("Current: ") + formatFixed(product_.currentStock, 0) + u' ' + product_.unit
         + QStringLiteral(" → New: ") + formatFixed(previewStock(), 0) + u' ' + product_.unit;
}

void AdjustStockSheet::refresh()
{
    // Chips follow type_ and not the other way round, so setType called from code marks the right
    // one. setChecked does not emit clicked, so this does not run setType again.
    for (QAbstractButton* chip : types_->buttons())
        chip->setChecked(chip->property("adjustType").toString() == type_);
    // The label is looked up by object name, so this name has to stay in step with the one
    // FormField gives it.
    quantity_->findChild<QLabel*>(QStringLiteral("adjustQuantityLabel"))
        ->setText(type_ == u"set" ? QStringLiteral("New stock count") : QStringLiteral("Quantity"));
    preview_->setText(previewText());
    save_->setBusy(provider_ && provider_->busy());
}

QCoro::Task<void> AdjustStockSheet::submit()
{
    // The sheet can be closed and destroyed while the save is awaited; this guard shows it
    // afterwards, when `this` may no longer be used.
    QPointer<AdjustStockSheet> self(this);
    const std::optional<double> typed = quantity_->number();
    // Zero is accepted, since "set" with 0 records an empty shelf.
    if (!typed || *typed < 0) {
        quantity_->setError(QStringLiteral("Enter a valid quantity"));
        co_return;
    }
    quantity_->setError(std::nullopt);
    // Pressing Enter can ask for a second save while one is running; that request is dropped here.
    if (!provider_ || provider_->busy())
        co_return;
    QPointer<InventoryProvider> provider = provider_;
    const bool saved = co_await provider->adjustStock(product_.id, type_, *typed, reason_->text().trimmed());
    // Tested before anything that belongs to the sheet is touched. The provider may also have gone
    // during the wait, hence its own test before the error is read.
    if (!self)
        co_return;
    // Only a successful save closes the sheet; after a failure it stays open with the typed
    // values, ready for another try.
    if (saved)
        AdaptiveSheetHost::close(this, true);
    else if (provider && provider->actionError())
        showSnackBar(this, *provider->actionError());
}
