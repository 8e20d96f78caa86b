#pragma once
#include <QWidget>

// The entry to live chat with staff and the support team. The conversations themselves open from here.
class InternalStaffChatListScreen : public QWidget {
    Q_OBJECT
public:
    explicit InternalStaffChatListScreen(QWidget* parent = nullptr);
};
