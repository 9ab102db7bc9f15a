/*
 * Puts the parameters and results of remote calls on a stream and reads them back. Each serialize
 * has a deserialize that mirrors it field by field, so both ends must list the same variables in
 * the same order; nothing is looked up by name. A deserialize here returns true or throws, and
 * never reports failure by returning false.
 */
#include "veko/rpc/CRemoteVar.h"

#include "veko/base/Cast.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace veko {

void CRemoteVar::writeName(IDataOutStream* out) { out->writeString(name); }

// The name is consumed before it is compared, so after a mismatch the stream stands at the value
// and the read cannot simply be tried again.
void CRemoteVar::readName(IDataInStream* in) {
  if (!in->readString().equals(name)) throw CRemoteException(String::fromLatin1("Parameter not expected"), String());
}

void CRemoteVarBool::serialize(IDataOutStream* out) {
  writeName(out);
  out->writeBool(value);
}

bool CRemoteVarBool::deserialize(IDataInStream* in) {
  readName(in);
  value = in->readBool();
  return true;
}

void CRemoteVarInteger::serialize(IDataOutStream* out) {
  writeName(out);
  out->writeInt(value);
}

bool CRemoteVarInteger::deserialize(IDataInStream* in) {
  readName(in);
  value = in->readInt();
  return true;
}

void CRemoteVarInteger64::serialize(IDataOutStream* out) {
  writeName(out);
  out->writeInt64(value);
}

bool CRemoteVarInteger64::deserialize(IDataInStream* in) {
  readName(in);
  value = in->readInt64();
  return true;
}

void CRemoteVarDouble::serialize(IDataOutStream* out) {
  writeName(out);
  out->writeDouble(value);
}

bool CRemoteVarDouble::deserialize(IDataInStream* in) {
  readName(in);
  value = in->readDouble();
  return true;
}

void CRemoteVarString::serialize(IDataOutStream* out) {
  writeName(out);
  out->writeString(value);
}

bool CRemoteVarString::deserialize(IDataInStream* in) {
  readName(in);
  value = in->readString();
  return true;
}

// Only the first non-null object becomes the target. Setting A and then B sends B, but a later
// deserialize still reads into A.
void CRemoteVarObject::setValue(ISerializable* object) {
  value = object;
  if (!target && object) target = object;
}

void CRemoteVarObject::serialize(IDataOutStream* out) {
  writeName(out);
  out->writeObject(value.get());
}

// The name is checked outside the try, so a mismatch keeps its own message instead of being
// wrapped as "Error reading".
bool CRemoteVarObject::deserialize(IDataInStream* in) {
  readName(in);
  try {
    if (!target) {
      // Without a target a present object cannot be read; null still can.
      if (!in->readBool()) throw CException(String::fromLatin1("no target object to read into"), String());
      value = nullptr;
      return true;
    }
    value = in->readObject(target.get());
  } catch (const CFinishedError&) {
    // Handlers are tried in order, so this one and the next must stay ahead of the CException
    // handler, which would turn a closed or aborted pipe into a CRemoteException.
    throw; // the pipe's own errors pass through
  } catch (const CAbortedError&) {
    throw;
  } catch (const CException& e) {
    throw CRemoteException(String::fromLatin1("Error reading ") + getName() + ":" + e.getMessage(), String());
  }
  return true;
}

CRemoteVarURI::CRemoteVarURI(const String& name, IURI* uri) : CRemoteVar(name) { setValue(uri); }

// Null clears the value. The constructor comes through here too, so it also holds a clone.
void CRemoteVarURI::setValue(IURI* uri) { value = uri ? uri->clone() : nullptr; }

void CRemoteVarURI::serialize(IDataOutStream* out) { out->writeURI(value.get()); }

bool CRemoteVarURI::deserialize(IDataInStream* in) {
  value = in->readURI();
  return true;
}

P<CRemoteVar> toRemoteVar(IEnum& variables) {
  P<IBase> next = variables.next();
  return P<CRemoteVar>(castTo<CRemoteVar>(next.get()));
}

} // namespace veko
