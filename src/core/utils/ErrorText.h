#pragma once
#include <QString>

#include <exception>

// The text a screen shows for a failure: the ready-to-show message of a failed server call, the failure's
// own text otherwise.
QString errorText(const std::exception& error);
