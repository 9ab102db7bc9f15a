#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <wx/filename.h>
#include <wx/string.h>

#include "ced/document/CThemeManager.h"
#include "ced/download/IThemeDownloadHost.h"
#include "ced/themeeditor/IThemeEditorHost.h"
#include "graphics/skin/CSkinManager.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

class wxConfigBase;
class wxHtmlHelpController;
class wxPrintPaperDatabase;
class wxWindow;

namespace ced {

class CLogManager;
class CStandAloneWizard;
class CSkinManager;


// Message boxes of a host; the graphic editor's hook serves the cover editor too.
using IMessageBoxProvider = graphics::IMessageBoxHook;

// The cover editor's application object, one per process: its folders,
// settings, language, help, message boxes, main window and the locale's
// conventions. A host fills in folders and names, then calls init.
class CApp : public veko::CObject, public IThemeDownloadHost, public IThemeEditorHost {
public:
  enum Mode : int32_t { ModeStandAlone = 0, ModeEmbedded = 1, ModeThemeEditor = 2 };

  static constexpr const char* DefaultRegistryKey = "Software\\Brindlex\\Brindlex Dovez-Irerid";
  static constexpr const char* ProductName = "Brindlex Dovez-Irerid";
  static constexpr const char* ProductVersion = "2.1.0";
  // The setting (MiB) that bounds what one archive may unpack to; 1024
  // when absent.
  static constexpr const char* ArchiveLimitKey = "archive-unpack-limit-mb";

  CApp();
  ~CApp() override;
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  static veko::P<CApp> getInstance();

  // Settings, language, language packs, help, dialog resources. Failures throw.
  bool init();
  // init, then the main window of the mode, with the start project when
  // one is set; false when init fails.
  virtual bool onInitStandAlone();
  // The stand-alone wizard or theme editor goes before wx does.
  void releaseStandAlone();
  // The stand-alone wizard; null when embedded or in the theme editor.
  CStandAloneWizard* getMainWizard() const;
  // A project file the program opens at its start.
  void setStartProjectFile(const wxString& file) { startProjectFile = file; }
  // A PDF file every print is written to instead of asking for a printer;
  // empty: the print dialog asks.
  void setPrintFile(const wxString& file) { printFile = file; }
  const wxString& getPrintFile() const { return printFile; }
  // Loads "ced.xrc" of the skin folder; tells the user when it fails.
  void loadXrc();
  // Opens a help topic of the help book of the current language.
  void showHelp(const wxString& topic);
  // The help book's contents page.
  void showHelpContents();
  // The host's message box when one is set, else a modal wx dialog.
  int showMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style) override;
  // The button id (wxID_YES, wxID_NO, wxID_OK, wxID_CANCEL) of a wxMessageBox answer; others stay.
  static int buttonId(int answer);

  // The folders, as folder names.
  const wxFileName& getMainFolder() const { return mainFolder; }
  const wxFileName& getSkinFolder() const { return coverSkinFolder; }
  const wxFileName& getGraphicsSkinFolder() const { return graphicsSkinFolder; }
  const wxFileName& getLanguageFolder() const { return languageFolder; }
  const wxFileName& getDataFolder() const { return dataFolder; }
  const wxFileName& getTempFolder() const { return tempFolder; }
  const wxFileName& getUserDataFolder() const { return userDataFolder; }
  const wxFileName& getImagesFolder() const override { return imagesFolder; }
  const wxFileName& getThemesFolder() const override { return themesFolder; }
  const wxFileName& getUserThemesFolder() const override { return userThemesFolder; }
  // Where the user's own themes lie: the user themes folder the host set,
  // else the themes folder in the user's data folder.
  wxFileName getOwnThemesFolder() const override;
  // Made by init; null before.
  veko::P<CThemeManager> getThemeManager() const { return themeManager; }
  const wxFileName& getUserTemplatesFolder() const { return userTemplatesFolder; }
  const wxFileName& getHelpFile() const { return helpFile; }
  // Null before init.
  wxHtmlHelpController* getHelpController() const { return helpController.get(); }
  // The marker file whose presence at start means the last run crashed.
  wxFileName getCrashMarkerFile() const;

  // The folder text of setMainFolder names a folder only when it ends with
  // a separator; the other setters take the full path as a folder.
  void setMainFolder(const wxFileName& folder) { mainFolder = folder; }
  void setUserDataFolder(const wxFileName& folder);
  void setDataFolder(const wxFileName& folder);
  void setCoverSkinFolder(const wxFileName& folder);
  void setGraphicsSkinFolder(const wxFileName& folder);
  void setThemesFolder(const wxFileName& folder);
  void setUserThemesFolder(const wxFileName& folder);
  void setUserTemplatesFolder(const wxFileName& folder);
  void setLanguageFolder(const wxFileName& folder);
  // init finds the images and temporary folders; tests point them at their
  // fixtures.
  void setImagesFolder(const wxFileName& folder);
  void setTempFolder(const wxFileName& folder);
  void setHelpFile(const wxFileName& file) { helpFile = file; }

