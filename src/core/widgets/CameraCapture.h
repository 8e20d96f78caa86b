#pragma once
// Where photos taken for the client come from: the machine's camera, or a stand-in in tests.

#include <QCoroTask>
#include <QImage>

#include <optional>

class QWidget;

class CameraCapture {
public:
    virtual ~CameraCapture() = default;

    // False where the machine has no camera.
    virtual bool isAvailable() const = 0;
    // Lets the user take one photo over the window of `context`. None when the user cancelled; a camera
    // that fails throws std::runtime_error with a text ready to show.
    virtual QCoro::Task<std::optional<QImage>> capture(QWidget* context) = 0;
};
