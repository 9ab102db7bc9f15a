/*
 * Derives the program's folders, opens the settings and starts the cover editor or the theme
 * editor. The constructor fixes default folders, a host may then replace them through the setters,
 * and init hands them to the managers for formats, themes, templates, printers and skins. Inside
 * init the settings come first, since the archive limit and the language are read from them, and
 * the language in turn picks the help book. onInitStandAlone runs init and builds the window of
 * the mode, and releaseStandAlone takes it down again. The methods share one config object whose
 * current path moves, so each one that reads or writes it first sets an absolute path.
 */
#include "ced/binding/CItemBinder.h"
#include "ced/document/CTemplateManager.h"
#include "ced/document/CThemeManager.h"
#include "ced/app/CApp.h"

#include "graphics/stores/CZipCatalogue.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmlfilt.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/paper.h>
#include <wx/weakref.h>
#include <wx/stdpaths.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CHelpController.h"
#include "ced/app/CRegistryConfig.h"
#include "ced/app/DesignerDialogs.h"
#include "ced/dialog/DialogPlacement.h"
#include "ced/providers/EditorProviders.h"
#include "ced/download/CThemeDownload.h"
#include "ced/format/CDocumentFormat.h"
#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/log/CLogManager.h"
#include "ced/print/CPrinterManager.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/CLanguagePacks.h"
#include "ced/text/Texts.h"
#include "ced/text/Words.h"
#include "ced/themeeditor/CThemeFrame.h"
#include "ced/themepages/CEditorPanelSetItems.h"
#include "ced/wizard/core/CStandAloneWizard.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/editor/CEditorXmlHandler.h"
#include "graphics/components/xrc/CPrintPreviewXmlHandler.h"
#include "graphics/components/xrc/CViewXmlHandler.h"
#include "qor_lang_manager/CLanguageManager.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/ProgramFolder.h"
#include "wxutil/AppIcon.h"
#include "wxutil/Locale.h"

namespace ced {

namespace {

// Factory in the form getSingleton takes: it fills the caller's pointer and returns that same
// reference.
veko::P<CApp>& makeApp(veko::P<CApp>& out) {
  out = veko::makeP<CApp>();
  return out;
}

// Letter where the locale's paper is letter (216 x 279 mm) or legal
// (216 x 356 mm), else A4, also when the locale says nothing.
int32_t localePaperId() {
  // The empty name takes the paper category from the environment. A separate locale object leaves
  // the locale the process runs with unchanged.
  locale_t user = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return wxPAPER_A4;
  // These items are numbers in the pointer's low 32 bits.
  const auto width = uint32_t(reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, user)));
  const auto height = uint32_t(reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, user)));
  // Both sizes are plain integers by now, so nothing points into the locale when it is freed.
  freelocale(user);
  // Both measures must match: 216 x 279 and 216 x 356 give letter, while 216 x 330 or 210 x 297
  // give A4.
  return width == 216 && (height == 279 || height == 356) ? wxPAPER_LETTER : wxPAPER_A4;
}

// The folder of the program's data, by the base library's rule for the
// program folder (beside the running library, its private folder when
// installed, or TRACKWRIGHT_HOME); the program installed in bin/ finds it
// in the library folder's private folder.
wxString programDataFolder() {
  const wxString folder = wxString::FromUTF8(veko::win32::getProgramFolder());
  const wxString installed = folder + "/" + CED_PROGRAM_TO_DATA;
  // data/formats.xml marks a folder as holding the data. The program folder wins when it has the
  // file; the installed one is taken only when the first lacks it and the second has it.
  if (!wxFileName::FileExists(folder + "/data/formats.xml") &&
      wxFileName::FileExists(installed + "/data/formats.xml")) {
    wxFileName data = wxFileName::DirName(installed);
    // Folds the "." and ".." parts and makes the path absolute, so that the folders derived from
    // it stay valid when the working directory changes.
    data.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return data.GetPath();
  }
  // Also reached when neither folder has the file; the caller then gets the program folder
  // unchecked.
  return folder;
}

// Only an absolute value of the variable counts. XDG_DATA_HOME=/srv/d gives /srv/d; with the value
// "d" or none, and HOME=/home/u, the result is /home/u/.local/share.
wxString xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return wxString::FromUTF8(value);
  const char* home = std::getenv("HOME");
  return wxString::FromUTF8(home ? home : "/tmp") + "/" + fallback;
}

