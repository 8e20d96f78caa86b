#pragma once
#include "core/utils/CurrencyFormatter.h"

#include <QStyledItemDelegate>

class SaleListModel;

// Paints one sale of the sale list: a row of the wide table (sale number, customer, date, status badge,
// amount, chevron) or a card of the narrow list (number and date over customer; total over the state).
class SaleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int tableRowHeight = 52;
    static constexpr int cardHeight = 72;
    static constexpr int cardGap = 8;
    static constexpr int chevronWidth = 36;
    // Column weights of the table: sale, customer, date, status, amount (then the chevron column).
    static constexpr int weights[5] = {3, 4, 3, 2, 2};

    SaleRowDelegate(const SaleListModel& model, CurrencyFormatter money, QObject* parent = nullptr);

    void setTable(bool table) { table_ = table; }
    bool table() const { return table_; }

    // The left edge and width of each table column in a row `width` wide (the chevron column last).
    static std::array<std::pair<int, int>, 6> columns(int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, int row) const;
    void paintCard(QPainter* painter, const QStyleOptionViewItem& option, int row) const;

    const SaleListModel& model_;
    CurrencyFormatter money_;
    bool table_ = true;
};
