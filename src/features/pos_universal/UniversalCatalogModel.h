#pragma once
// The catalog items a salon or repair sale screen shows, for its grid view. Read only: the screen replaces
// the list when the schema, search or category changes. Items that cannot be tapped (no stock) are not
// enabled, so the view neither highlights nor reports them.

#include "features/pos_universal/PosScreenModel.h"

#include <QAbstractListModel>
#include <QColor>

#include <vector>

class UniversalCatalogModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct StockNote {
        QString text;
        QColor colour;
    };

    explicit UniversalCatalogModel(QObject* parent = nullptr);

    void setItems(std::vector<PosCatalogItem> items);
    const std::vector<PosCatalogItem>& items() const { return items_; }
    const PosCatalogItem& itemAt(int row) const { return items_.at(std::size_t(row)); }

    // "Out of stock" in red at 0 or below, "Low stock" in orange from 1 to 5; nothing without a stock value.
    static std::optional<StockNote> stockNote(const PosCatalogItem& item);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<PosCatalogItem> items_;
};
