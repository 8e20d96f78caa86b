#pragma once
#include <QPointer>
#include <QWidget>

class DesktopStatusBar;
class SyncEngine;

// The sync strip at the foot of every page: a DesktopStatusBar that follows the engine.
class SyncStatusBar : public QWidget {
    Q_OBJECT
public:
    // `engine`: the engine to follow; by default the engine of the run.
    explicit SyncStatusBar(QWidget* parent = nullptr, SyncEngine* engine = nullptr);

    DesktopStatusBar* bar() const { return bar_; }

private:
    void refresh();

    QPointer<SyncEngine> engine_;
    DesktopStatusBar* bar_ = nullptr;
};
