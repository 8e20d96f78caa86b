#pragma once
#include <QCoroTask>
#include <QString>

#include <optional>

class QFileDialog;

// The one way the desktop file dialogs are shown: window-modal, without blocking the event loop.
class FileDialogChoice {
public:
    // Opens `dialog` (prepared by the caller, which hands it over) and completes with the first file it was
    // accepted with; none when it was cancelled or went away. The dialog is deleted afterwards.
    static QCoro::Task<std::optional<QString>> run(QFileDialog* dialog);
};
