/*
 * Serves the conversation to the view by mirroring the row number onto the stored order inside
 * at(), which data(), isOwn() and rowOf() go through. A new conversation or own id resets the
 * view, while prepend() announces a single inserted row.
 */
#include "features/chat/ChatMessageListModel.h"

int ChatMessageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(messages_.size());
}

const ChatMessageModel& ChatMessageListModel::at(int row) const
{
    // With five messages row 0 reads index 4 and row 4 reads index 0; the row is not range-checked
    // here.
    return messages_[messages_.size() - 1 - size_t(row)];
}

bool ChatMessageListModel::isOwn(int row) const { return at(row).isOwn(ownUserId_); }

int ChatMessageListModel::rowOf(const QString& id) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (!id.isEmpty() && at(row).id == id)
            return row;
    return -1;
}

QVariant ChatMessageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChatMessageModel& m = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m.message.value_or(QString());
    case IsOwnRole:
        return m.isOwn(ownUserId_);
    case IdRole:
        return m.id;
    default:
        return {};
    }
}

void ChatMessageListModel::setOwnUserId(std::optional<QString> id)
{
    if (id == ownUserId_)
        return;
    beginResetModel();
    ownUserId_ = std::move(id);
    endResetModel();
}

void ChatMessageListModel::replace(std::vector<ChatMessageModel> newestFirst)
{
    if (newestFirst == messages_)
        return;
    beginResetModel();
    messages_ = std::move(newestFirst);
    endResetModel();
}

void ChatMessageListModel::prepend(ChatMessageModel message)
{
    // Three messages give the new row number 3: the vector shifts, but existing rows keep their
    // numbers.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    messages_.insert(messages_.begin(), std::move(message));
    endInsertRows();
}
