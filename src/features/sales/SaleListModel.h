#pragma once
#include "core/models/SaleModel.h"

#include <QAbstractListModel>
#include <QDate>
#include <QString>
#include <QTimer>

#include <vector>

// The rows of the sale list: the loaded sales narrowed on the device on every keystroke, without a request.
// The overdue filter keeps sales with a balance whose due date is before today; a query keeps sales whose
// number, customer or an item's name contains it, or an item's category with all white space removed
// contains the query with all white space removed.
//
// Each sale's searchable texts are lower-cased once, and a query that extends the previous one narrows only the
// rows that were left, so typing stays quick on very long lists. The texts are built after the list is shown,
// a slice per turn of the event loop, so a long list appears at once; a query that comes first builds the
// rest there and then.
class SaleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SaleListModel(QObject* parent = nullptr);

    // Replaces the loaded list (every row shown until narrowed).
    void setSales(std::vector<SaleModel> sales);
    // Narrows the loaded list: `query` trimmed and lower-cased by the caller, `filter` the active filter key,
    // `today` the local date overdue is measured against.
    void narrow(const QString& query, const QString& filter, QDate today);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const SaleModel& saleAt(int row) const { return sales_[kept_[size_t(row)]]; }
    int loadedCount() const { return int(sales_.size()); }
    // Every loaded sale's search texts are built (a query then costs only the narrowing).
    bool searchReady() const { return indexed_ == sales_.size(); }

    // The device-side narrowing of one sale, as the list applies it.
    static bool matches(const SaleModel& sale, const QString& query, const QString& filter, QDate today);

private:
    struct SearchTexts {
        QString text;       // number, customer and item names, lower case, separated
        QString categories; // item categories, lower case, white space removed, separated
    };
    static SearchTexts searchTextsOf(const SaleModel& sale);
    static bool textsMatch(const SearchTexts& texts, const QString& query, const QString& compactQuery);
    // Builds the search texts of up to `count` more sales, in list order.
    void indexMore(size_t count);
    bool keeps(size_t i, const QString& query, const QString& compactQuery, bool overdueOnly) const;

    // Kept as loaded (a long list is taken over without copying); the texts and flags run alongside.
    std::vector<SaleModel> sales_;
    std::vector<SearchTexts> texts_;
    std::vector<bool> overdue_;
    std::vector<size_t> kept_;
    size_t indexed_ = 0; // texts_[0, indexed_) are built
    QTimer indexing_;
    QString query_;
    QString filter_;
    QDate today_;
};
