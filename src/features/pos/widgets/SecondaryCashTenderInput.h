#pragma once
#include <QPointer>
#include <QWidget>

class CashPresetRow;
class MoneyField;
class PosProvider;
class QLabel;

// The cash handed over for what the store wallet leaves to pay, inside the wallet card. While nothing was
// tendered yet, the field follows the remainder when it changes.
class SecondaryCashTenderInput : public QWidget {
    Q_OBJECT
public:
    SecondaryCashTenderInput(PosProvider& pos, const QString& symbol, QWidget* parent = nullptr);

    MoneyField* field() const { return field_; }
    CashPresetRow* presets() const { return presets_; }
    // "Change: $x.xx", empty while there is no change.
    QString changeText() const;

private:
    void refresh();

    QPointer<PosProvider> pos_;
    QString symbol_;
    double amount_ = 0.0;
    MoneyField* field_ = nullptr;
    QLabel* change_ = nullptr;
    CashPresetRow* presets_ = nullptr;
};
