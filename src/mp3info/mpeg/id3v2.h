#pragma once
// The length of an ID3v2 tag at the start of a file, so that readers of the
// audio start behind it. Cover art makes such tags far longer than any
// search window.
#include <cstdint>

namespace tw::mpeg {

constexpr int64_t kId3v2HeaderBytes = 10;

// Length of the tag whose header is at b (n bytes available): header, body
// and, for version 2.4 and later, the footer its flags announce. 0 when the
// bytes are no ID3v2 header. The footer flag of earlier versions means
// nothing (2.3 defines no such bit), so it adds nothing there.
int64_t id3v2Length(const uint8_t *b, int64_t n);

} // namespace tw::mpeg
