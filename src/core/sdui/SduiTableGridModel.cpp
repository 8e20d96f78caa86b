/*
 * Turns JSON rows into a rectangle of strings once, in the constructor, and then serves the view
 * from those strings alone. Each stored row has exactly one text per heading, and data() relies on
 * this when it indexes a row by column. Nothing changes the content after construction, so no
 * change signals are needed.
 */
#include "core/sdui/SduiTableGridModel.h"

#include <QFont>

SduiTableGridModel::SduiTableGridModel(QStringList headers, const json::Value* rows, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers))
{
    const json::Array* list = json::asArray(rows);
    if (!list)
        return;
    cells_.reserve(list->size());
    const qsizetype columns = headers_.size();
    for (const json::Value& entry : *list) {
        const json::Array* row = entry.if_array();
        if (!row)
            continue;
        QStringList texts;
        texts.reserve(columns);
        for (qsizetype j = 0; j < columns; ++j) {
            // The length is tested before indexing: under three headings the row ["a", null]
            // becomes "a" and two empty texts.
            const json::Value* cell = std::size_t(j) < row->size() ? &(*row)[std::size_t(j)] : nullptr;
            // A null cell shows nothing, like a missing one.
            texts << (cell && !cell->is_null() ? json::textForm(*cell) : QString());
        }
        cells_.push_back(std::move(texts));
    }
}

int SduiTableGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(cells_.size());
}

int SduiTableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant SduiTableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    return cells_[std::size_t(index.row())][index.column()];
}

QVariant SduiTableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headings go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}
