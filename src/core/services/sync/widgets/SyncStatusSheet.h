#pragma once
#include "core/widgets/BottomSheet.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class SyncEngine;
class Ticker;

// The sync sheet: what waits, when the last sync ran, its error, the items the server refused for good, the
// offline files that were damaged and kept aside, the conflicts the server reported, and the buttons that start a run or retry failed and refused items.
// Follows the engine while it is open.
class SyncStatusSheet : public BottomSheet {
    Q_OBJECT
public:
    // `engine`: the engine to follow; by default the engine of the run.
    explicit SyncStatusSheet(QWidget* parent = nullptr, SyncEngine* engine = nullptr);
    ~SyncStatusSheet() override;

    // Where the sheet sits: across the foot of `window`, at most 680 wide and 70 % of its height.
    void placeIn(const QWidget* window);

private:
    void refresh();
    void fillConflicts();

    QPointer<SyncEngine> engine_;
    QLabel* pending_ = nullptr;
    QLabel* history_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* rejected_ = nullptr;
    QLabel* damaged_ = nullptr;
    QWidget* conflictsSection_ = nullptr;
    QLabel* conflictsHeading_ = nullptr;
    QScrollArea* conflictScroll_ = nullptr;
    QWidget* conflictList_ = nullptr;
    QVBoxLayout* conflictRows_ = nullptr;
    QPushButton* syncNow_ = nullptr;
    QPushButton* retryFailed_ = nullptr;
    // The most height the conflict list asks for before it scrolls.
    int conflictRoom_ = 180;
    QTimer ringTimer_;
    int ringAngle_ = 0;
    // Reads the time since the last sync again while nothing else changes.
    std::unique_ptr<Ticker> clock_;
};

// Opens the sync sheet over the window of `context` (modal, from the bottom, rounded top corners) and
// returns it; it deletes itself when closed.
SyncStatusSheet* showSyncStatusSheet(QWidget* context, SyncEngine* engine = nullptr);
