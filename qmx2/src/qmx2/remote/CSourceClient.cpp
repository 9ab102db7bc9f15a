/*
 * Turns each source operation into a call over the pipe: a method builds the matching operation
 * object, sends it and unpacks the reply, reading objects into wrappers made here. Audio can come
 * as a single chunk, as a batch by value, or as slots in a shared ring, where getNextAudioSlots
 * may skip the call if the ring's queue already holds chunks. queueStale ties the methods
 * together: operations that may change what the slave read ahead set it before they send, and a
 * later answer from isOpened, isEOF or getNextAudioSlots clears it.
 */
#include "qmx2/remote/CSourceClient.h"

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/chunks/CAudioChunkRemote.h"
#include "qmx2/picture/CQMXPictureRemote.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

using veko::makeP;
using veko::P;

CSourceClient::CSourceClient(veko::IInStream* in, veko::IOutStream* out, veko::IMemoryManager* memory,
                             veko::IProcess* peer, int32_t callTimeoutMs)
    : veko::CRemoteStreamClient(in, out), memoryManager(memory) {
  // Peer and timeout are set before the object is handed out, so the first call is already bound
  // by both.
  setPeerProcess(peer);
  setCallTimeout(callTimeoutMs);
}

bool CSourceClient::isOpened() {
  // A call that throws leaves queueStale as it was, so a failed exchange does not make the queue
  // look current.
  bool opened = callBool(*makeP<isOpenedFunction>());
  // Any answer comes after every command sent before it was served.
  queueStale = false;
  return opened;
}
void CSourceClient::open() {
  // Set before sending: if the call throws, the slave may still have served it, and the queue must
  // not be read on the old assumption.
  queueStale = true;
  call(*makeP<openProc>()); }
void CSourceClient::close() {
  queueStale = true;
  call(*makeP<closeProc>()); }
void CSourceClient::skipToTime(double time) {
  queueStale = true;
  call(*makeP<skipToTimeProc>(nullptr, time)); }
double CSourceClient::getDuration() { return callDouble(*makeP<getDurationFunction>()); }
int32_t CSourceClient::getBufferStatus() { return callInteger(*makeP<getBufferStatusFunction>()); }
bool CSourceClient::isEOF() {
  bool eof = callBool(*makeP<isEOFFunction>());
  // After skipToTime(5.0) this answer shows that the skip was served, so the next
  // getNextAudioSlots may go straight to the queue.
  queueStale = false;
  return eof;
}
// Leaves queueStale alone, since the serving side keeps its read-ahead chunks when the start time
// changes.
void CSourceClient::setStartTime(double time) { call(*makeP<setStartTimeProc>(nullptr, time)); }
double CSourceClient::getStartTime() { return callDouble(*makeP<getStartTimeFunction>()); }

P<veko::IURI> CSourceClient::getURI() {
  P<getURIFunction> f = makeP<getURIFunction>();
  call(*f);
  return f->getValue();
}

bool CSourceClient::isLicenceFree() { return callBool(*makeP<isLicenceFreeFunction>()); }
veko::String CSourceClient::getPluginName() { return callString(*makeP<getPluginNameFunction>()); }
void CSourceClient::setMaxSize(int32_t w, int32_t h) { call(*makeP<setMaxSizeProc>(nullptr, w, h)); }
int32_t CSourceClient::getWidth() { return callInteger(*makeP<getWidthFunction>()); }
int32_t CSourceClient::getHeight() { return callInteger(*makeP<getHeightFunction>()); }
double CSourceClient::peekNextPictureTimestamp() { return callDouble(*makeP<peekNextPictureTimestampFunction>()); }

P<IQMXPicture> CSourceClient::getNextPicture() {
  // The reply is read into this wrapper, which takes its memory from memoryManager; the caller
  // gets the picture inside it, or null when the reply held no object.
  P<CQMXPictureRemote> into = makeP<CQMXPictureRemote>(nullptr, memoryManager.get());
  P<veko::ISerializable> got = callObject(*makeP<getNextPictureFunction>(), into.get());
  if (!got) return nullptr;
  return veko::checkedCastTo<CQMXPictureRemote>(got.get())->getPicture();
}

int32_t CSourceClient::getPixelAspectNum() { return callInteger(*makeP<getPixelAspectNumFunction>()); }
int32_t CSourceClient::getPixelAspectDen() { return callInteger(*makeP<getPixelAspectDenFunction>()); }
double CSourceClient::getFrameDuration() { return callDouble(*makeP<getFrameDurationFunction>()); }
int32_t CSourceClient::getFrameRateNum() { return callInteger(*makeP<getFrameRateNumFunction>()); }
int32_t CSourceClient::getFrameRateDen() { return callInteger(*makeP<getFrameRateDenFunction>()); }

P<IAudioStreamInfos> CSourceClient::getAudioStreamInfos() {
  P<CAudioStreamInfos> into = createAudioStreamInfos();
  P<veko::ISerializable> got = callObject(*makeP<getAudioStreamInfosFunction>(), into.get());
  return P<IAudioStreamInfos>(got ? veko::checkedCastTo<IAudioStreamInfos>(got.get()) : nullptr);
}