// Help pages are HTML whatever MIME type the system's tables give ".htm"
// (some give application/xhtml+xml, which wx would show as plain text).
class CHelpPageFilter : public wxHtmlFilter {
public:
  bool CanRead(const wxFSFile& file) const override {
    // For a page inside a book the location ends with the member's name: "x.htb#zip:start.HTM"
    // gives "htm", so the archive's own extension does not matter.
    const wxString extension = file.GetLocation().AfterLast('.').Lower();
    return extension == "htm" || extension == "html";
  }
  wxString ReadFile(const wxFSFile& file) const override {
    wxInputStream* in = file.GetStream();
    if (!in) return wxString();
    std::string bytes;
    char buffer[4096];
    while (in->Read(buffer, sizeof buffer).LastRead() > 0) bytes.append(buffer, in->LastRead());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. Empty text from non-empty
    // bytes therefore means another encoding, and the page is read as ISO 8859-1, which accepts
    // every byte. A page that is really empty stays empty.
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    return text.empty() && !bytes.empty() ? wxString(bytes.data(), wxConvISO8859_1, bytes.size()) : text;
  }
};

// Null counts as empty text. The bytes are in the encoding of the current C locale, hence
// wxConvCurrent and not UTF-8.
wxString lconvText(const char* text) { return wxString(text ? text : "", *wxConvCurrent); }

// Cuts out the first occurrence, wherever it stands, and compares case-sensitively; text without
// the part comes back unchanged.
wxString removeFirst(const wxString& text, const wxString& part) {
  const size_t at = text.find(part);
  if (at == wxString::npos) return text;
  return text.substr(0, at) + text.substr(at + part.size());
}

} // namespace

// The folders are set here and not in init, so that a host's setters, called between the two, have
// the last word.
CApp::CApp() : defaultPaperId(localePaperId()), registryKey(DefaultRegistryKey), defaultContentType(ContentData) {
  initFolders();
}

CApp::~CApp() { releaseStandAlone(); }

veko::P<CApp> CApp::getInstance() {
  // The slot is static so that every call presents the same key and thus means the same object.
  static veko::SingletonKeySlot key;
  return veko::CGlobalObjFactory::getSingleton<CApp>(&key, &makeApp);
}

// The derived folders are copies made at this moment. A later setMainFolder or setUserDataFolder
// does not move them; each has to be set by its own setter.
void CApp::initFolders() {
  mode = ModeStandAlone;
  mainFolder.AssignDir(programDataFolder());
  tempFolder.AssignDir(wxStandardPaths::Get().GetTempDir());
  userDataFolder.AssignDir(xdgFolder("XDG_DATA_HOME", ".local/share"));
  userDataFolder.AppendDir("brindlex");
  userDataFolder.AppendDir("dovez-irerid");
  coverSkinFolder = mainFolder;
  coverSkinFolder.AppendDir("skins");
  coverSkinFolder.AppendDir("default");
  graphicsSkinFolder = mainFolder;
  graphicsSkinFolder.AppendDir("skins");
  graphicsSkinFolder.AppendDir("graphics");
  imagesFolder = mainFolder;
  imagesFolder.AppendDir("images");
  languageFolder = mainFolder;
  languageFolder.AppendDir("lang");
  dataFolder = mainFolder;
  dataFolder.AppendDir("data");
  themesFolder = mainFolder;
  themesFolder.AppendDir("themes");
  userTemplatesFolder = userDataFolder;
  userTemplatesFolder.AppendDir("templates");
}

// The three spellings are tried in turn, each on the result of the one before. "\Software\A\B"
// loses its start in the first step and "Software\A\B" in the last; both end as "A\B".
wxString CApp::cleanRegistryKey(const wxString& key) {
  wxString cleaned = removeFirst(key, "\\Software\\");
  cleaned = removeFirst(cleaned, "SOFTWARE\\");
  return removeFirst(cleaned, "Software\\");
}

// config is a plain pointer in both cases. With an empty key it points to wx's global
// configuration, made on demand and not owned here; otherwise it points into ownedConfig and lives
// as long as that does.
void CApp::initConfig() {
  ownedConfig.reset();
  if (registryKey.empty()) {
    config = wxConfigBase::Get(true);
    return;
  }
  ownedConfig = std::make_unique<CRegistryConfig>(cleanRegistryKey(registryKey));
  config = ownedConfig.get();
}

