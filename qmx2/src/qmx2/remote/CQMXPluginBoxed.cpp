#include "qmx2/remote/CQMXPluginBoxed.h"

#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/remote/CSlaveHandler.h"
#include "qmx2/remote/SlaveCalls.h"

namespace qmx2::common {

CQMXPluginBoxed::CQMXPluginBoxed(IQMXContext* c, const veko::String& name, CThreadSafeList<veko::IURI>* list)
    : context(c), pluginName(name), uriList(list) {}

// The handler goes before the answer is returned, also when the call fails:
// the slave is told to quit and its files are gone.
template <class F>
auto CQMXPluginBoxed::ask(F&& query) -> decltype(query(std::declval<IQMXPlugin&>())) {
  veko::P<CSlaveHandler> slave = veko::makeP<CSlaveHandler>(context.get(), pluginName, SlavePriority, uriList.get());
  veko::P<IQMXPlugin> client = slave->getClient();
  try {
    auto answer = query(*client);
    client = nullptr;
    slave = nullptr;
    return answer;
  } catch (...) {
    // A call that failed on the pipe leaves the slave out of step.
    slave->killSlave();
    throw;
  }
}

veko::String CQMXPluginBoxed::getPluginName() {
  return ask([](IQMXPlugin& p) { return p.getPluginName(); });
}

int32_t CQMXPluginBoxed::getValidTypes() {
  return ask([](IQMXPlugin& p) { return p.getValidTypes(); });
}

veko::P<IPluginExtensions> CQMXPluginBoxed::getValidExtensions(int32_t types) {
  return ask([types](IQMXPlugin& p) { return p.getValidExtensions(types); });
}

} // namespace qmx2::common
