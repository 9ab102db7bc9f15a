#pragma once

#include <functional>
#include <memory>

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

#include "ced/print/CPrintFile.h"
#include "ced/print/CPrinterManager.h"
#include "ced/print/CPrintoutDocument.h"
#include "veko/base/CObject.h"

class wxWindow;

namespace ced {

class IWizard;

// What printing asks of the toolkit and of the user, apart so that tests
// can answer without a printer or a person.
class IPrintSession {
public:
  virtual ~IPrintSession() = default;
  // The print dialog over the data, which it updates; false when cancelled.
  virtual bool runPrintDialog(wxWindow* parent, wxPrintDialogData& data) = 0;
  // Prints without asking again; false when printing failed.
  virtual bool print(wxPrintout& printout, wxPrintDialogData& data) = 0;
  // The correction dialog in print mode, its help the wizard's; it edits the
  // settings' corrections and returns false when cancelled.
  virtual bool runCorrectionDialog(IWizard* wizard, wxWindow* parent, CPrintoutSheet& sheet,
                                   CPrinterInfo& settings) = 0;
  virtual void reportFailure(wxWindow* parent, const wxString& message) = 0;
  // Why the last print failed, as the printing system said it; may be empty.
  virtual wxString getLastError() const { return wxString(); }
};

// GTK's print dialog and printing; message boxes for failures. The
// correction step is the runner given (the correction dialog of the print
// page); without one it is refused, so that no settings are taken unseen.
// With a target file no dialog is shown: every print goes the path a print
// to a PDF file chosen in the dialog takes, and its pages join that file
// behind the pages printed before in the session (CPrintFile).
class CWxPrintSession : public IPrintSession {
public:
  using CorrectionRunner = std::function<bool(IWizard*, wxWindow*, CPrintoutSheet&, CPrinterInfo&)>;
  explicit CWxPrintSession(CorrectionRunner runner) : correctionRunner(std::move(runner)) {}

  bool runPrintDialog(wxWindow* parent, wxPrintDialogData& data) override;
  bool print(wxPrintout& printout, wxPrintDialogData& data) override;
  bool runCorrectionDialog(IWizard* wizard, wxWindow* parent, CPrintoutSheet& sheet, CPrinterInfo& settings) override;
  void reportFailure(wxWindow* parent, const wxString& message) override;
  wxString getLastError() const override { return lastError; }

  void setTargetFile(const wxString& path);
  const wxString& getTargetFile() const { return targetFile; }

private:
  CorrectionRunner correctionRunner;
  wxString targetFile;
  std::unique_ptr<CPrintFile> printFile;
  wxString lastError;
};

// Prints one printout sheet on paper: the print dialog preset from the
// sheet, the printer's correction (asked for when new or wanted), copies
// laid out on the sheets rather than asked of the printer.
class CPrintoutPrinter : public veko::CObject {
public:
  enum class Result { Cancelled, Printed, Failed };

  CPrintoutPrinter(IPrintSession& session, CPrinterManager& printers);

  // The wizard is the one the print page belongs to: the correction
  // dialog's help goes to it.
  Result print(IWizard* wizard, wxWindow* parent, CPrintoutSheet& sheet, bool useCorrection, bool cutMarks,
               bool colour);

private:
  IPrintSession& session;
  CPrinterManager& printers;
};

} // namespace ced