  // The settings; null before init.
  wxConfigBase* getConfig() const override { return config; }
  const wxString& getRegistryKey() const { return registryKey; }
  void setRegistryKey(const wxString& key) { registryKey = key; }

  const wxString& getLanguage() const { return language; }
  // Remembers the tag for the next start; the system's own language is
  // stored as empty so that a later change of it is followed.
  void setLanguage(const wxString& tag);

  Mode getMode() const { return mode; }
  void setMode(Mode newMode) { mode = newMode; }

  wxWindow* getMainWindow() const override { return mainWindow; }
  void setMainWindow(wxWindow* window) { mainWindow = window; }

  // Also installed in the graphic editor's skin manager.
  void setMessageBoxProvider(IMessageBoxProvider* provider);
  veko::P<IMessageBoxProvider> getMessageBoxProvider() const { return messageBoxProvider; }

  // The folder last used for a kind of image loading; empty when none.
  wxFileName getDefaultPath(int32_t kind);
  void setDefaultPath(int32_t kind, const wxFileName& folder);

  // 0 unknown, 1 metric, 2 U.S.; set by init from the locale (tests pin it).
  int32_t getMeasurementSystem() const { return measurementSystem; }
  void setMeasurementSystem(int32_t system) { measurementSystem = system; }
  // wxPAPER_LETTER where the locale's paper is letter or legal, else wxPAPER_A4.
  int32_t getDefaultPaperId() const { return defaultPaperId; }
  wxPrintPaperDatabase* getPaperDatabase();
  // The C runtime's current marks.
  wxString getDecimalPoint() const;
  wxString getThousandsSeparator() const;

  int32_t getDefaultContentType() const { return defaultContentType; }
  void setDefaultContentType(int32_t type) { defaultContentType = type; }

  // What the host hands over for the theme download.
  veko::P<veko::IURI> getThemeSelectionPage() const override { return themeSelectionPage; }
  void setThemeSelectionPage(const veko::P<veko::IURI>& uri) { themeSelectionPage = uri; }
  const veko::String& getThemeDownloadData() const override { return themeDownloadData; }
  void setThemeDownloadData(const veko::String& json) { themeDownloadData = json; }
  const std::map<veko::String, veko::String>& getThemeDownloadValues() const override { return themeDownloadValues; }
  void setThemeDownloadValues(const std::map<veko::String, veko::String>& values) { themeDownloadValues = values; }

  // Fetches a theme from the theme server into the user themes folder:
  // its name, "" without connection or choice. Failures throw.
  // True when the theme server answers its test page; else the user is told.
  bool testConnection();
  wxString downloadTheme(wxWindow* parent);

  veko::P<CLogManager> getLogManager() const;
  // Made from the skin folder on first use.
  veko::P<CSkinManager> getSkinManager() override;

  // The settings path without its leading "Software\" (in the spellings
  // the cover editor's hosts use), as the registry configuration gets it.
  static wxString cleanRegistryKey(const wxString& key);

private:
  void initFolders();
  void initConfig();
  void initArchiveLimit();
  void initLanguage();
  void initHelp();
  // The help book is there and its window gets the program's window as its
  // parent; false, told to the user, without a book.
  bool readyHelp();
  void ensureUserDataFolder();

  int32_t defaultPaperId;
  wxFileName mainFolder;
  wxFileName coverSkinFolder;
  wxFileName graphicsSkinFolder;
  wxFileName languageFolder;
  wxFileName dataFolder;
  wxFileName tempFolder;
  wxFileName userDataFolder;
  wxFileName imagesFolder;
  wxFileName themesFolder;
  wxFileName userThemesFolder;
  veko::P<CThemeManager> themeManager;
  wxFileName userTemplatesFolder;
  wxFileName helpFile;
  std::map<veko::String, veko::String> themeDownloadValues;
  veko::P<veko::IURI> themeSelectionPage;
  veko::P<IMessageBoxProvider> messageBoxProvider;
  veko::String themeDownloadData;
  wxString language;
  wxString registryKey;
  wxConfigBase* config = nullptr;
  std::unique_ptr<wxConfigBase> ownedConfig;
  std::unique_ptr<wxHtmlHelpController> helpController;
  std::unique_ptr<wxPrintPaperDatabase> paperDatabase;
  int32_t measurementSystem = 0;
  wxWindow* mainWindow = nullptr;
  Mode mode = ModeStandAlone;
  veko::P<CLogManager> logManager;
  int32_t defaultContentType;
  veko::P<CSkinManager> skinManager;
  wxString startProjectFile;
  wxString printFile;
  // The stand-alone start's wizard or theme editor and what they need.
  struct SStandAlone;
  std::unique_ptr<SStandAlone> standAlone;
};

} // namespace ced
