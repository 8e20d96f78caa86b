#pragma once
// The frame around every page of the window: the page content filling the space, a one-pixel divider and
// the sync status bar at the foot. The application root wraps its whole navigator in it, so the bar shows
// under every page; sheets and dialogs open over the content, above the bar.

#include <QPointer>
#include <QWidget>

class SyncEngine;
class SyncStatusBar;
class QVBoxLayout;

class DesktopChrome : public QWidget {
    Q_OBJECT
public:
    // `content`: the page (the frame takes ownership); none leaves an empty box. `engine`: the sync engine
    // the bar follows; by default the engine of the run.
    explicit DesktopChrome(QWidget* content = nullptr, QWidget* parent = nullptr, SyncEngine* engine = nullptr);

    QWidget* content() const { return content_; }
    // Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    SyncStatusBar* statusBar() const { return statusBar_; }

private:
    // The divider in the colours of the theme in effect.
    void restyle();

    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> content_;
    QWidget* divider_ = nullptr;
    SyncStatusBar* statusBar_ = nullptr;
};
