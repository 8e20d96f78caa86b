#pragma once
// The company's logo fitted whole on a white rounded square, or, without a logo (or while it cannot be
// had), the first letter of the company's name in white on an emerald square.

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class TenantLogoAvatar : public QWidget {
    Q_OBJECT
public:
    enum class State { initial, loading, logo };

    static QColor emerald() { return QColor(0x10, 0xB9, 0x81); }
    static QColor loadingColor() { return QColor(0xEE, 0xEE, 0xEE); }

    // `logoUrl`, else `fallbackUrl` when the logo address is absent; `name` gives the initial.
    TenantLogoAvatar(std::optional<QString> logoUrl, std::optional<QString> fallbackUrl, std::optional<QString> name,
                     int size = 40, qreal radius = 10, QWidget* parent = nullptr);

    // "T" for a missing or blank name, else the first character (a whole code point) of the trimmed name in
    // upper case.
    static QString extractInitial(const std::optional<QString>& name);
    // The address through the picture address rule (relative paths join the default platform server),
    // trimmed, with "http://" turned into "https://" and "//" given "https:"; none when empty.
    // `configuredServer`: the server address in use; a plain http address on that same http server is kept.
    static std::optional<QString> normalizeHttps(const std::optional<QString>& address,
                                                 const QString& configuredServer = QString());

    State state() const { return state_; }
    QString initial() const { return initial_; }
    std::optional<QString> address() const { return address_; }

    QSize sizeHint() const override { return QSize(size_, size_); }

Q_SIGNALS:
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(State state);

    int size_;
    qreal radius_;
    QString initial_;
    std::optional<QString> address_;
    State state_ = State::initial;
    QImage logo_;
    QTimer ringTimer_;
    int ringAngle_ = 0;
};
