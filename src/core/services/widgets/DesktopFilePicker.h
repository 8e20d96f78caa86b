#pragma once
#include "core/services/widgets/FilePicker.h"

// The desktop's own dialog, window-modal over the active window without blocking the event loop.
class DesktopFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) override;

    // Files bigger than this are refused rather than read whole into memory.
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;
};
