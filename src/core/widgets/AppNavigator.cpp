#include "core/widgets/AppNavigator.h"

#include "core/utils/AsyncBound.h"
#include "core/widgets/PageTransitionOverlay.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QWindow>
#include <qcorosignal.h>

#include <cstring>
#include <memory>

namespace {
QPointer<AppNavigator> rootNavigator;
constexpr const char* kBackControlProperty = "merkaPageBackControl";
} // namespace

AppNavigator::AppNavigator(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("appNavigator"));
    connect(this, &QStackedWidget::currentChanged, this, [this] { currentOnScreen_ = false; });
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

AppNavigator::Before AppNavigator::beforeChange(bool back)
{
    if (overlay_)
        overlay_->finish();
    QWidget* shown = currentWidget();
    if (transition_.durationMs <= 0 || !shown || !isVisible() || size().isEmpty())
        return {};
    Before before;
    before.play = true;
    const QRect area = areaOnScreen(shown);
    if (!area.isEmpty() && !back) {
        // Painting a large page again for its picture can take longer than a frame, and the window holds
        // it already. Until the overlay has that picture it paints nothing, so the window's pixels stay as
        // they are and are copied in a later turn.
        before.onScreen = area;
        return before;
    }
    // Going back, the leaving page is seen from the first frame on.
    if (!area.isEmpty())
        before.picture = copyOfScreen(area);
    if (before.picture.isNull())
        before.picture = shown->grab().toImage();
    return before;
}

const QImage* AppNavigator::windowPixels(const QRect& pixels) const
{
    QWindow* handle = window()->windowHandle();
    if (!handle || handle != watchedHandle_ || !handle->isExposed())
        return nullptr;
    QBackingStore* store = window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->depth() % 8 != 0 || (!pixels.isNull() && (pixels.isEmpty() || !image->rect().contains(pixels))))
        return nullptr;
    return image;
}

QRect AppNavigator::areaOnScreen(QWidget* shown) const
{
    QWidget* top = window();
    if (!currentOnScreen_ || top != watchedWindow_)
        return {};
    const QImage* image = windowPixels(QRect());
    if (!image)
        return {};
    const qreal ratio = image->devicePixelRatio();
    const QRect area(shown->mapTo(top, QPoint(0, 0)), shown->size());
    const QRect pixels(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)),
                       QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
    return windowPixels(pixels) ? pixels : QRect();
}

QImage AppNavigator::copyOfScreen(const QRect& pixels)
{
    const QImage* image = pixels.isNull() ? nullptr : windowPixels(pixels);
    if (!image)
        return {};
    const int depth = image->depth();
    if (screenCopy_.size() != pixels.size() || screenCopy_.format() != image->format())
        screenCopy_ = QImage(pixels.size(), image->format());
    // Still held by a change that was ended early, the copy gets memory of its own here.
    uchar* to = screenCopy_.bits();
    const qsizetype rowBytes = qsizetype(pixels.width()) * depth / 8;
    const qsizetype offset = qsizetype(pixels.x()) * depth / 8;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(to + y * screenCopy_.bytesPerLine(), image->constScanLine(pixels.y() + y) + offset, size_t(rowBytes));
    screenCopy_.setDevicePixelRatio(image->devicePixelRatio());
    return screenCopy_;
}

QImage AppNavigator::pictureOfCurrent()
{
    QWidget* shown = currentWidget();
    if (!shown)
        return {};
    // The page now shown may not have been laid out at its place yet.
    if (QLayout* layout = shown->layout())
        layout->activate();
    return shown->grab().toImage();
}

