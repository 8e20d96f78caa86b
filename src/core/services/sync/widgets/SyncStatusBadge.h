#pragma once
#include <QPointer>
#include <QToolButton>

class QLabel;
class SyncEngine;
class SyncSpinner;

// The sync button of the app bar: the sync symbol (a progress ring while a run is in progress) with the
// number of unsynced items on it. Pressing it opens the sync sheet.
class SyncStatusBadge : public QToolButton {
    Q_OBJECT
public:
    // `engine`: the engine to follow; by default the engine of the run.
    explicit SyncStatusBadge(QWidget* parent = nullptr, SyncEngine* engine = nullptr);

    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeChildren();

    QPointer<SyncEngine> engine_;
    SyncSpinner* spinner_ = nullptr;
    QLabel* count_ = nullptr;
};
