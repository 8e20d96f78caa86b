#pragma once
// A picture of the chat over the whole window on a near-black veil: fitted in the middle, to be dragged and
// scaled, with its name and a close button along the top.

#include "core/widgets/WindowBackdrop.h"

#include <QDialog>

#include <optional>

class QLabel;
class ChatZoomableImage;
class LoadingIndicator;

class ChatImageViewerDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the viewer over the window of `context` (not waiting for it) and gives it; it deletes itself
    // when closed. `baseUrl`: the server address, for a picture given as a path.
    static ChatImageViewerDialog* open(QWidget* context, const QString& address, const std::optional<QString>& name,
                                       const QString& baseUrl);

    ChatZoomableImage* picture() const { return picture_; }
    static QString defaultTitle() { return QStringLiteral("Image Preview"); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChatImageViewerDialog(QWidget* window, const std::optional<QString>& name);
    void showPicture(const std::optional<QImage>& image);

    ChatZoomableImage* picture_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    QLabel* failed_ = nullptr;
    QWidget* top_ = nullptr;
    QLabel* title_ = nullptr;
    QString fullTitle_;
    WindowBackdrop backdrop_;
};