void CApp::initArchiveLimit() {
  // How much one project, theme or template archive may unpack to, in MiB.
  long limit = 0;
  if (config) {
    // getDefaultPath and setDefaultPath leave the configuration in another group, so the root is
    // chosen again before a top-level key is read.
    config->SetPath("/");
    limit = config->ReadLong(ArchiveLimitKey, 0);
  }
  // Zero, a negative number and a missing key all mean the default. The cast comes before the
  // shift so that large limits are computed in 64 bits: 4096 MiB gives 4294967296 bytes.
  const uint64_t bytes = limit > 0 ? uint64_t(limit) << 20 : graphics::CZipCatalogue::DefaultUnpackLimit;
  graphics::CZipCatalogue::setUnpackLimit(bytes);
}

// A language the host has set wins over the stored one, and that over the system's. An empty
// stored value counts as none, which is how setLanguage records "follow the system".
void CApp::initLanguage() {
  if (language.empty() && config) {
    config->SetPath("/");
    const wxString stored = config->Read("language", wxString());
    if (!stored.empty()) language = stored;
  }
  // Lower case matters beyond this method: initHelp puts the tag into the book's file name, as in
  // "covereditor-en-us.htb".
  if (language.empty()) language = toWxString(CLanguagePacks::getSystemLanguage().toTag()).Lower();
  veko::P<CLanguagePacks> packs = CLanguagePacks::getInstance();
  for (const char* module : {"CoverEditor", "graphics", "veko", "wxwidgets"})
    packs->addLanguagePack(languageFolder.GetPath(), module);
  packs->setCurrentLanguage(
      qor_lang::SLanguageId(fromWxString(language), qor_lang::SLanguageId::Mode::LanguageAndCountry));
}

void CApp::initHelp() {
  // Help books are ZIP archives, read through wx's file system.
  static const bool zipHandler = [] {
    // wx keeps its handlers and filters for the whole process and deletes them itself. The static
    // guard adds them once, even when init runs again.
    wxFileSystem::AddHandler(new wxZipFSHandler);
    wxHtmlWindow::AddFilter(new CHelpPageFilter);
    return true;
  }();
  (void)zipHandler;
  helpController = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, mainWindow);
  // A help file set by the host is kept. Otherwise the language decides: "fr-fr" looks for
  // covereditor-fr-fr.htb and falls back to the en-us book. Once chosen, the file also stays for a
  // repeated init.
  if (!helpFile.IsOk()) {
    wxFileName book(languageFolder.GetPath(), "covereditor-" + language + ".htb");
    if (!book.FileExists()) book = wxFileName(languageFolder.GetPath(), "covereditor-en-us.htb");
    // Assigned even when the fallback does not exist either, so that readyHelp can name the file
    // it missed.
    helpFile = book;
  }
  // A missing book is no start-up failure; showHelp then says so.
  if (helpFile.FileExists()) {
    wxLogNull quiet;
    helpController->AddBook(helpFile);
  }
}

// Worked out at each call, so without a user themes folder the result follows a later
// setUserDataFolder.
wxFileName CApp::getOwnThemesFolder() const {
  if (userThemesFolder.IsOk()) return userThemesFolder;
  wxFileName folder = userDataFolder;
  folder.AppendDir("themes");
  return folder;
}

void CApp::ensureUserDataFolder() {
  // wxPATH_MKDIR_FULL also makes the missing parent folders; the process's umask narrows the 0777.
  if (!userDataFolder.DirExists()) userDataFolder.Mkdir(0777, wxPATH_MKDIR_FULL);
}

