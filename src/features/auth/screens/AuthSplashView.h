#pragma once
#include <QColor>
#include <QPointer>
#include <QWidget>

class PlatformBrandingProvider;
class QLabel;
class QVBoxLayout;
class SyncSpinner;

// The branded screen shown while the stored session is being confirmed: the platform's logo (or the
// storefront icon), its name, two lines of text and a spinner on the branding's splash colour. It follows
// the branding and the runtime texts while it is shown.
class AuthSplashView : public QWidget {
    Q_OBJECT
public:
    // The name shown when the platform has none.
    static const QString fallbackTitle;
    static const QString subtitleText;
    static const QString loadingText;

    // `branding` may be null (the built-in splash colour and no logo).
    explicit AuthSplashView(PlatformBrandingProvider* branding, QWidget* parent = nullptr);

    QColor background() const { return background_; }
    // Dark slate on a light splash colour, white on a dark one.
    QColor foreground() const { return foreground_; }
    // The foreground at 70 % opacity, for the two smaller lines.
    QColor secondaryForeground() const;

    static QColor foregroundFor(const QColor& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void showIcon();
    void showLogo();

    QPointer<PlatformBrandingProvider> branding_;
    QColor background_;
    QColor foreground_;
    QString shownLogoUrl_;
    QVBoxLayout* logoSlot_ = nullptr;
    QWidget* logo_ = nullptr;
    bool logoFailed_ = false;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    SyncSpinner* spinner_ = nullptr;
    QLabel* loading_ = nullptr;
};
