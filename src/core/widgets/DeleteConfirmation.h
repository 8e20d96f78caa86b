#pragma once
#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// Asks before a record goes: a dialog titled "Delete <name>?" with `message` and the buttons "Cancel"
// (false) and a red "Delete" (true). None when it is closed without a button (Escape, the window going).
QCoro::Task<std::optional<bool>> confirmDeletion(QWidget* context, QString name, QString message);
