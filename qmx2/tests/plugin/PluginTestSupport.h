#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/log/ILogManager.h"
#include "support/QmxTestSupport.h"
#include "veko/uri/CURI.h"

namespace qmx2::test {

// The test plug-ins lie in a folder of their own, which stands in for the
// program folder of these tests.
class PluginFolderEnvironment : public ::testing::Environment {
public:
  void SetUp() override { ::setenv("TRACKWRIGHT_HOME", QMX2_TEST_PLUGIN_DIR, 1); }
};

inline P<veko::IURI> uri(const std::string& text) { return veko::CURI::create(String::fromUTF8(text)); }

inline P<qmx2::audio::IQMXContextAudio> contextNaming(std::initializer_list<const char*> names) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  for (const char* name : names) context->addPluginName(lit(name));
  return context;
}

// What the test plug-ins noted in the context (see TestPlugin.cpp).
inline std::string noted(qmx2::common::IQMXContext& context, int32_t group, const std::string& key) {
  return context.getUriSetting(group, *uri(key)).toStdString();
}
inline std::string traceOf(qmx2::common::IQMXContext& context) { return noted(context, 998, "qmx2test:trace"); }
inline void clearTrace(qmx2::common::IQMXContext& context) {
  context.setUriSetting(998, *uri("qmx2test:trace"), lit(""));
}

inline std::string logOf(qmx2::common::IQMXContext& context) {
  return context.getLogManager()->getXml().toStdString();
}

// Each log entry as its level word and text.
inline std::vector<std::pair<std::string, std::string>> logEntries(qmx2::common::IQMXContext& context) {
  std::vector<std::pair<std::string, std::string>> out;
  TiXmlDocument doc;
  doc.Parse(logOf(context).c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (!doc.RootElement()) return out;
  for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    TiXmlElement* text = e->FirstChildElement("textlog");
    out.emplace_back(e->Attribute("level") ? e->Attribute("level") : "",
                     text && text->GetText() ? text->GetText() : "");
  }
  return out;
}

inline std::string pluginPath(const std::string& name) { return std::string(QMX2_TEST_PLUGIN_DIR) + "/" + name + ".so"; }

} // namespace qmx2::test
