/*
 * Finds a plug-in for a URI and has it make a source, format or object. The public request methods
 * fix the type bits and go to openLoop, createLoop or objectLoop, which take the lock, copy the
 * parameters and pass a trial function to tryRemembered and then to tryByExtension. The latter
 * stores the winner's name in the context, where the former looks for it on a later request with
 * the same types and URI. modules and probes are parallel lists, so one index must mean the same
 * plug-in in both.
 */
#include "qmx2/plugin/CPluginHandler.h"

#include <string>

#include "qmx2/common/CQMXError.h"
#include "qmx2/common/Latin1.h"
#include "qmx2/common/MediaTypes.h"
#include "qmx2/common/UriLogText.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2/plugin/CPluginModule.h"
#include "qmx2/plugin/CreatePluginModuleBoxed.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IVideoFormat.h"
#include "qmx2/sources/IVideoSource.h"
#include "veko/base/Cast.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/sync/IMutex.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/ProgramFolder.h"

namespace qmx2::common {

namespace {

// The calling thread's trial failures of its last open or create: read by
// the caller right after the call that found nothing.
thread_local std::string lastTrialFailures;

// Builds one text from several failures, such as "a: no stream; b: bad header", which
// getLastTrialFailures hands out.
void noteTrialFailure(const veko::String& plugin, const veko::CException& error) {
  const std::string line = plugin.toUTF8().toStdString() + ": " + error.getMessage().toUTF8().toStdString();
  // A remembered plug-in tried again by extension says the same twice.
  if (lastTrialFailures.find(line) != std::string::npos) return;
  if (!lastTrialFailures.empty()) lastTrialFailures += "; ";
  lastTrialFailures += line;
}

// The plug-ins a handler loads when its context names none.
const char* const DefaultPlugins[] = {"qmx2_ffmpeg", "qmx2_dsgraph", "qmx2_decmpa"};

// Plug-in libraries are loaded by absolute path from the program folder
// (the folder of the running library), never through a search path.
veko::P<veko::IURI> pluginLibraryURI(const veko::String& name) {
  veko::CStringFormat f(lit("%s.so"));
  f << name;
  veko::P<veko::IURI> file = veko::CURI::create(f.getResult());
  std::string folder = veko::win32::getProgramFolder();
  // The trailing slash matters when resolving: against "/opt/app" the last segment would be
  // replaced, giving "/opt/x.so", while "/opt/app/" gives "/opt/app/x.so".
  if (folder.empty() || folder.back() != '/') folder += '/';
  veko::P<veko::IURI> base = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(folder));
  // A name that would reach outside the folder gives no URI.
  return veko::CURI::resolveConfined(*base, *file);
}

template <class Wanted, class Given>
veko::P<Wanted> castResult(const veko::P<Given>& object) {
  return veko::P<Wanted>(veko::checkedCastTo<Wanted>(object.get()));
}

// A keepOpened of 0 means the caller gets the source closed, even though it was opened to test it.
void closeUnlessKept(ISource& source, const IQMXPlugin::SSourceParams& params) {
  if (params.keepOpened == 0) source.close();
}

} // namespace

veko::P<IPluginHandler> createPluginHandler(IQMXContext* context, bool boxed, CThreadSafeList<veko::IURI>* uriList) {
  return veko::makeP<CPluginHandler>(context, boxed, uriList);
}

CPluginHandler::CPluginHandler(IQMXContext* c, bool b, CThreadSafeList<veko::IURI>* list)
    : context(c), uriList(list), boxed(b), mutex(veko::createMutex()) {
  // The results of addPlugin are not looked at, so a library that fails to load is logged and left
  // out, and the handler goes on with the others.
  if (!context || context->getPluginNameCount() == 0) {
    for (const char* name : DefaultPlugins) addPlugin(lit(name));
    return;
  }
  for (int32_t i = 0; i < context->getPluginNameCount(); ++i) addPlugin(context->getPluginNameAt(i));
}

