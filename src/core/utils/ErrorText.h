#pragma once
#include <QString>

#include <exception>

// The text a screen shows for a failure: the ready-to-show message of a failed server call, the failure's
// own text otherwise.
QString errorText(const std::exception& error);

// The ready-to-show message of a failed server call; `otherFailure` for any other failure (an answer that
// cannot be read, a local store that cannot be written), where the screen words what went wrong itself.
QString errorText(const std::exception& error, const QString& otherFailure);
