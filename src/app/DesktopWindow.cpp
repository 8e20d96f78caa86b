#include "app/DesktopWindow.h"

#include "app/WindowBoundsSaver.h"
#include "core/storage/AppPreferences.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// The screen the window will open on: its own once it has one, else the primary screen.
QScreen* screenFor(const QWidget& window)
{
    if (QScreen* own = window.screen())
        return own;
    return QGuiApplication::primaryScreen();
}

std::optional<QRect>& areaOverride()
{
    static std::optional<QRect> area;
    return area;
}

} // namespace

void DesktopWindow::setAvailableAreaOverride(std::optional<QRect> area) { areaOverride() = area; }

QRect DesktopWindow::availableAreaFor(const QRect& bounds)
{
    if (areaOverride())
        return *areaOverride();
    QScreen* screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : bounds;
}

void DesktopWindow::bringForward(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QRect DesktopWindow::fitOnScreen(const QRect& saved, const QRect& available, QSize minimum)
{
    if (!available.isValid())
        return saved;
    const QSize size(std::max(minimum.width(), std::min(saved.width(), available.width())),
                     std::max(minimum.height(), std::min(saved.height(), available.height())));
    // Each axis: as saved when it fits, else pushed back inside, else against the area's leading edge.
    auto place = [](int at, int length, int from, int room) {
        if (length >= room)
            return from;
        return std::clamp(at, from, from + room - length);
    };
    return QRect(QPoint(place(saved.x(), size.width(), available.x(), available.width()),
                        place(saved.y(), size.height(), available.y(), available.height())),
                 size);
}

QCoro::Task<void> DesktopWindow::initialize(QWidget& window, AppPreferences& preferences)
{
    QPointer<QWidget> target(&window);
    try {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw std::runtime_error("no QApplication: the window system is not initialised");

        const std::optional<QRectF> saved = co_await preferences.readWindowBounds();
        if (!target)
            throw std::runtime_error("the window went away during set-up");

        target->setMinimumSize(minimumSize);
        target->setWindowTitle(QStringLiteral("Merka-POS"));
        if (saved) {
            // The position is the frame's, the size the content's: the same pair the saver stores.
            // Bounds saved on a larger screen (or one no longer attached) come back onto this one.
            const QRect bounds = fitOnScreen(saved->toRect(), availableAreaFor(saved->toRect()));
            target->resize(bounds.size());
            target->move(bounds.topLeft());
        } else {
            target->resize(firstSize);
            QRect frame(QPoint(0, 0), firstSize);
            if (areaOverride())
                frame.moveCenter(areaOverride()->center());
            else if (QScreen* screen = screenFor(*target))
                frame.moveCenter(screen->availableGeometry().center());
            target->move(frame.topLeft());
        }
        target->show();
        target->raise();
        target->activateWindow();

        // Parented to the window: one saver for the whole run, gone with the window.
        new WindowBoundsSaver(*target, preferences);
    } catch (const std::exception& e) {
        qDebug().noquote() << "DesktopWindow.initialize failed:" << e.what();
    } catch (...) {
        qDebug().noquote() << "DesktopWindow.initialize failed: unknown error";
    }
}
