#pragma once
#include "core/models/SaleModel.h"

#include <QObject>

#include <vector>

// The sales list shared below the application root; empty when created. Emits changed() when it changes.
class SalesProvider : public QObject {
    Q_OBJECT
public:
    explicit SalesProvider(QObject* parent = nullptr);

    const std::vector<SaleModel>& sales() const { return sales_; }

Q_SIGNALS:
    void changed();

private:
    std::vector<SaleModel> sales_;
};
