#pragma once
// A picture from the server in a light grey box: a small ring while it loads, the fallback icon when the
// address is blank or the picture cannot be had, else the picture fitted into the box. The address goes
// through resolveImageUrl, so it is fetched over https (or read inline from a "data:image/" address), except
// from a configured server the user chose a plain http address for.
//
// Loading is asynchronous through the shared ImageLoader; a widget deleted or given another address while
// its picture loads simply ignores the late answer.

#include "core/widgets/ImageFit.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class AppNetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, loaded, fallback };

    // A photo with a slash through it.
    static constexpr char16_t defaultFallbackIcon = 0xe3ad; // broken_image

    // `path`: an address or a path on the server; `baseUrl`: the server address the caller knows (empty:
    // the default platform server). `width`/`height`: the size of the box; without them the box takes the
    // space the layout gives it.
    explicit AppNetworkImage(const QString& path, const QString& baseUrl = QString(),
                             std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                             ImageFit fit = ImageFit::cover, char16_t fallbackIcon = defaultFallbackIcon,
                             Qt::Alignment alignment = Qt::AlignCenter, QWidget* parent = nullptr);

    // Shows another picture (the same resolution and loading rules).
    void setPath(const QString& path, const QString& baseUrl = QString());

    State state() const { return state_; }
    // The address that is fetched, or none when the path was blank.
    std::optional<QString> resolvedUrl() const { return url_; }
    const QImage& image() const { return image_; }
    // 20 pixels in a box narrower than 40 given by the caller, else 28.
    int fallbackIconSize() const;

    static QColor boxColor() { return QColor(0xEE, 0xEE, 0xEE); }
    static QColor iconColor() { return QColor(0xBD, 0xBD, 0xBD); }
    static QColor ringColor() { return QColor(0x9E, 0x9E, 0x9E); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The picture arrived, or the fallback is shown for good.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void setState(State state);

    QString path_;
    QString baseUrl_;
    std::optional<int> width_;
    std::optional<int> height_;
    ImageFit fit_;
    char16_t fallbackIcon_;
    Qt::Alignment alignment_;

    std::optional<QString> url_;
    State state_ = State::loading;
    QImage image_;
    quint64 generation_ = 0;
    QTimer ringTimer_;
    int ringAngle_ = 0;
};
