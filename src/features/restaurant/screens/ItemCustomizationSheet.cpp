/*
 * Builds the option chips, note field and running total for one product, and hands the finished
 * choice back to an awaiting caller. The choices live in state_, not in the widgets: a chip click
 * changes state_ and then calls refresh, which repaints the chips and the total from it. The note
 * is the exception, read from its text field when the add button is pressed. pick wraps this in a
 * sheet: the button stores the result through onAdd, closes the sheet, and the suspended coroutine
 * then returns what was stored.
 */
#include "features/restaurant/screens/ItemCustomizationSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/restaurant/widgets/ChoiceChip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

// The colour is read from the theme once, here, and fixed in the style sheet; a later theme change
// does not reach a heading already built.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(11);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    return label;
}

// The layout installs itself on the group, so callers add chips through group->layout() and need
// no second pointer.
QWidget* chipGroup(QWidget* parent)
{
    auto* group = new QWidget(parent);
    new WrapLayout(group, 8, 8);
    return group;
}

} // namespace

// Sections are built just for the option lists that have entries, so a product without variants,
// modifiers or spice levels shows the name, note, total and button alone.
ItemCustomizationSheet::ItemCustomizationSheet(const ProductModel& product, CurrencyFormatter money, QWidget* parent)
    : QWidget(parent), state_(product), money_(std::move(money))
{
    setObjectName(QStringLiteral("itemCustomizationSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto* name = new PlainLabel(product.name, body);
    name->setObjectName(QStringLiteral("customizationProductName"));
    name->setWordWrap(true);
    QFont nf = name->font();
    nf.setPixelSize(20);
    nf.setBold(true);
    name->setFont(nf);
    column->addWidget(name);

    // Read from state_ and not from the parameter, because refresh uses the same copy later: chip
    // i and option i must come from one list in one order.
    const ProductModel& p = state_.product();
    if (!p.variants.empty()) {
        column->addWidget(heading(QStringLiteral("PORTION / STYLE"), body));
        QWidget* group = chipGroup(body);
        for (std::size_t i = 0; i < p.variants.size(); ++i) {
            auto* chip = new ChoiceChip(ItemCustomization::variantLabel(p.variants[i], money_),
                                        QStringLiteral("variantChip%1").arg(i), group);
            // i is captured by value, so each chip keeps its own index after the loop has moved
            // on.
            connect(chip, &QPushButton::clicked, this, [this, i] {
                state_.chooseVariant(i);
                refresh();
            });
            group->layout()->addWidget(chip);
            // Pushed in loop order, which makes the position in this vector equal to the option's
            // index; refresh depends on that.
            variantChips_.push_back(chip);
        }
        column->addWidget(group);
    }
    if (!p.modifiers.empty()) {
        column->addWidget(heading(QStringLiteral("ADD-ONS & EXTRAS"), body));
        QWidget* group = chipGroup(body);
        for (std::size_t i = 0; i < p.modifiers.size(); ++i) {
            auto* chip = new ChoiceChip(ItemCustomization::addOnLabel(p.modifiers[i], money_),
                                        QStringLiteral("modifierChip%1").arg(i), group);
            connect(chip, &QPushButton::clicked, this, [this, i] {
                // Add-ons toggle independently, so several can be on at once, unlike the variant
                // and spice chips, which set one current choice.
                state_.toggleModifier(i);
                refresh();
            });
            group->layout()->addWidget(chip);
            modifierChips_.push_back(chip);
        }
        column->addWidget(group);
    }
    if (!p.spiceLevels.empty()) {
        column->addWidget(heading(QStringLiteral("SPICE LEVEL"), body));
        QWidget* group = chipGroup(body);
        for (std::size_t i = 0; i < p.spiceLevels.size(); ++i) {
            auto* chip = new ChoiceChip(QStringLiteral("🌶 ") + ItemCustomization::addOnLabel(p.spiceLevels[i], money_),
                                        QStringLiteral("spiceChip%1").arg(i), group);
            connect(chip, &QPushButton::clicked, this, [this, i] {
                state_.chooseSpiceLevel(i);
                refresh();
            });
            group->layout()->addWidget(chip);
            spiceChips_.push_back(chip);
        }
        column->addWidget(group);
    }

    column->addWidget(heading(QStringLiteral("Kitchen Note (optional)"), body));
    note_ = new QPlainTextEdit(body);
    note_->setObjectName(QStringLiteral("customizationNote"));
    note_->setPlaceholderText(QStringLiteral("Kitchen Note (optional)"));
    // Room for two text lines plus 18 pixels for frame and padding: a line spacing of 17 gives 52.
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 2 + 18);
    column->addWidget(note_);

    auto* totalRow = new QHBoxLayout;
    auto* totalCaption = new PlainLabel(QStringLiteral("Total"), body);
    totalRow->addWidget(totalCaption);
    totalRow->addStretch(1);
    // Created empty; the refresh at the end of the constructor gives it its first text.
    total_ = new PlainLabel(body);
    total_->setObjectName(QStringLiteral("customizationTotal"));
    QFont tf = total_->font();
    tf.setPixelSize(16);
    tf.setBold(true);
    total_->setFont(tf);
    totalRow->addWidget(total_);
    column->addLayout(totalRow);

    add_ = new QPushButton(QStringLiteral("Add to Order"), body);
    add_->setObjectName(QStringLiteral("customizationAdd"));
    add_->setMinimumHeight(44);
    add_->setDefault(true);
    const ColorScheme& scheme = currentTheme().colorScheme();
    add_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                       " font-weight: 600; font-size: 14px; }")
                            .arg(scheme.primary.name(), scheme.onPrimary.name()));
    connect(add_, &QPushButton::clicked, this, [this] {
        // The note is taken here, at the press, so typing needs no handler of its own.
        const ItemCustomization::Result result = state_.result(note_->toPlainText());
        if (onAdd)
            onAdd(result);
        // Closing comes after onAdd because pick reads the stored result once the sheet has
        // closed. The value true is what lets pick tell this close from a dismissal.
        AdaptiveSheetHost::close(this, true);
    });
    column->addWidget(add_);
    column->addStretch(1);
    // The body gets its layout before it is handed to the scroll area; Qt asks for that order, as
    // a layout added afterwards may leave the body unseen.
    scroll->setWidget(body);
    outer->addWidget(scroll);
    // Shows any choice state_ already holds from the start, and the first total. It has to run
    // after the chips and total_ exist.
    refresh();
}

