#include "core/utils/MnemonicText.h"

QString escapeMnemonic(QString text)
{
    return escapeMnemonic(text);
}
