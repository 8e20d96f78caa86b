#pragma once
#include <QPointer>
#include <QWidget>

#include <memory>

class DesktopStatusBar;
class SyncEngine;
class Ticker;

// The sync strip at the foot of every page: a DesktopStatusBar that follows the engine, and the clock (the
// time since the last sync).
class SyncStatusBar : public QWidget {
    Q_OBJECT
public:
    // `engine`: the engine to follow; by default the engine of the run.
    explicit SyncStatusBar(QWidget* parent = nullptr, SyncEngine* engine = nullptr);
    ~SyncStatusBar() override;

    DesktopStatusBar* bar() const { return bar_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QPointer<SyncEngine> engine_;
    DesktopStatusBar* bar_ = nullptr;
    std::unique_ptr<Ticker> clock_;
};