CPluginHandler::~CPluginHandler() {
  if (context) context->setContextObject(nullptr);
  // Modules and probes go before the context, because they were created with it.
  modules.clear();
  probes.clear();
  context = nullptr;
  mutex = nullptr;
  uriList = nullptr;
}

// Both lists must grow together: probes[i] answers for modules[i] in servesExtension and
// createLoop.
void CPluginHandler::addPluginModule(IQMXPlugin* module, IQMXPlugin* probe) {
  modules.emplace_back(module);
  probes.emplace_back(probe);
}

// Loads one library and adds it to both lists. A CQMXError becomes a log entry and false; other
// exceptions pass to the caller. Nothing is added unless module creation has succeeded, so the
// lists stay in step.
bool CPluginHandler::addPlugin(const veko::String& name) {
  try {
    veko::P<veko::IURI> uri = pluginLibraryURI(name);
    // A name that resolves to no URI is thrown as an error here, so that it is logged by the same
    // handler as a failed load.
    if (!uri) {
      veko::CStringFormat f(lit("could not load plugin: %s"));
      f << name;
      throw CQMXError(f.getResult());
    }
    veko::P<IQMXPlugin> module = createPluginModule(context.get(), *uri);
    // The in-process module is created in both cases. A boxed handler needs it to learn the
    // plug-in's name and keeps it as the probe.
    if (boxed) {
      veko::P<IQMXPlugin> boxedModule = createPluginModuleBoxed(context.get(), module->getPluginName(), uriList.get());
      addPluginModule(boxedModule.get(), module.get());
    } else {
      addPluginModule(module.get(), module.get());
    }
    return true;
  } catch (const CQMXError& e) {
    veko::CStringFormat f(lit("Error while loading DLL: %s - %s"));
    f << e.getType() << e.getMessage();
    log(FrameworkLogError, f.getResult());
    return false;
  }
}

int32_t CPluginHandler::getPluginCount() { return static_cast<int32_t>(modules.size()); }

// Gives the entry from modules, so a boxed handler returns the boxed module and not its probe.
veko::P<IQMXPlugin> CPluginHandler::getPlugin(int32_t index) {
  if (index < 0 || index >= getPluginCount()) {
    throw veko::CInvalidArgError(lit("index"), lit("getPlugin"), this);
  }
  return modules[static_cast<size_t>(index)];
}

// A handler can be built without a context, but source, format and object requests need one:
// tryRemembered calls this outside its try block, so the error reaches the caller.
IQMXContext& CPluginHandler::requireContext() {
  if (!context) throw CQMXError(lit("CPluginHandler: no context"));
  return *context;
}

veko::String CPluginHandler::extensionOf(veko::IURI* uri) {
  veko::String extension = requireContext().getUriExtension(*uri);
  // Plug-in lists are compared without the dot, so ".avi" has to become "avi".
  if (extension.startsWith(lit("."))) extension = extension.substring(1, extension.getLength());
  return extension;
}

bool CPluginHandler::servesExtension(size_t index, int32_t types, const veko::String& extension) {
  // The probe is asked, not the module, so a boxed handler checks extensions in process. A null
  // list counts as serving nothing.
  veko::P<IPluginExtensions> extensions = probes[index]->getValidExtensions(types);
  if (!extensions) return false;
  for (int32_t k = 0; k < extensions->getCount(); ++k) {
    if (extensions->getExtension(k).equalsIgnoreCase(extension)) return true;
  }
  return false;
}

// Stores the same name that tryRemembered compares with getPluginName. The types are part of the
// key, so a choice made for video is not looked up for audio.
void CPluginHandler::remember(int32_t types, veko::IURI* uri, size_t index) {
  if (context) context->setUriSetting(types, *uri, modules[index]->getPluginName());
}

void CPluginHandler::log(int32_t level, const veko::String& text) {
  if (!context) return;
  veko::P<ILogManager> logManager = context->getLogManager();
  if (logManager) logManager->logText(level, text);
}

