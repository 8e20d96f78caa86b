#pragma once
// How every widget of the client takes the keyboard and the mouse wheel, the same in every window, dialog,
// sheet and page: one filter on the application, installed once at start-up (and by the test runner), so no
// screen has to remember these rules.
//
// - Enter never cancels. No push button is auto-default, so Enter in a dialog or sheet clicks the button its
//   content marked as the primary action with QPushButton::setDefault(true), and does nothing where there is
//   none. Content marks its primary button explicitly; nothing is chosen for it by position.
// - The wheel changes a combo box, spin box, date field, slider or tab bar only while that control has the
//   keyboard focus (a click or Tab gives it). Over one that has not, the wheel scrolls whatever holds it:
//   the sheet, the form, the page.
// - A checkable push button without a look of its own is drawn as a choice: outlined while off, filled with
//   the primary colour while on (the "choice" rules of the application style sheet), so the chosen one of a
//   row of options stands out in the light and the dark theme.
// - Esc, Alt+Left, Backspace (where no field takes it) and the mouse's back button leave the page on top of
//   the window's page stack through its back control (AppNavigator::goBack). Dialogs and sheets keep their
//   own Esc, which dismisses them.

#include <QObject>

class QWheelEvent;
class QWidget;

class DesktopInputRules : public QObject {
    Q_OBJECT
public:
    // Puts the rules on the running application; calling it again changes nothing.
    static void install();

    // The dynamic property that marks a push button drawn as a choice (see above).
    static constexpr const char* choiceProperty = "choice";

    // True for the controls whose value the wheel may change only while they have the focus.
    static bool takesWheelOnlyWhenFocused(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DesktopInputRules(QObject* parent);
    // Hands the wheel to the widgets around `from`, nearest first, until one takes it.
    static void passWheelOn(QWidget* from, QWheelEvent* event);
    static void prepareButton(QWidget* widget);
};
