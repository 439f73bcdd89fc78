#include "mp3info/tagsource.h"

#include "mp3info/clsmp3.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tiostream.h>

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace tw {

namespace {

// The most one read hands TagLib: a tag that declares more (its size field
// goes up to 256 MB) is read as far as this, as if the file were cut short,
// so that a damaged or hostile file cannot take the memory.
constexpr unsigned long kLargestRead = 64UL * 1024 * 1024;
// All that is read of one file: the largest tag and a little more. TagLib
// looks through a file that is no MP3 for a tag up to its first frame; a
// large one must not be read whole on the window's thread.
constexpr long kReadBudget = long(kLargestRead) + 4L * 1024 * 1024;

// TagLib reads through this: a descriptor that openRegularFile opened, so
// that a pipe or a device is never opened, and reads that stop at the cap.
class DescriptorStream : public TagLib::IOStream {
public:
    DescriptorStream(const QByteArray &name, int fd, long length) : name_(name), fd_(fd), length_(length) {}
    ~DescriptorStream() override { ::close(fd_); }

    TagLib::FileName name() const override { return name_.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        const long want = std::min({long(std::min(length, kLargestRead)), std::max(length_ - pos_, 0L), budget_});
        TagLib::ByteVector block(static_cast<unsigned int>(want), 0);
        long got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd_, block.data() + got, size_t(want - got), off_t(pos_ + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        block.resize(static_cast<unsigned int>(got));
        pos_ += got;
        budget_ -= got;
        return block;
    }
    // Tags are only read here.
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override
    {
        const long base = p == Beginning ? 0 : p == Current ? pos_ : length_;
        pos_ = std::max(0L, base + offset);
    }
    long tell() const override { return pos_; }
    long length() override { return length_; }
    void truncate(long) override {}

private:
    QByteArray name_;
    int fd_;
    long length_;
    long pos_ = 0;
    long budget_ = kReadBudget;
};

// TagLib keeps the frame header's name for frame classes and the factory;
// a frame subclass may pass it on.
struct FrameNames : TagLib::ID3v2::Frame {
    using Header = TagLib::ID3v2::Frame::Header;
};

// ID3v2 frames are made by TagLib's factory, less those the player never
// uses: chapters (whose frames nest inside each other, as deep as a hostile
// file likes) and, when only texts are wanted, pictures.
class PlayerFrameFactory : public TagLib::ID3v2::FrameFactory {
public:
    explicit PlayerFrameFactory(bool pictures) : pictures_(pictures) {}

protected:
    bool updateFrame(FrameNames::Header *header) const override
    {
        if (!FrameFactory::updateFrame(header))
            return false;
        const TagLib::ByteVector id = header->frameID();
        if (id == "CHAP" || id == "CTOC")
            return false;
        if (!pictures_ && (id == "APIC" || id == "PIC"))
            return false;
        return true;
    }

private:
    bool pictures_;
};

// Text that a frame marks as Latin-1 is often the writer's ANSI code page
// (older Chinese tags): it is read as ID3v1 text is.
class AnsiLatin1 : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        const QByteArray text = decodeAnsi(QByteArray(data.data(), qsizetype(data.size()))).toUtf8();
        return TagLib::String(text.toStdString(), TagLib::String::UTF8);
    }
};

void installLatin1Handler()
{
    static std::once_flag once;
    static AnsiLatin1 handler;
    std::call_once(once, [] { TagLib::ID3v2::Tag::setLatin1StringHandler(&handler); });
}

} // namespace

struct TagInput::Opened {
    std::unique_ptr<DescriptorStream> stream;
    std::unique_ptr<TagLib::MPEG::File> file;
};

TagInput::TagInput(const QString &path, TagParts parts, const clsMP3 *alreadyRead)
    : path_(path), parts_(parts), alreadyRead_(alreadyRead)
{
}

TagInput::~TagInput() = default;

TagLib::MPEG::File *TagInput::taglib()
{
    if (opened_)
        return opened_->file.get();
    opened_ = std::make_unique<Opened>();
    FileStamp stamp;
    const int fd = openRegularFile(path_, O_RDONLY, &stamp);
    if (fd < 0)
        return nullptr;
    installLatin1Handler();
    static PlayerFrameFactory texts(false), textsAndPictures(true);
    auto *factory = parts_ == TagParts::TextAndPicture ? &textsAndPictures : &texts;
    opened_->stream = std::make_unique<DescriptorStream>(nativePath(path_), fd, long(stamp.size));
    // Without the audio properties: the header reader gives those.
    opened_->file = std::make_unique<TagLib::MPEG::File>(opened_->stream.get(), factory, false);
    if (!opened_->file->isValid())
        opened_->file.reset();
    return opened_->file.get();
}

const clsMP3 &TagInput::mp3()
{
    if (alreadyRead_ && alreadyRead_->FullName() == path_)
        return *alreadyRead_;
    if (!ownMp3_) {
        ownMp3_ = std::make_unique<clsMP3>();
        ownMp3_->setFullName(path_);
        ownMp3_->ReadMP3Info();
    }
    return *ownMp3_;
}

} // namespace tw
