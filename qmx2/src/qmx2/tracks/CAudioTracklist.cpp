#include "qmx2/tracks/CAudioTracklist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/tracks/CAudioChunkUnifier.h"
#include "qmx2/tracks/CEnableTrackCommand.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace qmx2::audio {

namespace {

// Truncated toward zero and held within 0 to 2^62.
int64_t toPosition(double value) {
  constexpr double Most = 4611686018427387904.0; // 2^62
  if (!(value > 0.0)) return 0;
  if (value >= Most) return static_cast<int64_t>(Most);
  return static_cast<int64_t>(value);
}

// True when every byte is 0; read in 64-byte steps the compiler vectorises,
// up to the first step with sound.
bool isSilent(const uint8_t* data, int32_t size) {
  int32_t i = 0;
  for (; i + 64 <= size; i += 64) {
    uint64_t any = 0;
    for (int32_t k = 0; k < 64; k += 8) {
      uint64_t word;
      std::memcpy(&word, data + i + k, 8);
      any |= word;
    }
    if (any) return false;
  }
  for (; i < size; ++i)
    if (data[i]) return false;
  return true;
}

} // namespace

CAudioTracklist::CAudioTracklist(bool threadIndependentOpen, veko::IMemoryManager* mm, int32_t rate, int32_t channels,
                                 int32_t bytes, int32_t hint, double startTime, int32_t sortIndex)
    : CTracklist(threadIndependentOpen, 1, rate, startTime, sortIndex), sampleRate(rate), bytesPerSample(bytes),
      channelCount(channels), memoryManager(mm), chunkLengthHint(hint) {
  if (rate <= 0 || channels <= 0 || bytes <= 0) {
    throw qmx2::common::CQMXError(veko::String::fromLatin1("CAudioTracklist: invalid format"));
  }
  if (!memoryManager) memoryManager = veko::createMemoryManager();
}

CAudioTracklist::~CAudioTracklist() = default;

void CAudioTracklist::addTrack(qmx2::common::ITrack* track) {
  auto* audio = veko::castTo<IAudioTrack>(track);
  if (!audio) throw veko::CError(veko::String::fromLatin1("only IAudioTrack items should be added to a CAudioTracklist!"));
  auto wrapper = veko::makeP<CAudioChunkUnifierTrack>(memoryManager.get(), audio, unifiedChunkFrames);
  CTracklist::addTrack(wrapper.get());
}

bool CAudioTracklist::advance() {
  bool more = CTracklist::advance();
  if (!more) currentChunk = nullptr;
  return more;
}

void CAudioTracklist::open() { rewind(); }

void CAudioTracklist::close() {
  position = 0;
  currentChunk = nullptr;
  for (const auto& track : getAllTracks()) track->close();
}

veko::String CAudioTracklist::getDescription() { return veko::String::fromLatin1("CAudioTracklist"); }

int64_t CAudioTracklist::getCurrentTimeMs() { return toPosition(static_cast<double>(position) * 1000.0 / sampleRate); }

veko::P<IAudioChunk> CAudioTracklist::silence(int32_t frames) {
  veko::P<veko::IMemoryBlock> block = memoryManager->getBlock(frames * channelCount * bytesPerSample);
  block->fill(0);
  return createAudioChunk(static_cast<double>(position) / sampleRate, block.get());
}

