#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;

// "Pull down to refresh" for a scrolling list on the desktop: scrolling further up while the list is at its
// top (three wheel notches, or the same distance on a touchpad, in one gesture) asks for a refresh, and so
// does F5 while the list or anything in its page has the focus. The owner connects refreshRequested().
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    // How far past the top a gesture must go, in wheel angle units (120 a notch).
    static constexpr int threshold = 360;
    // A pause this long ends a gesture.
    static constexpr int gesturePauseMs = 600;

    // Watches `area`; the F5 shortcut belongs to `page` (the area itself when none is given).
    explicit PullToRefresh(QAbstractScrollArea* area, QWidget* page = nullptr);

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractScrollArea> area_;
    QElapsedTimer lastWheel_;
    int pulled_ = 0;
    bool fired_ = false;
};
