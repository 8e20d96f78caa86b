#include "core/widgets/DesktopInputRules.h"

#include "core/widgets/AppNavigator.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

QPointer<DesktopInputRules> installedRules;

// Set on a dialog or form page that showed before any of its fields: the first field to show takes the keyboard.
constexpr const char* kAwaitsField = "merkaAwaitsField";
constexpr const char* kFormPage = "merkaFormPage";
constexpr const char* kEnterActionName = "merkaEnterAction";

// The Enter action of a scope, a child of it (it goes with the scope).
class EnterAction : public QObject {
public:
    EnterAction(QObject* scope, std::function<void()> run) : QObject(scope), run(std::move(run))
    {
        setObjectName(QString::fromLatin1(kEnterActionName));
    }
    std::function<void()> run;
};

EnterAction* enterActionOf(const QWidget* widget)
{
    return dynamic_cast<EnterAction*>(
        widget->findChild<QObject*>(QString::fromLatin1(kEnterActionName), Qt::FindDirectChildrenOnly));
}

bool isEnterKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// Keys that mean "back" and nothing else, taken wherever the focus is.
bool leavesFromAnywhere(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier);
}

// The user has started on the window (a key, a press): a field that shows later does not take the keyboard
// from where they are.
void userStartedOn(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(kAwaitsField).isValid())
            w->setProperty(kAwaitsField, QVariant());
    }
}

// The dialog or form page around `widget` that waits for its first field to show, if any.
QWidget* awaitingField(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(kAwaitsField).toBool())
            return w;
    }
    return nullptr;
}

void selectText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

bool isBackKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Left:
        return modifiers == Qt::AltModifier;
    case Qt::Key_Back:
        return true;
    default:
        return false;
    }
}

// A window of pages: not a dialog or sheet (they dismiss themselves), not a menu or tooltip.
bool holdsPages(const QWidget* window)
{
    if (!window || qobject_cast<const QDialog*>(window))
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Widget;
}

// Whether the modal dialog `modal` keeps the keyboard and the mouse from `window`, as the toolkit decides it: a
// window-modal dialog blocks the windows it was opened over and every window opened over those (a sheet
// below it), an application-modal one every other window. Its own windows (a drop-down's list, a dialog it
// opened) and popups are never blocked.
bool blockedBy(const QWidget* window, const QWidget* modal)
{
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return false;
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    if (modal->windowModality() != Qt::WindowModal)
        return false;
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        for (const QWidget* below = modal->parentWidget(); below; below = below->parentWidget()) {
            if (below == w)
                return true;
        }
    }
    return false;
}

bool goBackIn(const QWidget* window)
{
    if (!holdsPages(window))
        return false;
    AppNavigator* navigator = AppNavigator::inWindow(window);
    return navigator && navigator->isVisible() && navigator->goBack();
}

} // namespace

DesktopInputRules::DesktopInputRules(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("desktopInputRules"));
}

void DesktopInputRules::install()
{
    if (installedRules || !qApp)
        return;
    installedRules = new DesktopInputRules(qApp);
    qApp->installEventFilter(installedRules);
}

bool DesktopInputRules::neverTakesTheWheel(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget);
}

bool DesktopInputRules::takesTyping(const QWidget* widget)
{
    if (!widget)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly() && line->echoMode() != QLineEdit::NoEcho;
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    return false;
}

void DesktopInputRules::setFormPage(QWidget* page)
{
    if (page)
        page->setProperty(kFormPage, true);
}

QWidget* DesktopInputRules::firstField(QWidget* scope)
{
    if (!scope)
        return nullptr;
    QWidget* window = scope->window();
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        // The line inside a spin box or combo box hands its focus to the box, which comes in the chain itself.
        if (w->focusProxy() || w->window() != window || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (scope != window && !scope->isAncestorOf(w))
            continue;
        if (takesTyping(w) && w->isVisibleTo(scope) && w->isEnabled())
            return w;
    }
    return nullptr;
}

void DesktopInputRules::focusFirstField(QWidget* scope)
{
    // Only a field of this dialog or page counts as one the content chose (a page shares its window with the
    // pages and the bars around it).
    QWidget* focused = scope->window()->focusWidget();
    if (focused && focused != scope && focused->window() == scope->window() && scope->isAncestorOf(focused)
        && takesTyping(focused) && focused->isVisibleTo(scope)) {
        scope->setProperty(kAwaitsField, QVariant());
        return;
    }
    QWidget* field = firstField(scope);
    if (!field) {
        scope->setProperty(kAwaitsField, true);
        return;
    }
    scope->setProperty(kAwaitsField, QVariant());
    field->setFocus(Qt::OtherFocusReason);
    selectText(field);
}

