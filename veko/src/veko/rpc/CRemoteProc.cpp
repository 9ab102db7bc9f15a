/*
 * Keeps a remote procedure's name, in text and wire form, with the variables that carry its
 * parameters and results.
 */
#include "veko/rpc/CRemoteProc.h"

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/IEnum.h"

namespace veko {

namespace {

std::string utf8Of(const String& name) {
  String utf8 = name.toUTF8();
  // An empty name ends here; a negative length cast to size_t would ask for an enormous string.
  if (utf8->getByteLength() <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(utf8->getData()), static_cast<size_t>(utf8->getByteLength()));
}

} // namespace

// The name is made UTF-8 once here, not on every call.
CRemoteProc::CRemoteProc(const String& n) : name(n), wireName(utf8Of(n)), parameters(CArray::create(10)) {}
CRemoteProc::~CRemoteProc() = default;

// The client writes the parameters in this order with no count before them, and the server reads
// them by its own list, so both sides must add matching variables in the same order.
void CRemoteProc::addParameter(CRemoteVar* variable) { parameters->add(variable); }
P<IEnum> CRemoteProc::getParameters() { return parameters->getEnum(); }
int32_t CRemoteProc::getParameterCount() { return parameters->getCount(); }

CRemoteFunction::CRemoteFunction(const String& n) : CRemoteProc(n), results(CArray::create(10)) { function = this; }
CRemoteFunction::~CRemoteFunction() = default;

void CRemoteFunction::addResult(CRemoteVar* variable) { results->add(variable); }
P<IEnum> CRemoteFunction::getResults() { return results->getEnum(); }
int32_t CRemoteFunction::getResultCount() { return results->getCount(); }

// The client's typed calls fetch this variable before sending, so a function without results fails
// while nothing has gone out.
P<CRemoteVar> CRemoteFunction::getFirstResult() {
  if (results->getCount() == 0) return nullptr;
  return P<CRemoteVar>(castTo<CRemoteVar>(results->getAt(0)));
}

} // namespace veko
