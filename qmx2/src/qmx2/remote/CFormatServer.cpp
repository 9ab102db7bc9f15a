/*
 * Runs the real writer inside the slave and stores what goes wrong until somebody can be told.
 * Calls without an answer pass through guarded, which records the first exception and skips every
 * later step. The close call still closes the writer, then turns the record into an exception.
 */
#include "qmx2/remote/CFormatServer.h"

#include <cstring>
#include <exception>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/remote/CSourceServer.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

// A writer may offer video, audio or both; a half it lacks stays null, and calls for it then do
// nothing or answer zero.
CFormatServer::CFormatServer(IFormat* f, ILogManager* l)
    : format(f), video(veko::castTo<IVideoFormat>(f)), audio(veko::castTo<IAudioFormat>(f)), log(l) {}

template <class F>
void CFormatServer::guarded(F&& step) {
  if (failed) return;
  try {
    step();
  } catch (const veko::CException& e) {
    failed = true;
    failure = e.getMessage();
  } catch (const std::exception& e) {
    failed = true;
    failure = veko::String::fromUTF8(e.what());
  } catch (...) {
    failed = true;
    failure = veko::String::fromLatin1("unknown failure");
  }
  // Reached only when the step has just run, because of the early return above, so a failure is
  // logged once and not again for each dropped write.
  if (failed && log) log->logText(0, veko::String::fromLatin1("writer failed: ") + failure);
}

void CFormatServer::open() {
  guarded([&] { format->open(); });
}

void CFormatServer::close() {
  // The writer is closed first even after a failure, so that it can let go of what it opened. An
  // exception from here leaves at once and takes precedence over the kept one.
  format->close();
  if (failed) {
    // Cleared before the throw, so the same failure is not reported by a second close.
    failed = false;
    throw CQMXError(veko::String::fromLatin1("writer failed in slave: ") + failure);
  }
}

IQMXPlugin::SFormatParams CFormatServer::getVideoParameter() {
  if (video) return video->getVideoParameter();
  IQMXPlugin::SFormatParams none;
  // The record crosses the pipe as raw bytes, so padding is zeroed too; only the size field is
  // then filled in.
  std::memset(&none, 0, sizeof none);
  none.size = sizeof none;
  return none;
}

void CFormatServer::writeFrame(IQMXPicture* picture) {
  if (video) guarded([&] { video->writeFrame(picture); });
}

void CFormatServer::setAudioQuality(double quality) {
  if (audio) guarded([&] { audio->setAudioQuality(quality); });
}

void CFormatServer::setAudioBitRate(int32_t nominal, int32_t min, int32_t max) {
  if (audio) guarded([&] { audio->setAudioBitRate(nominal, min, max); });
}

void CFormatServer::writeAudioChunk(audio::IAudioChunk* chunk) {
  if (audio) guarded([&] { audio->writeAudioChunk(chunk); });
}

veko::String CFormatServer::getLog() { return takeSlaveLog(log.get()); }

} // namespace qmx2::common
