// The module's one export: the versioned table libtrackwright.so calls.
#include <cstring>
#include <exception>
#include <string>

#include "trackwright_gui/GuiModuleInterface.h"
#include "trackwright_gui/GuiStartup.h"
#include "veko/errors/CException.h"

namespace {

void putError(char* error, size_t size, const std::string& text) {
  if (!error || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

int32_t start(const TrackwrightGuiServices* services, char* error, size_t errorSize) {
  if (!services || services->version != TRACKWRIGHT_GUI_INTERFACE_VERSION ||
      services->size < sizeof(TrackwrightGuiServices)) {
    putError(error, errorSize, "the GUI module was given services of another version");
    return 1;
  }
  try {
    trackwright::gui::startGui(*services);
    return 0;
  } catch (const veko::CException& e) {
    putError(error, errorSize, e.getMessage().toStdString());
  } catch (const std::exception& e) {
    putError(error, errorSize, e.what());
  } catch (...) {
    putError(error, errorSize, "the GUI module could not start");
  }
  return 1;
}

void processIdle() {
  // No failure may cross into the host's loop.
  try {
    trackwright::gui::processIdle();
  } catch (...) {
    trackwright::gui::logLine(TRACKWRIGHT_GUI_LOG_ERROR, "an idle pass of the GUI failed");
  }
}

const TrackwrightGuiModule Module{TRACKWRIGHT_GUI_INTERFACE_VERSION, sizeof(TrackwrightGuiModule), &start,
                                  &processIdle};

} // namespace

extern "C" __attribute__((visibility("default"))) const TrackwrightGuiModule*
trackwright_gui_getModule(uint32_t version) {
  return version == TRACKWRIGHT_GUI_INTERFACE_VERSION ? &Module : nullptr;
}
