#include "features/auth/screens/AuthGate.h"

#include "core/providers/AppProviders.h"
#include "core/widgets/AppNavigator.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthSplashView.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/screens/DashboardScreen.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

AuthGate::AuthGate(QWidget* parent) : AuthGate(defaultTimeLimit, parent) {}

AuthGate::AuthGate(std::chrono::milliseconds timeLimit, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("authGate"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    if (AppProviders* providers = AppProviders::current())
        auth_ = providers->auth();
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AuthGate::rebuild);

    // The timer belongs to the gate, so it goes with it.
    limit_.setSingleShot(true);
    limit_.setInterval(timeLimit);
    connect(&limit_, &QTimer::timeout, this, &AuthGate::onTimeLimit);
    limit_.start();

    rebuild();
}

AuthGate::View AuthGate::viewFor(bool timedOut, AuthStatus status)
{
    if (timedOut && status == AuthStatus::unknown)
        return View::signIn;
    switch (status) {
    case AuthStatus::authenticated: return View::home;
    case AuthStatus::unknown: return View::splash;
    case AuthStatus::authenticating:
    case AuthStatus::unauthenticated: break;
    }
    return View::signIn;
}

void AuthGate::onTimeLimit()
{
    // Without a session holder nothing will ever settle the state.
    if (!auth_ || auth_->status() == AuthStatus::unknown) {
        timedOut_ = true;
        rebuild();
    }
}

void AuthGate::rebuild()
{
    const AuthStatus status = auth_ ? auth_->status() : AuthStatus::unknown;
    const View next = viewFor(timedOut_, status);
    const bool attemptEnded = attempting_ && status != AuthStatus::authenticating;
    attempting_ = next == View::signIn && status == AuthStatus::authenticating;
    if (content_ && next == view_) {
        if (attemptEnded)
            Q_EMIT signInEnded();
        return;
    }
    // A session that ended (signed out, or refused by the server) takes the pages opened in it along: the
    // sign-in page shows, not a screen of the session that is gone.
    if (content_ && view_ == View::home && next == View::signIn) {
        QPointer<AuthGate> self(this);
        QTimer::singleShot(0, this, [self] {
            AppNavigator* nav = self ? AppNavigator::of(self) : nullptr;
            if (!nav || nav->indexOf(self.data()) < 0)
                return;
            while (self && nav->top() != self && nav->canPop())
                nav->pop();
        });
    }
    view_ = next;

    // The window whose updates are off until the page made now is placed.
    QPointer<QWidget> held;
    if (attemptEnded) {
        // Signed in. The company's look arrived during the attempt and waits for this signal (see
        // MerkaPosApp): set while the sign-in page lived, it would restyle every widget of a page that is
        // about to go, in one long turn. Without it in between, the home screen is then made and styled in
        // that look at once, and placed a turn later, as below. Until then the window keeps showing what it
        // showed (the gate alone would paint empty): it paints nothing while its updates are off.
        // Under pages opened over the gate the sign-in page stays until then, as it leaves the way it does
        // when covered (it takes those pages along).
        if (onlyPage()) {
            held = holdWindowPixels();
            if (content_ && content_ != onScreen())
                drop(content_);
            if (QWidget* shown = onScreen())
                drop(shown);
            content_ = nullptr;
        }
        Q_EMIT signInEnded();
    }

    QWidget* page = nullptr;
    switch (next) {
    case View::splash: {
        AppProviders* providers = AppProviders::current();
        page = new AuthSplashView(providers ? providers->branding() : nullptr, this);
        break;
    }
    case View::home: page = new DashboardScreen(this); break;
    case View::signIn: page = new LoginScreen(this); break;
    }
    // A page made for an earlier state that never reached the screen goes.
    if (content_ && content_ != onScreen()) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = page;
    if (next != View::splash && (onScreen() || held) && isVisible()) {
        // Making the home or sign-in screen and laying it out and styling it for the screen each hold the
        // window still for a while: the page on screen stays one more turn, and the new one takes its place in
        // the next. At application start the server's first answers (branding, sign-in options) restyle the
        // sign-in page in that same while; apart, each of these is a short turn.
        QPointer<AuthGate> self(this);
        QPointer<QWidget> made(page);
        // Called on the held window when there is one: a window left without updates would never paint
        // again, so they come back in the next turn whatever happens to this gate meanwhile.
        QObject* context = held ? static_cast<QObject*>(held.data()) : this;
        QTimer::singleShot(0, context, [self, made, held] {
            if (self && made && self->content_ == made)
                self->place(made);
            if (held)
                held->setUpdatesEnabled(true);
        });
        return;
    }
    place(page);
    if (held)
        held->setUpdatesEnabled(true);
}

QWidget* AuthGate::holdWindowPixels()
{
    QWidget* shown = window();
    if (!shown || !shown->isVisible() || !shown->updatesEnabled())
        return nullptr;
    shown->setUpdatesEnabled(false);
    return shown;
}

void AuthGate::drop(QWidget* page)
{
    layout_->removeWidget(page);
    page->hide();
    // Not later: until it is deleted, a change of the application's style sheet restyles it too. Nothing of
    // the page is running here: the session holder notifies from its own work.
    delete page;
}

bool AuthGate::onlyPage() const
{
    const AppNavigator* nav = AppNavigator::of(this);
    return !nav || (nav->depth() == 1 && nav->top() == this);
}

QWidget* AuthGate::onScreen() const
{
    return layout_->count() > 0 ? layout_->itemAt(0)->widget() : nullptr;
}

void AuthGate::place(QWidget* page)
{
    if (QWidget* old = onScreen(); old && old != page) {
        layout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    layout_->addWidget(page);
    page->show();
}
