#pragma once
// Texts from data (a customer's or product's name, a label the server sends, a fixed label with "&" in it)
// on a button, tab, chip, menu entry or check box: Qt reads "&" there as the mark of a keyboard shortcut,
// hides it and underlines the next character, so "Create & select customer" shows as "Create _select
// customer". The client marks no shortcuts that way; every such text goes through escapeMnemonic.

#include <QString>

// `text` with every "&" doubled, which those widgets show as one "&".
QString escapeMnemonic(QString text);
// What such a widget shows for `text`: "&&" as one "&", a lone "&" dropped. For widgets that draw an escaped
// caption themselves.
QString readableMnemonic(const QString& text);
