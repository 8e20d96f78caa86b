/*
 * Picks, on each current() call, the replacement sheet if one is set, else a function-local
 * clipboard sheet.
 */
#include "core/services/ShareSheet.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Not owned: reset it through setCurrent(nullptr) before the sheet is destroyed.
ShareSheet* replacementSheet = nullptr;

} // namespace

ShareSheet& ShareSheet::current()
{
    static ClipboardShareSheet clipboard;
    return replacementSheet ? *replacementSheet : clipboard;
}

void ShareSheet::setCurrent(ShareSheet* sheet)
{
    replacementSheet = sheet;
}

bool ClipboardShareSheet::shareText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}
