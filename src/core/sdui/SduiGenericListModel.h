#pragma once
// The rows of a server-described list: one header row (metrics and action buttons, drawn by a widget the
// view places over it), then one row per record, or one row for the empty view when there is none. A
// record's card is read once when the answer arrives, so that painting a row reads no JSON.

#include "core/json/Json.h"

#include <QAbstractListModel>
#include <QColor>
#include <QString>

#include <vector>

class SduiGenericListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { Header, Record, Empty };
    enum Role { KindRole = Qt::UserRole + 1 };

    struct HistoryLine {
        bool credit = false;
        // "<type> (<method>)".
        QString label;
        QString bonus;
        // "+" or "-" and the amount.
        QString amount;
        QString date;
    };
    struct Card {
        QString avatar;
        QString title;
        QString subtitle;
        QString badge;
        QColor badgeColor;
        std::vector<HistoryLine> history;
    };

    explicit SduiGenericListModel(QObject* parent = nullptr);

    // Replaces every record.
    void setItems(std::vector<json::Object> items);

    // A record's card, read by the list's rules.
    static Card cardOf(const json::Object& item);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Kind kind(int row) const;
    // Row of the first record.
    static constexpr int firstRecordRow = 1;
    int recordCount() const { return static_cast<int>(items_.size()); }
    // The record and card of a row of kind Record.
    const json::Object& item(int row) const { return items_.at(static_cast<std::size_t>(row - firstRecordRow)); }
    const Card& card(int row) const { return cards_.at(static_cast<std::size_t>(row - firstRecordRow)); }

private:
    std::vector<json::Object> items_;
    std::vector<Card> cards_;
};
