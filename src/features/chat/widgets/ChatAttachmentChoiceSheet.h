#pragma once
// What to attach: a photo from the camera, a photo from the files, or a document. The sheet closes with
// "camera", "gallery" or "document". Where the machine has no camera, the camera choice says so and cannot
// be picked.

#include <QWidget>

class ChatAttachmentChoiceSheet : public QWidget {
    Q_OBJECT
public:
    ChatAttachmentChoiceSheet(bool cameraAvailable, QWidget* parent = nullptr);

    static QString noCameraText() { return QStringLiteral("No camera found on this computer"); }
};
