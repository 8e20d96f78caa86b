#pragma once
#include <QColor>

// The backgrounds of message-bar notices that report an outcome: green for a success, red for a failure.
namespace snackColors {
inline QColor success() { return QColor(0x16, 0xA3, 0x4A); }
inline QColor failure() { return QColor(0xEF, 0x44, 0x44); }
} // namespace snackColors