QString ItemCustomizationSheet::totalText() const
{
    return total_->text();
}

// Repaints everything from state_, so it can be called after any change and repeated without harm.
// Variants and spice levels are matched by option name, add-ons by index.
void ItemCustomizationSheet::refresh()
{
    const ProductModel& p = state_.product();
    for (std::size_t i = 0; i < variantChips_.size(); ++i)
        variantChips_[i]->setChosen(state_.variantName() == ItemCustomization::optionName(p.variants[i]));
    for (std::size_t i = 0; i < modifierChips_.size(); ++i)
        modifierChips_[i]->setChosen(state_.isModifierChosen(i));
    for (std::size_t i = 0; i < spiceChips_.size(); ++i)
        spiceChips_[i]->setChosen(state_.spiceLevelName() == ItemCustomization::optionName(p.spiceLevels[i]));
    total_->setText(money_.format(state_.totalPrice()));
}

// Product and formatter come by value, so they stay in the coroutine frame while the sheet is
// open.
QCoro::Task<std::optional<ItemCustomization::Result>> ItemCustomizationSheet::pick(QWidget* context,
                                                                                    ProductModel product,
                                                                                    CurrencyFormatter money)
{
    // Shared between this coroutine and the onAdd closure, so the slot lives as long as either
    // holds it, whichever ends first.
    auto chosen = std::make_shared<std::optional<ItemCustomization::Result>>();
    const AdaptiveSheetBuilder builder = [product, money, chosen](QWidget* frame) -> QWidget* {
        auto* sheet = new ItemCustomizationSheet(product, money, frame);
        sheet->onAdd = [chosen](const ItemCustomization::Result& result) { *chosen = result; };
        return sheet;
    };
    const QVariant closedWith = co_await showAdaptiveSheet(context, builder);
    // An invalid QVariant means the sheet closed without a value, which counts as dismissed.
    if (!closedWith.isValid())
        co_return std::nullopt;
    co_return *chosen;
}
