/*
 * Moves captured audio from the device's thread to a consumer that pulls it. onSamples appends raw
 * device bytes to the queue under the lock; getNextAudioChunk polls the queue, takes up to one
 * second of bytes and hands them on, through the converter when there is one. Both frame counters
 * run at the device's rate: recordedFrames times the host's progress callback, deliveredFrames
 * stamps the chunks.
 */
#include "trackwright/recording/CRecordingAudioSource.h"

#include <chrono>
#include <limits>
#include <thread>

#include "qmx2/chunks/CAudioChunk.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/media/CVolumeInfo.h"
#include "veko/memory/CMemoryManager.h"

CRecordingAudioSource::CRecordingAudioSource(veko::media::IAudioInDevice* device, int32_t sampleRate,
                                             int32_t channelCount, int32_t bytesPerSample)
    : memoryManager(veko::makeP<veko::CMemoryManager>(30)),
      queue(veko::createBufferedIOStream(memoryManager.get())),
      lock(veko::createMutex()),
      sampleRate(sampleRate),
      channelCount(channelCount),
      bytesPerSample(bytesPerSample),
      device(device) {
  // An early return here or below throws nothing but leaves opened false, so getNextAudioChunk
  // answers null at once.
  if (!device) return;
  if (sampleRate <= 0 || channelCount <= 0 || bytesPerSample <= 0) return;
  device->addListener(this);
  // The device is always asked for two channels, whatever was requested.
  deviceFormat = device->findBestFormat(sampleRate, bytesPerSample, 2);
  if (!deviceFormat) return;
  // A mono request met by a two-channel device format needs the converter even when rate and
  // sample size agree.
  if (deviceFormat->getSampleRate() != sampleRate || deviceFormat->getBytesPerSample() != bytesPerSample ||
      deviceFormat->getChannelCount() != channelCount)
    converter = veko::makeP<qmx2::samplerateconverter::CSampleRateConverter>(
        deviceFormat->getSampleRate(), deviceFormat->getChannelCount(), deviceFormat->getBytesPerSample(), sampleRate,
        channelCount, bytesPerSample, memoryManager.get(), false);
  device->open(deviceFormat.get());
  // 44100 Hz with two channels of 2 bytes gives 4 bytes a frame and 176400 a second, the most one
  // read takes.
  deviceFrameBytes = deviceFormat->getBytesPerSample() * deviceFormat->getChannelCount();
  deviceBytesPerSecond = deviceFormat->getSampleRate() * deviceFrameBytes;
  opened = true;
}

CRecordingAudioSource::~CRecordingAudioSource() {
  // The device was given a bare this, so it has to let go before the members are destroyed.
  if (device) device->removeListener(this);
  opened = false;
}

bool CRecordingAudioSource::isOpened() { return device && device->isOpen(); }

void CRecordingAudioSource::open() {
  if (device && deviceFormat && !device->isOpen()) device->open(deviceFormat.get());
}

void CRecordingAudioSource::close() {
  // Done before the lock is taken, because the device's thread needs the same lock in onSamples.
  // Bytes still queued stay readable, and their chunks count from 0 again.
  if (device && device->isOpen()) device->close();
  veko::CMutexLock guard(lock);
  recordedFrames = 0;
  deliveredFrames = 0;
}

double CRecordingAudioSource::getDuration() { return std::numeric_limits<double>::max(); }

bool CRecordingAudioSource::isEOF() {
  // Queued audio outlives the recording: the end shows only when the queue is empty and the stream
  // state is neither 1 nor 2. No device counts as state 0.
  if (queuedBytes() > 0) return false;
  int32_t streamState = device ? device->getStreamState() : 0;
  return streamState != 1 && streamState != 2;
}

int32_t CRecordingAudioSource::getChannelConfiguration() {
  return channelCount == 1 ? 4 : channelCount == 2 ? 3 : 0;
}

int64_t CRecordingAudioSource::queuedBytes() {
  veko::CMutexLock guard(lock);
  return queue->getSize();
}

veko::P<qmx2::audio::IAudioChunk> CRecordingAudioSource::getNextAudioChunk() {
  if (!opened.load()) return nullptr;
  for (;;) {
    auto noted = std::chrono::steady_clock::now();
    // The lock is held only for each size check, so onSamples can write during the sleeps. After
    // more than ReadTimeoutMs the host is asked: a non-zero answer starts a fresh wait, zero or no
    // callback ends the read with null.
    while (queuedBytes() <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (std::chrono::steady_clock::now() - noted > std::chrono::milliseconds(ReadTimeoutMs)) {
        TRACKWRIGHT_RecordingReadTimeoutCallback ask = readTimeoutCallback.load();
        if (!ask || !ask()) return nullptr;
        noted = std::chrono::steady_clock::now();
      }
    }
    veko::CMutexLock guard(lock);
    veko::P<veko::IMemoryBlock> block = memoryManager->getBlock(deviceBytesPerSecond);
    block->setSize(deviceBytesPerSecond);
    int32_t n = queue->readSome(block->getData(), deviceBytesPerSecond);
    // The stamp belongs to the block's first frame, so it is taken before the count grows: after
    // 22050 delivered frames at 44100 Hz the next block starts at 0.5 s.
    double time = static_cast<double>(deliveredFrames) / deviceFormat->getSampleRate();
    deliveredFrames += n / deviceFrameBytes;
    block->setSize(n);
    if (!converter) return qmx2::audio::createAudioChunk(time, block.get());
    // The converter stamps its own times; a block inside its delay gives
    // nothing yet, so wait for more rather than answer the end.
    veko::P<qmx2::audio::IAudioChunk> converted = converter->convertChunk(block->getData(), n, -1);
    if (converted && converted->getSize() > 0) return converted;
  }
}

bool CRecordingAudioSource::onSamples(const void* bytes, int32_t count) {
  int64_t frames;
  {
    veko::CMutexLock guard(lock);
    if (bytes && count > 0 && deviceFrameBytes > 0) {
      queue->write(bytes, count);
      recordedFrames += count / deviceFrameBytes;
    }
    frames = recordedFrames;
  }
  // The lock is released by now, so a slow host callback does not hold up the reader. It gets
  // captured time: 88200 frames at 44100 Hz report 2.0.
  TRACKWRIGHT_RecordingCallback function = recordingCallback.load();
  if (!function || !deviceFormat) return true;
  return function(static_cast<double>(frames) / deviceFormat->getSampleRate()) != 0;
}

void CRecordingAudioSource::onVolume(veko::media::CVolumeInfo* volume) {
  TRACKWRIGHT_RecordingVolumeCallback function = volumeCallback.load();
  if (!function || !opened.load() || !volume) return;
  // The callback is the host's; nothing it throws may reach the device.
  try {
    function(volume->getLeftLevel(), volume->getRightLevel());
  } catch (const veko::CException& e) {
    veko::getLogManager()->warning(veko::String(), e.getMessage());
  } catch (const std::exception& e) {
    veko::getLogManager()->warning(veko::String(), veko::String::fromCharsCopy(e.what() ? e.what() : ""));
  } catch (...) {
    veko::getLogManager()->error(veko::String(), veko::String::fromLatin1("Unknown error while calling volume callback"));
  }
}
