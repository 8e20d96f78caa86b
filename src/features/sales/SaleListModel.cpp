#include "features/sales/SaleListModel.h"

#include <algorithm>

namespace {

// Never typed into a search field, so a query cannot match across two texts.
constexpr QChar kSeparator(0x1F);

// Sales whose search texts are built per turn of the event loop: a few milliseconds of work.
constexpr size_t kIndexSlice = 2000;

QString compact(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

QString itemText(const json::Object& item, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (const json::Value* v = item.if_contains(key); v && !v->is_null())
            return json::textForm(*v);
    }
    return {};
}

bool isOverdue(const SaleModel& sale, QDate today)
{
    return sale.dueAmount > 0 && sale.paymentStatus.toLower() != u"paid" && sale.dueDate
        && sale.dueDate->date() < today;
}

} // namespace

SaleListModel::SaleListModel(QObject* parent) : QAbstractListModel(parent)
{
    indexing_.setInterval(0);
    connect(&indexing_, &QTimer::timeout, this, [this] { indexMore(kIndexSlice); });
}

void SaleListModel::index(Entry& e)
{
    // Built in one buffer each and lower-cased in place: a long list is indexed with few allocations.
    const SaleModel& sale = e.sale;
    e.text.reserve(sale.saleNumber.size() + 24 + qsizetype(sale.items.size()) * 24);
    e.text.append(sale.saleNumber).append(kSeparator);
    if (sale.customerName)
        e.text.append(*sale.customerName);
    for (const json::Object& item : sale.items) {
        e.text.append(kSeparator).append(itemText(item, {"name", "product_name"}));
        e.categories.append(kSeparator).append(compact(itemText(item, {"category_name", "category"})));
    }
    e.text = std::move(e.text).toLower();
    e.categories = std::move(e.categories).toLower();
}

SaleListModel::Entry SaleListModel::entryOf(SaleModel sale, QDate today)
{
    Entry e;
    e.overdue = isOverdue(sale, today);
    e.sale = std::move(sale);
    return e;
}

void SaleListModel::indexMore(size_t count)
{
    const size_t end = std::min(sales_.size(), indexed_ + count);
    for (; indexed_ < end; ++indexed_)
        index(sales_[indexed_]);
    if (indexed_ == sales_.size())
        indexing_.stop();
}

bool SaleListModel::entryMatches(const Entry& entry, const QString& query, const QString& compactQuery,
                                 bool overdueOnly)
{
    if (overdueOnly && !entry.overdue)
        return false;
    if (query.isEmpty())
        return true;
    return entry.text.contains(query) || entry.categories.contains(compactQuery);
}

bool SaleListModel::matches(const SaleModel& sale, const QString& query, const QString& filter, QDate today)
{
    Entry entry = entryOf(sale, today);
    index(entry);
    return entryMatches(entry, query, compact(query), filter == u"overdue");
}

void SaleListModel::setSales(std::vector<SaleModel> sales)
{
    beginResetModel();
    sales_.clear();
    sales_.reserve(sales.size());
    for (SaleModel& sale : sales)
        sales_.push_back(entryOf(std::move(sale), today_));
    kept_.resize(sales_.size());
    for (size_t i = 0; i < kept_.size(); ++i)
        kept_[i] = i;
    indexed_ = 0;
    if (sales_.empty())
        indexing_.stop();
    else
        indexing_.start();
    query_.clear();
    filter_.clear();
    endResetModel();
}

void SaleListModel::narrow(const QString& query, const QString& filter, QDate today)
{
    if (query == query_ && filter == filter_ && today == today_)
        return;
    const bool dayChanged = today != today_;
    if (dayChanged) {
        today_ = today;
        for (Entry& e : sales_)
            e.overdue = isOverdue(e.sale, today);
    }
    // A longer query keeps a subset of what the shorter one kept.
    const bool refine = !dayChanged && filter == filter_ && !query_.isEmpty() && query.contains(query_);
    const QString compactQuery = compact(query);
    const bool overdueOnly = filter == u"overdue";
    if (!query.isEmpty())
        indexMore(sales_.size());

    beginResetModel();
    if (refine) {
        std::vector<size_t> kept;
        kept.reserve(kept_.size());
        for (const size_t i : kept_) {
            if (entryMatches(sales_[i], query, compactQuery, overdueOnly))
                kept.push_back(i);
        }
        kept_ = std::move(kept);
    } else {
        kept_.clear();
        for (size_t i = 0; i < sales_.size(); ++i) {
            if (entryMatches(sales_[i], query, compactQuery, overdueOnly))
                kept_.push_back(i);
        }
    }
    query_ = query;
    filter_ = filter;
    endResetModel();
}

int SaleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kept_.size());
}

QVariant SaleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SaleModel& sale = saleAt(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return sale.saleNumber;
    if (role == Qt::UserRole)
        return sale.id;
    return {};
}
