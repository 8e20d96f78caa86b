#pragma once
// The shown messages of a conversation for the message list. The conversation is kept newest first, as
// loads replace it and sends put a message at its head; the rows run the other way, oldest at the top and
// the newest in the last row, so the list reads downwards to the newest message at its foot.

#include "features/chat/ChatMessageModel.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

class ChatMessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IsOwnRole = Qt::UserRole + 1, IdRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The message of a valid row.
    const ChatMessageModel& at(int row) const;
    bool isOwn(int row) const;
    // The row of the message whose id is `id`, or -1.
    int rowOf(const QString& id) const;

    const std::vector<ChatMessageModel>& newestFirst() const { return messages_; }
    const std::optional<QString>& ownUserId() const { return ownUserId_; }
    void setOwnUserId(std::optional<QString> id);

    // Replaces the whole conversation; an identical one changes nothing (no reset, the view keeps its place).
    void replace(std::vector<ChatMessageModel> newestFirst);
    // Puts a message at the head of the conversation (the last row).
    void prepend(ChatMessageModel message);

private:
    std::vector<ChatMessageModel> messages_;
    std::optional<QString> ownUserId_;
};
