/*
 * Keeps the loaded sales in place and exposes a narrowed view of them: kept_ holds indices into
 * sales_, and a row is a position in kept_. setSales shows everything and starts a timer that
 * builds the search texts in slices. narrow completes those texts if there is a query, then
 * recomputes kept_. The overdue flags hold for today_ only and are recomputed when narrow brings
 * another day.
 */
#include "features/sales/SaleListModel.h"

#include "core/providers/SignedInCompany.h"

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

// The first key with a non-null value wins, even if its text is empty. Numbers are turned into
// text too, so they can be searched.
QString itemText(const json::Object& item, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (const json::Value* v = item.if_contains(key); v && !v->is_null())
            return json::textForm(*v);
    }
    return {};
}

} // namespace

SaleListModel::SaleListModel(QObject* parent) : QAbstractListModel(parent)
{
    // An interval of 0 fires once per turn of the event loop, so painting and input get their turn
    // between slices.
    indexing_.setInterval(0);
    connect(&indexing_, &QTimer::timeout, this, [this] { indexMore(kIndexSlice); });
}

SaleListModel::SearchTexts SaleListModel::searchTextsOf(const SaleModel& sale)
{
    // Built in one buffer each and lower-cased in place: a long list is indexed with few allocations.
    SearchTexts t;
    t.text.reserve(sale.saleNumber.size() + 24 + qsizetype(sale.items.size()) * 24);
    t.text.append(sale.saleNumber).append(kSeparator);
    if (sale.customerName)
        t.text.append(*sale.customerName);
    for (const json::Object& item : sale.items) {
        // The separator keeps neighbours apart: item names "tea" and "milk" do not match the query
        // "am".
        t.text.append(kSeparator).append(itemText(item, {"name", "product_name"}));
        t.categories.append(kSeparator).append(compact(itemText(item, {"category_name", "category"})));
    }
    t.text = std::move(t.text).toLower();
    t.categories = std::move(t.categories).toLower();
    return t;
}

void SaleListModel::indexMore(size_t count)
{
    // setSales empties texts_, so the first slice after a load sizes it. With 4500 sales the
    // slices then end at 2000, 4000 and 4500, and the timer stops.
    if (texts_.size() != sales_.size())
        texts_.resize(sales_.size());
    const size_t end = std::min(sales_.size(), indexed_ + count);
    for (; indexed_ < end; ++indexed_)
        texts_[indexed_] = searchTextsOf(sales_[indexed_]);
    if (indexed_ == sales_.size())
        indexing_.stop();
}

bool SaleListModel::textsMatch(const SearchTexts& texts, const QString& query, const QString& compactQuery)
{
    return texts.text.contains(query) || texts.categories.contains(compactQuery);
}

bool SaleListModel::keeps(size_t i, const QString& query, const QString& compactQuery, bool overdueOnly) const
{
    // The flag is the cheap test and goes first. With a query, texts_[i] must already be built,
    // which narrow sees to.
    if (overdueOnly && !overdue_[i])
        return false;
    return query.isEmpty() || textsMatch(texts_[i], query, compactQuery);
}

bool SaleListModel::matches(const SaleModel& sale, const QString& query, const QString& filter, QDate today)
{
    if (filter == u"overdue" && !sale.isOverdueOn(today, signedInMinorDecimals()))
        return false;
    // Builds the sale's texts on each call, so it needs no index. It has to apply the same rules
    // as keeps, and expects a lower-cased query as well.
    return query.isEmpty() || textsMatch(searchTextsOf(sale), query, compact(query));
}

void SaleListModel::setSales(std::vector<SaleModel> sales)
{
    beginResetModel();
    sales_ = std::move(sales);
    texts_.clear();
    overdue_.assign(sales_.size(), false);
    const int decimals = signedInMinorDecimals();
    // Measured against the day of the last narrow, so the flags are still right if the next call
    // passes the same day.
    for (size_t i = 0; i < sales_.size(); ++i)
        overdue_[i] = sales_[i].isOverdueOn(today_, decimals);
    kept_.resize(sales_.size());
    for (size_t i = 0; i < kept_.size(); ++i)
        kept_[i] = i;
    indexed_ = 0;
    if (sales_.empty())
        indexing_.stop();
    else
        indexing_.start();
    // Forgetting the last query and filter matters: otherwise the same query after a reload would
    // hit the early return in narrow and leave all rows showing.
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
        const int decimals = signedInMinorDecimals();
        for (size_t i = 0; i < sales_.size(); ++i)
            overdue_[i] = sales_[i].isOverdueOn(today, decimals);
    }
    // A longer query keeps a subset of what the shorter one kept.
    const bool refine = !dayChanged && filter == filter_ && !query_.isEmpty() && query.contains(query_);
    const QString compactQuery = compact(query);
    const bool overdueOnly = filter == u"overdue";
    // An empty query never looks at the texts, so the slices may go on in the background.
    if (!query.isEmpty())
        indexMore(sales_.size());

    beginResetModel();
    // Going from "so" to "soap" can only drop rows, so the kept ones are enough. A new filter or
    // day can bring rows back and needs the full pass.
    if (refine) {
        std::vector<size_t> kept;
        kept.reserve(kept_.size());
        for (const size_t i : kept_) {
            if (keeps(i, query, compactQuery, overdueOnly))
                kept.push_back(i);
        }
        kept_ = std::move(kept);
    } else {
        kept_.clear();
        for (size_t i = 0; i < sales_.size(); ++i) {
            if (keeps(i, query, compactQuery, overdueOnly))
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
    // saleAt does no bounds check, so a row beyond the narrowed list has to be stopped here.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SaleModel& sale = saleAt(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return sale.saleNumber;
    if (role == Qt::UserRole)
        return sale.id;
    return {};
}
