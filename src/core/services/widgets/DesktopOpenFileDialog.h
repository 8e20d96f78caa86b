#pragma once
#include "core/services/OpenFileDialog.h"

// The open-file dialog of the desktop, opened window-modal over the active window without blocking the
// event loop.
class DesktopOpenFileDialog : public OpenFileDialog {
public:
    QCoro::Task<std::optional<QString>> choosePath(QString title, QStringList extensions) override;

    // The name filter offered for the extensions ("Files (*.pdf *.txt)"), or an empty one for any file.
    static QString nameFilter(const QStringList& extensions);
};
