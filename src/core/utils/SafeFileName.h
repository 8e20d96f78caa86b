#pragma once
// A file name made from outside text (a table number, a document number, an attachment's name from the
// server). Such a name is offered in save and print dialogs, which take a path in it as the folder to save
// in: "/etc/cron.d/x" must not point the dialog there. The name keeps letters, digits, spaces and "-_.()";
// every other character (path separators, ":", "*", "?", quotes, "<>|", control characters) becomes "_".

#include <QString>

class SafeFileName {
public:
    // The safe form of `text`: no leading dots or blanks (no hidden file, no ".."), no trailing dots or blanks,
    // not a device name of Windows ("CON", "NUL", "COM1", …), at most 120 characters with its extension kept.
    // `fallback` when nothing is left.
    static QString from(const QString& text, const QString& fallback);
};