bool CApp::init() {
  // The order of these calls carries data: config feeds the limit and the language, the language
  // feeds the help book, and the user data folder exists before the managers load from it.
  initConfig();
  initArchiveLimit();
  initLanguage();
  measurementSystem = wxutil::getLocaleMeasurementSystem();
  initHelp();
  ensureUserDataFolder();
  CFormatsManager::getInstance()->load(dataFolder.GetPath(), userDataFolder.GetPath());
  // A host may have added them already; a second set only logs.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
  wxXmlResource::Get()->InitAllHandlers();
  // The resource object takes ownership of the handlers. They are registered before loadXrc reads
  // the dialogs that may use them.
  wxXmlResource::Get()->AddHandler(new graphics::components::CViewXmlHandler());
  wxXmlResource::Get()->AddHandler(new graphics::components::CEditorXmlHandler());
  wxXmlResource::Get()->AddHandler(new graphics::components::CPrintPreviewXmlHandler());
  themeManager = createThemeManager();
  // The themes the user saved are listed beside the shipped ones.
  themeManager->init(themesFolder, getOwnThemesFolder());
  CThemeManager::setApplicationManager(themeManager.get());
  CPrinterManager::getInstance()->load(userDataFolder.GetPath());
  CTemplateManager::getInstance()->init(userTemplatesFolder);
  graphics::CSkinManager::getInstance()->setArtFolder(graphicsSkinFolder);
  // The cover editor's skin and the graphic editor's elements, once.
  CSkinManager::setInstanceFolder(coverSkinFolder.GetPath());
  // The program's icon comes with its skin.
  wxutil::setAppIconFile(wxFileName(coverSkinFolder.GetPath(), "ced_icon.png").GetFullPath());
  // These are process-wide hooks, so a static initialiser installs them on the first init only.
  // The two lambdas hold no skin manager but ask for the instance at each call.
  static const bool providers = [] {
    installEditorProviders();
    installItemBinder();
    installDesignerDialogs();
    // The format previews draw the skin's area pictures and take its values.
    CDocumentFormat::setAreaImageSource([](int itemType, const wxString& area) {
      return CSkinManager::getInstance()->findItemAreaImage(itemType, area);
    });
    CSheetItemFormat::setSkinValueSource(
        [](const wxString& name) { return CSkinManager::getInstance()->getString(name); });
    return true;
  }();
  (void)providers;
  installDialogPlacement();
  // A failed load does not fail init: loadXrc tells the user and the start goes on.
  loadXrc();
  return true;
}

namespace {
// The theme editor started on its own has no wizard: help and file
// questions go to the application.
class CThemeEditorOwner : public IWizard {
public:
  void showHelp(const wxString& topic) override { CApp::getInstance()->showHelp(topic); }
  wxArrayString selectFiles(wxWindow* parent, const wxString& caption, const wxString& wildcard,
                            const wxString& path, bool multiple) override {
    wxFileDialog dialog(parent, caption, {}, {}, wildcard, multiple ? (wxFD_OPEN | wxFD_MULTIPLE) : wxFD_OPEN);
    // SetPath fills in folder and file name together, which is why both are left empty in the
    // constructor. An empty path leaves the dialog's own starting folder.
    if (!path.empty()) dialog.SetPath(path);
    return CWizard::runFileDialog(dialog);
  }
};

// The graphic editor's help goes to the wizard's.
class CWizardHelp : public IWizardHelp {
public:
  // Keeps a plain pointer, so the wizard must outlive this object.
  explicit CWizardHelp(CWizard* wizard) : wizard(wizard) {}
  void showHelp(const wxString& topic) override { wizard->showHelp(topic); }

private:
  CWizard* wizard;
};
} // namespace

// Holds either the wizard with its help or the theme editor's owner, depending on the mode.
// Members are destroyed in reverse order, so wizardHelp goes before the wizard it points to; keep
// that order. The frame is a weak reference because wx deletes windows itself, and it turns null
// when that happens.
struct CApp::SStandAlone {
  std::unique_ptr<CStandAloneWizard> wizard;
  std::unique_ptr<CWizardHelp> wizardHelp;
  std::unique_ptr<CThemeEditorOwner> themeEditorOwner;
  wxWeakRef<wxWindow> frame;
};

