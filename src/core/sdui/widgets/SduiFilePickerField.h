#pragma once
// "file_picker": a photo from the camera, a picture from the gallery or a document from disk, checked for
// its extension and size before it is read, uploaded through the page's API client to "upload_endpoint";
// the link in the answer goes into the page's form values under "name" and is sent with the form. Removing
// clears the form value (null) without asking the server.

#include "core/json/Json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

class SduiFilePickerField : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxPictureWidth = 2400;

    SduiFilePickerField(const json::Object& description, QWidget* parent);

    static QWidget* build(QWidget* context, const json::Object& description);

    const std::optional<QString>& currentAddress() const { return address_; }
    const std::optional<QString>& fileName() const { return fileName_; }
    bool isBusy() const { return busy_; }
    bool currentIsImage() const;
    QString name() const;

    // The steps behind the upload area and its source sheet ("camera", "gallery", "document").
    QCoro::Task<void> showSourceSheet();
    QCoro::Task<void> pickImage(QString source);
    QCoro::Task<void> pickDocument();
    // A file on disk: its extension and its size on disk are checked before a byte of it is read. A
    // `picture` wider than maxPictureWidth is scaled down before it is sent.
    QCoro::Task<void> uploadFile(QString path, bool picture = false);
    // Bytes already in hand (a camera photo).
    QCoro::Task<void> upload(QString fileName, QByteArray bytes);
    void removeFile();

private:
    // The message of the first check the file fails before it is sent, or none.
    std::optional<QString> refusal(const QString& fileName, qint64 size) const;
    QCoro::Task<void> send(QString fileName, QByteArray bytes);
    void refresh();
    void snack(const QString& message);

    json::Object description_;
    std::optional<QString> address_;
    std::optional<QString> fileName_;
    bool busy_ = false;
    QStackedLayout* stack_ = nullptr;
    QWidget* area_ = nullptr;
    QWidget* card_ = nullptr;
};
