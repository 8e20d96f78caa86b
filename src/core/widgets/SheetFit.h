#pragma once
// How tall a dialog or sheet is: the one rule for showAdaptiveSheet's dialog and bottom sheet and for every
// frame that places content the same way.

class QWidget;

// The height `content` (the panel that holds a dialog's or sheet's content) gets when it is `width` wide and
// may be at most `maxHeight` high: what it asks for at that width (word-wrapped text included), at least its
// minimum; and the whole `maxHeight` when something in it wants to grow tall (a list to pick from, a text to
// write, a scrolling body that does not size itself to what it holds), since that is what it is shown for.
int fittedSheetHeight(const QWidget* content, int width, int maxHeight);