bool CApp::onInitStandAlone() {
  if (!init()) return false;
  // A repeated start first takes down the previous window and wizard.
  releaseStandAlone();
  standAlone = std::make_unique<SStandAlone>();
  if (mode == ModeThemeEditor) {
    standAlone->themeEditorOwner = std::make_unique<CThemeEditorOwner>();
    auto* frame = new CThemeFrame(*this, standAlone->themeEditorOwner.get(), nullptr, makeThemeItemPage);
    standAlone->frame = frame;
    setMainWindow(frame);
    frame->Show();
    return true;
  }
  // Every mode other than ModeThemeEditor ends up here.
  CStandAloneWizard* wizard = (standAlone->wizard = std::make_unique<CStandAloneWizard>()).get();
  standAlone->wizardHelp = std::make_unique<CWizardHelp>(wizard);
  // The provider is built on the raw wizardHelp pointer, so releaseStandAlone has to withdraw it
  // before standAlone is reset.
  graphics::components::CApp::getInstance()->setHelpProvider(
      veko::makeP<CEditorHelpProvider>(standAlone->wizardHelp.get()).get());
  logManager = veko::makeP<CLogManager>(veko::String::fromUTF8(ProductName), veko::String::fromUTF8(ProductVersion),
                                        fromWxString(userDataFolder.GetPath()));
  // A start file that cannot be opened, also one that does not exist, is
  // reported by name and cause; the empty project follows.
  bool opened = false;
  if (!startProjectFile.empty()) opened = wizard->openProjectFile(startProjectFile);
  if (!opened) wizard->newProject(true);
  standAlone->frame = wizard->getFrameWindow();
  // Set before start, so that help and message boxes opened from then on find their parent window.
  setMainWindow(standAlone->frame.get());
  wizard->start();
  return true;
}

CStandAloneWizard* CApp::getMainWizard() const { return standAlone ? standAlone->wizard.get() : nullptr; }

// Does nothing without a stand-alone start, so the destructor can call it after an explicit
// release. The help provider is withdrawn first, then the frame goes, and last the objects both
// refer to.
void CApp::releaseStandAlone() {
  if (!standAlone) return;
  if (standAlone->wizard) graphics::components::CApp::getInstance()->setHelpProvider(nullptr);
  // A frame still open goes with its wizard.
  if (standAlone->frame) standAlone->frame->Destroy();
  // The main window was the stand-alone frame, which may be gone already.
  mainWindow = nullptr;
  standAlone.reset();
}

void CApp::loadXrc() {
  const wxFileName file(coverSkinFolder.GetPath(), "ced.xrc");
  bool loaded = false;
  {
    // Silences wx's own log messages for the load only. The scope ends before the message box, so
    // the user gets a single report.
    wxLogNull quiet;
    loaded = file.FileExists() && wxXmlResource::Get()->Load(file.GetFullPath());
  }
  if (loaded) return;
  showMessageBox(nullptr, wxString::Format("Error loading XRC file: '%s' ", file.GetFullPath()),
                 translateText("ced.Error.Title", "Error"), wxOK | wxCENTRE);
}

void CApp::showHelp(const wxString& topic) {
  if (!readyHelp()) return;
  wxString page = topic;
  // Topics are written with hyphens, page files with underscores: "page-setup" opens
  // "page_setup.htm".
  page.Replace("-", "_");
  helpController->Display(page + ".htm");
}

void CApp::showHelpContents() {
  if (readyHelp()) helpController->DisplayContents();
}

bool CApp::readyHelp() {
  if (!helpFile.FileExists()) {
    // Help that opens nothing would leave the user guessing.
    showMessageBox(mainWindow,
                   replaced(translateText("ced.CApp.NoHelpBook", "The help book %FILE% could not be found."), "%FILE%",
                            helpFile.IsOk() ? helpFile.GetFullPath() : wxString("covereditor-en-us.htb")),
                   translateText("ced.CApp.HelpCaption", "Help"), wxOK | wxICON_INFORMATION);
    return false;
  }
  // The book may exist before init has made the controller; help then stays closed without a
  // message.
  if (!helpController) return false;
  // The controller was made before the program's window: its window
  // belongs over the window shown now.
  if (mainWindow) helpController->SetParentWindow(mainWindow);
  return true;
}

int CApp::showMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style) {
  // A provider's answer may be in wxMessageBox's terms, while ShowModal already returns a button
  // id. Mapping it here lets callers compare with wxID_YES and its kin in both cases.
  if (messageBoxProvider) return buttonId(messageBoxProvider->showMessageBox(parent, message, caption, style));
  wxMessageDialog dialog(parent, message, caption, style);
  return dialog.ShowModal();
}

int CApp::buttonId(int answer) {
  // A provider built on wxMessageBox answers wxYES and its kin; callers
  // compare with the button ids a wxMessageDialog gives.
  switch (answer) {
    case wxYES: return wxID_YES;
    case wxNO: return wxID_NO;
    case wxOK: return wxID_OK;
    case wxCANCEL: return wxID_CANCEL;
    // An answer that is already a button id passes through. The two sets do not overlap: wxYES is
    // 2, wxID_YES is 5103.
    default: return answer;
  }
}

