/*
 * Carries the keyboard focus over from one page to the next while the new page's fields are not
 * there yet. take() notes the focused field's name and cursor, keep() hangs that note on the new
 * page and focuses the page, and restore() finds the field of the same name, focuses it and
 * replays what was typed meanwhile. In between, the note filters the page's events and records
 * keys. It drops itself when the user moves the focus elsewhere.
 */
#include "core/widgets/KeptFieldFocus.h"

#include "core/widgets/DesktopInputRules.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

constexpr const char* kNoteName = "merkaKeptFieldFocus";

// What typing into the field would have done: text, corrections and Enter.
bool isTyping(const QKeyEvent* key)
{
    // Shift and the keypad still count as typing, so Shift+A is kept; Ctrl+V is not and goes on to
    // the page.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        // Tab and Escape carry no printable text and are let through.
        return !key->text().isEmpty() && key->text().at(0).isPrint();
    }
}

} // namespace

KeptFieldFocus::KeptFieldFocus(Field field, QWidget* page) : QObject(page), field_(std::move(field))
{
    setObjectName(QString::fromLatin1(kNoteName));
    page->installEventFilter(this);
}

KeptFieldFocus* KeptFieldFocus::of(const QWidget* page)
{
    // Only direct children are searched, so a note on a page nested inside is not mistaken for
    // this page's own.
    return page ? dynamic_cast<KeptFieldFocus*>(page->findChild<QObject*>(QString::fromLatin1(kNoteName),
                                                                           Qt::FindDirectChildrenOnly))
                : nullptr;
}

std::optional<KeptFieldFocus::Field> KeptFieldFocus::take(const QWidget* part)
{
    // The window's own focus: the window may not be the active one.
    QWidget* focused = part ? part->window()->focusWidget() : nullptr;
    if (!focused || (focused != part && !part->isAncestorOf(focused)))
        return std::nullopt;
    // A page still waiting for its field hands its note on.
    if (const KeptFieldFocus* waiting = of(focused))
        return waiting->field_;
    // Without an object name the field could not be found again.
    if (!DesktopInputRules::takesTyping(focused) || focused->objectName().isEmpty())
        return std::nullopt;
    Field field;
    field.name = focused->objectName();
    if (const auto* line = qobject_cast<const QLineEdit*>(focused))
        field.cursor = line->cursorPosition();
    return field;
}

void KeptFieldFocus::keep(Field field, QWidget* page)
{
    if (!page)
        return;
    // A page holds one note at most. The new one is listening before the page gets the focus, so
    // no key slips by.
    delete of(page);
    new KeptFieldFocus(std::move(field), page);
    page->setFocus(Qt::OtherFocusReason);
}

void KeptFieldFocus::restore(QWidget* page)
{
    KeptFieldFocus* note = of(page);
    if (!note)
        return;
    const Field field = note->field_;
    // Gone before the focus moves: a replayed key the field does not accept climbs to its parents,
    // and the note would record it again at the page.
    delete note;
    // The focus has moved on, so the recorded keys are dropped.
    if (page->window()->focusWidget() != page)
        return;
    QWidget* target = nullptr;
    for (QWidget* candidate : page->findChildren<QWidget*>(field.name)) {
        if (candidate->isVisibleTo(page) && candidate->isEnabled() && DesktopInputRules::takesTyping(candidate)) {
            target = candidate;
            break;
        }
    }
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->setCursorPosition(std::min<int>(field.cursor, int(line->text().size())));
    // A replayed Enter may delete the field; the rest is then dropped.
    QPointer<QWidget> alive(target);
    for (const Key& key : field.typed) {
        if (!alive)
            break;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(alive, &press);
    }
}

bool KeptFieldFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isTyping(key)) {
            field_.typed.push_back({key->key(), key->modifiers(), key->text()});
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The user went elsewhere (or the page left): nothing waits for the field any more. Another window
        // coming up for a moment changes nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // `deleteLater` takes effect only later; without its name, of() no longer finds the
            // note until then.
            setObjectName(QString());
            watched->removeEventFilter(this);
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}