int32_t CAudioTracklist::mixFrame(std::vector<qmx2::common::TracklistEntry>& active) {
  currentChunk = nullptr;
  double start = static_cast<double>(position) / sampleRate;
  if (active.size() == 1) {
    auto* track = veko::checkedCastTo<IAudioTrack>(active.front().track.get());
    veko::P<IAudioChunk> chunk = track->getNextAudioChunk();
    // The track's block passes on unchanged under the list's time.
    if (chunk) currentChunk = createAudioChunk(start, chunk->getMemoryBlock().get());
  } else if (active.size() > 1) {
    const int32_t samples = unifiedChunkFrames * channelCount;
    // Silence adds nothing under the rule (0 + b is b), so only chunks with
    // sound are mixed: a track that spans gaps with silence costs no mixing.
    sounding.clear();
    veko::P<IAudioChunk> quiet;
    for (auto& entry : active) {
      auto* track = veko::checkedCastTo<IAudioTrack>(entry.track.get());
      veko::P<IAudioChunk> chunk = track->getNextAudioChunk();
      if (!chunk) continue;
      if (isSilent(chunk->getData(), chunk->getSize())) {
        if (!quiet) quiet = chunk;
      } else {
        sounding.push_back(chunk);
      }
    }
    if (sounding.empty() && quiet) sounding.push_back(quiet);
    if (sounding.size() == 1 && bytesPerSample == 2 && sounding.front()->getSize() == samples * 2) {
      // Mixed into silence it would come out byte for byte as it is.
      currentChunk = createAudioChunk(start, sounding.front()->getMemoryBlock().get());
    } else {
      veko::P<veko::IMemoryBlock> block = memoryManager->getBlock(samples * bytesPerSample);
      block->fill(0);
      auto* mix = reinterpret_cast<int16_t*>(block->getData());
      const int32_t capacity = block->getSize() / 2;
      for (const auto& chunk : sounding) {
        // Never past the end of the track's chunk nor of the mix.
        int32_t count = std::min({samples, capacity, chunk->getSize() / 2});
        mixSamples(mix, reinterpret_cast<const int16_t*>(chunk->getData()), count);
      }
      currentChunk = createAudioChunk(start, block.get());
    }
    sounding.clear();
  }
  if (!currentChunk) currentChunk = silence(static_cast<int32_t>(sampleRate * 0.01));
  int32_t frames = currentChunk->getSize() / bytesPerSample / channelCount;
  position += frames;
  return frames;
}

void CAudioTracklist::mixSamples(int16_t* destination, const int16_t* source, int32_t count) {
  // The rule worked out in 16-bit lanes, without branches or divisions, so
  // the compiler runs it on vectors; checked against the plain rule over
  // every pair of samples. The result fits 16 bits, so sums may wrap on the
  // way. Where a rule applies the product p is positive: t = p >> 15 is
  // p / 32768, and with p = 32767 t + (t + r), r = p & 0x7FFF, p / 32767 is
  // t plus how often t + r reaches 32767.
  for (int32_t i = 0; i < count; ++i) {
    const int16_t a = source[i];
    const int16_t b = destination[i];
    const int32_t p = int32_t{a} * b;
    const auto high = static_cast<uint16_t>(p >> 16);
    const auto low = static_cast<uint16_t>(p);
    const auto t = static_cast<uint16_t>((high << 1) | (low >> 15));
    const auto tr = static_cast<uint16_t>(t + (low & 0x7FFF));
    const auto byMax = static_cast<uint16_t>(t + (tr >= 32767) + (tr >= 65534));
    const auto sum = static_cast<uint16_t>(a + b);
    uint16_t r = (a < 0 && b < 0) ? static_cast<uint16_t>(sum + t) : sum;
    r = (a > 0 && b > 0) ? static_cast<uint16_t>(sum - byMax) : r;
    destination[i] = static_cast<int16_t>(r);
  }
}

void CAudioTracklist::processCommand(qmx2::common::ITrackCommand* command) {
  CTracklist::processCommand(command);
  veko::String name = command->getName();
  if (name == "CSkipToTimeCommand") {
    auto* skip = veko::checkedCastTo<qmx2::common::CSkipToTimeCommand>(command);
    position = toPosition(skip->time * sampleRate);
  }
  veko::String target = command->getTrackId();
  if ((target.isEmpty() || target == id) && name == "CEnableTrackCommand") {
    auto* enable = veko::checkedCastTo<qmx2::common::CEnableTrackCommand>(command);
    bool wasEnabled = enabled;
    enabled = enable->getEnable();
    if (wasEnabled && !enabled) close();
  }
}

} // namespace qmx2::audio
