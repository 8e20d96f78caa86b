#pragma once
#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QPainter;

// A small spinning progress ring, shown in place of a symbol while a sync runs.
class SyncSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SyncSpinner(int diameter, QWidget* parent = nullptr);

    void setColor(const QColor& colour);

    // The ring at one angle, for places that show it as an icon.
    static QPixmap ringPixmap(int diameter, const QColor& colour, int angle);

    QSize sizeHint() const override { return QSize(diameter_, diameter_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static void paintRing(QPainter& painter, const QRectF& area, const QColor& colour, int angle);

    int diameter_;
    int angle_ = 0;
    QColor colour_ = Qt::black;
    QTimer timer_;
};