void CSourceClient::setAudioStream(int32_t index) {
  // Set even for an unchanged index, for which the slave drops nothing; that costs no more than
  // one extra call in getNextAudioSlots.
  queueStale = true;
  call(*makeP<setAudioStreamProc>(nullptr, index)); }

P<audio::IAudioChunk> CSourceClient::getNextAudioChunk() {
  // The slave may answer from the chunks it read ahead, which takes them out of the queue seen
  // here.
  queueStale = true;
  P<audio::CAudioChunkRemote> into = makeP<audio::CAudioChunkRemote>(nullptr, memoryManager.get());
  P<veko::ISerializable> got = callObject(*makeP<getNextAudioChunkFunction>(), into.get());
  // No object in the reply and a wrapper without a chunk, tested below, both reach the caller as
  // null.
  if (!got) return nullptr;
  P<audio::IAudioChunk> chunk = veko::checkedCastTo<audio::CAudioChunkRemote>(got.get())->getChunk();
  if (!chunk) return nullptr;
  return audio::createAudioChunk(chunk->getTimestamp(), chunk->getMemoryBlock().get());
}

int32_t CSourceClient::getSampleRate() { return callInteger(*makeP<getSampleRateFunction>()); }
int32_t CSourceClient::getChannelCount() { return callInteger(*makeP<getChannelCountFunction>()); }
int32_t CSourceClient::getBytesPerSample() { return callInteger(*makeP<getBytesPerSampleFunction>()); }
int32_t CSourceClient::getChannelConfiguration() { return callInteger(*makeP<getChannelConfigurationFunction>()); }
veko::String CSourceClient::getLog() { return callString(*makeP<getLogFunction>()); }

P<CAudioChunkBatch> CSourceClient::getNextAudioChunks(int32_t maxChunks) {
  queueStale = true;
  P<CAudioChunkBatch> into = makeP<CAudioChunkBatch>(memoryManager.get());
  P<veko::ISerializable> got = callObject(*makeP<getNextAudioChunksFunction>(nullptr, maxChunks), into.get());
  // Without an object in the reply the batch made above is returned, so the caller gets a batch
  // and not null.
  P<CAudioChunkBatch> batch = got ? P<CAudioChunkBatch>(veko::checkedCastTo<CAudioChunkBatch>(got.get())) : into;
  // Ask for at least 1: the serving side raises 0 to 1, and that one chunk would then be more than
  // was asked for and throw here.
  if (batch->getCount() > maxChunks)
    throw veko::CRemoteException(veko::String::fromLatin1("more chunks received than asked for"), veko::String());
  return batch;
}

} // namespace qmx2::common

namespace qmx2::common {

bool CSourceClient::attachAudioRing(const veko::String& name, int32_t bytes) {
  // The slave swaps its producer, so slots of the earlier ring no longer count. This end gets its
  // own ring separately, through setAudioRing.
  queueStale = true;
  return callBool(*makeP<attachAudioRingFunction>(nullptr, name, bytes));
}

P<CAudioSlotBatch> CSourceClient::getNextAudioSlots(int32_t maxChunks) {
  // How long to wait for the slave's next slot in an open queue before
  // asking: it makes one in a few microseconds, a call costs far more.
  constexpr int64_t QueueSpinUs = 200;
  // One batch serves all three ways out: filled from the queue, from the reply, or from the queue
  // after an empty reply.
  P<CAudioSlotBatch> into = makeP<CAudioSlotBatch>(audioRing.get(), maxChunks, memoryManager.get());
  // The flag is tested first, because takeQueued on a stale queue could hand out chunks from
  // before a seek. A queue that yields nothing within the wait falls through to the call.
  if (!queueStale && into->takeQueued(QueueSpinUs)) return checkedQueued(into.get());
  P<veko::ISerializable> got = callObject(*makeP<getNextAudioSlotsFunction>(nullptr, maxChunks), into.get());
  // No object or nothing read: the reply carried no batch.
  if (!got || !into->getChunks())
    throw veko::CRemoteException(veko::String::fromLatin1("no chunk slots received"), veko::String());
  // The slave has served everything sent before: its queue is current.
  queueStale = false;
  // Empty and not the end: the slave put earlier chunks into the queue.
  if (into->getChunks()->getCount() == 0 && !into->getChunks()->isEnd() && into->takeQueued(0))
    return checkedQueued(into.get());
  // An empty batch without the end mark means that neither the reply nor the queue had a chunk, so
  // the caller may ask again.
  return into;
}

// Both callers come here with no reply outstanding, so the number of unread bytes must be 0 and a
// single one is enough to throw.
P<CAudioSlotBatch> CSourceClient::checkedQueued(CAudioSlotBatch* batch) {
  // Nothing is asked between calls: a slave writing into the pipe now is
  // found at once, not at the reply it would garble.
  if (getUnreadBytes() > 0)
    throw veko::CRemoteException(veko::String::fromLatin1("bytes from the slave out of turn"), veko::String());
  return batch;
}

} // namespace qmx2::common
