/*
 * Builds a row of back arrow, title and trailing actions. The arrow shows when the owner allows it
 * and the enclosing navigator can pop; this is worked out on each show and each setBackAllowed(),
 * not when the navigator changes by itself. The title's alignment depends on the page's direction,
 * so it is set again with each new text and each direction change. Actions sit in a nested layout
 * of their own, so replacing them leaves arrow, title and badge alone.
 */
#include "core/widgets/PageTitleBar.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DirectionalIcon.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {
constexpr char16_t kArrowBack = 0xe5c4;

// The title's side is fixed when it is aligned, so a page that turns from right-to-left back to left-to-right
// (or the other way) aligns it again.
class PageTitleDirectionWatcher : public QObject {
public:
    // The bar is both parent and watched object, so the watcher needs no other owner and goes with
    // it.
    PageTitleDirectionWatcher(QWidget* bar, QLabel* title) : QObject(bar), title_(title) { bar->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The title can be destroyed before the watcher, as both are children of the bar; the
        // guarded pointer is then null.
        if (event->type() == QEvent::LayoutDirectionChange && title_)
            alignToPage(title_);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLabel> title_;
};
} // namespace

PageTitleBar::PageTitleBar(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageTitleBar"));
    setProperty("role", QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);

    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("pageBackButton"));
    back_->setAutoRaise(true);
    back_->setIconSize(QSize(24, 24));
    // It points the way back on a right-to-left page too, and reads on the surface of the theme in effect.
    DirectionalIcon::attach(back_, MaterialIcon::themed(kArrowBack, ThemeInk::strongText, 24));
    back_->setToolTip(AppLocalizations::current().back());
    back_->setCursor(Qt::PointingHandCursor);
    AppNavigator::markBackControl(back_);
    connect(back_, &QToolButton::clicked, this, [this] {
        // The navigator is looked up at the click, not at construction, when the bar may not yet
        // stand inside one, and asked again because its pages may have changed since the arrow was
        // last shown or hidden.
        if (AppNavigator* navigator = AppNavigator::of(this); navigator && navigator->canPop())
            navigator->pop();
    });
    row->addWidget(back_);

    title_ = new PlainLabel(title, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    QFont font = title_->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Medium);
    title_->setFont(font);
    // The title takes all spare width, which pushes the actions to the trailing end.
    row->addWidget(title_, 1);
    // An untranslated title still sits beside the back arrow on a right-to-left page.
    alignToPage(title_);
    new PageTitleDirectionWatcher(this, title_);

    actions_ = new QHBoxLayout;
    actions_->setContentsMargins(0, 0, 0, 0);
    actions_->setSpacing(4);
    row->addLayout(actions_);
}

QString PageTitleBar::title() const { return title_->text(); }

void PageTitleBar::setTitle(const QString& title)
{
    title_->setText(title);
    alignToPage(title_);
}

void PageTitleBar::setBackAllowed(bool allowed)
{
    backAllowed_ = allowed;
    updateBack();
}

void PageTitleBar::setActions(const std::vector<QWidget*>& actions)
{
    // takeAt() hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately. Buttons from addAction() are in this layout too and go the same way.
    while (QLayoutItem* item = actions_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Later: the control may be the one whose click led here.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (QWidget* action : actions) {
        actions_->addWidget(action);
        // A widget added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        action->show();
    }
}

QToolButton* PageTitleBar::addAction(char16_t icon, const QString& toolTip, const QString& objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setIcon(MaterialIcon::themed(icon, ThemeInk::strongText, 24));
    button->setToolTip(plainToolTip(toolTip));
    // The accessible name keeps the raw text, while the tooltip takes the form that plainToolTip()
    // returns.
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    actions_->addWidget(button);
    return button;
}

QLabel* PageTitleBar::addTitleBadge(const QColor& fill, const QString& objectName)
{
    auto* badge = new PlainLabel(this);
    badge->setObjectName(objectName);
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 10px; padding: 2px 10px;"
                                        " font-weight: bold; font-size: 12px; }")
                             .arg(fill.name()));
    // Hidden explicitly, so that showing the bar does not show the badge along with it.
    badge->hide();
    auto* row = static_cast<QHBoxLayout*>(layout());
    const int title = row->indexOf(title_);
    // The title gives up its stretch so that the badge sits right behind its text, and a new
    // stretch after the badge keeps the actions at the end. From arrow 0, title 1, actions 2 the
    // row becomes arrow 0, title 1, badge 2, stretch 3, actions 4.
    row->setStretch(title, 0);
    row->insertWidget(title + 1, badge, 0, Qt::AlignVCenter);
    row->insertStretch(title + 2, 1);
    return badge;
}

void PageTitleBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // By now the bar normally stands in its page, so the navigator can be found; in the
    // constructor it might not be.
    updateBack();
}

void PageTitleBar::updateBack()
{
    AppNavigator* navigator = AppNavigator::of(this);
    back_->setVisible(backAllowed_ && navigator && navigator->canPop());
}
