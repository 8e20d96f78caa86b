#pragma once
#include <QPixmap>
#include <QWidget>

// The four-colour G mark of the Google sign-in button.
class AuthGoogleLogo : public QWidget {
    Q_OBJECT
public:
    explicit AuthGoogleLogo(int size = 20, QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& box);
    static QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;
};
