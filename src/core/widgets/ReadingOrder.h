#pragma once
#include <QPixmap>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Fixed English texts shown on a right-to-left page. Qt lays a text out in its widget's direction, so
// "Forgot password?" on an Arabic page reads "?Forgot password"; and a plain label aligns by its text's own
// direction, so an English heading stays left while translated labels beside it sit on the right.

// Draws `widget`'s text in the text's own reading order; where the widget sits is still the page's affair.
void keepOwnReadingOrder(QWidget* widget, const QString& text);

// The label keeps its text's reading order and is aligned to the leading side of the page (its parent's
// direction), like the translated labels around it; `side` Qt::AlignTrailing aligns it to the trailing side,
// and a centred or justified side stays as it is. Call again after its text changes; pages call
// realignToPage when their direction changes.
void alignToPage(QLabel* label, Qt::Alignment side = Qt::AlignLeading);

// Realigns every label under `root` that alignToPage set up.
void realignToPage(QWidget* root);

// An icon that points along the reading direction (an arrow, a chevron), turned for a right-to-left page.
QPixmap pointingAlong(const QPixmap& pixmap, Qt::LayoutDirection page);

// `text` between marks of its own direction when `page` runs the other way, so that a leading "#" and a
// trailing "?" or "." stay where the text puts them. For widgets that must keep the page's direction (their
// placement follows it), where keepOwnReadingOrder would move them, and for buttons, whose text is laid out
// in the page's direction whatever the button's own.
QString inOwnReadingOrder(const QString& text, Qt::LayoutDirection page);
