/*
 * Hands out the file picker in use, either a replacement or a shared desktop one, and lists the
 * image extensions.
 */
#include "core/services/widgets/FilePicker.h"

#include "core/services/widgets/DesktopFilePicker.h"

namespace {
// Not owned: whoever sets it must keep it alive until it is replaced or reset to null.
FilePicker* replacementPicker = nullptr;
}

FilePicker& FilePicker::current()
{
    // Built on the first call and kept for the rest of the program.
    static DesktopFilePicker desktop;
    return replacementPicker ? *replacementPicker : desktop;
}

void FilePicker::setCurrent(FilePicker* picker) { replacementPicker = picker; }

QStringList FilePicker::imageExtensions()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
            QStringLiteral("gif")};
}
