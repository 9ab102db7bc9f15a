#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "veko/base/P.h"
#include "veko/rpc/CRemoteProc.h"
#include "veko/rpc/CRemoteVar.h"
#include "veko/text/String.h"

namespace qmx2::common {

// A wire name as a template argument, so that each remote operation is a
// type of its own named after its wire name.
template <size_t N>
struct WireName {
  char text[N];
  constexpr WireName(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  veko::String get() const { return veko::String::fromLatin1(text); }
};

template <class Var>
using RemoteValueOf = std::remove_cvref_t<decltype(std::declval<Var&>().getValue())>;

inline veko::String resultName() { return veko::String::fromLatin1("Result"); }

// A function without parameters whose "Result" is a plain value (Bool,
// Integer, Integer64, Double, String). Served, it asks the target.
template <class Target, WireName Name, class Var, auto Method>
class TRemoteGetter : public veko::CRemoteFunction {
public:
  explicit TRemoteGetter(Target* target = nullptr)
      : veko::CRemoteFunction(Name.get()), target(target),
        result(veko::makeP<Var>(resultName(), RemoteValueOf<Var>{})) {
    addResult(result.get());
  }
  void execute() override { result->setValue((target->*Method)()); }
  Var& getResult() { return *result; }

private:
  Target* target;
  veko::P<Var> result;
};

// A procedure without parameters.
template <class Target, WireName Name, auto Method>
class TRemoteProc0 : public veko::CRemoteVoid {
public:
  explicit TRemoteProc0(Target* target = nullptr) : veko::CRemoteVoid(Name.get()), target(target) {}
  void execute() override { (target->*Method)(); }

private:
  Target* target;
};

// A procedure with one plain parameter.
template <class Target, WireName Name, class Var, WireName Param, auto Method>
class TRemoteProc1 : public veko::CRemoteVoid {
public:
  explicit TRemoteProc1(Target* target = nullptr, RemoteValueOf<Var> value = {})
      : veko::CRemoteVoid(Name.get()), target(target), param(veko::makeP<Var>(Param.get(), value)) {
    addParameter(param.get());
  }
  void execute() override { (target->*Method)(param->getValue()); }

private:
  Target* target;
  veko::P<Var> param;
};

} // namespace qmx2::common
