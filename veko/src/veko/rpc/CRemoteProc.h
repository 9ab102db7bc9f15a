#pragma once

#include <string>

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/rpc/CRemoteVar.h"
#include "veko/text/String.h"

namespace veko {

class CRemoteFunction;

// A procedure of the remote-call protocol: its wire name and its named
// parameters in order. A caller builds one per call; a server keeps one
// per served name and runs execute for every call of it.
class CRemoteProc : public CObject {
public:
  explicit CRemoteProc(const String& name);
  ~CRemoteProc() override;

  // Runs the procedure on the serving side.
  virtual void execute() = 0;
  virtual bool isVoid() = 0;

  void addParameter(CRemoteVar* variable);
  P<IEnum> getParameters();
  int32_t getParameterCount();
  String getName() const { return name; }
  // The name's UTF-8 bytes, as they go on the wire.
  const std::string& getWireName() const { return wireName; }
  // This procedure as a function; null for any other. Known without a cast.
  CRemoteFunction* asFunction() const { return function; }

protected:
  // Set by the function's constructor.
  CRemoteFunction* function = nullptr;

private:
  String name;
  std::string wireName;
  P<IArray> parameters;
};

// A procedure without reply.
class CRemoteVoid : public CRemoteProc {
public:
  explicit CRemoteVoid(const String& name) : CRemoteProc(name) {}
  bool isVoid() override { return true; }
};

// A procedure whose reply carries its result variables in order.
class CRemoteFunction : public CRemoteProc {
public:
  explicit CRemoteFunction(const String& name);
  ~CRemoteFunction() override;

  bool isVoid() override { return false; }
  void addResult(CRemoteVar* variable);
  P<IEnum> getResults();
  int32_t getResultCount();
  // The first result variable; null without results.
  P<CRemoteVar> getFirstResult();

private:
  P<IArray> results;
};

} // namespace veko
