#pragma once
// How every widget of the client takes the keyboard and the mouse wheel, the same in every window, dialog,
// sheet and page: one filter on the application, installed once at start-up (and by the test runner), so no
// screen has to remember these rules.
//
// - Enter never cancels. No push button is auto-default, so Enter in a dialog or sheet clicks the button its
//   content marked as the primary action with QPushButton::setDefault(true), and does nothing where there is
//   none. Content marks its primary button explicitly; nothing is chosen for it by position.
// - The wheel never changes a combo box, spin box, date field, slider or tab bar, focused or not: it scrolls
//   whatever holds it (the sheet, the form, the page), and where nothing around scrolls it does nothing. A
//   form scrolled past a drop-down would otherwise pick whatever choice the drop-down passed under the
//   pointer, and a value is only ever changed by a deliberate click, key or typing. An open drop-down's
//   list is a window of its own and scrolls as usual.
// - A checkable push button without a look of its own is drawn as a choice: outlined while off, filled with
//   the primary colour while on (the "choice" rules of the application style sheet), so the chosen one of a
//   row of options stands out in the light and the dark theme.
// - Esc, Alt+Left, Backspace (where no field takes it) and the mouse's back button leave the page on top of
//   the window's page stack through its back control (AppNavigator::goBack). Alt+Left and the Back key mean
//   nothing else, so they leave the page wherever the focus is, before a list or grid can take them for a
//   move. Dialogs and sheets keep their own Esc, which dismisses them.
// - A dialog or sheet that asks for input opens with the keyboard in its first field (the first one in tab
//   order that takes typing), its text selected, so what is typed replaces a prefilled amount instead of
//   going nowhere while Enter sends the prefilled one. A field the content focused itself keeps the focus;
//   a dialog whose fields come later (a form loaded from the server) focuses the first one when it shows,
//   unless the user has pressed a key or the mouse in it meanwhile. A page that is a form (setFormPage)
//   takes the keyboard in its first field likewise when it shows.
// - The keyboard stays with the dialog on top: a window that a dialog blocks (the page window, a sheet below
//   another sheet) is never left the active one, where keys would go nowhere; the dialog on top takes it.
// - Enter in a field with an action of its own (Apply, Search, Verify, or a page form's save) runs that
//   action and goes no further: the default button of the dialog around it is never clicked for it
//   (setEnterAction).

#include <QObject>

#include <functional>

class QAbstractButton;
class QWheelEvent;
class QWidget;

class DesktopInputRules : public QObject {
    Q_OBJECT
public:
    // Puts the rules on the running application; calling it again changes nothing.
    static void install();

    // The dynamic property that marks a push button drawn as a choice (see above).
    static constexpr const char* choiceProperty = "choice";

    // True for the controls whose value the wheel never changes (it goes to what holds them).
    static bool neverTakesTheWheel(const QWidget* widget);

    // Marks `page` as a form: when it shows, its first field takes the keyboard (see above).
    static void setFormPage(QWidget* page);

    // Whether `widget` takes typing: a line, text area, spin box or editable combo box that is not read-only.
    static bool takesTyping(const QWidget* widget);
    // The field a dialog, sheet or form page opens with: the first field of `scope` in tab order that takes
    // typing and is shown and enabled; null when it has none.
    static QWidget* firstField(QWidget* scope);

    // Enter in `scope` (a field) or in a field inside it (a form) runs `action`, and the key goes no further;
    // the nearest scope around the focused field wins. Calling it again replaces the action.
    static void setEnterAction(QWidget* scope, std::function<void()> action);
    // The same, clicking `button` when it is shown and enabled (and doing nothing while it is not: a busy
    // Apply does not hand Enter to the form's default button).
    static void setEnterAction(QWidget* scope, QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DesktopInputRules(QObject* parent);
    // Hands the wheel to the widgets around `from`, nearest first, until one takes it.
    static void passWheelOn(QWidget* from, QWheelEvent* event);
    static void prepareButton(QWidget* widget);
    // Gives a dialog or form page that was just shown its first field, or marks it to take one when it comes.
    static void focusFirstField(QWidget* scope);
    // Runs the Enter action of `widget`, when it is a scope; false when it is none.
    static bool runEnterAction(QWidget* widget);
};
