/*
 * Carries a plug-in's entry points over the pipe: asking for its extensions and trying to create a
 * source or a format for a URI. The calling end fills the parameters through the constructors; at
 * the serving end execute reads them, calls the target and stores the object it returns as the
 * result. Created sources and formats are answered as ISourceServer and IFormatServer, the
 * interfaces under which they are then served.
 */
#include "qmx2/remote/IQMXPluginRemote.h"

#include "qmx2/common/Latin1.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/remote/IFormatServer.h"
#include "qmx2/remote/ISourceServer.h"
#include "veko/base/Cast.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

namespace {

// Builds the operation from the target alone, so an operation registered this way needs defaults
// for its other constructor arguments.
template <class Op>
void serve(veko::CRemoteStreamClient& endPoint, IQMXPluginRemote* target) {
  endPoint.addProcedure(veko::makeP<Op>(target).get());
}

} // namespace

IQMXPluginRemote::getValidExtensionsFunction::getValidExtensionsFunction(IQMXPluginRemote* t, int32_t n)
    : veko::CRemoteFunction(lit("getValidExtensions")), target(t),
      types(veko::makeP<veko::CRemoteVarInteger>(lit("nTypes"), n)),
      result(veko::makeP<veko::CRemoteVarObject>(resultName(), nullptr)) {
  addParameter(types.get());
  addResult(result.get());
}

void IQMXPluginRemote::getValidExtensionsFunction::execute() {
  // The local reference keeps the extensions alive until setValue has run; a null answer is passed
  // on as a result without an object.
  veko::P<IPluginExtensions> extensions = target->getValidExtensions(types->getValue());
  result->setValue(extensions.get());
}

IQMXPluginRemote::tryCreateSourceFunction::tryCreateSourceFunction(IQMXPluginRemote* t, veko::IURI* u, int32_t n,
                                                                   bool d, const SSourceParams* p)
    : veko::CRemoteFunction(lit("tryCreateSource")), target(t), uri(veko::makeP<veko::CRemoteVarURI>(lit("uri"), u)),
      types(veko::makeP<veko::CRemoteVarInteger>(lit("nTypes"), n)),
      dontClose(veko::makeP<veko::CRemoteVarBool>(lit("bDontCloseAfterTesting"), d)),
      params(veko::makeP<veko::CRemoteVarStruct<SSourceParams>>(lit("pParams"), p)),
      result(veko::makeP<veko::CRemoteVarObject>(resultName(), nullptr)) {
  addParameter(uri.get());
  addParameter(types.get());
  addParameter(dontClose.get());
  addParameter(params.get());
  addResult(result.get());
}

// The plug-in gets a record by the copying rule, so a size field that
// claims more than the record holds is never read past its end.
void IQMXPluginRemote::tryCreateSourceFunction::execute() {
  // The record lives on the stack for this one call: the plug-in may change it without touching
  // the received parameter, but must not keep its address.
  SSourceParams record = copyParamRecord(&params->getValue());
  veko::P<ISource> source =
      target->tryCreateSource(uri->getValue().get(), types->getValue(), dontClose->getValue(), &record);
  // Null is a normal answer here and becomes a result without an object. Any other source has to
  // implement ISourceServer already, since the cast converts nothing and wraps nothing.
  result->setValue(source ? veko::checkedCastTo<ISourceServer>(source.get()) : nullptr);
}

IQMXPluginRemote::tryCreateFormatFunction::tryCreateFormatFunction(IQMXPluginRemote* t, veko::IURI* u, int32_t n,
                                                                   bool d, const SFormatParams* p)
    : veko::CRemoteFunction(lit("tryCreateFormat")), target(t), uri(veko::makeP<veko::CRemoteVarURI>(lit("uri"), u)),
      types(veko::makeP<veko::CRemoteVarInteger>(lit("nTypes"), n)),
      dontClose(veko::makeP<veko::CRemoteVarBool>(lit("bDontCloseAfterTesting"), d)),
      params(veko::makeP<veko::CRemoteVarStruct<SFormatParams>>(lit("pParams"), p)),
      result(veko::makeP<veko::CRemoteVarObject>(resultName(), nullptr)) {
  addParameter(uri.get());
  addParameter(types.get());
  addParameter(dontClose.get());
  addParameter(params.get());
  addResult(result.get());
}

void IQMXPluginRemote::tryCreateFormatFunction::execute() {
  // The same copying rule as for sources, applied to the format's own record type.
  SFormatParams record = copyParamRecord(&params->getValue());
  veko::P<IFormat> format =
      target->tryCreateFormat(uri->getValue().get(), types->getValue(), dontClose->getValue(), &record);
  // Only an object frame crosses for the format, as IFormatServer writes no payload; its
  // operations are registered separately through IFormatServer::serveOn.
  result->setValue(format ? veko::checkedCastTo<IFormatServer>(format.get()) : nullptr);
}

// Needs no memory manager, unlike the format's serveOn: these operations return objects but take
// none as a parameter.
void IQMXPluginRemote::serveOn(veko::CRemoteStreamClient& e, IQMXPluginRemote* t) {
  serve<getLogFunction>(e, t);
  serve<getPluginNameFunction>(e, t);
  serve<getValidTypesFunction>(e, t);
  serve<getValidExtensionsFunction>(e, t);
  serve<tryCreateSourceFunction>(e, t);
  serve<tryCreateFormatFunction>(e, t);
}

} // namespace qmx2::common
