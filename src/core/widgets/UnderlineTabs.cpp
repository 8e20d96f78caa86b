/*
 * Styles tabs with colours read from the theme at the call, so a bar that outlives a theme switch
 * has to be passed to apply() again.
 */
#include "core/widgets/UnderlineTabs.h"

#include "core/widgets/CurrentTheme.h"

#include <QTabBar>
#include <QTabWidget>

void UnderlineTabs::apply(QTabBar* bar)
{
    const AppTheme theme = currentTheme();
    bar->setDocumentMode(true);
    bar->setDrawBase(true);
    // Unselected tabs carry a transparent 2 px line, so choosing a tab colours that line without
    // changing the tab's height or moving its text.
    bar->setStyleSheet(QStringLiteral("QTabBar { background: transparent; border-bottom: 1px solid %1; }"
                                      "QTabBar::tab { background: transparent; border: none; border-bottom: 2px solid transparent;"
                                      " padding: 10px 16px; color: %2; min-height: 0px; }"
                                      "QTabBar::tab:selected { color: %3; border-bottom: 2px solid %3; font-weight: 600; }")
                           .arg(theme.border().name(), theme.secondaryText().name(), theme.colorScheme().primary.name()));
}

void UnderlineTabs::apply(QTabWidget* tabs)
{
    tabs->setDocumentMode(true);
    apply(tabs->tabBar());
    tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { border: none; }"));
}