void CPluginHandler::logTrialFailure(const char* verb, veko::IURI* uri, size_t index,
                                     const veko::CException* error) {
  if (!context) return;
  if (error) {
    // Known errors are not logged in a handler with 100 or more modules. noteTrialFailure still
    // records them for the caller.
    if (index >= modules.size() || modules.size() >= 100) return;
    veko::CStringFormat f(veko::String::fromLatin1(verb) + lit(" %s with plugin %s.\nOpening failed: %s - %s"));
    f << uriLogText(uri) << modules[index]->getPluginName() << error->getType() << error->getMessage();
    log(FrameworkLogInfo, f.getResult());
    return;
  }
  // The unknown failure keeps the open wording for writers too.
  veko::CStringFormat f(lit("tried to open %s with plugin %s.\nOpening failed: unknown exception"));
  f << uriLogText(uri) << modules[index]->getPluginName();
  log(FrameworkLogInfo, f.getResult());
}

veko::String CPluginHandler::getLastTrialFailures() { return veko::String::fromUTF8(lastTrialFailures); }

template <class Result, class Trial>
veko::P<Result> CPluginHandler::tryRemembered(int32_t group, veko::IURI* uri, Trial&& trial) {
  // Each loop comes through here first, so clearing now keeps failures of an earlier request on
  // this thread out of the text for this one.
  lastTrialFailures.clear();
  veko::String remembered = requireContext().getUriSetting(group, *uri);
  if (remembered.isEmpty()) return nullptr;
  for (const veko::P<IQMXPlugin>& module : modules) {
    // The name must match exactly. If the remembered plug-in is not loaded, no module matches and
    // the search by extension follows.
    if (!module->getPluginName().equals(remembered)) continue;
    try {
      veko::P<Result> result = trial(*module);
      if (result) return result;
    } catch (const veko::CException& e) {
      // The remembered plug-in is only a first guess: the trials follow.
      noteTrialFailure(module->getPluginName(), e);
    } catch (...) {
      // The same: only a first guess.
    }
  }
  return nullptr;
}

// Trials run in list order, so the order in which plug-ins were added decides between two that
// serve the same extension. A null result moves on without a log entry, while an exception is
// logged first. The remembered plug-in is not left out and may be tried a second time.
template <class Result, class Trial>
veko::P<Result> CPluginHandler::tryByExtension(int32_t types, veko::IURI* uri, const char* verb, Trial&& trial) {
  veko::String extension = extensionOf(uri);
  for (size_t i = 0; i < modules.size(); ++i) {
    if (!servesExtension(i, types, extension)) continue;
    try {
      veko::P<Result> result = trial(i);
      if (!result) continue;
      remember(types, uri, i);
      // Failures of plug-ins tried before the winner no longer matter once the request has
      // succeeded.
      lastTrialFailures.clear();
      return result;
    } catch (const veko::CException& e) {
      logTrialFailure(verb, uri, i, &e);
      noteTrialFailure(modules[i]->getPluginName(), e);
    } catch (...) {
      // An exception of another type carries no readable message, so it is logged but not noted
      // for the caller.
      logTrialFailure(verb, uri, i, nullptr);
    }
  }
  return nullptr;
}

