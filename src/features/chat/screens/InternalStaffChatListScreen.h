#pragma once
#include "core/sdui/widgets/DynamicSchemaPage.h"

// The staff inbox: the server's page of conversations, whose rows open a conversation through their
// "open_chat" actions.
class InternalStaffChatListScreen : public DynamicSchemaPage {
    Q_OBJECT
public:
    static const QString route;
    static const QString title;

    explicit InternalStaffChatListScreen(QWidget* parent = nullptr);
};
