/*
 * Stacks a spinner, an error view and an empty text as pages, and switches between them and a
 * content page that the owner adds later. The three fixed pages live as long as the stack, while
 * the content page can be replaced.
 */
#include "core/widgets/ListStates.h"

#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>

ListStates::ListStates(const QString& prefix, const QString& emptyText, std::function<void()> reload, QWidget* parent)
    : QStackedWidget(parent), reload_(std::move(reload))
{
    loading_ = new LoadingIndicator(this);
    // The first page added to a stack becomes its current one, so a new instance starts on the
    // spinner.
    addWidget(loading_);
    error_ = new ErrorView(QString(), reload_, this);
    addWidget(error_);
    empty_ = new PlainLabel(emptyText, this);
    empty_->setAlignment(Qt::AlignCenter);
    addWidget(empty_);
    if (!prefix.isEmpty()) {
        error_->setObjectName(prefix + QStringLiteral("Error"));
        empty_->setObjectName(prefix + QStringLiteral("Empty"));
    }
}

void ListStates::setContent(QWidget* content)
{
    if (content_) {
        // removeWidget() takes the page out of the stack without deleting it, so the deletion has
        // to follow separately.
        removeWidget(content_);
        content_->deleteLater();
    }
    content_ = content;
    addWidget(content_);
}

void ListStates::showLoading() { setCurrentWidget(loading_); }

void ListStates::showError(const QString& message)
{
    error_->setMessage(message);
    setCurrentWidget(error_);
}

void ListStates::showEmpty() { setCurrentWidget(empty_); }

void ListStates::showContent()
{
    // Without a content page yet, the page now showing stays.
    if (content_)
        setCurrentWidget(content_);
}

void ListStates::showRows(bool any)
{
    if (any)
        showContent();
    else
        showEmpty();
}
