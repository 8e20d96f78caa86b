#pragma once
// The devices the file components of server pages use: the open-file dialog and the camera. The desktop
// ones serve unless a test put stand-ins in their place.

class CameraCapture;
class OpenFileDialog;

class SduiDevices {
public:
    static OpenFileDialog& openFileDialog();
    static CameraCapture& camera();

    // Replace the device (null restores the desktop one). The caller keeps ownership.
    static void setOpenFileDialog(OpenFileDialog* dialog);
    static void setCamera(CameraCapture* camera);
};
