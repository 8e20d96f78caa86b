#pragma once
// The home shell's slide-in menu: over the shell with a dimmed backdrop, from the left or the right edge.
// From top to bottom: the store header (opens the store switcher), the menu tree, a change-password entry
// when the menu has none, and a fixed footer with help and support, "More" and the app version. The
// drawer reopens where it was scrolled and brings the selected row into view each time it opens.

#include "core/config/BootstrapTheme.h"
#include "features/home/widgets/NavigationTree.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class NavigationDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 304;

    struct Header {
        std::optional<QString> logoUrl;
        QString name;
        QString badge;
        std::optional<QString> coverUrl;
        bool operator==(const Header&) const = default;
    };
    struct Colors {
        QColor background;
        std::optional<DrawerGradient> gradient;
        QColor text;
        QColor muted;
        QColor accent;
        QColor header;
        bool dark = false;
        bool operator==(const Colors&) const = default;
    };
    struct Model {
        Header header;
        Colors colors;
        NavigationTree::Model tree;
        bool showChangePassword = true;
        QString supportPhone;
        QString appVersion; // empty: no version line
    };

    // The drawer's colours from the user's and the tenant's drawer theming, readable in the theme in effect.
    static Colors colorsFor(bool darkTheme, const BootstrapTheme& tenantTheme, const std::optional<QString>& coverUrl);

    explicit NavigationDrawer(QWidget* parent);

    void setModel(const Model& model);
    const Model& model() const { return model_; }
    // Opens from the right edge when `fromRight`, else the left; scrolls the selected row into view.
    void open(bool fromRight);
    void close();
    bool isOpen() const { return isVisible(); }
    bool opensFromRight() const { return fromRight_; }
    NavigationTree* tree() const { return tree_; }
    QWidget* panel() const { return panel_; }

Q_SIGNALS:
    void homeActivated();
    void tileActivated(const QString& key);
    void retryRequested();
    void storeSwitcherRequested();
    void changePasswordRequested();
    void helpRequested(const QString& phone);
    void moreRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows what is made over the host, where it was scrolled to.
    void present();
    void placePanel();
    void buildHeader();
    void buildFooter();
    void scrollToActive();

    // What the drawer's content was made from: an opening that finds it all unchanged keeps what was made.
    struct Made {
        Model model;
        QStringList texts;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // The application theme's colours that rows without a colour of their own take.
        std::vector<QColor> themeColours;
    };
    bool sameAsMade(const Made& next) const;

    Model model_;
    Colors colors_;
    std::optional<Made> made_;
    bool fromRight_ = false;
    int scrollOffset_ = 0;
    QWidget* panel_ = nullptr;
    QWidget* header_ = nullptr;
    QVBoxLayout* headerLayout_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    NavigationTree* tree_ = nullptr;
    QWidget* changePassword_ = nullptr;
    QWidget* footer_ = nullptr;
    QVBoxLayout* footerLayout_ = nullptr;
};
