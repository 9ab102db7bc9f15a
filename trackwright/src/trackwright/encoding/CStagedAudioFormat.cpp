#include "trackwright/encoding/CStagedAudioFormat.h"

#include <utility>

#include "trackwright/encoding/OutputFiles.h"
#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"

namespace trackwright {

CStagedAudioFormat::CStagedAudioFormat(qmx2::common::IAudioFormat* inner, veko::IURI* finalUri,
                                       std::string stagingPath, std::string finalPath)
    : inner(inner), finalUri(finalUri), stagingPath(std::move(stagingPath)), finalPath(std::move(finalPath)) {}

CStagedAudioFormat::~CStagedAudioFormat() { discard(); }

veko::String CStagedAudioFormat::publicText(const veko::String& text) const {
  veko::String result = text;
  veko::P<veko::IURI> staging = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(stagingPath));
  if (staging) {
    result = result.replace(staging->toString(), finalUri->toString())
                 .replace(staging->toUTF8String(), finalUri->toUTF8String())
                 .replace(staging->toASCIIString(), finalUri->toASCIIString());
  }
  return result.replace(veko::String::fromUTF8(stagingPath), veko::String::fromUTF8(finalPath));
}

void CStagedAudioFormat::open() {
  // A file left from an earlier open that was not committed goes first.
  if (discarded || !inner->isOpened()) discardStagedFile(stagingPath);
  discarded = false;
  inner->open();
}

void CStagedAudioFormat::close() {
  if (discarded) return;
  inner->close();
}

void CStagedAudioFormat::commit() {
  if (isOpened()) close();
  commitStagedFile(stagingPath, finalPath);
}

void CStagedAudioFormat::discard() noexcept {
  try {
    if (isOpened()) inner->close();
  } catch (const std::exception&) {
    // The encode has already failed and said why; closing its broken file
    // fails the same way again (a full disk), and the file goes anyway.
  }
  discarded = true;
  discardStagedFile(stagingPath);
}

} // namespace trackwright
