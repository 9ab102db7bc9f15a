/*
 * Wraps a plug-in from a dynamic library as an IQMXPlugin. The constructor loads the library,
 * finds its create function and takes over the object that it makes, and throws a CQMXError if a
 * step yields nothing. After that plugin is set, so the other methods forward to it without a
 * check.
 */
#include "qmx2/plugin/CPluginModule.h"

#include "qmx2/common/CQMXError.h"
#include "qmx2/common/UriLogText.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/PluginEntry.h"
#include "qmx2/sources/IFormat.h"
#include "qmx2/sources/ISource.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/IDynamicLibrary.h"

namespace qmx2::common {

namespace {

// The constructor relies on this never returning: it goes on to use library, entry and made
// without testing them again.
[[noreturn]] void failLoading(const char* format, const veko::IURI& uri) {
  veko::CStringFormat f(veko::String::fromLatin1(format));
  f << uriLogText(&uri);
  throw CQMXError(f.getResult());
}

} // namespace

veko::P<IQMXPlugin> createPluginModule(IQMXContext* context, const veko::IURI& uri) {
  return veko::makeP<CPluginModule>(context, uri);
}

CPluginModule::CPluginModule(IQMXContext* context, const veko::IURI& u) : uri(u.clone()) {
  veko::String path = veko::uriToPath(*uri);
  // Only absolute paths: a bare name would be looked for elsewhere.
  if (!path.startsWith(veko::String::fromLatin1("/"))) failLoading("could not load plugin: %s", *uri);
  library = veko::getDynamicLibraryLoader()->loadLibrary(path);
  if (!library) failLoading("could not load plugin: %s", *uri);
  auto entry = reinterpret_cast<QMXPluginCreateFunction>(library->getSymbol(veko::String::fromLatin1(PluginEntryName)));
  if (!entry) {
    library = nullptr;
    failLoading("could not load link create function for: %s", *uri);
  }
  IQMXPlugin* made = nullptr;
  // The create function returns its object through the first argument, so made must start as null
  // for the test below to notice that nothing was made.
  entry(&made, context);
  if (!made) {
    library = nullptr;
    failLoading("could not load link create plugin object for: %s", *uri);
  }
  // The reference that came with the object is taken over, not added to, so releasing plugin gives
  // up exactly that one.
  plugin = veko::P<IQMXPlugin>(made, veko::adoptRef);
}

CPluginModule::~CPluginModule() {
  // The plug-in's code lives in the library.
  plugin = nullptr;
  library = nullptr;
  uri = nullptr;
}

veko::String CPluginModule::getPluginName() { return plugin->getPluginName(); }

int32_t CPluginModule::getValidTypes() { return plugin->getValidTypes(); }

veko::P<IPluginExtensions> CPluginModule::getValidExtensions(int32_t types) {
  return plugin->getValidExtensions(types);
}

// The source runs code from the library, which therefore has to stay loaded for as long as the
// source is in use. The same goes for formats and objects.
veko::P<ISource> CPluginModule::tryCreateSource(veko::IURI* u, int32_t types, bool dontClose, SSourceParams* params) {
  return plugin->tryCreateSource(u, types, dontClose, params);
}

veko::P<IFormat> CPluginModule::tryCreateFormat(veko::IURI* u, int32_t types, bool dontClose, SFormatParams* params) {
  return plugin->tryCreateFormat(u, types, dontClose, params);
}

veko::P<veko::IBase> CPluginModule::tryCreateObject(veko::IURI* u, SObjectParams* params) {
  return plugin->tryCreateObject(u, params);
}

} // namespace qmx2::common
