#pragma once
// The conversation screen in a window of its own, signed in as the demo owner against the demo tenant of a
// fresh test server, with the outside world replaced: the file dialogs and the camera answer as scripted,
// the system sounds are counted, links are recorded and every tick comes from a hand-driven clock.

#include "support/AuthScreenFixture.h"
#include "support/ManualTickers.h"
#include "support/ScriptedDevices.h"

#include "core/services/OpenFileDialog.h"
#include "core/services/SaveFileDialog.h"
#include "core/services/SoundAlertService.h"
#include "core/widgets/CameraCapture.h"
#include "features/chat/ChatConversationProvider.h"
#include "features/chat/screens/ChatConversationScreen.h"
#include "features/chat/widgets/ChatMessageListView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <deque>

class ScriptedSaveDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> choosePath(QString title, QString suggestedName,
                                                   std::optional<QString>) override
    {
        titles << title;
        suggested << suggestedName;
        co_return std::optional<QString>(answer);
    }
    std::optional<QString> answer;
    QStringList titles;
    QStringList suggested;
};

class CountingSounds : public SystemSounds {
public:
    explicit CountingSounds(int& alerts) : alerts_(alerts) {}
    void alert() override { ++alerts_; }
    void click() override {}
    void hapticPulse() override {}

private:
    int& alerts_;
};

class ChatScreenFixture : public AuthScreenFixture {
protected:
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        SoundAlertService::instance().setSounds(std::make_unique<CountingSounds>(chimes));
        ASSERT_TRUE(blockingWait(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
        show(new QWidget);
    }

    void TearDown() override
    {
        SoundAlertService::instance().setSounds(nullptr);
        AuthScreenFixture::TearDown();
    }

    // Pushes the conversation and waits for its first load.
    ChatConversationScreen* open(int conversationId = 1, const QString& title = QStringLiteral("Help & Support Live Desk"))
    {
        auto* screen = new ChatConversationScreen(conversationId, title);
        screen->setDevices({&files, &saves, &camera});
        nav->push(screen);
        EXPECT_TRUE(eventually([screen] { return !screen->provider()->isLoading(); }));
        QTest::qWait(20);
        return screen;
    }

    template <typename T = QWidget>
    T* find(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // A widget of that name that is shown (the sheets live in windows of their own above the window).
    template <typename T = QWidget>
    T* shown(const char* name) const
    {
        for (T* w : window->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void clickOnList(const QRect& where, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(where.isValid());
        QTest::mouseClick(list()->viewport(), button, {}, where.center());
    }

    // Presses on the first bubble and holds, as for the reaction picker.
    void longPressFirstBubble()
    {
        list()->scrollToTop();
        QTest::qWait(10);
        const QPoint onBubble = list()->bubbleRect(0).center();
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, onBubble);
        QTest::qWait(ChatMessageListView::longPressMs + 100);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, onBubble);
    }

    // Brings a row into view and clicks its attachment.
    void clickAttachment(int row)
    {
        list()->scrollTo(list()->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        QTest::qWait(10);
        clickOnList(list()->attachmentRect(row));
    }

    ChatMessageListView* list() const { return find<ChatMessageListView>("chatMessageList"); }
    QLineEdit* field() const { return find<QLineEdit>("chatMessageField"); }
    int lastRow() const { return list()->model()->rowCount() - 1; }
    size_t posts(const QString& path) const { return server.requestsTo(QStringLiteral("/api/v1/pos") + path).size(); }

    ManualTickers clock;
    ScriptedOpenFileDialog files;
    ScriptedSaveDialog saves;
    FakeCamera camera;
    int chimes = 0;
};
