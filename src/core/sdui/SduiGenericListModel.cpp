/*
 * Turns the records of a list answer into rows and ready-made cards. setItems() builds both
 * vectors together, and item() and card() index them by row minus one, so they must keep the same
 * length and order. kind() tells which rows have a card; data() asks it before reading one.
 */
#include "core/sdui/SduiGenericListModel.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiGenericListController.h"

SduiGenericListModel::SduiGenericListModel(QObject* parent) : QAbstractListModel(parent) {}

void SduiGenericListModel::setItems(std::vector<json::Object> items)
{
    // Everything up to endResetModel() belongs to one reset, so that views never see records
    // without their cards.
    beginResetModel();
    items_ = std::move(items);
    cards_.clear();
    cards_.reserve(items_.size());
    for (const json::Object& item : items_)
        cards_.push_back(cardOf(item));
    endResetModel();
}

SduiGenericListModel::Card SduiGenericListModel::cardOf(const json::Object& item)
{
    Card card;
    card.title = SduiAction::textOr(item, {"title", "name"}, QStringLiteral("Record"));
    card.subtitle = SduiAction::textOr(item, "subtitle");
    const QString avatar = SduiAction::textOr(item, "avatar_text");
    // The given text wins; otherwise the title's first letter is used, so "amina" gives "A".
    if (!avatar.isEmpty())
        card.avatar = avatar.toUpper();
    else
        card.avatar = card.title.isEmpty() ? QStringLiteral("R") : card.title.left(1).toUpper();
    card.badge = SduiAction::textOr(item, "badge");
    card.badgeColor = json::find(item, "badge_color") ? SduiGenericListController::parseColor(SduiAction::textOr(item, "badge_color"))
                                                      : SduiGenericListController::green();
    if (const json::Array* history = json::asArray(json::find(item, "history"))) {
        for (const json::Value& entry : *history) {
            const json::Object* line = entry.if_object();
            if (!line)
                continue;
            HistoryLine out;
            out.credit = SduiAction::flag(*line, "is_credit");
            out.label = SduiAction::textOr(*line, "type", QStringLiteral("Top-up")) + QStringLiteral(" (") +
                        SduiAction::textOr(*line, "method", QStringLiteral("Cash")) + u')';
            out.bonus = SduiAction::textOr(*line, "bonus");
            // The sign comes from the flag alone: "50" becomes "+50" for a credit, "-50"
            // otherwise.
            out.amount = (out.credit ? u'+' : u'-') + SduiAction::textOr(*line, "amount");
            out.date = SduiAction::textOr(*line, "date");
            card.history.push_back(std::move(out));
        }
    }
    return card;
}

int SduiGenericListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    if (parent.isValid())
        return 0;
    // The empty view takes a row too, so none and one record both give 2 rows; three give 4.
    return firstRecordRow + std::max(1, recordCount());
}

SduiGenericListModel::Kind SduiGenericListModel::kind(int row) const
{
    if (row < firstRecordRow)
        return Kind::Header;
    return items_.empty() ? Kind::Empty : Kind::Record;
}

QVariant SduiGenericListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Kind rowKind = kind(index.row());
    if (role == KindRole)
        return static_cast<int>(rowKind);
    if (role == Qt::DisplayRole && rowKind == Kind::Record)
        return card(index.row()).title;
    return {};
}
