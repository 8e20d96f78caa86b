/*
 * Runs one camera session inside a dialog and returns its picture through a coroutine. The signal
 * handlers store either a picture or an error text and then close the dialog; the coroutine wakes
 * on finished and decides from those two variables, not from the dialog's result code. An error
 * text becomes an exception, a picture is returned, and with neither the caller gets none.
 */
#include "core/widgets/DesktopCameraCapture.h"

#include "core/widgets/PlainLabel.h"

#include <QCamera>
#include <QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <stdexcept>

bool DesktopCameraCapture::isAvailable() const { return !QMediaDevices::videoInputs().isEmpty(); }

QCoro::Task<std::optional<QImage>> DesktopCameraCapture::capture(QWidget* context)
{
    // Checked before anything is built, so no dialog flashes up on a machine without a camera; the
    // exception reaches the caller when it awaits the task.
    if (!isAvailable())
        throw std::runtime_error("No camera was found on this computer.");

    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("cameraCaptureDialog"));
    dialog->setWindowTitle(QStringLiteral("Take Photo"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(640, 520);
    auto* layout = new QVBoxLayout(dialog);
    auto* preview = new QVideoWidget(dialog);
    preview->setStyleSheet(QStringLiteral("background-color: black;"));
    layout->addWidget(preview, 1);
    auto* status = new PlainLabel(dialog);
    status->setWordWrap(true);
    layout->addWidget(status);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setProperty("variant", QStringLiteral("outlined"));
    auto* take = new QPushButton(QStringLiteral("Take Photo"), dialog);
    // Stays disabled until the capture object reports that it is ready, through the connection
    // below.
    take->setEnabled(false);
    row->addWidget(cancel);
    row->addWidget(take);
    layout->addLayout(row);

    // Owned by the dialog, so closing it releases the camera.
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
    auto* session = new QMediaCaptureSession(dialog);
    auto* imageCapture = new QImageCapture(dialog);
    session->setCamera(camera);
    session->setImageCapture(imageCapture);
    session->setVideoOutput(preview);

    // Both live in the coroutine's frame, so the handlers can write to them by reference while the
    // coroutine is suspended.
    std::optional<QImage> picture;
    QString failure;
    QObject::connect(imageCapture, &QImageCapture::readyForCaptureChanged, take, &QPushButton::setEnabled);
    QObject::connect(take, &QPushButton::clicked, imageCapture, [imageCapture, take] {
        // Blocks a second click while a picture is being taken; readyForCaptureChanged may enable
        // the button again.
        take->setEnabled(false);
        imageCapture->capture();
    });
    QObject::connect(imageCapture, &QImageCapture::imageCaptured, dialog,
                     [&picture, d = dialog.data()](int, const QImage& image) {
                         picture = image;
                         d->accept();
                     });
    QObject::connect(imageCapture, &QImageCapture::errorOccurred, dialog,
                     [&failure, d = dialog.data()](int, QImageCapture::Error, const QString& text) {
                         // The text must never stay empty here: an empty `failure` means no error
                         // below, and the call would end like a cancel.
                         failure = text.isEmpty() ? QStringLiteral("The camera could not take a photo.") : text;
                         d->reject();
                     });
    QObject::connect(camera, &QCamera::errorOccurred, dialog,
                     [&failure, d = dialog.data()](QCamera::Error, const QString& text) {
                         failure = text.isEmpty() ? QStringLiteral("The camera could not be started.") : text;
                         d->reject();
                     });
    // Leaves both variables untouched, so cancelling returns none and does not throw.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    camera->start();
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // Looked at first, so an error wins even if a picture was stored.
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    co_return picture;
}
