/*
 * Presents a track list as an audio source by forwarding to the list and holding one chunk in
 * advance. Opening fetches the first chunk; each read hands out the held chunk and fetches its
 * successor. The end is judged from the held chunk, so a source that has not been opened reports
 * its end at once.
 */
#include "trackwright/editor/CTracklistAudioSource.h"

#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "veko/uri/IURI.h"

namespace trackwright {

CTracklistAudioSource::CTracklistAudioSource(qmx2::audio::CAudioTracklist* tracklist) : tracklist(tracklist) {}

CTracklistAudioSource::~CTracklistAudioSource() {
  try {
    close();
  } catch (...) {
    // A destructor must not throw; the list goes with us anyway.
  }
}

void CTracklistAudioSource::sendCommand(qmx2::common::ITrackCommand* command) { tracklist->processCommand(command); }

void CTracklistAudioSource::open() {
  if (opened) return;
  tracklist->open();
  // Set before the first fetch, so that if fetching throws, close() still closes the list.
  opened = true;
  fetchAhead();
}

void CTracklistAudioSource::close() {
  // Dropped even when the source is not open, so no chunk outlives a close.
  pendingChunk = nullptr;
  if (!opened) return;
  tracklist->close();
  opened = false;
}

void CTracklistAudioSource::skipToTime(double time) {
  veko::P<qmx2::common::CSkipToTimeCommand> command = qmx2::common::createSkipToTimeCommand(time);
  tracklist->processCommand(command.get());
}

veko::P<veko::IURI> CTracklistAudioSource::getURI() { return nullptr; }

double CTracklistAudioSource::getDuration() { return tracklist->getDuration(); }

bool CTracklistAudioSource::isEOF() {
  // With a duration of 10 s, a held chunk at 9.9 s is still to be read, but one at exactly 10 s
  // counts as the end.
  return !pendingChunk || !(tracklist->getDuration() > pendingChunk->getTimestamp());
}

veko::String CTracklistAudioSource::getPluginName() { return veko::String::fromLatin1("XMLAudioSource"); }

veko::P<qmx2::common::IAudioStreamInfos> CTracklistAudioSource::getAudioStreamInfos() {
  veko::P<qmx2::common::CAudioStreamInfos> infos = qmx2::common::createAudioStreamInfos();
  veko::P<qmx2::common::CAudioInfo> info =
      veko::makeP<qmx2::common::CAudioInfo>(0, veko::String::fromLatin1("und"), veko::String::fromLatin1(""));
  infos->addAudioInfo(info.get());
  return infos;
}

veko::P<qmx2::audio::IAudioChunk> CTracklistAudioSource::getNextAudioChunk() {
  // Takes its own reference first, because fetchAhead clears the member; null once nothing is
  // left.
  veko::P<qmx2::audio::IAudioChunk> result = pendingChunk;
  fetchAhead();
  return result;
}

void CTracklistAudioSource::fetchAhead() {
  // Cleared before advancing, so that a list with no further chunk, or one that throws, leaves
  // null and isEOF turns true.
  pendingChunk = nullptr;
  if (tracklist->advance()) pendingChunk = tracklist->getNextAudioChunk();
}

int32_t CTracklistAudioSource::getSampleRate() { return tracklist->getSampleRate(); }
int32_t CTracklistAudioSource::getChannelCount() { return tracklist->getChannelCount(); }
int32_t CTracklistAudioSource::getBytesPerSample() { return tracklist->getBytesPerSample(); }

} // namespace trackwright
