#pragma once
// Reads a text file item by item, the way the player's small text files
// (the start-up settings file, a skin's colour file) are written: an item
// ends at a comma or at the end of a line, blanks around it are dropped,
// and an item in double quotes is taken as it stands without its quotes,
// commas and all. Lines may end in CR LF or LF; a leading byte-order mark
// is skipped.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace tw {

class ItemReader {
public:
    explicit ItemReader(QIODevice &device) : device_(device) {}

    bool atEnd() const;
    // The next item; call only while !atEnd().
    QString nextItem();
    // The rest of the current line after the last item, unchanged; when the
    // last item ended its line, the whole of the next line.
    QString restOfLine();

private:
    bool fillLine();
    QIODevice &device_;
    QByteArray line_;
    qsizetype pos_ = 0;
    bool haveLine_ = false; // line_ holds unread text of the current line
};

} // namespace tw
