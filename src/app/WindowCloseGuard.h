#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>

class AuthProvider;
class SyncEngine;
class QWidget;

// Stands between the user's close request and the main window. When the client is online and nothing
// waits to be synchronised, the session is signed out before the window goes, so the next start asks for
// a sign-in; with unsent items or without a connection the session stays, so the next start can continue
// offline and the outbox can still go out.
class WindowCloseGuard : public QObject {
    Q_OBJECT
public:
    WindowCloseGuard(AuthProvider& auth, SyncEngine& sync, QObject* parent = nullptr);

    // From now on every close request of `window` goes through onWindowClose.
    QCoro::Task<void> install(QWidget& window);

    // Whether the guard holds close requests back (on once installed).
    bool preventsClose() const { return preventClose_; }

    // The close decision; the window is closed at its end.
    QCoro::Task<void> onWindowClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AuthProvider& auth_;
    SyncEngine& sync_;
    QPointer<QWidget> window_;
    bool preventClose_ = false;
    // A decision is queued or running; further close requests wait for it.
    bool decisionQueued_ = false;
    bool deciding_ = false;
    // The decision is made: the next close event goes through.
    bool releasing_ = false;
};
