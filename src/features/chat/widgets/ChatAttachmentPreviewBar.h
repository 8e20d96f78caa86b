#pragma once
// The chosen attachment above the input: a thumbnail of a picture or a document icon, the file name and
// its size, and a button that forgets the choice.

#include "features/chat/ChatAttachment.h"
#include "features/chat/widgets/ChatStyleState.h"

#include <QFrame>

class QLabel;
class QToolButton;

class ChatAttachmentPreviewBar : public QFrame {
    Q_OBJECT
public:
    explicit ChatAttachmentPreviewBar(QWidget* parent = nullptr);

    // Shows the attachment, or hides the bar for none.
    void setAttachment(const std::optional<ChatAttachment>& attachment);

Q_SIGNALS:
    void clearRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    void elideName();

    QLabel* thumbnail_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* size_ = nullptr;
    QToolButton* clear_ = nullptr;
    QString fullName_;
    QByteArray shownBytes_;
    bool isImage_ = false;
    ChatStyleState style_;
};