void DesktopInputRules::setEnterAction(QWidget* scope, std::function<void()> action)
{
    if (!scope)
        return;
    if (EnterAction* existing = enterActionOf(scope))
        existing->run = std::move(action);
    else
        new EnterAction(scope, std::move(action));
}

void DesktopInputRules::setEnterAction(QWidget* scope, QAbstractButton* button)
{
    QPointer<QAbstractButton> target(button);
    setEnterAction(scope, [target] {
        if (target && target->isVisible() && target->isEnabled())
            target->click();
    });
}

bool DesktopInputRules::runEnterAction(QWidget* widget)
{
    const EnterAction* action = enterActionOf(widget);
    if (!action)
        return false;
    // A copy: the action may close the dialog, and the scope with it.
    const std::function<void()> run = action->run;
    if (run)
        run();
    return true;
}

void DesktopInputRules::prepareButton(QWidget* widget)
{
    auto* button = qobject_cast<QPushButton*>(widget);
    if (!button)
        return;
    // The toolkit's own dialogs (file, print) choose their default button themselves.
    for (const QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QDialogButtonBox*>(w))
            return;
    }
    // Only the button the content made default answers Enter; left "auto", Qt would make the first button
    // of the dialog (mostly Cancel) the default one.
    button->setAutoDefault(false);
    if (button->isCheckable() && button->styleSheet().isEmpty() && !button->property("variant").isValid()
        && !button->property(choiceProperty).isValid()) {
        button->setProperty(choiceProperty, true);
    }
}

void DesktopInputRules::passWheelOn(QWidget* from, QWheelEvent* event)
{
    QPointF position = event->position();
    for (QWidget* w = from; w && !w->isWindow() && !w->testAttribute(Qt::WA_NoMousePropagation);) {
        QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        position += w->pos();
        QWheelEvent passed(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                           event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(parent, &passed);
        if (passed.isAccepted())
            return;
        w = parent;
    }
}

bool DesktopInputRules::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            break;
        prepareButton(widget);
        // Only a click or Tab gives these the focus: the wheel passing over one does not take the keyboard
        // from the field it is in.
        if (neverTakesTheWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        break;
    }
    case QEvent::Show: {
        // A button made checkable after it was first polished is a choice as well.
        if (auto* button = qobject_cast<QPushButton*>(watched);
            button && button->isCheckable() && !button->property(choiceProperty).isValid()) {
            prepareButton(button);
            if (button->property(choiceProperty).isValid()) {
                button->style()->unpolish(button);
                button->style()->polish(button);
            }
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            focusFirstField(dialog);
        else if (widget && !widget->isWindow() && widget->property(kFormPage).toBool())
            focusFirstField(widget);
        else if (widget && !widget->isWindow() && takesTyping(widget)) {
            if (QWidget* scope = awaitingField(widget))
                focusFirstField(scope);
        }
        break;
    }
    case QEvent::WindowActivate: {
        // The platform may make a window that a dialog blocks the active one: X11 hands the keyboard to the
        // window below a sheet opened over another sheet (the toolkit names their common parent as the one
        // blocking), and without a window manager a click outside a sheet activates what it clicked. Keys
        // sent there are dropped, so they go to the dialog on top instead.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* modal = QApplication::activeModalWidget();
        if (widget && widget->isWindow() && modal && modal != widget && modal->isVisible() && blockedBy(widget, modal))
            modal->activateWindow();
        break;
    }
    case QEvent::Wheel: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!neverTakesTheWheel(widget))
            break;
        passWheelOn(widget, static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        userStartedOn(widget);
        // The key passes the focused field and the widgets around it in turn, nearest first.
        if (isEnterKey(key) && runEnterAction(widget)) {
            key->accept();
            return true;
        }
        // Esc and Backspace: only what no widget of the window took arrives at the window itself.
        if (isBackKey(key) && (widget->isWindow() || leavesFromAnywhere(key)) && goBackIn(widget->window())) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (widget)
            userStartedOn(widget);
        if (widget && mouse->button() == Qt::BackButton && goBackIn(widget->window())) {
            mouse->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
