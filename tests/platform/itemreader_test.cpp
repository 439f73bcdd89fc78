/*
 * Tests the item reader, which splits text at commas and line ends, drops blanks outside quotes,
 * and skips a leading UTF-8 byte order mark. restOfLine returns the raw remainder of the line.
 */
#include "platform/itemreader.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace tw;

namespace {
// Reads items until atEnd, so empty text gives no items, while a lone line end gives one empty
// item.
QStringList itemsOf(const QByteArray &text)
{
    QBuffer buf;
    buf.setData(text);
    buf.open(QIODevice::ReadOnly);
    ItemReader r(buf);
    QStringList out;
    while (!r.atEnd())
        out << r.nextItem();
    return out;
}
} // namespace

TEST(ItemReader, ItemsEndAtCommasAndLineEnds)
{
    const struct {
        QByteArray text;
        QStringList items;
    } cases[] = {
        {"a,b\r\nc\r\n", {"a", "b", "c"}},
        {"a\nb", {"a", "b"}},                        // LF only, no final line end
        {"   padded\t , x", {"padded", "x"}},        // blanks around an item are dropped
        {"\" in quotes \",x", {" in quotes ", "x"}}, // but kept inside quotes
        {"\xEF\xBB\xBF"
         "first,second",
         {"first", "second"}},
        {"\"in, quotes\",next", {"in, quotes", "next"}},
        {"\"Randomise=True\"\r\n", {"Randomise=True"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemsOf(c.text), c.items) << c.text.toStdString();
}

TEST(ItemReader, RestOfLineAfterACommaOrTheNextLine)
{
    QBuffer buf;
    buf.setData("[KEY],  255 , x\r\n[KEY]\r\n 12,3\r\n");
    buf.open(QIODevice::ReadOnly);
    ItemReader r(buf);
    EXPECT_EQ(r.nextItem(), "[KEY]");
    // The remainder after the comma keeps its blanks and inner commas but not the line end.
    EXPECT_EQ(r.restOfLine(), "  255 , x");
    EXPECT_EQ(r.nextItem(), "[KEY]");
    // With no comma after the item, restOfLine gives the whole next line.
    EXPECT_EQ(r.restOfLine(), " 12,3");
    EXPECT_TRUE(r.atEnd());
}
