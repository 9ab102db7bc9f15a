#include "ced/print/GtkPrinting.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <thread>

#include <wx/dcprint.h>
#include <wx/filename.h>
#include <wx/gtk/print.h>
#include <wx/window.h>

#include "ced/format/Localized.h"
#include "veko/files/AtomicFile.h"
#include "veko/win32/SystemError.h"
#include "wxutil/AppGuards.h"
#include "wxutil/ModalRuns.h"
#include "wxutil/WxText.h"

namespace ced::gtkprint {

namespace {

wxGtkPrintNativeData* nativeOf(wxPrintData& data) {
  return dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
}

// The data's wx fields written into its GTK settings, which keep what only
// GTK knows (the printer's options, the output file, the page ranges).
GtkPrintSettings* settingsOf(wxPrintData& data) {
  wxGtkPrintNativeData* native = nativeOf(data);
  if (!native) return nullptr;
  data.ConvertToNative();
  return native->GetPrintConfig();
}

// Paper and orientation of the settings as a page setup (new reference).
GtkPageSetup* pageSetupOf(GtkPrintSettings* settings) {
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
  if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_paper_size_free(paper);
  }
  return setup;
}

GtkWindow* toplevelOf(wxWindow* window) {
  wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
  GtkWidget* widget = top ? top->GetHandle() : nullptr;
  return widget && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
}

// One print operation: the printout's chosen pages drawn with wx's printer
// DC on the operation's print context.
struct SPrintJob {
  wxPrintout* printout = nullptr;
  wxPrintData data;
  std::vector<int> pages;
  std::unique_ptr<wxPrinterDC> dc;
  bool failed = false;
};

void onBeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer user) {
  auto& job = *static_cast<SPrintJob*>(user);
  wxGtkPrintNativeData* native = nativeOf(job.data);
  native->SetPrintContext(context);
  job.dc = std::make_unique<wxPrinterDC>(job.data);
  if (!job.dc->IsOk()) {
    job.failed = true;
    gtk_print_operation_cancel(operation);
    return;
  }
  wxPrintout& printout = *job.printout;
  printout.SetPPIScreen(wxGetDisplayPPI());
  printout.SetPPIPrinter(job.dc->GetResolution(), job.dc->GetResolution());
  printout.SetDC(job.dc.get());
  int width = 0, height = 0;
  job.dc->GetSize(&width, &height);
  printout.SetPageSizePixels(width, height);
  printout.SetPaperRectPixels(wxRect(0, 0, width, height));
  int widthMM = 0, heightMM = 0;
  job.dc->GetSizeMM(&widthMM, &heightMM);
  printout.SetPageSizeMM(widthMM, heightMM);
  printout.OnPreparePrinting();
  printout.OnBeginPrinting();
  if (!printout.OnBeginDocument(job.pages.front(), job.pages.back())) {
    job.failed = true;
    gtk_print_operation_cancel(operation);
  }
}

void onDrawPage(GtkPrintOperation*, GtkPrintContext*, gint index, gpointer user) {
  auto& job = *static_cast<SPrintJob*>(user);
  if (job.failed || index < 0 || index >= static_cast<gint>(job.pages.size())) return;
  job.dc->StartPage();
  job.printout->OnPrintPage(job.pages[static_cast<size_t>(index)]);
  job.dc->EndPage();
}

void onEndPrint(GtkPrintOperation*, GtkPrintContext*, gpointer user) {
  auto& job = *static_cast<SPrintJob*>(user);
  if (!job.dc) return;
  if (job.dc->IsOk()) {
    job.printout->OnEndDocument();
    job.printout->OnEndPrinting();
  }
  job.printout->SetDC(nullptr);
  job.dc.reset();
}

wxString fromUtf8(const char* text) { return text ? wxString::FromUTF8(text) : wxString(); }

wxString errnoText(int error) {
  return wxutil::toWxString(veko::win32::getSystemErrorText(veko::win32::errorFromErrno(error)));
}

// What GTK's export writes into the name it is given, kept in memory: GTK
// keeps no error of the export's writes (a full disk or a file size limit
// leaves a cut-off PDF and a success), so the PDF is whole here before any
// of it goes to a disk, and what the disk answers is ours to tell. The name
// is a pipe's, read on a thread of its own while the export writes; a pipe
// has no size that a disk or a limit could cut short.
class CExportCapture {
public:
  CExportCapture() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      error = errno;
      return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    reader = std::thread([this] { drain(); });
  }
  ~CExportCapture() {
    finish();
    if (readEnd >= 0) ::close(readEnd);
  }
  CExportCapture(const CExportCapture&) = delete;
  CExportCapture& operator=(const CExportCapture&) = delete;

  // 0 when open, else why not.
  int getError() const { return error; }
  std::string getPath() const { return "/proc/self/fd/" + std::to_string(writeEnd); }
  // Everything the export wrote, once it closed its end; false with the
  // errno when the pipe could not be read.
  bool take(std::string& bytes, int& readError) {
    finish();
    readError = error;
    bytes = std::move(received);
    return error == 0;
  }

