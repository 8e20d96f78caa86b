#pragma once
// The platform's way to pass a text on to another application. Desktop systems offer no share sheet that
// Qt reaches, so the desktop form puts the text on the clipboard, from where the user pastes it into any
// application; the screen that shares says so. Tests replace the process-wide instance with a double.

#include <QString>

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // The share sheet of the run: the clipboard one unless a test replaced it.
    static ShareSheet& current();
    // Replaces it (null restores the clipboard one). The caller keeps ownership.
    static void setCurrent(ShareSheet* sheet);

    // Hands `text` on; false when nothing took it.
    virtual bool shareText(const QString& text) = 0;
    // What the screen tells the user once the text is shared; empty when the sheet speaks for itself.
    virtual QString sharedMessage() const { return {}; }
};

class ClipboardShareSheet : public ShareSheet {
public:
    bool shareText(const QString& text) override;
    QString sharedMessage() const override { return QStringLiteral("Copied to the clipboard"); }
};
