#pragma once
// The emoji drawer at the foot of the conversation: the four tabs as chips with a close button, and below
// them the selected tab's emojis in a grid. A picked emoji goes into the text; the drawer stays open.

#include "features/chat/widgets/ChatStyleState.h"

#include <QFrame>

class QButtonGroup;
class QListWidget;

class ChatEmojiDrawer : public QFrame {
    Q_OBJECT
public:
    static constexpr int panelHeight = 220;

    explicit ChatEmojiDrawer(QWidget* parent = nullptr);

    QString selectedTab() const { return selected_; }
    void selectTab(const QString& key);
    QListWidget* grid() const { return grid_; }

Q_SIGNALS:
    void emojiPicked(const QString& emoji);
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString selected_ = QStringLiteral("quick");
    ChatStyleState style_;
    QButtonGroup* tabs_ = nullptr;
    QListWidget* grid_ = nullptr;
};
