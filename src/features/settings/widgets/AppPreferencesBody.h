#pragma once
// How the client looks on this device: brand colour, drawer and canvas colours, the home dashboard layout,
// the theme, the page transition and where the navigation dock sits. Every choice applies at once through
// the shared holders, which store it; the brand colour also goes to the tenant's server (see
// BrandColorSaver).

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BrandColorSaver;
class ColorSwatchRow;
class NavDockProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class ThemeProvider;

class AppPreferencesBody : public QWidget {
    Q_OBJECT
public:
    static const QList<QColor>& brandPresets();
    static const QList<QColor>& surfacePresets();

    explicit AppPreferencesBody(QWidget* parent = nullptr);
    ~AppPreferencesBody() override;

    // Applies a brand colour: at once on this device; to the server now (`immediate`) or after the pause.
    void applyBrandColour(const QColor& colour, bool immediate);

private:
    // A colour being typed: the preview follows it at once, the save waits for the pause after the last key,
    // and so does the theme of the whole application, which takes most of a second to redraw a large window
    // (it is applied once the save has gone out).
    void previewBrandColour(const QColor& colour);
    // This device's theme, branding and cached theme take the colour.
    void applyTheme(const QColor& colour);
    QWidget* group(const QString& title, const QString& description, QWidget* control);
    QWidget* buildBrandGroup();
    QWidget* buildSurfaceGroup();
    // A card of single-choice rows; `isCurrent` tells which row is chosen, `choose` sets it.
    QWidget* choiceCard(const QString& prefix,
                        const std::vector<std::tuple<QString, char16_t, QString, QString>>& options,
                        std::function<QString()> current, std::function<void(const QString&)> choose);
    void refresh();

    QPointer<ThemeProvider> theme_;
    NavDockProvider* dock_ = nullptr;
    BrandColorSaver* saver_ = nullptr;
    ColorSwatchRow* brandSwatches_ = nullptr;
    QLabel* brandPreview_ = nullptr;
    QLineEdit* hex_ = nullptr;
    // The colour typed last, while it waits for the pause.
    std::optional<QColor> typed_;
    std::vector<std::function<void()>> refreshers_;
};
