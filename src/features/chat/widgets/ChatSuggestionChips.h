#pragma once
// The server's ready replies above the input: a row of chips that scrolls sideways. A chip puts its text
// in the field in place of whatever was typed; nothing is sent.

#include "features/chat/widgets/ChatStyleState.h"

#include <QScrollArea>
#include <QStringList>

class QHBoxLayout;

class ChatSuggestionChips : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int rowHeight = 38;

    explicit ChatSuggestionChips(QWidget* parent = nullptr);

    // Shows the chips, or hides the row for an empty list.
    void setSuggestions(const QStringList& suggestions);
    const QStringList& suggestions() const { return shown_; }

Q_SIGNALS:
    void suggestionPicked(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QWidget* strip_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QStringList shown_;
    ChatStyleState style_;
};
