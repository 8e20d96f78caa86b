/*
 * Hands out the desktop dialog and camera, or the replacements set through the setters. The
 * replacements are plain pointers, so whoever sets one must reset it before destroying the object.
 */
#include "core/sdui/widgets/SduiDevices.h"

#include "core/services/widgets/DesktopOpenFileDialog.h"
#include "core/widgets/DesktopCameraCapture.h"

namespace {
OpenFileDialog* dialogReplacement = nullptr;
CameraCapture* cameraReplacement = nullptr;
} // namespace

OpenFileDialog& SduiDevices::openFileDialog()
{
    // Built on the first call, even when a replacement is returned.
    static DesktopOpenFileDialog desktop;
    return dialogReplacement ? *dialogReplacement : desktop;
}

CameraCapture& SduiDevices::camera()
{
    static DesktopCameraCapture desktop;
    return cameraReplacement ? *cameraReplacement : desktop;
}

void SduiDevices::setOpenFileDialog(OpenFileDialog* dialog) { dialogReplacement = dialog; }

void SduiDevices::setCamera(CameraCapture* camera) { cameraReplacement = camera; }
