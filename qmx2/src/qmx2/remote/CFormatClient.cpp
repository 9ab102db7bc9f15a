/*
 * Drives a writer that lives in another process: a method builds a call object, sends it over the
 * pipe through the inherited client and, where there is an answer, hands that back. Plain answers
 * come through callBool, callInteger and callString; the others are read from the call object once
 * call has returned. Failures of open, the settings and the writes do not come back with those
 * calls, so a caller learns of them only through close.
 */
#include "qmx2/remote/CFormatClient.h"

#include "qmx2/chunks/CAudioChunkRemote.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/picture/CQMXPictureRemote.h"
#include "veko/base/Cast.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

using veko::makeP;
using veko::P;

CFormatClient::CFormatClient(veko::IInStream* in, veko::IOutStream* out, veko::IMemoryManager* memory,
                             veko::IProcess* peer, int32_t callTimeoutMs)
    : veko::CRemoteStreamClient(in, out), memoryManager(memory) {
  // Set on this object itself, since it is an end point of its own and takes no limits from the
  // plug-in client whose streams it shares.
  setPeerProcess(peer);
  setCallTimeout(callTimeoutMs);
}

bool CFormatClient::isOpened() { return callBool(*makeP<isOpenedFunction>()); }
void CFormatClient::open() { call(*makeP<openProc>()); }

void CFormatClient::close() {
  // The slave answers with a bool only, so the exception carries a fixed text and not the writer's
  // own message.
  if (!callBool(*makeP<closeFunction>()))
    throw CQMXError(veko::String::fromLatin1("CFormatClient::close: writer failed in slave"));
}

P<veko::IURI> CFormatClient::getURI() {
  P<getURIFunction> f = makeP<getURIFunction>();
  call(*f);
  return f->getValue();
}

bool CFormatClient::isLicenceFree() { return callBool(*makeP<isLicenceFreeFunction>()); }
veko::String CFormatClient::getPluginName() { return callString(*makeP<getPluginNameFunction>()); }

int64_t CFormatClient::getEstimatedSizeBytes(double duration) {
  P<getEstimatedSizeBytesFunction> f = makeP<getEstimatedSizeBytesFunction>(nullptr, duration);
  call(*f);
  // Read as a 64-bit variable because callInteger yields an int32_t, too narrow for sizes from 2
  // GiB up.
  return veko::checkedCastTo<veko::CRemoteVarInteger64>(f->getFirstResult().get())->getValue();
}

IQMXPlugin::SFormatParams CFormatClient::getVideoParameter() {
  P<getVideoParameterFunction> f = makeP<getVideoParameterFunction>();
  call(*f);
  return veko::checkedCastTo<veko::CRemoteVarStruct<IQMXPlugin::SFormatParams>>(f->getFirstResult().get())->getValue();
}

void CFormatClient::writeFrame(IQMXPicture* picture) {
  // The picture crosses with its kind in front; none crosses as no object.
  P<CQMXPictureRemote> wrapped = picture ? makeP<CQMXPictureRemote>(picture, nullptr) : nullptr;
  call(*makeP<writeFrameProc>(nullptr, wrapped.get()));
}
int32_t CFormatClient::getWantedImageType() { return callInteger(*makeP<getWantedImageTypeFunction>()); }
int32_t CFormatClient::getSampleRate() { return callInteger(*makeP<getSampleRateFunction>()); }
int32_t CFormatClient::getChannelCount() { return callInteger(*makeP<getChannelCountFunction>()); }
int32_t CFormatClient::getBytesPerSample() { return callInteger(*makeP<getBytesPerSampleFunction>()); }
void CFormatClient::setAudioQuality(double quality) { call(*makeP<setAudioQualityProc>(nullptr, quality)); }

void CFormatClient::setAudioBitRate(int32_t nominal, int32_t min, int32_t max) {
  call(*makeP<setAudioBitRateProc>(nullptr, nominal, min, max));
}

void CFormatClient::writeAudioChunk(audio::IAudioChunk* chunk) {
  // Held in a local so that the wrapper outlives the call that sends it.
  P<audio::CAudioChunkRemote> wrapper = makeP<audio::CAudioChunkRemote>(chunk, getMemoryManager().get());
  call(*makeP<writeAudioChunkProc>(nullptr, wrapper.get()));
}

veko::String CFormatClient::getLog() { return callString(*makeP<getLogFunction>()); }

} // namespace qmx2::common
