#pragma once
// The home body: a progress indicator while the analytics load, the fallback card when they failed, and
// once they arrived the dashboard of the chosen layout; in the posh and kelmo layouts with a row of quick
// shortcuts and up to two status banners (low stock, receivables) above it. The dashboards hand the taps
// that leave the page to the shell through the signals below.

#include "core/config/DashboardLayout.h"
#include "core/models/AnalyticsModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/home/HomeShellRules.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

class HomeDashboardBody : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* fallbackText = "Open the drawer to access POS, Sales, Products & Settings.";

    explicit HomeDashboardBody(QWidget* parent = nullptr);

    void showLoading();
    void showFailed(const QString& companyName);
    // displayName: whom the redesigned layout greets; demoMode: it shows its demo banner.
    void showData(const AnalyticsModel& data, DashboardLayout layout, const CurrencyFormatter& formatter,
                  const std::vector<HomeShellRules::Shortcut>& shortcuts, const QString& displayName = QString(),
                  bool demoMode = false);

Q_SIGNALS:
    // A registry key to open ("inventory", "due_receivables", a shortcut's key).
    void openRequested(const QString& key);
    void refreshRequested();
    // The range filter or range pill of a dashboard.
    void rangeRequested();
    // A popular tag: the sale list searching for it.
    void tagRequested(const QString& tag);

private:
    // Each part is made as a child of `parent`, the widget whose layout shows it.
    QWidget* shortcutRow(const std::vector<HomeShellRules::Shortcut>& shortcuts, bool dark, QWidget* parent);
    QWidget* banner(const QString& name, const QString& glyph, const QString& title, const QString& subtitle,
                    const QColor& background, const QColor& foreground, const QColor& accent,
                    std::optional<QColor> border, const QString& key, QWidget* parent);
    QWidget* dashboard(const AnalyticsModel& data, DashboardLayout layout, const CurrencyFormatter& formatter,
                       const QString& displayName, bool demoMode, QWidget* parent);

    QVBoxLayout* column_ = nullptr;
};
