#pragma once
#include "core/widgets/CameraCapture.h"

// The default camera of the machine: a window-modal dialog with the live picture, "Take Photo" and
// "Cancel". Without a camera it is never available and capture() fails.
class DesktopCameraCapture : public CameraCapture {
public:
    bool isAvailable() const override;
    QCoro::Task<std::optional<QImage>> capture(QWidget* context) override;
};
