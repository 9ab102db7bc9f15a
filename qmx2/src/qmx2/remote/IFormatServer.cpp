/*
 * Defines the writer operations that need more than a plain getter or setter, and registers the
 * whole set on an end point. An operation object works at both ends: the caller's constructor
 * arguments become its parameters, while the serving end builds it around a target and execute
 * passes the received values on. Frames and audio chunks arrive inside wrapper objects, which
 * execute opens before it calls the writer.
 */
#include "qmx2/remote/IFormatServer.h"

#include "qmx2/chunks/CAudioChunkRemote.h"
#include "qmx2/common/Latin1.h"
#include "qmx2/picture/CQMXPictureRemote.h"
#include "veko/base/Cast.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

namespace {

// Fits operations that can be built from the target alone; their other constructor arguments take
// defaults. The two write operations also need an object to read into, so serveOn registers them
// by hand.
template <class Op>
void serve(veko::CRemoteStreamClient& endPoint, IFormatServer* target) {
  endPoint.addProcedure(veko::makeP<Op>(target).get());
}

} // namespace

IFormatServer::closeFunction::closeFunction(IFormatServer* t)
    : veko::CRemoteFunction(lit("close")), target(t), result(veko::makeP<veko::CRemoteVarBool>(resultName(), false)) {
  addResult(result.get());
}

// A writer that failed throws here; the reply then carries the error.
void IFormatServer::closeFunction::execute() {
  // The result starts as false and turns true after close has returned, so a throw cannot leave a
  // success behind.
  target->close();
  result->setValue(true);
}

IFormatServer::getURIFunction::getURIFunction(IFormatServer* t)
    : veko::CRemoteFunction(lit("getURI")), target(t), result(veko::makeP<veko::CRemoteVarURI>(resultName(), nullptr)) {
  addResult(result.get());
}

// The returned pointer lives until the end of the statement, which keeps the URI valid while
// setValue runs.
void IFormatServer::getURIFunction::execute() { result->setValue(target->getURI().get()); }

// The result is 64 bits wide because sizes in bytes outgrow 32: 3,600,000,000 is already past the
// largest int32_t, 2,147,483,647.
IFormatServer::getEstimatedSizeBytesFunction::getEstimatedSizeBytesFunction(IFormatServer* t, double d)
    : veko::CRemoteFunction(lit("getEstimatedSizeBytes")), target(t),
      duration(veko::makeP<veko::CRemoteVarDouble>(lit("fDuration"), d)),
      result(veko::makeP<veko::CRemoteVarInteger64>(resultName(), 0)) {
  addParameter(duration.get());
  addResult(result.get());
}

void IFormatServer::getEstimatedSizeBytesFunction::execute() {
  result->setValue(target->getEstimatedSizeBytes(duration->getValue()));
}

IFormatServer::getVideoParameterFunction::getVideoParameterFunction(IFormatServer* t)
    : veko::CRemoteFunction(lit("getVideoParameter")), target(t),
      result(veko::makeP<veko::CRemoteVarStruct<IQMXPlugin::SFormatParams>>(resultName(), nullptr)) {
  addResult(result.get());
}

void IFormatServer::getVideoParameterFunction::execute() { result->setValue(target->getVideoParameter()); }

// When serving, the three values start at the default 0 and are replaced by the caller's numbers
// before execute reads them.
IFormatServer::setAudioBitRateProc::setAudioBitRateProc(IFormatServer* t, int32_t n, int32_t lo, int32_t hi)
    : veko::CRemoteVoid(lit("setAudioBitRate")), target(t),
      nominal(veko::makeP<veko::CRemoteVarInteger>(lit("nNominal"), n)),
      min(veko::makeP<veko::CRemoteVarInteger>(lit("nMin"), lo)),
      max(veko::makeP<veko::CRemoteVarInteger>(lit("nMax"), hi)) {
  addParameter(nominal.get());
  addParameter(min.get());
  addParameter(max.get());
}

void IFormatServer::setAudioBitRateProc::execute() {
  target->setAudioBitRate(nominal->getValue(), min->getValue(), max->getValue());
}

IFormatServer::writeAudioChunkProc::writeAudioChunkProc(IFormatServer* t, veko::ISerializable* c)
    : veko::CRemoteVoid(lit("writeAudioChunk")), target(t),
      chunk(veko::makeP<veko::CRemoteVarObject>(lit("pAudioChunk"), c)) {
  addParameter(chunk.get());
}

void IFormatServer::writeAudioChunkProc::execute() {
  veko::P<veko::ISerializable> received = chunk->getValue();
  // A request without an object is passed over, and so is a wrapper without a chunk below; the
  // writer is called with a real chunk or not at all.
  if (!received) return;
  auto* remote = veko::checkedCastTo<audio::CAudioChunkRemote>(received.get());
  if (veko::P<audio::IAudioChunk> inner = remote->getChunk()) target->writeAudioChunk(inner.get());
}

IFormatServer::writeFrameProc::writeFrameProc(IFormatServer* t, veko::ISerializable* p)
    : veko::CRemoteVoid(lit("writeFrame")), target(t),
      picture(veko::makeP<veko::CRemoteVarObject>(lit("pPicture"), p)) {
  addParameter(picture.get());
}

void IFormatServer::writeFrameProc::execute() {
  // Held for the whole method, because remote below is a plain pointer into this object.
  veko::P<veko::ISerializable> received = picture->getValue();
  if (!received) return;
  auto* remote = veko::checkedCastTo<CQMXPictureRemote>(received.get());
  if (veko::P<IQMXPicture> inner = remote->getPicture()) target->writeFrame(inner.get());
}

// The operations keep the target as a plain pointer, so it must outlive their use on the end
// point.
void IFormatServer::serveOn(veko::CRemoteStreamClient& e, IFormatServer* t, veko::IMemoryManager* memory) {
  serve<isOpenedFunction>(e, t);
  serve<openProc>(e, t);
  serve<closeFunction>(e, t);
  serve<getURIFunction>(e, t);
  serve<isLicenceFreeFunction>(e, t);
  serve<getPluginNameFunction>(e, t);
  serve<getEstimatedSizeBytesFunction>(e, t);
  serve<getVideoParameterFunction>(e, t);
  // Made once and bound to the operation, so successive writeFrame requests are read into this
  // same wrapper.
  veko::P<CQMXPictureRemote> picture = veko::makeP<CQMXPictureRemote>(nullptr, memory);
  e.addProcedure(veko::makeP<writeFrameProc>(t, picture.get()).get());
  serve<getWantedImageTypeFunction>(e, t);
  serve<getSampleRateFunction>(e, t);
  serve<getChannelCountFunction>(e, t);
  serve<getBytesPerSampleFunction>(e, t);
  serve<setAudioQualityProc>(e, t);
  serve<setAudioBitRateProc>(e, t);
  // The same arrangement for audio: one wrapper for the chunks of all writeAudioChunk requests.
  veko::P<audio::CAudioChunkRemote> into = veko::makeP<audio::CAudioChunkRemote>(nullptr, memory);
  e.addProcedure(veko::makeP<writeAudioChunkProc>(t, into.get()).get());
  serve<getLogFunction>(e, t);
}

} // namespace qmx2::common
