#pragma once
// The one menu of the home shell: the bootstrap's navigation sections turned into sections of entries,
// with the tenant's overrides (section, parent, level, order, visibility), the user's permissions, the
// removal of language and lead entries and the business-mode rule applied, entries nested under their
// parents and sections ordered. Every surface (drawer, rails, docks) shows this result; nothing is cached,
// each call compiles again from what it is given.
//
// Destination numbers: 0 is Home and i (from 1) is entry i - 1 of features(), the sections' entries in
// order, each section depth-first.

#include "core/models/CompanyModel.h"
#include "core/models/NavConfig.h"
#include "core/models/SduiNavSectionSchema.h"
#include "core/models/UserModel.h"
#include "core/sdui/SduiIconRegistry.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class BootstrapCache;
class QWidget;

// One menu entry.
struct FeatureTile {
    // A function from the widget that opens the screen to a new screen.
    using Builder = std::function<QWidget*(QWidget* context)>;

    QString key;
    QString label;
    SduiIconRegistry::Icon icon;
    // None for a group entry (one with sub-entries).
    Builder builder;
    std::optional<QString> permission;
    bool isExternal = false;
    std::optional<QString> url;
    std::optional<QString> badge;

    bool isGroup() const { return !builder; }
    bool visibleTo(const std::optional<UserModel>& user) const;
    // The same entry as the surfaces show and open it. A screen's builder counts only by its presence: no
    // surface keeps one, an entry opens through the menu compiled at the tap.
    bool sameShownAs(const FeatureTile& other) const;
};

// One menu section: entries depth-first, and each nested entry's parent.
struct NavSection {
    QString key;
    QString title;
    std::optional<QColor> color;
    std::vector<FeatureTile> tiles;
    QHash<QString, QString> parentOf;

    bool sameShownAs(const NavSection& other) const;
};

// A section as the drawer and the tree rail show it: its top-level entries and, per parent key, the
// entries directly under it.
struct GroupedSection {
    std::vector<const FeatureTile*> topLevel;
    QHash<QString, std::vector<const FeatureTile*>> children;
};

class HomeMenu {
public:
    // A builder for an entry's component (else key), target endpoint and title.
    using Resolver = std::function<FeatureTile::Builder(const QString& component, const std::optional<QString>& endpoint,
                                                        const QString& title)>;
    // The label of a navigation key, given the fallback text.
    using Labeler = std::function<QString(const QString& key, const QString& fallback)>;

    struct Inputs {
        std::vector<SduiNavSectionSchema> sections; // the bootstrap's effective sections
        NavConfig nav;
        QString activeMode = QStringLiteral("retail");
        Labeler label;     // none: the fallback
        Resolver resolve;  // none: every entry is a group-less entry without a screen
    };

    // The keys never nested under another entry.
    static const QStringList& alwaysTopKeys();
    static bool isAlwaysTop(const QString& key);
    // Keys whose entries are storefront group headers: selected but open nothing.
    static bool isStorefrontGroupHeader(const QString& key);

    // What the bootstrap cache holds now, with labels through the cache and the current language, and
    // screens through `resolve`.
    static Inputs fromCache(const BootstrapCache& cache, Resolver resolve);

    // The compiled sections in the bootstrap's order, without empty ones.
    static std::vector<NavSection> compile(const Inputs& inputs);
    // The final menu for a company and user, either of which may be absent. The business-mode rule reads the
    // company's module list (empty: every module).
    static std::vector<NavSection> sectionsFor(const Inputs& inputs, const std::optional<CompanyModel>& company,
                                               const std::optional<UserModel>& user);
    // Whether two compiled menus show the same sections and entries (FeatureTile::sameShownAs).
    static bool sameMenus(const std::vector<NavSection>& a, const std::vector<NavSection>& b);
    // The entries of all sections, in order.
    static std::vector<FeatureTile> features(const std::vector<NavSection>& sections);

    // How the drawer and the tree rail nest a final section's entries (overrides by key from `nav`).
    static GroupedSection group(const NavSection& section, const NavConfig& nav);
};
