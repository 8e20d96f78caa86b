#include "core/services/ShareSheet.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

ShareSheet* replacement = nullptr;

} // namespace

ShareSheet& ShareSheet::current()
{
    static ClipboardShareSheet clipboard;
    return replacement ? *replacement : clipboard;
}

void ShareSheet::setCurrent(ShareSheet* sheet)
{
    replacement = sheet;
}

bool ClipboardShareSheet::shareText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}
