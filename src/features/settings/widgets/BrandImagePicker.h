#pragma once
// One branding image of the profile (logo, favicon, drawer cover): its label, a 72 px preview and the
// buttons that take a photo, pick a file or remove the image. The tab does the uploads; the tile only asks.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class AppNetworkImage;
class QLabel;
class QStackedWidget;
class QToolButton;

class BrandImagePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int jpegQuality = 85;
    static constexpr qint64 maxFileBytes = 10 * 1024 * 1024;

    struct PickedImage {
        QByteArray bytes;
        QString fileName;
    };
    // One picture from the camera (a JPEG photo) or from a file; none when the user cancelled. A file that
    // cannot be read or is too large throws std::runtime_error with the reason.
    static QCoro::Task<std::optional<PickedImage>> pick(QWidget* context, bool camera);

    // `name`: the object name; the buttons are "<name>Camera", "<name>Gallery" and "<name>Remove".
    BrandImagePicker(const QString& name, const QString& label, QWidget* parent = nullptr);

    // `address` none or empty: the outline icon; `removable`: the delete button is offered.
    void setState(const std::optional<QString>& address, bool busy, bool removable);

Q_SIGNALS:
    void pickRequested(bool camera);
    void removeRequested();

private:
    QStackedWidget* preview_ = nullptr;
    QLabel* empty_ = nullptr;
    AppNetworkImage* image_ = nullptr;
    QToolButton* camera_ = nullptr;
    QToolButton* gallery_ = nullptr;
    QToolButton* remove_ = nullptr;
};
