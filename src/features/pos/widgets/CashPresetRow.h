#pragma once
#include <QWidget>

#include <functional>
#include <vector>

class WrapLayout;

// The one-tap cash amounts for an amount to pay: "Exact" first, then the next round amounts, each labelled
// by the owner's rule. Rebuilt only when the amount changes.
class CashPresetRow : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(double)>;

    CashPresetRow(Label label, QWidget* parent = nullptr);

    void setAmount(double amount);
    const std::vector<double>& presets() const { return presets_; }
    QStringList labels() const;

Q_SIGNALS:
    void picked(double amount);

private:
    Label label_;
    WrapLayout* wrap_ = nullptr;
    std::vector<double> presets_;
    bool built_ = false;
    double amount_ = 0.0;
};