wxFileName CApp::getCrashMarkerFile() const { return wxFileName(tempFolder.GetPath(), "ced_crashlog.log"); }

// A name built from "/a/b" takes b for a file, and its GetPath would give "/a". Assigning the full
// path as a folder makes GetPath give "/a/b", which the code here relies on. init passes many of
// these folders on, so set them before it.
void CApp::setUserDataFolder(const wxFileName& folder) { userDataFolder.AssignDir(folder.GetFullPath()); }
void CApp::setDataFolder(const wxFileName& folder) { dataFolder.AssignDir(folder.GetFullPath()); }
void CApp::setCoverSkinFolder(const wxFileName& folder) { coverSkinFolder.AssignDir(folder.GetFullPath()); }
void CApp::setGraphicsSkinFolder(const wxFileName& folder) { graphicsSkinFolder.AssignDir(folder.GetFullPath()); }
void CApp::setThemesFolder(const wxFileName& folder) { themesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setUserThemesFolder(const wxFileName& folder) { userThemesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setUserTemplatesFolder(const wxFileName& folder) { userTemplatesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setLanguageFolder(const wxFileName& folder) { languageFolder.AssignDir(folder.GetFullPath()); }
void CApp::setImagesFolder(const wxFileName& folder) { imagesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setTempFolder(const wxFileName& folder) { tempFolder.AssignDir(folder.GetFullPath()); }

// Changes the remembered tag, not the language packs in use. Before init there is no config, so
// only the member is set, and initLanguage then prefers it to the stored value.
void CApp::setLanguage(const wxString& tag) {
  language = tag;
  if (!config) return;
  const qor_lang::SLanguageId id(fromWxString(tag), qor_lang::SLanguageId::Mode::LanguageAndCountry);
  config->SetPath("/");
  // Compared as parsed ids and not as text.
  config->Write("language", id == CLanguagePacks::getSystemLanguage() ? wxString() : tag);
  config->Flush();
}

// Passing null brings back the wx dialog in showMessageBox.
void CApp::setMessageBoxProvider(IMessageBoxProvider* provider) {
  messageBoxProvider = provider;
  graphics::CSkinManager::getInstance()->setMessageBoxHook(provider);
}

// Without settings or a stored value the result is a name whose IsOk is false. The group and key
// must match those of setDefaultPath, spelling included, or stored folders are no longer found.
wxFileName CApp::getDefaultPath(int32_t kind) {
  wxFileName folder;
  if (!config) return folder;
  config->SetPath("/default-pathes");
  const wxString path = config->Read(imageLoadOptionToString(kind), wxString());
  if (!path.empty()) folder.AssignDir(path);
  return folder;
}

void CApp::setDefaultPath(int32_t kind, const wxFileName& folder) {
  if (!config) return;
  config->SetPath("/default-pathes");
  config->Write(imageLoadOptionToString(kind), folder.GetFullPath());
  config->Flush();
}

// Built on first use, since the paper list is empty until CreateDatabase fills it. The object
// stays owned here; callers must not delete it.
wxPrintPaperDatabase* CApp::getPaperDatabase() {
  if (!paperDatabase) {
    paperDatabase = std::make_unique<wxPrintPaperDatabase>();
    paperDatabase->CreateDatabase();
  }
  return paperDatabase.get();
}

// localeconv reports the process's current locale and may overwrite its result on the next call,
// so the text is copied at once. In the "C" locale the point is "." and the thousands separator is
// empty.
wxString CApp::getDecimalPoint() const { return lconvText(localeconv()->decimal_point); }

wxString CApp::getThousandsSeparator() const { return lconvText(localeconv()->thousands_sep); }

veko::P<CLogManager> CApp::getLogManager() const { return logManager; }

bool CApp::testConnection() { return CThemeDownload(*this).testConnection(); }

wxString CApp::downloadTheme(wxWindow* parent) { return CThemeDownload(*this).run(parent); }

veko::P<CSkinManager> CApp::getSkinManager() {
  // The skin folder is read at the first call only; a later setCoverSkinFolder does not reach a
  // manager already made.
  if (!skinManager) skinManager = veko::makeP<CSkinManager>(coverSkinFolder.GetPath());
  return skinManager;
}

} // namespace ced