// Makes a source and tests it by opening. The lock is held through all trials, so a slow plug-in
// delays other requests to this handler.
veko::P<ISource> CPluginHandler::openLoop(veko::IURI* uri, int32_t types, const SSourceParams* params) {
  veko::CMutexLock guard(mutex);
  // Plug-ins get the address of this copy, so fields they change do not reach the caller's record.
  // The trials share it, however, and a later one sees what an earlier one changed.
  SSourceParams local = copyParamRecord(params);
  // An audio request needs all three values before a plug-in is asked: 44100, 2 and 2 pass, while
  // 44100, 0 and 2 throw.
  if ((types & MediaAudioSource) && (local.sampleRate == 0 || local.channelCount == 0 || local.bytesPerSample == 0)) {
    throw CQMXError(lit("not all sourceparameter fields are valid for creating an audio source"));
  }
  veko::P<ISource> found = tryRemembered<ISource>(types, uri, [&](IQMXPlugin& module) -> veko::P<ISource> {
    veko::P<ISource> source = module.tryCreateSource(uri, types, true, &local);
    // Turning verifyByOpening off skips the test only for the remembered plug-in; the trials by
    // extension below open the source regardless.
    if (!source || !verifyByOpening) return source;
    source->open();
    if (!source->isOpened()) return nullptr;
    closeUnlessKept(*source, local);
    return source;
  });
  if (found) return found;

  // Probing for both kinds makes sense only when the request does not already ask for video and
  // audio together.
  bool combined = probeCombined && !((types & MediaVideoSource) && (types & MediaAudioSource));
  // Remembered only once a source opened: a plug-in that makes sources it
  // cannot open must not be tried first ever after.
  return tryByExtension<ISource>(types, uri, "tried to open", [&](size_t i) -> veko::P<ISource> {
    veko::P<ISource> source;
    if (combined) {
      // The probe has its own copy with fixed audio values, so that the real request below still
      // uses the caller's.
      SSourceParams probe = local;
      probe.sampleRate = 44100;
      probe.channelCount = 2;
      probe.bytesPerSample = 2;
      source = modules[i]->tryCreateSource(uri, MediaAnySource, true, &probe);
    } else {
      source = modules[i]->tryCreateSource(uri, types, true, &local);
    }
    if (!source) return nullptr;
    source->open();
    if (!source->isOpened()) return nullptr;
    closeUnlessKept(*source, local);
    if (!combined) return source;
    // closeUnlessKept leaves the probe source open when keepOpened is set, so it is closed here
    // before the plug-in makes the requested one for the same URI.
    source->close();
    source = modules[i]->tryCreateSource(uri, types, true, &local);
    // A plug-in that probed well but then makes nothing counts as failed.
    if (!source) return nullptr;
    source->open();
    closeUnlessKept(*source, local);
    return source;
  });
}

// Makes a format, with a rehearsal on the probe in the search by extension. A remembered plug-in
// skips the rehearsal and goes straight to its module.
veko::P<IFormat> CPluginHandler::createLoop(veko::IURI* uri, int32_t types, const SFormatParams* params) {
  veko::CMutexLock guard(mutex);
  SFormatParams local = copyParamRecord(params);
  veko::P<IFormat> found = tryRemembered<IFormat>(
      types, uri, [&](IQMXPlugin& module) { return module.tryCreateFormat(uri, types, true, &local); });
  if (found) return found;
  return tryByExtension<IFormat>(types, uri, "tried to create", [&](size_t i) -> veko::P<IFormat> {
    // In a boxed handler this finds out in process whether the plug-in can serve the URI before
    // the boxed module is asked. The trial format is closed and released before the real one is
    // made.
    veko::P<IFormat> trial = probes[i]->tryCreateFormat(uri, types, false, &local);
    if (!trial) return nullptr;
    if (trial->isOpened()) trial->close();
    trial = nullptr;
    return modules[i]->tryCreateFormat(uri, types, true, &local);
  });
}

veko::P<veko::IBase> CPluginHandler::objectLoop(veko::IURI* uri, const SObjectParams* params) {
  veko::CMutexLock guard(mutex);
  SObjectParams local = copyParamRecord(params);
  // MediaObject serves as the key for remembering and as the type for the extension lists, so both
  // steps must use the same value.
  veko::P<veko::IBase> found = tryRemembered<veko::IBase>(
      MediaObject, uri, [&](IQMXPlugin& module) { return module.tryCreateObject(uri, &local); });
  if (found) return found;
  return tryByExtension<veko::IBase>(MediaObject, uri, "tried to create",
                                     [&](size_t i) { return modules[i]->tryCreateObject(uri, &local); });
}

veko::P<ISource> CPluginHandler::openSource(veko::IURI* uri, SSourceParams* params) {
  return openLoop(uri, MediaAnySource, params);
}

