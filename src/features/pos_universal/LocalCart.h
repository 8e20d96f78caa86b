#pragma once
// The cart of the salon and repair sale screens: lines keyed by product and batch, in the order each key was
// first added. It only grows (same key: quantities add up, title and price stay those of the first add)
// until it is cleared; the server prices and records the sale.

#include "features/pos_universal/LocalCartLine.h"

#include <QObject>

#include <optional>
#include <vector>

class LocalCart : public QObject {
    Q_OBJECT
public:
    explicit LocalCart(QObject* parent = nullptr);

    // "<product id>::<batch id>", the ids in their text form, nothing after "::" without a batch; an absent
    // product id reads "null". The number 5 and the text "5" share a line.
    static QString lineKey(const json::Value& productId, const std::optional<json::Value>& batchId);
    // Without a maximum the quantity as it is (0 and below included); with one, kept within 1..maximum.
    // None when the maximum is below 1: no quantity fits.
    static std::optional<qint64> clamp(qint64 quantity, std::optional<qint64> maxQuantity);

    // Adds to the line of the key or appends a new one; false (and nothing changes) when the maximum is
    // below 1.
    bool add(const json::Value& productId, const std::optional<json::Value>& batchId,
             std::optional<qint64> maxQuantity, qint64 quantity, const QString& title, double unitPrice);
    void clear();

    const std::vector<LocalCartLine>& lines() const { return lines_; }
    double total() const;
    qint64 count() const;
    bool isEmpty() const { return lines_.empty(); }

    json::Array toApiItems() const;
    json::Array toPreview() const;

Q_SIGNALS:
    void changed();

private:
    std::vector<LocalCartLine> lines_;
    std::vector<QString> keys_;
};
