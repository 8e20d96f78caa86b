#include "core/utils/MnemonicText.h"

QString escapeMnemonic(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
