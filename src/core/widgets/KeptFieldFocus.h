#pragma once
// The field being typed in keeps the keyboard while the part of the page that holds it is built anew: a
// server page that reloads, or a search whose answer replaces the page. Without this the focus falls to the
// next control in line when the field goes (the back arrow), and the next space presses it.
//
// take() notes the field that has the keyboard inside a part about to go (its name and where the cursor
// was); keep() parks the keyboard on the page meanwhile and holds on to what is typed there (Backspace
// included, which would otherwise leave the page); restore(), once the page has built its new part, gives
// the focus to the field of the same name, puts the cursor back and types the held keys into it. Esc,
// Alt+Left and the mouse's back button still leave the page meanwhile; the focus moving elsewhere drops the
// note.

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

class KeptFieldFocus : public QObject {
public:
    struct Key {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    struct Field {
        QString name; // the field's object name
        int cursor = 0;
        std::vector<Key> typed; // keys typed while the page waited
    };

    // The field that has the keyboard inside `part` (or the note of a page waiting inside it), or none. A
    // field without an object name cannot be found again and gives none.
    static std::optional<Field> take(const QWidget* part);
    // Parks the keyboard on `page` until restore() or until the focus moves elsewhere.
    static void keep(Field field, QWidget* page);
    // Hands the kept focus to the field of the noted name that `page` now shows; the note goes either way.
    static void restore(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeptFieldFocus(Field field, QWidget* page);
    static KeptFieldFocus* of(const QWidget* page);

    Field field_;
};
