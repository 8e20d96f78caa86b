#include "core/widgets/DesktopInputRules.h"

#include "core/widgets/AppNavigator.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QWheelEvent>

namespace {

QPointer<DesktopInputRules> installedRules;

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

bool DesktopInputRules::takesWheelOnlyWhenFocused(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget);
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
        // Only a click or Tab gives these the focus; with "wheel focus" the first turn of the wheel over
        // one would hand it the focus and change its value at once.
        if (takesWheelOnlyWhenFocused(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        break;
    }
    case QEvent::Show:
        // A button made checkable after it was first polished is a choice as well.
        if (auto* button = qobject_cast<QPushButton*>(watched);
            button && button->isCheckable() && !button->property(choiceProperty).isValid()) {
            prepareButton(button);
            if (button->property(choiceProperty).isValid()) {
                button->style()->unpolish(button);
                button->style()->polish(button);
            }
        }
        break;
    case QEvent::Wheel: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!takesWheelOnlyWhenFocused(widget) || widget->hasFocus())
            break;
        // An editable combo box or a spin box has the focus while its own text field has it.
        if (QWidget* focused = QApplication::focusWidget(); focused && widget->isAncestorOf(focused))
            break;
        passWheelOn(widget, static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    }
    case QEvent::KeyPress: {
        // Only what no widget of the window took arrives at the window itself.
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->isWindow() && isBackKey(key) && goBackIn(widget)) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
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
