#pragma once
// The rows of a "table_grid" for a table view: one column per heading, cell j of a row the text form of the
// row's value j (empty when the row is shorter; values past the headings are not shown). Rows that are not
// lists are skipped. Cells are shown as sent; the headings are translated by the caller.

#include "core/json/Json.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class SduiTableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SduiTableGridModel(QStringList headers, const json::Value* rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cell texts, read once; the model keeps no JSON.
    const std::vector<QStringList>& cells() const { return cells_; }

private:
    QStringList headers_;
    std::vector<QStringList> cells_;
};
