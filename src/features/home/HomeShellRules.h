#pragma once
// The small decisions of the home shell that need no widget: widths, labels, badges, the live store's
// address, the bottom bar's glyphs and the restaurant rule, the home shortcuts.

#include "core/json/Json.h"
#include "core/models/CompanyModel.h"
#include "core/sdui/SduiIconRegistry.h"

#include <QString>

#include <optional>
#include <vector>

class BootstrapCache;
struct StoreBranch;
struct UserModel;

class HomeShellRules {
public:
    static constexpr int wideWidth = 600;
    static constexpr int treeRailWidth = 1024;
    static constexpr const char* fallbackName = "Merka Sales CRM & Inventory";

    // The width of a side rail's slot for a window width.
    static double dockRailWidth(double windowWidth);

    // The app bar's store label: short name, name, company trade name, company name, else the product
    // name; cut to its first 4 characters when it has 5 or more.
    static QString storeLabel(const std::optional<StoreBranch>& store, const std::optional<CompanyModel>& company);
    // The header's title line for the store switcher.
    static QString headerTitle(const std::optional<StoreBranch>& store, const std::optional<CompanyModel>& company,
                               const BootstrapCache& cache);
    // The business-type badge: the first non-blank candidate that is not "general", a code shown by its
    // label ("AUTO_REPAIR" -> "Auto repair"). The company's type counts only when its record named one: a
    // default must not hide the tenant's mode.
    static QString tenantBadge(const std::optional<CompanyModel>& company, const BootstrapCache& cache);
    // The address to open for the live store; never empty.
    static QString liveStoreUrl(const std::optional<QString>& url, const std::optional<CompanyModel>& company,
                                const BootstrapCache& cache);
    // The support number of the help row.
    static QString supportPhone(const BootstrapCache& cache, const QString& brandingPhone);
    // Up to two initials of the user's name in upper case, else "U".
    static QString initials(const std::optional<QString>& name);

    // Whether the tenant counts as a restaurant (active mode, configuration, company).
    static bool isRestaurant(const BootstrapCache& cache, const std::optional<CompanyModel>& company);
    // A glyph of the home screens by its published name, in a style.
    static SduiIconRegistry::Icon glyph(const QString& name,
                                        SduiIconRegistry::Style style = SduiIconRegistry::Style::filled);
    // The glyph of a bottom bar item or the centre button.
    static SduiIconRegistry::Icon navIcon(const QString& text);

    // One quick shortcut of the home body.
    struct Shortcut {
        QString glyph; // glyph name
        QString label;
        QString key;   // registry key
    };
    static std::vector<Shortcut> shortcuts(const BootstrapCache& cache);
};
