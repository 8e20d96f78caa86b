/*
 * Builds a page with a title bar above a scrolling column of limited width that holds the
 * appearance preferences; the controls themselves live in the body widget.
 */
#include "features/settings/screens/AppPreferencesScreen.h"

#include "core/widgets/PageTitleBar.h"
#include "features/settings/widgets/AppPreferencesBody.h"
#include "features/settings/widgets/SettingsPageParts.h"

#include <QScrollArea>
#include <QVBoxLayout>

AppPreferencesScreen::AppPreferencesScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appPreferencesScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageTitleBar(QStringLiteral("App Preferences"), this));
    // Set by scrollingColumn through its argument, so the body can be added only after that call.
    QVBoxLayout* column = nullptr;
    layout->addWidget(SettingsPageParts::scrollingColumn(this, QStringLiteral("appPreferencesScroll"), column, maxWidth), 1);
    column->addWidget(new AppPreferencesBody(column->parentWidget()));
}