veko::P<IVideoSource> CPluginHandler::openVideoSource(veko::IURI* uri, SSourceParams* params) {
  return castResult<IVideoSource>(openLoop(uri, MediaVideoSource, params));
}

veko::P<IAudioSource> CPluginHandler::openAudioSource(veko::IURI* uri, SSourceParams* params) {
  return castResult<IAudioSource>(openLoop(uri, MediaAudioSource, params));
}

veko::P<IAudioSource> CPluginHandler::openAudioSourceDefault(veko::IURI* uri, int32_t sampleRate,
                                                             int32_t channelCount, int32_t bytesPerSample,
                                                             bool keepOpened) {
  // The record lives on this stack frame, which is enough because openLoop copies it before use.
  SSourceParams params = makeSourceParams(sampleRate, channelCount, bytesPerSample, keepOpened);
  return openAudioSource(uri, &params);
}

veko::P<IFormat> CPluginHandler::createFormat(veko::IURI* uri, SFormatParams* params) {
  return createLoop(uri, MediaAnyFormat, params);
}

veko::P<IVideoFormat> CPluginHandler::createVideoFormat(veko::IURI* uri, SFormatParams* params) {
  return castResult<IVideoFormat>(createLoop(uri, MediaVideoFormat, params));
}

veko::P<IAudioFormat> CPluginHandler::createAudioFormat(veko::IURI* uri, SFormatParams* params) {
  return castResult<IAudioFormat>(createLoop(uri, MediaAudioFormat, params));
}

// The last parameter is accepted but not used.
veko::P<IAudioFormat> CPluginHandler::createAudioFormatDefault(veko::IURI* uri, int32_t sampleRate,
                                                               int32_t channelCount, int32_t bytesPerSample,
                                                               int32_t) {
  SFormatParams params = makeFormatParams(sampleRate, channelCount, bytesPerSample);
  return createAudioFormat(uri, &params);
}

veko::P<veko::IBase> CPluginHandler::createObject(veko::IURI* uri, SObjectParams* params) {
  return objectLoop(uri, params);
}

veko::P<IPluginExtensions> CPluginHandler::getValidExtensions(int32_t types) {
  veko::P<CPluginExtensions> list = createPluginExtensions();
  // The picture bit decides alone: the fixed list is returned and any other bits in types are
  // ignored.
  if (types & MediaPicture) {
    for (const char* e : {"bmp", "jpg", "png", "tiff"}) list->add(lit(e));
    return list;
  }
  for (const veko::P<IQMXPlugin>& probe : probes) {
    veko::P<IPluginExtensions> extensions = probe->getValidExtensions(types);
    if (!extensions) continue;
    // add lowers the case and drops repeats, so an extension keeps the place where the first
    // plug-in named it.
    for (int32_t k = 0; k < extensions->getCount(); ++k) list->add(extensions->getExtension(k));
  }
  return list;
}

veko::P<veko::IMemoryBlock> CPluginHandler::grabPicture(veko::IURI* uri, double time, int32_t* width,
                                                        int32_t* height) {
  veko::P<IVideoSource> source = openVideoSource(uri, nullptr);
  if (!source) return nullptr;
  // openVideoSource may hand the source back closed, so it is opened before its duration is read.
  // The handler's lock is no longer held from here on.
  source->open();
  double duration = source->getDuration();
  // A time past the end moves to one second before it: with a duration of 10, time 12 becomes 9.
  // With a duration of 0.5, time 3 becomes -0.5, so no skip is made and the next picture is taken
  // from the start.
  double t = time > duration ? source->getDuration() - 1.0 : time;
  if (t > 0) source->skipToTime(t);
  veko::P<IQMXPicture> picture = source->getNextPicture();
  // A source that yields no picture gives no pixels.
  if (!picture) return nullptr;
  // Both size pointers may be null, and they are written only when a picture was found.
  if (width) *width = picture->getWidth();
  if (height) *height = picture->getHeight();
  return picture->getPixels(0, 0, source->getWidth(), source->getHeight());
}

} // namespace qmx2::common
