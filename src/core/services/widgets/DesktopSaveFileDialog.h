#pragma once
#include "core/services/SaveFileDialog.h"

// The save-file dialog of the desktop, opened window-modal over the active window without blocking the
// event loop.
class DesktopSaveFileDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> choosePath(QString title, QString suggestedName,
                                                   std::optional<QString> extension) override;

    // The name filter offered for an extension ("*.csv"), or none for any file.
    static QString nameFilter(const std::optional<QString>& extension);
};
