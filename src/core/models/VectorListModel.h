#pragma once
// A list model over a vector of records, for views whose delegate paints the record itself: the view asks
// the model for rows, the delegate reads `at(row)`. Each record's DisplayRole is its `displayText()`, so
// accessibility and keyboard search still find rows.

#include <QAbstractListModel>

#include <functional>
#include <vector>

template <typename Record>
class VectorListModel : public QAbstractListModel {
public:
    explicit VectorListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
            return {};
        return rows_[size_t(index.row())].displayText();
    }

    const std::vector<Record>& rows() const { return rows_; }
    const Record& at(int row) const { return rows_[size_t(row)]; }
    // The record behind a row of a view showing this model; null for a row of another model.
    static const Record* of(const QModelIndex& index)
    {
        const auto* model = dynamic_cast<const VectorListModel*>(index.model());
        return model && index.row() < model->rowCount() ? &model->at(index.row()) : nullptr;
    }

    void setRows(std::vector<Record> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

    // Changes the first record `match` accepts; false when none does.
    bool changeFirst(const std::function<bool(const Record&)>& match, const std::function<void(Record&)>& change)
    {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (match(rows_[i])) {
                change(rows_[i]);
                const QModelIndex changed = index(int(i));
                Q_EMIT dataChanged(changed, changed);
                return true;
            }
        }
        return false;
    }

    // Removes every record `match` accepts; the number removed.
    int removeAll(const std::function<bool(const Record&)>& match)
    {
        int removed = 0;
        for (int i = rowCount() - 1; i >= 0; --i) {
            if (match(rows_[size_t(i)])) {
                beginRemoveRows({}, i, i);
                rows_.erase(rows_.begin() + i);
                endRemoveRows();
                ++removed;
            }
        }
        return removed;
    }

private:
    std::vector<Record> rows_;
};
