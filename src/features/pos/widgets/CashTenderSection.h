#pragma once
#include <QPointer>
#include <QWidget>

class CashPresetRow;
class MoneyField;
class PosProvider;
class QLabel;

// The cash the customer hands over and the change to give back, for a sale paid in cash. The field starts
// from the cart's tendered cash; until something is typed it follows the amount paid, and later changes of
// the amount to pay leave what was typed alone. Emptying the field makes it follow the amount again. Cash
// typed below the amount paid is named under the field (checkout refuses it).
class CashTenderSection : public QWidget {
    Q_OBJECT
public:
    CashTenderSection(PosProvider& pos, const QString& symbol, QWidget* parent = nullptr);

    MoneyField* field() const { return field_; }
    CashPresetRow* presets() const { return presets_; }
    QString changeText() const;

private:
    void refresh();

    QPointer<PosProvider> pos_;
    QString symbol_;
    MoneyField* field_ = nullptr;
    QLabel* change_ = nullptr;
    CashPresetRow* presets_ = nullptr;
    double shownAmount_ = 0.0;
};
