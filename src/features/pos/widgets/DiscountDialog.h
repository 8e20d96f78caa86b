#pragma once
// "Apply Discount": a fixed amount or a percentage of the subtotal, typed as the cashier likes; the value
// is stored as typed and the cart engine decides how much of it takes effect. Reads the cart once when it
// opens and writes back only on "Apply" or "Remove Discount".

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class FormField;
class PosProvider;
class QAction;
class QPushButton;

class DiscountDialog : public QWidget {
    Q_OBJECT
public:
    explicit DiscountDialog(PosProvider& pos, QWidget* parent = nullptr);
    static QCoro::Task<void> open(QWidget* context, PosProvider& pos);

    // The opening text: the discount without decimals (halves up) when above 0, else empty.
    static QString initialText(double discountValue);
    // The typed value: the trimmed text as a number, 0 when it is none.
    static double typedValue(const QString& text);

    bool isPercentMode() const { return percent_; }
    void setPercentMode(bool percent);
    FormField* field() const { return field_; }
    QPushButton* amountChip() const { return amountChip_; }
    QPushButton* percentChip() const { return percentChip_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* applyButton() const { return apply_; }

private:
    void apply();

    QPointer<PosProvider> pos_;
    bool percent_ = false;
    FormField* field_ = nullptr;
    QAction* modeIcon_ = nullptr; // before the value: "%" or money, as the mode is
    QPushButton* amountChip_ = nullptr;
    QPushButton* percentChip_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* apply_ = nullptr;
};
