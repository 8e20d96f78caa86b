#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "features/restaurant/ItemCustomization.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ChoiceChip;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The options of one menu item before it goes on the order: portion or style, add-ons, spice level and a
// kitchen note, with the price of one unit as chosen. Calls no server.
class ItemCustomizationSheet : public QWidget {
    Q_OBJECT
public:
    ItemCustomizationSheet(const ProductModel& product, CurrencyFormatter money, QWidget* parent = nullptr);

    // Shows the sheet over `context`; the choices when "Add to Order" was pressed, none when dismissed.
    static QCoro::Task<std::optional<ItemCustomization::Result>> pick(QWidget* context, ProductModel product,
                                                                      CurrencyFormatter money);

    const ItemCustomization& state() const { return state_; }
    QString totalText() const;
    QPushButton* addButton() const { return add_; }
    QPlainTextEdit* noteField() const { return note_; }

    // Runs with the choices when "Add to Order" is pressed, before the sheet closes.
    std::function<void(const ItemCustomization::Result&)> onAdd;

private:
    void refresh();

    ItemCustomization state_;
    CurrencyFormatter money_;
    std::vector<ChoiceChip*> variantChips_;
    std::vector<ChoiceChip*> modifierChips_;
    std::vector<ChoiceChip*> spiceChips_;
    QPlainTextEdit* note_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* add_ = nullptr;
};
