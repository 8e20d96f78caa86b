#pragma once
#include "core/models/ProductModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class FormField;
class InventoryProvider;
class ProgressButton;
class QButtonGroup;
class QLabel;

// Changes one product's stock: add, remove or set the exact count, with an optional reason, showing the
// resulting count before it is saved. Saves through the product list's own state holder.
class AdjustStockSheet : public QWidget {
    Q_OBJECT
public:
    AdjustStockSheet(QPointer<InventoryProvider> provider, ProductModel product, QWidget* parent = nullptr);

    const QString& type() const { return type_; }
    void setType(const QString& type);
    // The quantity typed, 0 when it is not a number.
    double quantity() const;
    // The count after the adjustment, from the stock as loaded.
    double previewStock() const;
    QString previewText() const;

    QCoro::Task<void> submit();

private:
    void refresh();

    QPointer<InventoryProvider> provider_;
    ProductModel product_;
    QString type_ = QStringLiteral("add");
    QButtonGroup* types_ = nullptr;
    FormField* quantity_ = nullptr;
    FormField* reason_ = nullptr;
    QLabel* preview_ = nullptr;
    ProgressButton* save_ = nullptr;
};
