#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

class AppNetworkImage;
class QToolButton;

// The editor's 96 x 96 picture square: a picked photo, else an image address (generated or stored), else a
// grey box icon; a ring over it while an image is being generated, and a red cancel mark in its corner
// while there is a new picture to discard.
class ProductImagePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 96;

    explicit ProductImagePreview(QWidget* parent = nullptr);

    // What the square shows, first that applies: the photo, the address, the icon.
    void display(const std::optional<QImage>& photo, const std::optional<QString>& address, const QString& baseUrl);
    void setGenerating(bool on);
    void setDiscardable(bool on);
    QToolButton* discardButton() const { return discard_; }
    // "photo", "image" or "empty": what the square shows (for checks).
    QString showing() const { return showing_; }

Q_SIGNALS:
    void discardRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNetworkImage* network_ = nullptr;
    QToolButton* discard_ = nullptr;
    QImage photo_;
    QString showing_ = QStringLiteral("empty");
    bool generating_ = false;
    int angle_ = 0;
    QTimer timer_;
};
