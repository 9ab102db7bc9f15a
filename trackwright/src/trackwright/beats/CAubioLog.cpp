/*
 * Passes aubio's log lines on to the registered sinks. aubioLogCallback gets the bridge back from
 * its data pointer, and logMessage adapts the text, maps the level and offers the line to the
 * sinks. getAubioLog asks the global object factory for the shared bridge, with createLog as its
 * maker.
 */
#include "trackwright/beats/CAubioLog.h"

#include <aubio/aubio.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"

namespace aubiolib {

namespace {

veko::SingletonKeySlot logKey;

veko::P<CAubioLog>& createLog(veko::P<CAubioLog>& target) {
  target = veko::makeP<CAubioLog>();
  return target;
}

// The search resumes behind the inserted text, so a replacement is not itself replaced again. from
// must not be empty.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

} // namespace

void aubioLogCallback(int level, const char* message, void* data) {
  // No exception may go back into aubio.
  try {
    veko::P<CAubioLog> bridge(static_cast<CAubioLog*>(data));
    if (bridge) bridge->logMessage(level, message);
  } catch (...) {
  }
}

CAubioLog::CAubioLog() : sinks(veko::CArray::create(10)) {}

CAubioLog::~CAubioLog() { sinks->removeAll(); }

veko::P<CAubioLog> getAubioLog() { return veko::CGlobalObjFactory::getSingleton<CAubioLog>(&logKey, &createLog); }

void CAubioLog::addLog(veko::ILog* log) {
  if (log) sinks->add(log);
}

void CAubioLog::removeLog(veko::ILog* log) {
  if (log) sinks->remove(log);
}

void CAubioLog::logMessage(int32_t level, const char* message) {
  std::string text = message ? message : "";
  // These are the Microsoft C runtime's forms of the ptrdiff_t and size_t formats.
  replaceAll(text, "%td", "%Id");
  replaceAll(text, "%zu", "%Iu");
  // The defaults also serve levels without a case of their own; AUBIO_LOG_MSG changes only the
  // name and stays at info.
  const char* name = "AUBIO_LOG_INF";
  veko::LogLevel mapped = veko::LogInfo;
  switch (level) {
    case AUBIO_LOG_ERR: name = "AUBIO_LOG_ERR"; mapped = veko::LogError; break;
    case AUBIO_LOG_MSG: name = "AUBIO_LOG_MSG"; break;
    case AUBIO_LOG_DBG: name = "AUBIO_LOG_DBG"; mapped = veko::LogDebug; break;
    case AUBIO_LOG_WRN: name = "AUBIO_LOG_WRN"; mapped = veko::LogWarning; break;
    default: break;
  }
  veko::String line = veko::String::fromUTF8(name + text);
  // The debugger output stand-in of the exports.
  if (mapped >= debuggerLevel && std::getenv("TRACKWRIGHT_DEBUG_OUTPUT"))
    std::fprintf(stderr, "%s", line.toStdString().c_str());
  veko::String component = veko::String::fromLatin1("aubio");
  for (int32_t i = 0; i < sinks->getCount(); ++i) {
    auto* sink = veko::castTo<veko::ILog>(sinks->getAt(i));
    // A sink gets the line when its own level is not above the mapped one; an entry that does not
    // cast to ILog is skipped.
    if (sink && sink->getLevel() <= mapped) sink->log(mapped, component, line, static_cast<int64_t>(std::time(nullptr)));
  }
}

} // namespace aubiolib