private:
  void drain() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) return;
      received.append(buffer, static_cast<size_t>(n));
    }
  }
  // The export has closed its own end: with ours closed the reader sees the end.
  void finish() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
    if (reader.joinable()) reader.join();
  }

  int readEnd = -1;
  int writeEnd = -1;
  int error = 0;
  std::string received;
  std::thread reader;
};

} // namespace

wxString notWrittenText(const wxString& path, const wxString& cause) {
  wxString text = localized("ced.CPrintFile.NotWritten", "The file %FILE% could not be written: %MSG%");
  text.Replace("%FILE%", path);
  text.Replace("%MSG%", cause);
  return text;
}

bool writeFile(const wxString& path, const std::string& bytes, wxString& error) {
  try {
    veko::writeFileAtomically(veko::String::fromUTF8(path.utf8_string()), bytes.data(), bytes.size());
    return true;
  } catch (...) {
    // The writer's message names the file and the cause already.
    error = wxutil::describeCurrentException();
    return false;
  }
}

bool runPrintDialog(wxWindow* parent, wxPrintDialogData& data) {
  GtkPrintSettings* preset = settingsOf(data.GetPrintData());
  if (!preset) return false;
  // Every page of the printout until the user chooses others.
  gtk_print_settings_set_print_pages(preset, GTK_PRINT_PAGES_ALL);
  gtk_print_settings_set_n_copies(preset, std::max(1, data.GetNoCopies()));
  const wxString title = localized("ced.CPrinter.PrintDialogTitle", "Print");
  GtkWidget* dialog = gtk_print_unix_dialog_new(title.utf8_str(), toplevelOf(parent));
  auto* unix = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_settings(unix, preset);
  GtkPageSetup* setup = pageSetupOf(preset);
  gtk_print_unix_dialog_set_page_setup(unix, setup);
  g_object_unref(setup);
  gtk_print_unix_dialog_set_current_page(unix, 0);
  // What the print operation does itself, so every printer offers it.
  gtk_print_unix_dialog_set_manual_capabilities(
      unix, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                                 GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_GENERATE_PDF |
                                 GTK_PRINT_CAPABILITY_GENERATE_PS));
  gint response = GTK_RESPONSE_NONE;
  {
    // GTK's own loop runs the dialog: no wx hook hears of it.
    const wxutil::CModalRunScope run;
    response = gtk_dialog_run(GTK_DIALOG(dialog));
  }
  bool chosen = false;
  if (response == GTK_RESPONSE_OK) {
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(unix);
    // The paper and orientation of the dialog's page setup go with them.
    if (GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(unix)) {
      gtk_print_settings_set_orientation(settings, gtk_page_setup_get_orientation(page));
      gtk_print_settings_set_paper_size(settings, gtk_page_setup_get_paper_size(page));
    }
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix))
      gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
    nativeOf(data.GetPrintData())->SetPrintConfig(settings);
    g_object_unref(settings);
    data.GetPrintData().ConvertFromNative();
    data.SetNoCopies(data.GetPrintData().GetNoCopies());
    data.SetCollate(data.GetPrintData().GetCollate());
    chosen = true;
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

void presetPdfFile(wxPrintDialogData& data, const wxString& path) {
  GtkPrintSettings* settings = settingsOf(data.GetPrintData());
  if (!settings) return;
  const wxString absolute = wxFileName(path).GetAbsolutePath();
  gchar* uri = g_filename_to_uri(absolute.utf8_str(), nullptr, nullptr);
  if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
  // The name GTK gives its file printer, so that a printer's corrections
  // are kept for it as for any other.
  data.GetPrintData().SetPrinterName("Print to File");
  data.GetPrintData().SetQuality(wxPRINT_QUALITY_MEDIUM);
  data.GetPrintData().ConvertToNative();
}

