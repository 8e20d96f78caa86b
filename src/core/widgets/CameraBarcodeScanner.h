#pragma once
// The machine's camera as a barcode scanner: frames from the default camera go to the preview and, a few
// times a second, through zxing-cpp on the UI thread. Without a camera it is simply never available and
// reports nothing.

#include "core/widgets/BarcodeScanner.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;
class QVideoWidget;
class QImage;

class CameraBarcodeScanner : public BarcodeScanner {
    Q_OBJECT
public:
    explicit CameraBarcodeScanner(QObject* parent = nullptr);
    ~CameraBarcodeScanner() override;

    bool isAvailable() const override;
    QWidget* createPreview(QWidget* parent) override;
    void start() override;
    void stop() override;

    // The texts of the codes in one picture, first found first.
    static QStringList decode(const QImage& picture);

private:
    void onFrame(const QVideoFrame& frame);

    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    QPointer<QVideoWidget> preview_;
    QElapsedTimer sinceDecode_;
};
