#pragma once
#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's save-file dialog, asked for one path. The desktop dialog lives with the widgets; tests
// answer with a path or a cancel.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;

    // `extension` (without the dot, possibly empty) limits the offered files to that one extension; none
    // offers any file. Gives the chosen path, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> choosePath(QString title, QString suggestedName,
                                                           std::optional<QString> extension) = 0;
};
