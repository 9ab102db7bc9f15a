#pragma once

#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/log/ILog.h"
#include "veko/log/ILogManager.h"

namespace cedtest {

// Keeps the lines logged to it as "component: text".
class CapturingLog : public veko::CObject, public virtual veko::ILog {
public:
  void setFormat(const veko::String&, const veko::String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogError; }
  void log(veko::LogLevel, const veko::String& component, const veko::String& text, int64_t) override {
    lines.push_back(component.toStdString() + ": " + text.toStdString());
  }
  std::vector<std::string> lines;
};

// A capturing log of the cover editor's component for one scope.
class CLogScope {
public:
  CLogScope() : log(veko::makeP<CapturingLog>()) { veko::getLogManager()->addLog(veko::String::fromLatin1("ced"), log); }
  ~CLogScope() { veko::getLogManager()->removeLog(veko::String::fromLatin1("ced"), log.get()); }
  const std::vector<std::string>& lines() const { return log->lines; }

private:
  veko::P<CapturingLog> log;
};

} // namespace cedtest
