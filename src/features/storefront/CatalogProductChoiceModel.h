#pragma once
#include "features/storefront/CatalogProductOption.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// The products offered for a new catalog, each ticked or not; the ticked ids are kept in the order they were
// ticked (unticking and ticking again moves an id to the end). Each row shows the name and, below it, the
// sale price with two decimals.
class CatalogProductChoiceModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CatalogProductChoiceModel(std::vector<CatalogProductOption> products, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Ticks an unticked row, unticks a ticked one.
    void toggle(int row);
    const QStringList& selectedIds() const { return selected_; }
    int productCount() const { return int(products_.size()); }

Q_SIGNALS:
    void selectionChanged();

private:
    std::vector<CatalogProductOption> products_;
    QStringList selected_;
};
