#pragma once

#include "qmx2/common/CQMXError.h"
#include "veko/text/String.h"

namespace qmx2plugins::ffmpeg {

// Packets that may pass without a decoded frame or picture before a stream
// counts as undecodable: bounds the work on random bytes.
constexpr int MaxPacketsWithoutFrame = 2000;

[[noreturn]] inline void fail(const veko::String& text) { throw qmx2::common::CQMXError(text); }

} // namespace qmx2plugins::ffmpeg
