#pragma once
// Tooltips are shown as text. Qt lays a tooltip out as markup whenever its text merely looks like markup
// (Qt::mightBeRichText), so a customer's or product's name such as "<img src=…>" would be rendered, and what
// it names loaded. Every tooltip whose text is not a fixed text of the client passes through here; item
// models answer Qt::ToolTipRole through it too.

#include <QString>

// The text itself when Qt would show it literally anyway; otherwise the same text escaped into markup
// that shows it literally.
QString plainToolTip(const QString& text);
