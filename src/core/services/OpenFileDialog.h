#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The platform's open-file dialog, asked for one existing file. The desktop dialog lives with the widgets;
// tests answer with a path or a cancel.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;

    // `extensions` (without dots, e.g. "pdf") limit the offered files; an empty list offers any file.
    // Gives the chosen path, or none when the user cancelled. Only the path: reading the file is the
    // caller's choice, so a caller can refuse a file by its size before reading a byte of it.
    virtual QCoro::Task<std::optional<QString>> choosePath(QString title, QStringList extensions) = 0;
};
