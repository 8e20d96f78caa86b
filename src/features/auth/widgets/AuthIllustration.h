#pragma once
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QNetworkReply;

// The right half of the wide sign-in card: the platform's banner picture when one is given and loads, and
// otherwise a painted shop-counter scene in the frame's primary colour.
class AuthIllustration : public QWidget {
    Q_OBJECT
public:
    explicit AuthIllustration(QWidget* parent = nullptr);
    ~AuthIllustration() override;

    // None or blank shows the painted scene. The address is used as given.
    void setBannerUrl(const std::optional<QString>& bannerUrl);
    const std::optional<QString>& bannerUrl() const { return bannerUrl_; }
    // The colour of the cashier, the card and the monitor's tint.
    void setAccent(const QColor& accent);
    QColor accent() const { return accent_; }
    // Right-hand corners rounded to the card around it.
    void setCornerRadius(qreal radius);
    // The top `pixels` belong to what is laid over the panel; the scene or banner keeps below them.
    void setReservedTop(int pixels);

    // Whether the banner picture is shown (else the painted scene).
    bool showsBanner() const { return !banner_.isNull(); }

    // The painted scene in `area`, scaled to it.
    static void paintScene(QPainter& painter, const QRectF& area, const QColor& accent);

Q_SIGNALS:
    // The banner finished loading, or failed (the scene is shown then).
    void bannerSettled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadBanner();

    std::optional<QString> bannerUrl_;
    QColor accent_ = QColor(QRgb(0xFFF95700));
    qreal cornerRadius_ = 0;
    int reservedTop_ = 0;
    QPixmap banner_;
    QPointer<QNetworkReply> reply_;
};
