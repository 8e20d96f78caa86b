#include "core/widgets/PlainLabel.h"

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

// The format is set before the text: QLabel reads a text as it is set, so setting it first would already
// have parsed it (and loaded what it names) as markup.
PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}
