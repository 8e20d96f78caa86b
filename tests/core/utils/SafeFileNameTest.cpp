/*
 * Checks how free text becomes a single file name: separators and reserved or control characters
 * turn into underscores, dots and blanks go from the ends, and the caller's fallback is used when
 * nothing is left.
 */
#include "core/utils/SafeFileName.h"

#include <gtest/gtest.h>

TEST(SafeFileNameTest, KeepsOnlySafeCharactersAndNeverAPath)
{
    // CON, nul.txt and com1 are device names on Windows in any case and with any extension, hence
    // the underscore in front; CONSOLE only begins like one.
    const struct {
        const char* text;
        const char* safe;
    } cases[] = {
        {"T7", "T7"},
        {"Table 12 (patio)", "Table 12 (patio)"},
        {"/etc/cron.d/x", "_etc_cron.d_x"},
        {"..\\..\\Windows\\win.ini", "_.._Windows_win.ini"},
        {"../../.bashrc", "_.._.bashrc"},
        {"..", "fallback"},
        {" . ", "fallback"},
        {"", "fallback"},
        {".hidden", "hidden"},
        {"name. ", "name"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"tab\there\nline", "tab_here_line"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com1", "_com1"},
        {"CONSOLE", "CONSOLE"},
        {"Caf\xC3\xA9 \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", "Caf\xC3\xA9 \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"}, // marks of Devanagari kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileName::from(QString::fromUtf8(c.text), QStringLiteral("fallback")), QString::fromUtf8(c.safe)) << c.text;

    // A long name is cut, its extension kept.
    const QString longName = SafeFileName::from(QString(300, u'x') + QStringLiteral(".png"), QStringLiteral("f"));
    // The limit of 120 includes the extension, so 116 of the 300 letters remain.
    EXPECT_EQ(longName.size(), 120);
    EXPECT_TRUE(longName.endsWith(QLatin1String("x.png")));
}
