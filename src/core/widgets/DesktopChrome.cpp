/*
 * Stacks the page, the divider and the status bar in one column without gaps. The divider and the
 * bar stay for the life of the frame, while setContent() swaps the widget at index 0. restyle()
 * runs once at construction and again whenever the registered theme provider reports a change.
 */
#include "core/widgets/DesktopChrome.h"

#include "core/config/ThemeProvider.h"
#include "core/services/sync/widgets/SyncStatusBar.h"
#include "core/widgets/CurrentTheme.h"

#include <QVBoxLayout>

DesktopChrome::DesktopChrome(QWidget* content, QWidget* parent, SyncEngine* engine) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktopChrome"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    divider_ = new QWidget(this);
    divider_->setObjectName(QStringLiteral("desktopChromeDivider"));
    divider_->setFixedHeight(1);
    divider_->setAttribute(Qt::WA_StyledBackground);
    restyle();
    if (ThemeProvider* theme = ThemeProvider::current())
        connect(theme, &ThemeProvider::changed, this, &DesktopChrome::restyle);
    statusBar_ = new SyncStatusBar(this, engine);
    statusBar_->setObjectName(QStringLiteral("desktopChromeStatusBar"));

    column_->addWidget(divider_);
    column_->addWidget(statusBar_);
    setContent(content);
}

void DesktopChrome::restyle()
{
    divider_->setStyleSheet(QStringLiteral("background: %1;").arg(currentTheme().border().name(QColor::HexRgb)));
}

void DesktopChrome::setContent(QWidget* content)
{
    // Setting the same page again must do nothing, or the code below would delete the widget it is
    // about to insert.
    if (content && content == content_)
        return;
    if (content_) {
        column_->removeWidget(content_);
        // Hidden at once because deleteLater() acts only when control returns to the event loop.
        content_->hide();
        content_->deleteLater();
    }
    if (!content) {
        content = new QWidget(this);
        content->setObjectName(QStringLiteral("desktopChromeEmpty"));
    }
    content_ = content;
    content->setParent(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column_->insertWidget(0, content, 1);
    // setParent() hides a widget, so it has to be shown again explicitly.
    content->show();
}
