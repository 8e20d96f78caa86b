#pragma once
// The page stack of the window. Pages are widgets the navigator owns: the top page is shown, the pages below
// it keep their state until they come back on top. The application shell makes one and registers it as the
// root navigator, through which code without a page of its own (the session gate, sign-in outcomes) reaches
// the stack.
//
// A page change plays the navigator's transition (the shell sets the user's choice on the root navigator;
// others switch at once). The stack itself changes at once, whatever the transition: `top()` and the current
// page are the new ones as soon as the call returns, and only the picture moves for the transition's length.
// Going forward, the picture of the coming page is taken two turns of the event loop later, once the page
// has built what it leaves for after its first showing (a part posted while it is made or shown is in it);
// until then the transition stands still on the page that was shown.

#include "core/config/PageTransitionSpec.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QStackedWidget>
#include <QVariant>
#include <qcorotask.h>

class PageTransitionOverlay;
class QAbstractButton;
class QWindow;

class AppNavigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit AppNavigator(QWidget* parent = nullptr);
    ~AppNavigator() override;

    // The root navigator of the run, or null before the shell made one (and after it went).
    static AppNavigator* root();
    static void setRoot(AppNavigator* navigator);
    // The navigator that holds `widget` (the nearest one above it), else the root navigator.
    static AppNavigator* of(const QWidget* widget);

    // Shows `page` on top; the navigator takes ownership.
    void push(QWidget* page);
    // Shows `page` on top and completes with what it is closed with; an invalid value means it was closed
    // without a result (or the navigator went away).
    QCoro::Task<QVariant> pushForResult(QWidget* page);
    // More than one page: the top one can be closed.
    bool canPop() const;
    // Closes the top page with `result`; the last page is never closed.
    void pop(const QVariant& result = {});
    // Closes the top page (without a result) and shows `page` in its place.
    void replace(QWidget* page);
    // Closes every page and shows `page` alone.
    void resetTo(QWidget* page);

    QWidget* top() const;
    int depth() const { return count(); }

    // Leaves the page on top the way its back control does: a page held inside it that can step back goes
    // first, then the page's visible back control is clicked (so a page that steps back within itself, or
    // closes with its own result, does so), and a page without one is closed without a result. False when
    // nothing could be left. Esc, Alt+Left, Backspace and the mouse's back button end here.
    bool goBack();
    // Marks `button` as the back control of the page it sits on, the one goBack clicks.
    static void markBackControl(QAbstractButton* button);
    // The visible back control of `page`, or null when it shows none.
    static QAbstractButton* backControlOf(const QWidget* page);
    // The page stack of `window`: the root navigator when it is there, else the outermost one inside it.
    static AppNavigator* inWindow(const QWidget* window);

    // How page changes move from now on; `none` (the default) switches at once.
    void setTransition(AppPageTransition transition);
    const PageTransitionSpec& transition() const { return transition_; }
    bool isTransitionRunning() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

Q_SIGNALS:
    void changed();
    // A page change finished moving (only when it played a transition).
    void transitionFinished();
    // A page left the stack; `result` is what it was closed with (invalid for none).
    void pagePopped(QWidget* page, const QVariant& result);

private:
    void removePage(QWidget* page, const QVariant& result);
    // Gives the page that just came on top the keyboard, unless a field of it took it as it showed.
    static void takeFocus(QWidget* page);
    // How a change about to happen starts: whether it is played, and the picture of the page shown now,
    // or where the window's backing store holds it (copied a turn later).
    struct Before {
        bool play = false;
        QImage picture;
        QRect onScreen;
    };
    // Ends a change still playing first.
    Before beforeChange(bool back);
    // Where the backing store holds the current page, in its pixels; empty when it may not hold the page
    // (not painted since it became current, the window resized or covered by a transition).
    QRect areaOnScreen(QWidget* shown) const;
    // The window's backing store, when it is an image the navigator may read: the watched window, exposed,
    // whole bytes per pixel, and holding `pixels` (unless that is null).
    const QImage* windowPixels(const QRect& pixels) const;
    QImage copyOfScreen(const QRect& pixels);
    // A picture of the page now shown, laid out at its place.
    QImage pictureOfCurrent();
    // Plays the change from `before` to the page now shown.
    void playChange(const Before& before, bool back);
    void watchWindow();

    PageTransitionSpec transition_ = PageTransitionSpec::of(AppPageTransition::none);
    QPointer<PageTransitionOverlay> overlay_;
    // The window whose paints tell that the current page is on screen.
    QPointer<QWidget> watchedWindow_;
    QPointer<QWindow> watchedHandle_;
    bool currentOnScreen_ = false;
    // The navigator kept its place and size since the last change began.
    bool screenStill_ = false;
    // The copy of the window's pixels a change in progress plays from, used again when a change ends another
    // early; let go when a change ends.
    QImage screenCopy_;
};
