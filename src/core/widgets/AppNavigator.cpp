#include "core/widgets/AppNavigator.h"

#include "core/utils/AsyncBound.h"
#include "core/widgets/PageTransitionOverlay.h"

#include <QAbstractButton>
#include <QLayout>
#include <qcorosignal.h>

#include <memory>

namespace {
QPointer<AppNavigator> rootNavigator;
constexpr const char* kBackControlProperty = "merkaPageBackControl";
} // namespace

AppNavigator::AppNavigator(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("appNavigator"));
}

AppNavigator::~AppNavigator()
{
    // Anyone still waiting for a page's result learns that it will not come.
    while (count() > 0) {
        QWidget* page = widget(count() - 1);
        removeWidget(page);
        Q_EMIT pagePopped(page, QVariant());
        delete page;
    }
}

AppNavigator* AppNavigator::root()
{
    return rootNavigator.data();
}

void AppNavigator::setRoot(AppNavigator* navigator)
{
    rootNavigator = navigator;
}

AppNavigator* AppNavigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<AppNavigator*>(const_cast<QWidget*>(w)); navigator && navigator != widget)
            return navigator;
    }
    return root();
}

void AppNavigator::setTransition(AppPageTransition transition)
{
    transition_ = PageTransitionSpec::of(transition);
}

bool AppNavigator::isTransitionRunning() const
{
    return overlay_ && overlay_->isRunning();
}

QPixmap AppNavigator::pictureBeforeChange()
{
    if (overlay_)
        overlay_->finish();
    QWidget* shown = currentWidget();
    if (transition_.durationMs <= 0 || !shown || !isVisible() || size().isEmpty())
        return {};
    return shown->grab();
}

void AppNavigator::playChange(const QPixmap& before, bool back)
{
    QWidget* shown = currentWidget();
    if (before.isNull() || !shown)
        return;
    // The page now shown may not have been laid out at its place yet.
    if (QLayout* layout = shown->layout())
        layout->activate();
    const QPixmap after = shown->grab();
    auto* overlay = back ? new PageTransitionOverlay(transition_, after, before, true, this)
                         : new PageTransitionOverlay(transition_, before, after, false, this);
    overlay_ = overlay;
    connect(overlay, &PageTransitionOverlay::finished, this, [this, overlay] {
        overlay->hide();
        overlay->deleteLater();
        Q_EMIT transitionFinished();
    });
    overlay->start();
}

void AppNavigator::push(QWidget* page)
{
    const QPixmap before = pictureBeforeChange();
    setCurrentIndex(addWidget(page));
    page->setFocus();
    playChange(before, false);
    Q_EMIT changed();
}

QCoro::Task<QVariant> AppNavigator::pushForResult(QWidget* page)
{
    // Each wait listens on a signal of its own, sent once when its page leaves. Awaiting pagePopped itself
    // would leave a queued call to an ended wait behind whenever two pages leave before the first call
    // arrives (a page and the sheet above it, or the navigator closing).
    struct Wait {
        async_bound::Signal popped;
        QVariant result;
        bool over = false;
    };
    auto wait = std::make_shared<Wait>();
    Wait* state = wait.get();
    connect(this, &AppNavigator::pagePopped, &state->popped, [state, page](QWidget* popped, const QVariant& result) {
        if (popped != page || state->over)
            return;
        state->over = true;
        state->result = result;
        Q_EMIT state->popped.done();
    });
    push(page);
    // The navigator's destructor reports every page, so this wait always ends.
    if (!state->over)
        co_await qCoro(&state->popped, &async_bound::Signal::done);
    co_return wait->result;
}

bool AppNavigator::canPop() const
{
    return count() > 1;
}

void AppNavigator::pop(const QVariant& result)
{
    if (!canPop())
        return;
    const QPixmap before = pictureBeforeChange();
    removePage(top(), result);
    playChange(before, true);
    Q_EMIT changed();
}

void AppNavigator::replace(QWidget* page)
{
    QWidget* old = top();
    const QPixmap before = pictureBeforeChange();
    setCurrentIndex(addWidget(page));
    if (old)
        removePage(old, QVariant());
    playChange(before, false);
    Q_EMIT changed();
}

void AppNavigator::resetTo(QWidget* page)
{
    const QPixmap before = pictureBeforeChange();
    setCurrentIndex(addWidget(page));
    while (count() > 1)
        removePage(widget(count() - 2), QVariant());
    playChange(before, false);
    Q_EMIT changed();
}

bool AppNavigator::goBack()
{
    QWidget* page = top();
    if (!page)
        return false;
    for (AppNavigator* inner : page->findChildren<AppNavigator*>()) {
        if (inner->isVisibleTo(page) && inner->goBack())
            return true;
    }
    if (!canPop())
        return false;
    if (QAbstractButton* control = backControlOf(page)) {
        // A control that is busy (disabled) leaves the page where it is.
        if (control->isEnabled())
            control->click();
        return true;
    }
    pop();
    return true;
}

void AppNavigator::markBackControl(QAbstractButton* button)
{
    if (button)
        button->setProperty(kBackControlProperty, true);
}

QAbstractButton* AppNavigator::backControlOf(const QWidget* page)
{
    if (!page)
        return nullptr;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->property(kBackControlProperty).toBool() && button->isVisibleTo(page))
            return button;
    }
    return nullptr;
}

AppNavigator* AppNavigator::inWindow(const QWidget* window)
{
    if (!window)
        return nullptr;
    if (AppNavigator* root = rootNavigator.data(); root && root->window() == window)
        return root;
    return window->findChild<AppNavigator*>();
}

QWidget* AppNavigator::top() const
{
    return count() > 0 ? widget(count() - 1) : nullptr;
}

void AppNavigator::removePage(QWidget* page, const QVariant& result)
{
    removeWidget(page);
    if (count() > 0)
        setCurrentIndex(count() - 1);
    page->hide();
    Q_EMIT pagePopped(page, result);
    // Later: the page may be the one whose handler closed it.
    page->deleteLater();
}
