#pragma once
#include "features/auth/AuthStatus.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class AuthProvider;
class QVBoxLayout;

// The first page of the window. It follows the session holder and shows the splash while the stored
// session is being confirmed, the home screen for a signed-in user and the sign-in screen otherwise. A time
// limit keeps a session check that never settles from holding the splash: after it the sign-in screen
// shows, and the home screen still replaces it when the check later succeeds.
//
// The screen shown is kept while the kind stays the same, so a sign-in page does not lose what was typed
// when the session holder notifies during the attempt. When an attempt made on the gate alone succeeds, the
// sign-in page goes before the home screen is made, and the home screen takes its place in the same turn.
class AuthGate : public QWidget {
    Q_OBJECT
public:
    enum class View { splash, home, signIn };

    static constexpr std::chrono::milliseconds defaultTimeLimit{15000};

    // Reads the session holder from the provider layer of the root.
    explicit AuthGate(QWidget* parent = nullptr);
    AuthGate(std::chrono::milliseconds timeLimit, QWidget* parent = nullptr);

    View view() const { return view_; }
    bool timedOut() const { return timedOut_; }
    QWidget* content() const { return content_; }
    // A sign-in attempt runs on the sign-in page with no page over the gate: when it succeeds, that page goes
    // before the home screen is made.
    bool signInPageGoesFirst() const { return attempting_ && onlyPage(); }

    // Which screen the gate shows for a session state.
    static View viewFor(bool timedOut, AuthStatus status);

Q_SIGNALS:
    // The attempt that was running has ended. After a success the home screen is not made yet, and the
    // sign-in page is already gone if it was to go first; after a failure the sign-in page stays.
    void signInEnded();

private:
    void onTimeLimit();
    void rebuild();
    // The page laid out in the gate now.
    QWidget* onScreen() const;
    // Puts `page` on screen in place of what is shown.
    void place(QWidget* page);
    // Takes `page` out of the gate and deletes it now.
    void drop(QWidget* page);
    // No page of the navigator lies over the gate or under it.
    bool onlyPage() const;
    // Turns the shown window's updates off, so that it keeps showing what it shows now, and answers it;
    // none when the window is not shown or already held. The caller turns them on again.
    QWidget* holdWindowPixels();

    QPointer<AuthProvider> auth_;
    QTimer limit_;
    bool timedOut_ = false;
    bool attempting_ = false;
    View view_ = View::splash;
    // The page of the current state; the home and sign-in screens reach the screen a turn after they are made,
    // but for the home screen after a sign-in attempt on the gate alone.
    QWidget* content_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};
