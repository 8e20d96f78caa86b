#pragma once
#include "core/services/sync/SyncState.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class ElidedLabel;
class QLabel;
class QPushButton;
class SyncSpinner;

// The thin strip at the foot of every page: the sync state, what waits, the conflicts, the last error, and a
// "Sync now" button. A click anywhere else on the strip runs the tap action (the sync sheet).
class DesktopStatusBar : public QFrame {
    Q_OBJECT
public:
    struct Inputs {
        SyncState state = SyncState::online;
        int pendingCount = 0;
        int conflictCount = 0;
        std::optional<QDateTime> lastSyncedAt;
        // What lastSyncedAt is read against.
        QDateTime now = QDateTime::currentDateTime();
        std::optional<QString> lastError;
        // What was set aside for the user to look at (refused items, unreadable rows or files); none when
        // nothing was. A run that went through then reads "Needs attention", not "Synced".
        std::optional<QString> attention;
        std::function<void()> onSyncNow; // none while a run is in progress
        std::function<void()> onTap;
    };

    static constexpr int height = 30;

    explicit DesktopStatusBar(QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }

    // The state's label: "Synced 5m ago", "Online", "Offline", "Syncing…", "Sync failed".
    static QString stateLabel(SyncState state, const std::optional<QDateTime>& lastSyncedAt,
                              const QDateTime& now = QDateTime::currentDateTime());

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();

    Inputs inputs_;
    QColor background_;
    QLabel* symbol_ = nullptr;
    SyncSpinner* spinner_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QLabel* separator_ = nullptr;
    QLabel* pendingSymbol_ = nullptr;
    QLabel* pendingLabel_ = nullptr;
    QLabel* conflictSymbol_ = nullptr;
    QLabel* conflictLabel_ = nullptr;
    ElidedLabel* errorLabel_ = nullptr;
    QPushButton* syncButton_ = nullptr;
};
