/*
 * Reads barcodes from the default camera's live picture. A capture session feeds the camera into
 * the preview widget, and the preview's video sink hands the same frames to onFrame, so decoding
 * needs createPreview as well as start. onFrame drops frames that come too soon, decodes the
 * others and emits detected only when a text was found.
 */
#include "core/widgets/CameraBarcodeScanner.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

// Texts as UTF-8 std::string (the library's coming default) rather than std::wstring.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {
// Decoding every frame would keep the UI thread busy; a few pictures a second find a code just as fast.
constexpr qint64 kDecodeIntervalMs = 150;
} // namespace

CameraBarcodeScanner::CameraBarcodeScanner(QObject* parent) : BarcodeScanner(parent)
{
    // Both pointers stay null here, and the other methods test them before use.
    if (QMediaDevices::videoInputs().isEmpty())
        return;
    camera_ = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
}

CameraBarcodeScanner::~CameraBarcodeScanner()
{
    if (camera_)
        camera_->stop();
}

bool CameraBarcodeScanner::isAvailable() const { return camera_ != nullptr; }

QWidget* CameraBarcodeScanner::createPreview(QWidget* parent)
{
    auto* view = new QVideoWidget(parent);
    view->setObjectName(QStringLiteral("barcodeScannerPreview"));
    // Fill the page, cropping what sticks out, rather than letter-boxing the picture.
    view->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    view->setStyleSheet(QStringLiteral("background-color: black;"));
    preview_ = view;
    if (session_) {
        session_->setVideoOutput(view);
        connect(view->videoSink(), &QVideoSink::videoFrameChanged, this, &CameraBarcodeScanner::onFrame);
    }
    return view;
}

void CameraBarcodeScanner::start()
{
    // An invalid timer lets the first frame after a start be decoded without waiting.
    sinceDecode_.invalidate();
    if (camera_)
        camera_->start();
}

void CameraBarcodeScanner::stop()
{
    if (camera_)
        camera_->stop();
}

void CameraBarcodeScanner::onFrame(const QVideoFrame& frame)
{
    if (!camera_ || !camera_->isActive())
        return;
    if (sinceDecode_.isValid() && sinceDecode_.elapsed() < kDecodeIntervalMs)
        return;
    // Restarted before decoding, so the interval runs from start to start: a decode of 60 ms
    // leaves 90 ms of pause.
    sinceDecode_.start();
    const QStringList codes = decode(frame.toImage());
    if (!codes.isEmpty())
        Q_EMIT detected(codes);
}

QStringList CameraBarcodeScanner::decode(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the pixels of `grey`, which must outlive the read. The line length is
    // passed because QImage pads lines to 4 bytes: a width of 641 takes 644.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            texts.append(QString::fromStdString(result.text()));
    }
    return texts;
}
