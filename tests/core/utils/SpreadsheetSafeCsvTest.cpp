/*
 * Checks that CSV text comes back with an apostrophe before cells that start like a formula, while
 * quoting, line ends and plain numbers stay as they were.
 */
#include "core/utils/SpreadsheetSafeCsv.h"

#include <gtest/gtest.h>

TEST(SpreadsheetSafeCsvTest, FormulaCellsBecomeTextAndNumbersStayNumbers)
{
    // A leading sign does not decide alone: -1,250.00 is a grouped number, -1,2 is not and gets
    // the apostrophe. The mark goes inside an opening quote and after a byte order mark.
    const struct {
        const char* csv;
        const char* safe;
    } cases[] = {
        {"name,total\nAda,12.50\n", "name,total\nAda,12.50\n"},
        {"=HYPERLINK(\"http://x.example\",\"y\"),5", "'=HYPERLINK(\"http://x.example\",\"y\"),5"},
        {"a,+cmd|' /C calc'!A0,b", "a,'+cmd|' /C calc'!A0,b"},
        {"@SUM(A1:A2)\r\n-2+3+cmd|x\r\n", "'@SUM(A1:A2)\r\n'-2+3+cmd|x\r\n"},
        {"-12.50,+3,-1,-.5,1e5,-2.5E-3", "-12.50,+3,-1,-.5,1e5,-2.5E-3"},
        {"\"-1,250.00\",\"-1,2\"", "\"-1,250.00\",\"'-1,2\""},
        {"-,--,-e5,+", "'-,'--,'-e5,'+"},
        {"\"=1+1\",\"say \"\"hi\"\"\",\"@x, y\"", "\"'=1+1\",\"say \"\"hi\"\"\",\"'@x, y\""},
        {"\"\tx\",\"\r=y\"", "\"'\tx\",\"'\r=y\""},
        {"\t=x,a", "'\t=x,a"},
        {"\"multi\nline\",=z\n", "\"multi\nline\",'=z\n"},
        {"a,,=b,", "a,,'=b,"},
        {"\xEF\xBB\xBF=cmd,1", "\xEF\xBB\xBF'=cmd,1"},
        {" =x,x=1", " =x,x=1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpreadsheetSafeCsv::from(QString::fromUtf8(c.csv)), QString::fromUtf8(c.safe)) << c.csv;
}
