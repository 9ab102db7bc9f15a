// The module's one export: the versioned table libtrackwright.so calls.
#include <cstring>
#include <exception>
#include <string>

#include "trackwright_gui/CoverEditorHost.h"
#include "trackwright_gui/GuiModuleInterface.h"
#include "trackwright_gui/GuiStartup.h"
#include "veko/errors/CException.h"

namespace {

// Cuts the text to what the buffer holds and always ends it with a zero byte: a buffer of 8 gets
// "the cov" from "the cover editor failed". The early return for a null buffer or a size of 0 also
// keeps size - 1 from wrapping round to a huge count.
void putError(char* error, size_t size, const std::string& text) {
  if (!error || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

// Runs work and turns a failure into 1 and its message.
template <class Work>
int32_t guarded(char* error, size_t errorSize, Work&& work, const char* unknown = "the cover editor failed") {
  // The handlers go from the library's own exception to the standard one to anything else, so
  // nothing that work throws reaches the C caller. The buffer is written only on failure; after a
  // 0 it holds what the caller left there.
  try {
    work();
    return 0;
  } catch (const veko::CException& e) {
    putError(error, errorSize, e.getMessage().toStdString());
  } catch (const std::exception& e) {
    putError(error, errorSize, e.what());
  } catch (...) {
    putError(error, errorSize, unknown);
  }
  return 1;
}

int32_t start(const TrackwrightGuiServices* services, char* error, size_t errorSize) {
  // Checked before any other field is used, since a table of another version may lay them out
  // differently. A larger size passes, a smaller one would lack fields that this build reads.
  if (!services || services->version != TRACKWRIGHT_GUI_INTERFACE_VERSION ||
      services->size < sizeof(TrackwrightGuiServices)) {
    putError(error, errorSize, "the GUI module was given services of another version");
    return 1;
  }
  return guarded(error, errorSize, [&] { trackwright::gui::startGui(*services); }, "the GUI module could not start");
}

void processIdle() {
  // No failure may cross into the host's loop.
  try {
    // The full name is needed: a bare processIdle() here would be this function calling itself.
    trackwright::gui::processIdle();
  } catch (...) {
    trackwright::gui::logLine(TRACKWRIGHT_GUI_LOG_ERROR, "an idle pass of the GUI failed");
  }
}

// The plug id is 0 from the start and is set only after the editor was made, so a caller that gets
// 1 back never reads a stale id.
int32_t createCoverEditor(uint64_t parentWindow, const char* language, const char* settingsKey,
                          const TrackwrightCoverEditorFolders* folders, TrackwrightCoverEditorCallback callback,
                          uint64_t* plug, char* error, size_t errorSize) {
  if (plug) *plug = 0;
  return guarded(error, errorSize, [&] {
    if (!trackwright::gui::isGuiStarted()) throw veko::CError(veko::String::fromLatin1("the GUI is not started"));
    // All three folders are required, while a null language or settings key below merely becomes
    // an empty text.
    if (!folders || !folders->coverEditorSkins || !folders->graphicsSkins || !folders->data)
      throw veko::CError(veko::String::fromLatin1("the cover editor was given no folders"));
    const trackwright::gui::SEditorFolders given{folders->coverEditorSkins, folders->graphicsSkins, folders->data};
    uint64_t id = trackwright::gui::createCoverEditor(parentWindow, language ? language : "",
                                                      settingsKey ? settingsKey : "", given, callback);
    if (plug) *plug = id;
  });
}

// There is no error buffer and no return value here, so a failure can only go to the log.
void releaseCoverEditor() {
  try {
    trackwright::gui::releaseCoverEditor();
  } catch (...) {
    trackwright::gui::logLine(TRACKWRIGHT_GUI_LOG_ERROR, "releasing the cover editor failed");
  }
}

// The return value tells failure from an answer: a wizard that says no gives 0 with a result of 0,
// a failed call gives 1 with a result of 0.
int32_t callCoverEditor(int32_t operation, int32_t a, int32_t b, int32_t c, int32_t* result, char* error,
                        size_t errorSize) {
  if (result) *result = 0;
  return guarded(error, errorSize, [&] {
    int32_t value = trackwright::gui::callCoverEditor(operation, a, b, c);
    if (result) *result = value;
  });
}

int32_t showCoverEditorHelpTopic(const char* topic, char* error, size_t errorSize) {
  return guarded(error, errorSize, [&] {
    if (!trackwright::gui::isGuiStarted()) throw veko::CError(veko::String::fromLatin1("the GUI is not started"));
    trackwright::gui::showCoverEditorHelpTopic(topic ? topic : "");
  });
}

// Filled by position, so the order here must stay that of the fields in TrackwrightGuiModule. The
// table is constant and lives as long as the module is loaded, so callers may keep the pointer.
const TrackwrightGuiModule Module{TRACKWRIGHT_GUI_INTERFACE_VERSION,
                                  sizeof(TrackwrightGuiModule),
                                  &start,
                                  &processIdle,
                                  &createCoverEditor,
                                  &releaseCoverEditor,
                                  &callCoverEditor,
                                  &showCoverEditorHelpTopic};

} // namespace

// C linkage keeps the name unmangled for a lookup by name, and the visibility attribute exports it
// even in a build that hides its symbols.
extern "C" __attribute__((visibility("default"))) const TrackwrightGuiModule*
trackwright_gui_getModule(uint32_t version) {
  // Any other version gets null instead of a table, so the caller has to test the pointer before
  // using it.
  return version == TRACKWRIGHT_GUI_INTERFACE_VERSION ? &Module : nullptr;
}
