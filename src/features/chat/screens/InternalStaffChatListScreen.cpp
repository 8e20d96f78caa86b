/*
 * Gives DynamicSchemaPage the server path and the title of the inbox page, and adds nothing of its
 * own but an object name.
 */
#include "features/chat/screens/InternalStaffChatListScreen.h"

const QString InternalStaffChatListScreen::route = QStringLiteral("/api/tenant/chat/views/staff-chat");
const QString InternalStaffChatListScreen::title = QStringLiteral("Inbox");

InternalStaffChatListScreen::InternalStaffChatListScreen(QWidget* parent)
    : DynamicSchemaPage({.route = route, .title = title}, parent)
{
    setObjectName(QStringLiteral("internalStaffChatListScreen"));
}
