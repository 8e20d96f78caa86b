/*
 * Keeps the lines in one vector and their keys in a second one, where the same position means the
 * same line. Adding looks the key up, limits the quantity and then either appends to both vectors
 * or changes one line. A change is signalled after the data is in place, so listeners can read
 * totals and lines straight away.
 */
#include "features/pos_universal/LocalCart.h"

#include <algorithm>

LocalCart::LocalCart(QObject* parent) : QObject(parent) {}

QString LocalCart::lineKey(const json::Value& productId, const std::optional<json::Value>& batchId)
{
    return json::textForm(productId) + QStringLiteral("::") + (batchId ? json::textForm(*batchId) : QString());
}

std::optional<qint64> LocalCart::clamp(qint64 quantity, std::optional<qint64> maxQuantity)
{
    if (!maxQuantity)
        return quantity;
    if (*maxQuantity < 1)
        return std::nullopt;
    // With a maximum of 5, a quantity of 9 becomes 5 and -2 becomes 1. The check above is needed
    // because std::clamp requires the lower bound not to exceed the upper one.
    return std::clamp<qint64>(quantity, 1, *maxQuantity);
}

bool LocalCart::add(const json::Value& productId, const std::optional<json::Value>& batchId,
                    std::optional<qint64> maxQuantity, qint64 quantity, const QString& title, double unitPrice)
{
    const QString key = lineKey(productId, batchId);
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found == keys_.end()) {
        const std::optional<qint64> clamped = clamp(quantity, maxQuantity);
        if (!clamped)
            return false;
        lines_.push_back(LocalCartLine{productId, batchId, title, unitPrice, *clamped});
        keys_.push_back(key);
    } else {
        LocalCartLine& line = lines_[std::size_t(found - keys_.begin())];
        // The limit applies to the sum, not to the added part: 3 in the line plus 4 with a maximum
        // of 5 gives 5.
        const std::optional<qint64> clamped = clamp(line.quantity + quantity, maxQuantity);
        if (!clamped)
            return false;
        line.quantity = *clamped;
    }
    Q_EMIT changed();
    return true;
}

void LocalCart::clear()
{
    // Clearing an empty cart sends no signal, so listeners are not woken for nothing.
    if (lines_.empty())
        return;
    lines_.clear();
    keys_.clear();
    Q_EMIT changed();
}

double LocalCart::total() const
{
    double sum = 0;
    for (const LocalCartLine& line : lines_)
        sum += line.unitPrice * double(line.quantity);
    return sum;
}

qint64 LocalCart::count() const
{
    qint64 sum = 0;
    for (const LocalCartLine& line : lines_)
        sum += line.quantity;
    return sum;
}

json::Array LocalCart::toApiItems() const
{
    json::Array items;
    for (const LocalCartLine& line : lines_)
        items.push_back(line.toApiItem());
    return items;
}

json::Array LocalCart::toPreview() const
{
    json::Array preview;
    for (const LocalCartLine& line : lines_)
        preview.push_back(line.toPreview());
    return preview;
}
