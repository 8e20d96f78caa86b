#pragma once
// "file_upload": one picture chosen from disk is sent at once, as a multipart request through the page's
// API client, to the description's "upload_endpoint"; the address in the answer is shown as a preview, and
// the remove button asks "delete_endpoint" to delete the file. It writes no form value: the server's
// endpoints tie the file to its record. One upload or delete runs at a time.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppNetworkImage;
class QLabel;
class QPushButton;
class LoadingIndicator;

class SduiFileUploadField : public QWidget {
    Q_OBJECT
public:
    // The largest picture read from disk for an upload.
    static constexpr qint64 maxBytes = 20 * 1048576;

    SduiFileUploadField(const json::Object& description, QWidget* parent);

    static QWidget* build(QWidget* context, const json::Object& description);
    // The semi-bold heading of a file component (shared with the file picker).
    static QLabel* heading(QWidget* parent, const QString& text, const QString& objectName);

    const std::optional<QString>& currentAddress() const { return address_; }
    bool isBusy() const { return busy_; }
    // The multipart part name: "field_name", else "name", else "file".
    QString partName() const;

    QCoro::Task<void> pickAndUpload();
    QCoro::Task<void> remove();

private:
    void setBusy(bool busy);
    void refresh();
    void snack(const QString& message);

    json::Object description_;
    std::optional<QString> address_;
    bool busy_ = false;
    AppNetworkImage* preview_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* remove_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
};
