#pragma once
#include <QPointer>
#include <QWidget>

class CashPresetRow;
class MoneyField;
class PosProvider;
class QLabel;

// The cash the customer hands over and the change to give back, for a sale paid in cash. The field starts
// from the cart's tendered cash (the amount paid until something is typed); later changes of the amount
// to pay leave what was typed alone.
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
};
