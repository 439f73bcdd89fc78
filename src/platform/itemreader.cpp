#include "platform/itemreader.h"

namespace tw {
namespace {
// A line longer than this is not a line of ours; it is read in pieces so a
// binary or huge file cannot exhaust memory.
constexpr qint64 kMaxLine = 64 * 1024;

QString decode(const QByteArray &bytes) { return QString::fromUtf8(bytes); }
} // namespace

bool ItemReader::fillLine()
{
    if (haveLine_)
        return true;
    if (device_.atEnd())
        return false;
    const bool first = device_.pos() == 0;
    line_ = device_.readLine(kMaxLine);
    if (first && line_.startsWith("\xEF\xBB\xBF")) // a byte-order mark from an editor
        line_.remove(0, 3);
    if (line_.endsWith('\n'))
        line_.chop(1);
    if (line_.endsWith('\r'))
        line_.chop(1);
    pos_ = 0;
    haveLine_ = true;
    return true;
}

bool ItemReader::atEnd() const { return !haveLine_ && device_.atEnd(); }

QString ItemReader::nextItem()
{
    if (!fillLine())
        return {};
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
        ++pos_;
    QByteArray item;
    if (pos_ < line_.size() && line_[pos_] == '"') {
        const qsizetype close = line_.indexOf('"', pos_ + 1);
        const qsizetype end = close < 0 ? line_.size() : close;
        item = line_.mid(pos_ + 1, end - pos_ - 1);
        pos_ = close < 0 ? line_.size() : close + 1;
        // Whatever follows the closing quote up to the comma belongs to no item.
        const qsizetype comma = line_.indexOf(',', pos_);
        pos_ = comma < 0 ? line_.size() : comma;
    } else {
        const qsizetype comma = line_.indexOf(',', pos_);
        const qsizetype end = comma < 0 ? line_.size() : comma;
        item = line_.mid(pos_, end - pos_);
        // Blanks after an item do not belong to it either.
        while (item.endsWith(' ') || item.endsWith('\t'))
            item.chop(1);
        pos_ = end;
    }
    if (pos_ < line_.size()) {
        ++pos_; // the comma that ended the item goes with it
    } else {
        haveLine_ = false; // the line end went with it
    }
    return decode(item);
}

QString ItemReader::restOfLine()
{
    if (!fillLine())
        return {};
    const QByteArray rest = line_.mid(pos_);
    haveLine_ = false;
    return decode(rest);
}

} // namespace tw
