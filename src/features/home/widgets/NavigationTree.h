#pragma once
// The home shell's menu as a tree, shared by the drawer and the tree rail: the Home row, then per section a
// divider, its title and its entries nested on up to three levels (branches on SplitNavigationTile), or, while
// there is no section, the loading placeholder or the "unavailable" message with its retry. Object names
// carry the surface's prefix: "<prefix>-item-<key>", "<prefix>-branch-<section>-<key>",
// "<prefix>-expand-<key>", "<prefix>-section-title-<section>", "<prefix>-section-divider-<section>".

#include "features/home/HomeMenu.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class NavigationTree : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QString prefix = QStringLiteral("drawer");
        int indentBase = 16;
        int indentStep = 30;
        QColor text;
        QColor muted;
        QColor accent;
        bool dark = false;
        // Badges and the external-address icon after a leaf's label (the drawer shows them, the rail not).
        bool showTrailing = true;
        // Every branch starts open (the rail); otherwise only those holding the selection (the drawer).
        bool expandAll = false;
    };
    struct Model {
        std::vector<NavSection> sections;
        NavConfig nav;
        QString selectedKey = QStringLiteral("home");
        bool loading = false;
        QString unavailableMessage;
    };

    static constexpr const char* noNavigationMessage = "No navigation items are available for this account.";

    explicit NavigationTree(Style style, QWidget* parent = nullptr);

    void setModel(const Model& model);
    // Every branch open or closed again as when the model was set.
    void restoreInitialExpansion();
    // Whether two models show the same tree.
    static bool sameModels(const Model& a, const Model& b);
    // The row of the selected entry (or Home), null when it is not shown.
    QWidget* activeRow() const { return activeRow_; }

Q_SIGNALS:
    void homeActivated();
    void tileActivated(const QString& key);
    void retryRequested();

private:
    QWidget* branch(const FeatureTile& tile, const GroupedSection& grouped, const QString& sectionKey, int depth,
                    bool sectionParent);
    QWidget* leading(const FeatureTile& tile, int depth, bool selected);
    QWidget* trailing(const FeatureTile& tile);
    bool hasSelectedDescendant(const FeatureTile& tile, const GroupedSection& grouped) const;
    QWidget* sectionTitle(const NavSection& section, const GroupedSection& grouped);
    QWidget* loadingView();
    QWidget* unavailableView(const QString& message);

    Style style_;
    Model model_;
    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> activeRow_;
};