void AppNavigator::playChange(const Before& before, bool back)
{
    if (!before.play || !currentWidget())
        return;
    auto* overlay = back ? new PageTransitionOverlay(transition_, pictureOfCurrent(), before.picture, true, this)
                         : new PageTransitionOverlay(transition_, before.picture, QImage(), false, this);
    overlay_ = overlay;
    currentOnScreen_ = false;
    screenStill_ = true;
    connect(overlay, &PageTransitionOverlay::finished, this, [this, overlay] {
        overlay->hide();
        overlay->deleteLater();
        // A window-sized picture is megabytes that would sit unused until the next change; making it again
        // then costs about a millisecond.
        screenCopy_ = QImage();
        currentOnScreen_ = false;
        Q_EMIT transitionFinished();
    });
    if (back) {
        overlay->start();
        return;
    }
    // Making the page, the pictures of both pages and whatever the page builds after being shown would
    // otherwise all fall in the turn of the click that opened it. The coming page is not seen in any
    // transition's first frame, so the overlay covers the navigator at once and moves once both pictures
    // are there. A step posted now runs after what the page posted while it was made and shown, and the
    // step it posts in turn runs after what those posted.
    overlay->cover();
    QPointer<PageTransitionOverlay> waiting(overlay);
    const QRect onScreen = before.onScreen;
    QMetaObject::invokeMethod(
        this,
        [this, waiting, onScreen] {
            // A later change ended this one.
            if (!waiting || !waiting->isRunning())
                return;
            if (waiting->lower().isNull()) {
                // The window moved or changed size since: what it holds is no longer the page that left.
                QImage leaving = screenStill_ ? copyOfScreen(onScreen) : QImage();
                if (leaving.isNull()) {
                    waiting->finish();
                    return;
                }
                waiting->setLower(std::move(leaving));
            }
            QMetaObject::invokeMethod(
                this,
                [this, waiting] {
                    if (!waiting || !waiting->isRunning())
                        return;
                    waiting->setUpper(pictureOfCurrent());
                    waiting->start();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void AppNavigator::watchWindow()
{
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    if (top == watchedWindow_ && handle == watchedHandle_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    if (watchedHandle_)
        watchedHandle_->removeEventFilter(this);
    watchedWindow_ = top;
    watchedHandle_ = handle;
    currentOnScreen_ = false;
    screenStill_ = false;
    top->installEventFilter(this);
    if (handle)
        handle->installEventFilter(this);
}

bool AppNavigator::eventFilter(QObject* watched, QEvent* event)
{
    // Every part of the window changed since the last paint is painted in this pass, the page that became
    // current among them; from here on the backing store holds what the window shows of it.
    if ((watched == watchedWindow_ && event->type() == QEvent::UpdateRequest)
        || (watched == watchedHandle_ && event->type() == QEvent::Expose))
        currentOnScreen_ = true;
    return QStackedWidget::eventFilter(watched, event);
}

void AppNavigator::showEvent(QShowEvent* event)
{
    QStackedWidget::showEvent(event);
    watchWindow();
}

void AppNavigator::resizeEvent(QResizeEvent* event)
{
    currentOnScreen_ = false;
    screenStill_ = false;
    QStackedWidget::resizeEvent(event);
}

void AppNavigator::moveEvent(QMoveEvent* event)
{
    currentOnScreen_ = false;
    screenStill_ = false;
    QStackedWidget::moveEvent(event);
}

void AppNavigator::takeFocus(QWidget* page)
{
    // A form page that showed with the keyboard in its first field keeps it there.
    if (QWidget* focused = page->window()->focusWidget(); focused && page->isAncestorOf(focused))
        return;
    page->setFocus();
}

void AppNavigator::push(QWidget* page)
{
    const Before before = beforeChange(false);
    setCurrentIndex(addWidget(page));
    takeFocus(page);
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
    const Before before = beforeChange(true);
    removePage(top(), result);
    playChange(before, true);
    Q_EMIT changed();
}

void AppNavigator::replace(QWidget* page)
{
    QWidget* old = top();
    const Before before = beforeChange(false);
    setCurrentIndex(addWidget(page));
    // Before the old page goes: its focus would otherwise pass to the next control in line on the new one.
    takeFocus(page);
    if (old)
        removePage(old, QVariant());
    playChange(before, false);
    Q_EMIT changed();
}

void AppNavigator::resetTo(QWidget* page)
{
    const Before before = beforeChange(false);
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
