/*
 * Drives scanning through SANE's own "test" back end and checks what reaches a listener, the
 * message box hook and the acquire dialog. The fixture writes a private SANE configuration before
 * each test, so a test shapes the device by rewriting or appending to those files and the single
 * scan by setting options on the scanner. Images and messages land in two logs, and most tests
 * assert on both, because acquire returns true for stopped and failed scans too. The stop tests
 * share one table of phases and a hook that interrupts the scan at a chosen phase. The last tests
 * need no device and feed byte arrays straight to the frame functions.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "graphics/components/acquire/CAcquireImageDialog.h"
#include "graphics/components/download/CImageDownload.h"
#include "graphics/components/scan/CSaneScanner.h"
#include "graphics/components/scan/CScanManager.h"
#include "graphics/components/scan/ScanFrames.h"
#include "graphics/skin/CSkinManager.h"
#include "dialogtools/DialogTestTools.h"
#include "support/WxTestSupport.h"
#include "veko/sync/ISignal.h"

using namespace graphics::components;
namespace fs = std::filesystem;

namespace {

::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Kept loaded past sane_exit, so that leak reports of the back end name it.
void* const testBackend = ::dlopen(SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);

struct MessageLog : public veko::CObject, public virtual graphics::IMessageBoxHook {
  // Answering at once with wxOK keeps a test from blocking on a box. Caption and text are joined,
  // so expected strings start with the caption, as in "Error: Image could not...".
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long) override {
    messages.push_back(caption + ": " + message);
    return wxOK;
  }
  std::vector<wxString> messages;
};

struct ImageLog : public IImageScanner::IListener {
  // Converted to wxImage because the tests read single pixels, which wxBitmap does not offer
  // directly.
  void onImage(const wxBitmap& bitmap) override { images.push_back(bitmap.ConvertToImage()); }
  std::vector<wxImage> images;
};

// SANE with only its "test" back end, configured by the test.
class ScanTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Remains of an earlier process with the same id are removed first.
    folder = fs::temp_directory_path() / ("dlga-sane-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    configure(true);
    // libsane takes its configuration from this directory. Without a trailing colon in the value,
    // the system's default directories are not searched, so devices set up on the machine stay out
    // of the tests.
    config.emplace("SANE_CONFIG_DIR", folder.c_str());
    log = veko::makeP<MessageLog>();
    graphics::CSkinManager::getInstance()->setMessageBoxHook(log.get());
  }
  void TearDown() override {
    // The hook was handed over as a raw pointer to the log, so it is taken back while the fixture
    // still holds the log.
    graphics::CSkinManager::getInstance()->setMessageBoxHook(nullptr);
    config.reset();
    fs::remove_all(folder);
  }
  // Both files are truncated and written anew, which drops lines a test appended earlier; append
  // only after this call. Each stream is a temporary that closes at the end of its statement, so
  // the text is on disk before SANE reads it. With false, dll.conf names no back end and SANE
  // finds no device.
  void configure(bool withTest) {
    std::ofstream(folder / "dll.conf") << (withTest ? "test\n" : "");
    // A larger area than the packaged default allows the frames of the size check.
    std::ofstream(folder / "test.conf") << "number_of_devices 1\nmode Gray\ndepth 8\nresolution_min 1.0\n"
                                           "resolution_max 1200.0\nresolution 50.0\ngeometry_min 0.0\n"
                                           "geometry_max 300.0\ngeometry_quant 0.0\n";
  }
  // The listener is the fixture's own log, so a scanner made here must not deliver images after
  // the test has ended.
  veko::P<CSaneScanner> scanner(const std::vector<std::pair<std::string, std::string>>& options) {
    auto result = veko::makeP<CSaneScanner>(nullptr);
    for (const auto& [name, value] : options) result->setOption(name, value);
    result->setListener(&images);
    return result;
  }

  fs::path folder;
  // Optional, so that the override can start once the folder exists and end before the folder is
  // removed.
  std::optional<wxtest::ScopedEnv> config;
  veko::P<MessageLog> log;
  ImageLog images;
};

TEST_F(ScanTest, AFrameHasTheSetModeDepthAndArea) {
  // The area is given in millimetres and scanned at 100 dpi, so 25.5 mm is 25.5 / 25.4 * 100 =
  // 100.4, cut to 100 pixels; 12.8 mm gives 50 and 8.45 mm gives 33. A width of 33 at depth 1 is
  // no multiple of 8, so the last pixel sits alone in the fifth byte of its row.
  struct SCase {
    const char *mode, *depth, *picture;
    const char *right, *bottom;
    wxSize size;
    unsigned char probe;
  };
  const SCase cases[] = {
      {"Color", "8", "Solid white", "25.5", "12.8", {100, 50}, 255},
      {"Color", "16", "Solid white", "12.8", "25.5", {50, 100}, 255},
      {"Gray", "8", "Solid white", "25.5", "25.5", {100, 100}, 255},
      {"Gray", "16", "Solid black", "25.5", "25.5", {100, 100}, 0},
      {"Gray", "1", "Solid black", "8.45", "25.5", {33, 100}, 0},
      {"Gray", "1", "Solid white", "8.45", "25.5", {33, 100}, 255},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.depth + " " + c.picture);
    // The log belongs to the fixture and would otherwise still hold the previous case's image.
    images.images.clear();
    std::vector<std::pair<std::string, std::string>> options = {
        {"mode", c.mode}, {"resolution", "100"}, {"test-picture", c.picture}, {"tl-x", "0"},
        {"tl-y", "0"},    {"br-x", c.right},     {"br-y", c.bottom}};
    options.emplace_back("depth", c.depth);
    EXPECT_TRUE(scanner(options)->acquire(nullptr));
    // Must be an assertion that leaves the test, since front() on an empty vector is undefined. On
    // failure it prints the last message box text, which usually tells more than the count.
    ASSERT_EQ(images.images.size(), 1u) << (log->messages.empty() ? wxString() : log->messages.back());
    const wxImage& image = images.images.front();
    EXPECT_EQ(image.GetSize(), c.size);
    // First pixel, last pixel and one on row 7 of the middle column. Row 7 exists in each case, as
    // the smallest height is 50.
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(c.size.x - 1, c.size.y - 1), wxPoint(c.size.x / 2, 7)}) {
      EXPECT_EQ(image.GetRed(p.x, p.y), c.probe);
      EXPECT_EQ(image.GetBlue(p.x, p.y), c.probe);
    }
  }
  EXPECT_TRUE(log->messages.empty());
}

TEST_F(ScanTest, TheStopSignalEndsAcquire) {
  // Slowed reads of one byte would take minutes for this frame.
  auto slow = scanner({{"mode", "Color"}, {"resolution", "300"}, {"read-limit", "true"}, {"read-limit-size", "1"},
                       {"read-delay", "true"}, {"read-delay-duration", "100000"}});
  veko::P<veko::ISignal> stop = veko::createSignal();
  // Queued, not called: it runs only when an event loop handles pending events. The signal is
  // therefore set from inside acquire, which has to keep such a loop going while it scans.
  wxTheApp->CallAfter([&] { stop->set(); });
  const auto start = std::chrono::steady_clock::now();
  // True although no image comes: a stop is not reported as a failure. It also stays silent,
  // unlike the stall below, which shows a message.
  EXPECT_TRUE(slow->acquire(stop.get()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_TRUE(images.images.empty());
  EXPECT_TRUE(log->messages.empty());
}

TEST_F(ScanTest, AScanThatGetsNoFurtherForTheStallLimitEndsWithAMessage) {
  // The limit is static and would leak into later tests. The destructor restores the default even
  // when a failed ASSERT leaves the test early.
  struct SLimit {
    SLimit() { CSaneScanner::setStallLimit(std::chrono::milliseconds(50)); }
    ~SLimit() { CSaneScanner::setStallLimit(CSaneScanner::DefaultStallLimit); }
  } limit;
  // Reads of one byte, each 0.2 s late: longer than the limit every time.
  auto slow = scanner({{"mode", "Color"}, {"resolution", "300"}, {"read-limit", "true"}, {"read-limit-size", "1"},
                       {"read-delay", "true"}, {"read-delay-duration", "200000"}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(slow->acquire(nullptr));
  // The frame itself would take days.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_TRUE(images.images.empty());
  // Guards the index below: with no message logged, the test ends here and does not read past the
  // vector.
  ASSERT_EQ(log->messages.size(), 1u);
  EXPECT_EQ(log->messages[0],
            "Error: Image could not be received from the scanner.\nPlease try a smaller resolution and try again.");
}

TEST_F(ScanTest, AFrameOverFiftyMebibytesIsRefusedWithAMessage) {
  // 4000 x 4400 pixels of 24 bits: 52,800,000 bytes.
  EXPECT_TRUE(scanner({{"mode", "Color"}, {"depth", "8"}, {"resolution", "508"}, {"br-x", "200"}, {"br-y", "220"}})
                  ->acquire(nullptr));
  EXPECT_TRUE(images.images.empty());
  ASSERT_EQ(log->messages.size(), 1u);
  EXPECT_EQ(log->messages[0],
            "Error: Image could not be received from the scanner.\nPlease try a smaller resolution and try again.");
}

TEST_F(ScanTest, NoDeviceIsNoScannerAndNoMessage) {
  EXPECT_TRUE(CScanManager::getInstance()->createScanner(nullptr));
  // Rewritten in the middle of the test, so the second call passes only if the manager asks SANE
  // for its devices again and does not reuse the first answer.
  configure(false);
  EXPECT_FALSE(CScanManager::getInstance()->createScanner(nullptr));
  EXPECT_TRUE(log->messages.empty());
}

// The source question lists SANE's devices. Confirmed, the chosen one is
// remembered; cancelled, the answer says whether a scan still has a device
// to take.
TEST_F(ScanTest, ChoosingTheSourceRemembersItAndACancelAnswersWhetherADeviceIsThere) {
  std::ofstream(folder / "test.conf", std::ios::app) << "number_of_devices 2\n";
  // The manager is a single instance shared by all tests in the process, so the remembered name is
  // reset here and again at the end.
  CScanManager::getInstance()->setSourceName("");
  struct SCase {
    const char* name;
    int choose; // -1: cancel
    bool devices;
    bool answer;
    std::string remembered;
  };
  // The order matters, because each case starts with the name the one before it left. The third
  // shows that a cancel keeps "test:1", the fourth that losing the devices does not erase it.
  const SCase cases[] = {
      {"cancelled", -1, true, true, ""},
      {"the second chosen", 1, true, true, "test:1"},
      {"cancelled after a choice", -1, true, true, "test:1"},
      {"no device", -1, false, false, "test:1"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    configure(c.devices);
    // configure() has just truncated the file, so the second device must be added again for each
    // case.
    if (c.devices) std::ofstream(folder / "test.conf", std::ios::app) << "number_of_devices 2\n";
    int preset = -1;
    bool asked = false;
    // Without a device no question comes to answer.
    if (c.devices)
      wxtest::whenModal<wxSingleChoiceDialog>([&](wxSingleChoiceDialog* dialog) {
        asked = true;
        preset = dialog->GetSelection();
        if (c.choose >= 0) dialog->SetSelection(c.choose);
        dialog->EndModal(c.choose >= 0 ? wxID_OK : wxID_CANCEL);
      });
    // Read before the question, since a confirmed choice changes it. It decides which entry must
    // be preselected: 1 for "test:1", otherwise 0.
    const std::string before = CScanManager::getInstance()->getSourceName();
    auto chooser = veko::makeP<CSaneScanner>(nullptr);
    EXPECT_EQ(chooser->selectSource(), c.answer);
    EXPECT_EQ(asked, c.devices);
    EXPECT_EQ(CScanManager::getInstance()->getSourceName(), c.remembered);
    if (c.devices) {
      EXPECT_EQ(preset, before == "test:1" ? 1 : 0) << "the current device is the one offered";
    }
  }
  CScanManager::getInstance()->setSourceName("");
}

TEST_F(ScanTest, TheAcquireDialogOffersAndRunsTheScannerSaneFinds) {
  auto* dialog = new CAcquireImageDialog(nullptr, nullptr);
  std::unique_ptr<wxMenu> menu(dialog->createSourceMenu());
  EXPECT_NE(menu->FindItem(CAcquireImageDialog::FromScannerId), nullptr);
  EXPECT_NE(menu->FindItem(CAcquireImageDialog::SelectSourceId), nullptr);
  wxCommandEvent scan(wxEVT_MENU, CAcquireImageDialog::FromScannerId);
  // Sends the menu command straight to the dialog. The handler returns only when the scan is over,
  // so the image can be checked on the next line.
  dialog->ProcessWindowEvent(scan);
  EXPECT_TRUE(dialog->hasImage());
  EXPECT_TRUE(dialog->getImportButton()->IsEnabled());
  EXPECT_TRUE(log->messages.empty());
  dialog->Destroy();
}

using EPhase = CSaneScanner::EPhase;

// Stops scans at one phase, by a call on the GUI thread while the scan's
// thread waits there, and records the phases they reach.
class PhaseStop {
public:
  PhaseStop(std::optional<EPhase> at, std::function<void()> stopNow) {
    // The hook is static and captures this, so the object must stay in place until the scan has
    // ended. The phase is recorded before stopNow runs, so the phase that was stopped at is part
    // of the list. An empty "at" equals no phase, and then the hook only records.
    CSaneScanner::setPhaseHook([this, at, stopNow](EPhase phase) {
      reached.push_back(phase);
      if (phase == at) stopNow();
    });
  }
  ~PhaseStop() { CSaneScanner::setPhaseHook(nullptr); }
  std::vector<EPhase> reached;
};

struct SStopCase {
  const char* name;
  // Empty: the stop comes before the scan's thread runs.
  std::optional<EPhase> at;
  // The phases expected up to and including the stop. A longer list at run time means the scan
  // went on after it was told to end.
  std::vector<EPhase> reached;
};

// Keep the case that reaches every phase last: a later test takes its list as the full sequence.
const SStopCase stopCases[] = {
    {"before the scan", std::nullopt, {}},
    {"before the device is opened", EPhase::Opening, {EPhase::Opening}},
    {"while the device opens", EPhase::Opened, {EPhase::Opening, EPhase::Opened}},
    {"before the first read", EPhase::Started, {EPhase::Opening, EPhase::Opened, EPhase::Started}},
    {"during reads", EPhase::Reading, {EPhase::Opening, EPhase::Opened, EPhase::Started, EPhase::Reading}},
};

// Reads of 1000 bytes: the frame takes many of them, and a scan that misses
// the stop ends with an image.
void shortReads(const fs::path& folder) {
  std::ofstream(folder / "test.conf", std::ios::app) << "read-limit true\nread-limit-size 1000\n";
}

TEST_F(ScanTest, ClosingTheAcquireDialogStopsTheScanInEveryPhaseAndGivesNoImage) {
  shortReads(folder);
  for (const SStopCase& c : stopCases) {
    SCOPED_TRACE(c.name);
    auto* dialog = new CAcquireImageDialog(nullptr, nullptr);
    // Closed from inside the scan's own event loop, as a click on the title bar's X is.
    PhaseStop phases(c.at, [dialog] { dialog->Close(); });
    bool scanned = false;
    const wxBitmap untouched;
    // Starts at a non-null address, so that the null checked later can only have come from run().
    const wxBitmap* chosen = &untouched;
    const dialogtest::SModalRun run = dialogtest::runModal(
        [&] {
          chosen = dialog->run();
          return 0;
        },
        dialog,
        {[&] {
          // Queued before the scan command is sent, so the close is already waiting when the
          // scan's event loop first turns.
          if (!c.at) wxTheApp->CallAfter([dialog] { dialog->Close(); });
          wxCommandEvent scan(wxEVT_MENU, CAcquireImageDialog::FromScannerId);
          dialog->ProcessWindowEvent(scan);
          scanned = true;
        }});
    EXPECT_TRUE(scanned);
    EXPECT_FALSE(run.endedByWatchdog);
    EXPECT_EQ(phases.reached, c.reached);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_FALSE(dialog->hasImage());
    EXPECT_TRUE(dialog->getImportButton()->IsEnabled());
    // The dialog is deleted later, from the event loop; flushing the events here keeps it from
    // lingering into the next case.
    dialog->Destroy();
    dialogtest::flushEvents();
  }
  EXPECT_TRUE(log->messages.empty());
}

TEST_F(ScanTest, DestroyingTheAcquireDialogEndsTheScanInEveryPhaseWithoutTouchingIt) {
  shortReads(folder);
  for (const SStopCase& c : stopCases) {
    SCOPED_TRACE(c.name);
    auto* dialog = new CAcquireImageDialog(nullptr, nullptr);
    dialog->Show();
    // From the scan command on, the raw pointer may dangle, so the checks use this reference,
    // which turns null when the window is deleted.
    wxWeakRef<wxWindow> alive(dialog);
    PhaseStop phases(c.at, [dialog] { dialog->Destroy(); });
    if (!c.at) wxTheApp->CallAfter([dialog] { dialog->Destroy(); });
    wxCommandEvent scan(wxEVT_MENU, CAcquireImageDialog::FromScannerId);
    dialog->ProcessWindowEvent(scan);
    EXPECT_EQ(phases.reached, c.reached);
    dialogtest::flushEvents();
    EXPECT_FALSE(alive) << "the dialog went while the scan ran";
  }
  EXPECT_TRUE(log->messages.empty());
}

TEST_F(ScanTest, AScanReachesEveryPhaseAndTheStopSignalHoldsInEach) {
  shortReads(folder);
  // The list holds Reading once, although the short reads make the frame take many, so the hook
  // has to report that phase a single time per scan.
  std::vector<EPhase> all = stopCases[std::size(stopCases) - 1].reached;
  {
    PhaseStop phases(std::nullopt, [] {});
    EXPECT_TRUE(scanner({})->acquire(nullptr));
    EXPECT_EQ(phases.reached, all);
    EXPECT_EQ(images.images.size(), 1u);
  }
  for (const SStopCase& c : stopCases) {
    // With no phase to match, PhaseStop would never set the signal, and the scan would finish with
    // an image.
    if (!c.at) continue;
    SCOPED_TRACE(c.name);
    images.images.clear();
    veko::P<veko::ISignal> stop = veko::createSignal();
    PhaseStop phases(c.at, [&] { stop->set(); });
    EXPECT_TRUE(scanner({})->acquire(stop.get()));
    EXPECT_EQ(phases.reached, c.reached);
    EXPECT_TRUE(images.images.empty());
  }
  EXPECT_TRUE(log->messages.empty());
}

TEST(ScanFramesTest, TheSizeCheckCountsBytesPerLineTimesLines) {
  struct SCase {
    int64_t bytesPerLine, lines;
    bool fits;
  };
  // The bound lies between 4369 and 4370 lines of 12000 bytes: 52,428,000 is below 50 MiB
  // (52,428,800), 52,440,000 is above. INT_MAX squared would overflow an int product but fits 64
  // bits. A negative line size is refused, and a frame of exactly the maximum is accepted.
  const SCase cases[] = {{12000, 4400, false}, {12000, 4369, true}, {500, 4400, true},
                         {INT_MAX, INT_MAX, false}, {-3, 5, false}, {MaxScanFrameBytes, 1, true}};
  for (const SCase& c : cases) EXPECT_EQ(scanFrameFits(c.bytesPerLine, c.lines), c.fits) << c.bytesPerLine;
}

TEST(ScanFramesTest, FramesOfEachDepthBecomeImages) {
  // Line art 10 pixels wide in rows of 2 bytes: set bits are black.
  SANE_Parameters art{SANE_FRAME_GRAY, SANE_TRUE, 2, 10, 2, 1};
  wxImage image = scanFrameToImage(art, {0x80, 0x40, 0x00, 0x00});
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(image.GetSize(), wxSize(10, 2));
  EXPECT_EQ(image.GetRed(0, 0), 0);
  EXPECT_EQ(image.GetRed(1, 0), 255);
  EXPECT_EQ(image.GetRed(9, 0), 0);
  EXPECT_EQ(image.GetRed(9, 1), 255);

  // Samples are copied in the machine's own byte order, as SANE delivers them, so the test holds
  // on either endianness. The high byte is kept without rounding: 0x00FF becomes 0x00, not 0x01.
  const uint16_t wide[] = {0x1234, 0xABCD, 0x00FF};
  std::vector<unsigned char> bytes(reinterpret_cast<const unsigned char*>(wide),
                                   reinterpret_cast<const unsigned char*>(wide) + sizeof wide);
  SANE_Parameters rgb16{SANE_FRAME_RGB, SANE_TRUE, 6, 1, 1, 16};
  image = scanFrameToImage(rgb16, bytes);
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)), wxColour(0x12, 0xAB, 0x00));

  // Open line count: the lines the bytes hold.
  SANE_Parameters gray{SANE_FRAME_GRAY, SANE_TRUE, 3, 3, -1, 8};
  // Seven bytes in rows of three make two full lines; the seventh byte belongs to an incomplete
  // line and is dropped. Pixel (2, 1) is byte 1 * 3 + 2 = 5, which holds 6.
  image = scanFrameToImage(gray, {1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(image.GetSize(), wxSize(3, 2));
  EXPECT_EQ(image.GetGreen(2, 1), 6);

  // A frame with only the red channel, as three-pass scanners send, gives no image.
  SANE_Parameters red{SANE_FRAME_RED, SANE_TRUE, 3, 3, 1, 8};
  EXPECT_FALSE(scanFrameToImage(red, {1, 2, 3}).IsOk());
  // Three RGB pixels need 9 bytes, but the row claims 5. Converting it would read past the row, so
  // the result must be an invalid image.
  SANE_Parameters shortRow{SANE_FRAME_RGB, SANE_TRUE, 5, 3, 1, 8};
  EXPECT_FALSE(scanFrameToImage(shortRow, {1, 2, 3, 4, 5}).IsOk());
}

} // namespace
