#include "trackwright/dyrapp/PcmStreamCallbacks.h"

#include <cstdint>
#include <cstring>

#include "qmx2/chunks/IAudioChunk.h"
#include "trackwright/app/CApp.h"
#include "trackwright/dyrapp/CStreamContext.h"
#include "veko/sync/IMutex.h"

namespace dyrapp {

namespace {

// Runs one entry under the application lock; the fallback when the context
// holds no reader or anything fails.
template <class Result, class Work>
Result guarded(void* context, Result fallback, Work&& work) noexcept {
  try {
    veko::P<trackwright::CApp> app = trackwright::currentApp();
    veko::CMutexLock guard(app ? app->getLock() : veko::P<veko::IMutex>());
    auto* stream = static_cast<CStreamContext*>(context);
    if (!stream || !stream->getReader() || !stream->getSource()) return fallback;
    return work(*stream);
  } catch (...) {
    return fallback;
  }
}

template <class Work>
void guardedVoid(void* context, Work&& work) noexcept {
  guarded<int>(context, 0, [&](CStreamContext& stream) {
    work(stream);
    return 0;
  });
}

// The duration, opening the source for the question when it is closed: a
// closed source may not know it yet.
double durationOf(qmx2::common::IAudioSource& source) {
  if (source.isOpened()) return source.getDuration();
  source.open();
  double seconds = source.getDuration();
  source.close();
  return seconds;
}

double duration(void* context) {
  return guarded(context, -1.0, [](CStreamContext& s) { return durationOf(*s.getSource()); });
}

// Opens the source only: the reader keeps what it has buffered (prepare
// is the entry that starts afresh).
uint8_t open(void* context) {
  return guarded<uint8_t>(context, 0, [](CStreamContext& s) -> uint8_t {
    if (!s.getSource()->isOpened()) s.getSource()->open();
    return 1;
  });
}

void close(void* context) {
  guardedVoid(context, [](CStreamContext& s) {
    if (s.getSource()->isOpened()) s.getSource()->close();
  });
}

int32_t channels(void* context) {
  return guarded<int32_t>(context, -1, [](CStreamContext& s) { return s.getSource()->getChannelCount(); });
}

int32_t sampleRate(void* context) {
  return guarded<int32_t>(context, -1, [](CStreamContext& s) { return s.getSource()->getSampleRate(); });
}

int64_t length(void* context) {
  return guarded<int64_t>(context, -1, [](CStreamContext& s) {
    return static_cast<int64_t>(s.getSource()->getSampleRate() * durationOf(*s.getSource()));
  });
}

// Starts the stream afresh: samples buffered by earlier reads are not
// handed out again.
uint8_t prepare(void* context) {
  return guarded<uint8_t>(context, 0, [](CStreamContext& s) -> uint8_t {
    s.getReader()->open();
    s.getReader()->discardBuffered();
    return 1;
  });
}

void finish(void* context) {
  guardedVoid(context, [](CStreamContext& s) { s.getReader()->close(); });
}

int32_t idleZero(void*) { return 0; }

uint8_t read(void* context, void* buffer, int32_t frames, int32_t* framesRead) {
  return guarded<uint8_t>(context, 0, [&](CStreamContext& s) -> uint8_t {
    if (!buffer || !framesRead || frames < 0) return 0;
    const int64_t frameSize =
        static_cast<int64_t>(s.getSource()->getChannelCount()) * s.getSource()->getBytesPerSample();
    if (frameSize <= 0) return 0;
    veko::P<qmx2::audio::IAudioChunk> chunk = s.getReader()->read(frames);
    const int64_t bytes = chunk ? chunk->getSize() : 0;
    const int64_t whole = bytes / frameSize;
    if (whole > 0 && whole <= frames) {
      std::memcpy(buffer, chunk->getData(), static_cast<size_t>(bytes));
      *framesRead = static_cast<int32_t>(whole);
    } else {
      // Past the end (or less than a frame) the engine gets silence.
      std::memset(buffer, 0, static_cast<size_t>(frames * frameSize));
      *framesRead = frames;
    }
    return 1;
  });
}

int32_t idleMinusOne(void*) { return -1; }

int32_t idlePair(void*, int32_t, int32_t) { return 0; }

int64_t position(void* context) {
  return guarded<int64_t>(context, -1, [](CStreamContext& s) { return s.getReader()->getPosition(); });
}

// The engine lets go of the stream: nothing calls the context again.
void released(void* context) noexcept {
  if (!context) return;
  try {
    veko::P<trackwright::CApp> app = trackwright::currentApp();
    veko::CMutexLock guard(app ? app->getLock() : veko::P<veko::IMutex>());
    static_cast<CStreamContext*>(context)->destroy();
  } catch (...) {
  }
}

void* const Table[PcmStreamCallbacks::EntryCount] = {
    reinterpret_cast<void*>(&duration),     nullptr,
    reinterpret_cast<void*>(&open),         reinterpret_cast<void*>(&close),
    reinterpret_cast<void*>(&channels),     reinterpret_cast<void*>(&sampleRate),
    reinterpret_cast<void*>(&length),       reinterpret_cast<void*>(&prepare),
    reinterpret_cast<void*>(&finish),       reinterpret_cast<void*>(&idleZero),
    reinterpret_cast<void*>(&read),         reinterpret_cast<void*>(&idleMinusOne),
    reinterpret_cast<void*>(&idlePair),     reinterpret_cast<void*>(&position),
    reinterpret_cast<void*>(&released),
};

} // namespace

void* const* PcmStreamCallbacks::table() { return Table; }

} // namespace dyrapp
