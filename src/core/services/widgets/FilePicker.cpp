#include "core/services/widgets/FilePicker.h"

#include "core/services/widgets/DesktopFilePicker.h"

namespace {
FilePicker* replacement = nullptr;
}

FilePicker& FilePicker::current()
{
    static DesktopFilePicker desktop;
    return replacement ? *replacement : desktop;
}

void FilePicker::setCurrent(FilePicker* picker) { replacement = picker; }

QStringList FilePicker::imageExtensions()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
            QStringLiteral("gif")};
}
