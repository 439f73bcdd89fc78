/*
 * Answers how many bytes an ID3v2 tag takes at the start of the file, so that the audio can be
 * read behind it; bytes that are not shaped like a tag header answer 0.
 */
#include "mp3info/mpeg/id3v2.h"

namespace tw::mpeg {

int64_t id3v2Length(const uint8_t *b, int64_t n)
{
    if (n < kId3v2HeaderBytes || b[0] != 'I' || b[1] != 'D' || b[2] != '3' || b[3] == 0xFF || b[4] == 0xFF)
        return 0;
    for (int i = 6; i < 10; ++i)
        if (b[i] & 0x80)
            return 0; // the size is sync-safe: seven bits a byte
    const int64_t size = (int64_t(b[6]) << 21) | (int64_t(b[7]) << 14) | (int64_t(b[8]) << 7) | b[9];
    const bool footer = b[3] >= 4 && (b[5] & 0x10);
    return kId3v2HeaderBytes + size + (footer ? kId3v2HeaderBytes : 0);
}

} // namespace tw::mpeg
