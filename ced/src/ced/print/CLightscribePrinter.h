#pragma once

#include <functional>

#include <wx/string.h>

#include "ced/print/CPrintoutDocument.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace ced {

// Burns disc labels with a LightScribe drive: each design becomes a BMP of
// 200 dots per inch that the LightScribe print interface (a library of the
// LightScribe system software, named in the registry) gets with its own
// print dialog. Only that one library is loaded, by its absolute path.
class CLightscribePrinter : public veko::CObject {
public:
  // Shows a message to the user (text, caption); a message box by default.
  using MessageSink = std::function<void(const wxString& text, const wxString& caption)>;

  static constexpr const char* RegistryKey = "registry:HKEY_LOCAL_MACHINE/Software/LightScribe";
  static constexpr const char* RegistryValue = "LSPrintAPI";
  static constexpr const char* EntryName = "launch_print_options_dialog";
  static constexpr double DotsPerInch = 200;

  // Loads the interface; never fails (isAvailable tells).
  explicit CLightscribePrinter(MessageSink messages = nullptr);

  bool isAvailable() const { return library.get() != nullptr; }
  // Burns the item's design; problems are told to the user.
  void print(const CPrintoutItem& item);
  // Every place of the sheet that holds a design, in the sheet's order.
  void printSheet(const CPrintoutSheet& sheet);

  // The text the interface gets for the image.
  static std::u16string makeCommand(const wxString& imagePath);
  // The bitmap size of a content box in millimetres, truncated.
  static wxSize bitmapSize(double widthMm, double heightMm);

protected:
  // A new empty file for the label image; empty when none could be made.
  virtual wxString createImageFile();

private:
  void tell(const wxString& text, const wxString& caption);

  veko::P<veko::IDynamicLibrary> library;
  MessageSink messages;
};

} // namespace ced