wxString pdfFileOf(GtkPrintSettings* settings) {
  const char* uri = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
  const char* format = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT) : nullptr;
  if (!uri || (format && g_ascii_strcasecmp(format, "pdf") != 0)) return wxString();
  gchar* file = g_filename_from_uri(uri, nullptr, nullptr);
  const wxString path = fromUtf8(file);
  g_free(file);
  return path;
}

std::vector<int> chosenPages(GtkPrintSettings* settings, int count, int current) {
  std::vector<int> pages;
  switch (settings ? gtk_print_settings_get_print_pages(settings) : GTK_PRINT_PAGES_ALL) {
  case GTK_PRINT_PAGES_CURRENT:
    if (current >= 1 && current <= count) pages.push_back(current);
    break;
  case GTK_PRINT_PAGES_RANGES: {
    gint ranges = 0;
    GtkPageRange* range = gtk_print_settings_get_page_ranges(settings, &ranges);
    // GTK counts pages from 0; a range that lies outside the printout adds nothing.
    for (gint r = 0; r < ranges; ++r)
      for (int page = std::max(0, range[r].start); page <= std::min(count - 1, std::max(range[r].start, range[r].end));
           ++page)
        if (std::find(pages.begin(), pages.end(), page + 1) == pages.end()) pages.push_back(page + 1);
    g_free(range);
    break;
  }
  default:
    for (int page = 1; page <= count; ++page) pages.push_back(page);
  }
  return pages;
}

bool print(wxPrintout& printout, wxPrintDialogData& data, wxString& error, std::string* pdf) {
  error.clear();
  if (pdf) pdf->clear();
  SPrintJob job;
  job.printout = &printout;
  job.data = data.GetPrintData();
  GtkPrintSettings* chosen = settingsOf(job.data);
  if (!chosen) {
    error = "GTK printing is not available.";
    return false;
  }
  int minPage = 1, maxPage = 1, fromPage = 1, toPage = 1;
  printout.GetPageInfo(&minPage, &maxPage, &fromPage, &toPage);
  job.pages = chosenPages(chosen, maxPage, 1);
  if (job.pages.empty()) {
    error = localized("ced.CPrinter.NoPageChosen", "The pages chosen are not in the printout.");
    return false;
  }
  // A PDF file is made in memory and written whole once the export ended.
  const wxString file = pdfFileOf(chosen);
  std::optional<CExportCapture> exported;
  if (!file.empty()) {
    exported.emplace();
    if (exported->getError() != 0) {
      error = notWrittenText(file, errnoText(exported->getError()));
      return false;
    }
  }
  GtkPrintSettings* settings = gtk_print_settings_copy(chosen);
  // The pages are picked here; the operation prints each of its pages once.
  gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
  GtkPrintOperation* operation = gtk_print_operation_new();
  gtk_print_operation_set_print_settings(operation, settings);
  GtkPageSetup* setup = pageSetupOf(settings);
  gtk_print_operation_set_default_page_setup(operation, setup);
  g_object_unref(setup);
  gtk_print_operation_set_job_name(operation, printout.GetTitle().utf8_str());
  gtk_print_operation_set_n_pages(operation, static_cast<gint>(job.pages.size()));
  g_signal_connect(operation, "begin-print", G_CALLBACK(onBeginPrint), &job);
  g_signal_connect(operation, "draw-page", G_CALLBACK(onDrawPage), &job);
  g_signal_connect(operation, "end-print", G_CALLBACK(onEndPrint), &job);

  if (exported) gtk_print_operation_set_export_filename(operation, exported->getPath().c_str());
  GError* failure = nullptr;
  const GtkPrintOperationResult result = gtk_print_operation_run(
      operation, file.empty() ? GTK_PRINT_OPERATION_ACTION_PRINT : GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr,
      &failure);
  bool printed = result != GTK_PRINT_OPERATION_RESULT_ERROR && !job.failed;
  if (failure) {
    error = fromUtf8(failure->message);
    g_error_free(failure);
  } else if (job.failed) {
    error = localized("ced.CPrinter.NoPrinterContext", "The printer could not be prepared for the print.");
  }
  // The export's surface is finished and its file closed once the operation is gone.
  g_object_unref(operation);
  g_object_unref(settings);
  if (exported && printed && result == GTK_PRINT_OPERATION_RESULT_APPLY) {
    std::string bytes;
    int readError = 0;
    if (!exported->take(bytes, readError)) {
      error = notWrittenText(file, errnoText(readError));
      printed = false;
    } else if (pdf) {
      *pdf = std::move(bytes);
    } else {
      printed = writeFile(file, bytes, error);
    }
  }
  return printed;
}

} // namespace ced::gtkprint
