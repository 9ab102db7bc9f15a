#include "trackwright/encoding/CStagedAudioFormat.h"

#include <utility>

#include "trackwright/encoding/OutputFiles.h"
#include "veko/errors/CException.h"

namespace trackwright {

CStagedAudioFormat::CStagedAudioFormat(qmx2::common::IAudioFormat* inner, veko::IURI* finalUri,
                                       std::string stagingPath, std::string finalPath)
    : inner(inner), finalUri(finalUri), stagingPath(std::move(stagingPath)), finalPath(std::move(finalPath)) {}

CStagedAudioFormat::~CStagedAudioFormat() { discard(); }

void CStagedAudioFormat::open() {
  // A file left from an earlier open that was not committed goes first.
  if (!inner->isOpened()) discardStagedFile(stagingPath);
  inner->open();
}

void CStagedAudioFormat::commit() {
  if (inner->isOpened()) inner->close();
  commitStagedFile(stagingPath, finalPath);
}

void CStagedAudioFormat::discard() noexcept {
  try {
    if (inner->isOpened()) inner->close();
  } catch (const std::exception& e) {
    // The file goes anyway; what the close said matters no more.
    veko::reportUnhandledException("CStagedAudioFormat::discard", &e);
  }
  discardStagedFile(stagingPath);
}

} // namespace trackwright
