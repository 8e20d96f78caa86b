#pragma once
#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

// One label-and-amount line of the cart's totals; a sub-row is indented under the line above it.
class TotalsRow : public QWidget {
    Q_OBJECT
public:
    TotalsRow(const QString& label, const QString& value, std::optional<QColor> valueColor = std::nullopt,
              bool isSubRow = false, QWidget* parent = nullptr);

    QString labelText() const;
    QString valueText() const;

private:
    QLabel* label_ = nullptr;
    QLabel* value_ = nullptr;
};
