/*
 * Tests burning labels onto LightScribe discs against a stub library in place of the real
 * interface. The fixture gives each test its own folder with the settings store and the stub's
 * log; a test writes the library's path into the store, makes a printer and prints. What happened
 * is then read from three places: the commands in the log, the messages caught by the printer's
 * sink, and the label images in the temporary folder.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "ced/print/CLightscribePrinter.h"
#include "graphics/elements/CDrawingElements.h"
#include "veko/stores/IValueStore.h"
#include "veko/stores/IValueStoreManager.h"
#include "veko/system/ISystem.h"
#include "veko/uri/CURI.h"
#include "wxutil/WxText.h"

namespace {

namespace fs = std::filesystem;
using ced::CLightscribePrinter;

// A design whose content box has a blue left half and a red right half.
class BoxDesign : public ced::CPrintableDesign {
public:
  // The two halves meet at the middle of the box: for x = 10 and a width of 117 blue runs from 10
  // to 68.5 and red from there to 127. Without content the document gets neither elements nor a
  // content box.
  BoxDesign(const graphics::CRectD& box, bool withContent)
      : format(ced::CSheetItemFormat::NewInstance(5)), document(graphics::CGraphicDocument::create()) {
    if (!withContent) return;
    const graphics::CRectD left(box.x, box.y, box.width / 2, box.height);
    const graphics::CRectD right(box.x + box.width / 2, box.y, box.width / 2, box.height);
    document->addElement(veko::makeP<graphics::CGraphicRectangle>(left, wxPen(*wxBLUE), wxBrush(*wxBLUE)).get());
    document->addElement(veko::makeP<graphics::CGraphicRectangle>(right, wxPen(*wxRED), wxBrush(*wxRED)).get());
    document->setContentBox(box);
  }
  ced::CSheetItemFormat* getItemFormat() const override { return format.get(); }
  graphics::CGraphicDocument* getDocument() const override { return document.get(); }

private:
  veko::P<ced::CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

veko::P<ced::CPrintableDesign> boxDesign(const graphics::CRectD& box, bool withContent = true) {
  return veko::P<ced::CPrintableDesign>(new BoxDesign(box, withContent), veko::adoptRef);
}

// The item takes its format from the design, so the two always fit. Callers hold the design in a
// variable of their own while they print.
veko::P<ced::CPrintoutItem> itemWith(ced::CPrintableDesign* design) {
  auto item = ced::CPrintoutItem::create(design->getItemFormat());
  item->setDesign(design);
  return item;
}

// Where the label images go, to see whether one was left behind.
std::vector<fs::path> labelImages() {
  // This is the system's temporary folder, not the test's own, so it may hold images from
  // elsewhere. Tests compare the number found with the one taken in SetUp.
  const fs::path folder = wxutil::toWxString(veko::getURIDisplayText(*veko::getSystem()->getTempFolder(), false))
                              .utf8_string();
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".bmp" && entry.path().filename().string().rfind("ced", 0) == 0)
      found.push_back(entry.path());
  return found;
}

class Lightscribe : public ::testing::Test {
protected:
  // The stub's result is cleared here because the failure test sets it and TearDown leaves it set.
  void SetUp() override {
    char pattern[] = "/tmp/ced-lightscribe-XXXXXX";
    // mkdtemp writes the final name into the pattern, which is why that is a local array and not a
    // literal.
    root = ::mkdtemp(pattern);
    // A registry of the test's own.
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    log = root / "calls.txt";
    ::setenv("CED_LIGHTSCRIBE_STUB_LOG", log.c_str(), 1);
    ::unsetenv("CED_LIGHTSCRIBE_STUB_RESULT");
    imagesBefore = labelImages().size();
  }
  void TearDown() override {
    // The images lie outside the test's folder and the stub leaves them in place, so they are
    // removed one by one. This has to come before the folder is deleted, because the log naming
    // them is inside it.
    for (const std::string& line : calls()) {
      const fs::path image = imagePath(line);
      if (!image.empty()) fs::remove(image);
    }
    ::unsetenv("CED_LIGHTSCRIBE_STUB_LOG");
    fs::remove_all(root);
  }

  // Stores the library path under the key and value names that the printer class itself defines.
  // Relies on SetUp having moved the configuration folder, and is called before the printer is
  // made.
  static void setInterface(const std::string& path) {
    veko::CURI address(veko::String::fromUTF8(CLightscribePrinter::RegistryKey));
    auto store = veko::openValueStore(address, veko::ValueStoreRead | veko::ValueStoreWrite);
    store->setString(veko::String::fromUTF8(CLightscribePrinter::RegistryValue), veko::String::fromUTF8(path));
    store->save();
  }
  // The sink writes into the fixture's list, so a printer must not outlive the fixture.
  veko::P<CLightscribePrinter> printer() {
    return veko::makeP<CLightscribePrinter>(
        [this](const wxString& text, const wxString& caption) { messages.push_back({text, caption}); });
  }
  // Gives one entry for each command. If nothing was called there is no log, the stream does not
  // open and the list stays empty.
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The image named in a command, empty when it names none.
  static fs::path imagePath(const std::string& command) {
    const std::string head = "--filename \"";
    if (command.rfind(head, 0) != 0) return {};
    // The name ends at the next quote after the opening one: --filename "/tmp/ced1.bmp"
    // --deleteImageFile 1 gives /tmp/ced1.bmp. A quote within the path would cut it short.
    const size_t end = command.find('"', head.size());
    return end == std::string::npos ? fs::path() : fs::path(command.substr(head.size(), end - head.size()));
  }

  fs::path root;
  fs::path log;
  size_t imagesBefore = 0;
  std::vector<std::pair<wxString, wxString>> messages;
};

TEST(LightscribeImage, SizeIsTheContentBoxAtTwoHundredDotsPerInchTruncated) {
  struct Case {
    double w, h;
    int x, y;
  };
  // 117 mm / 25.4 * 200 is 921.26 and gives 921; 120 mm is 944.88 and gives 944, where rounding
  // would give 945. A side of 0.1 mm falls below one pixel and becomes 0.
  for (const Case& c : {Case{117, 117, 921, 921}, Case{120, 117, 944, 921}, Case{0.1, 0.1, 0, 0}}) {
    const wxSize size = CLightscribePrinter::bitmapSize(c.w, c.h);
    EXPECT_EQ(size, wxSize(c.x, c.y)) << c.w << " x " << c.h;
  }
}

TEST(LightscribeImage, CommandNamesTheImageAndAsksForItsDeletion) {
  // The quotes keep a path with spaces together, and the space at the end is part of the expected
  // command.
  EXPECT_EQ(CLightscribePrinter::makeCommand("/tmp/a b/ced1.bmp"),
            u"--filename \"/tmp/a b/ced1.bmp\" --deleteImageFile 1 ");
  EXPECT_EQ(CLightscribePrinter::makeCommand(wxString::FromUTF8("/tmp/\xC3\xA4.bmp")),
            u"--filename \"/tmp/\u00e4.bmp\" --deleteImageFile 1 ");
}

TEST_F(Lightscribe, PrintHandsTheRenderedLabelToTheInterface) {
  setInterface(CED_LIGHTSCRIBE_STUB);
  auto lightscribe = printer();
  ASSERT_TRUE(lightscribe->isAvailable());
  // Away from the origin: the image must start at the box, not at (0, 0).
  auto design = boxDesign({10, 20, 117, 117});
  lightscribe->print(*itemWith(design.get()));
  EXPECT_TRUE(messages.empty());
  const auto lines = calls();
  ASSERT_EQ(lines.size(), 1u);
  const fs::path image = imagePath(lines[0]);
  ASSERT_FALSE(image.empty()) << lines[0];
  EXPECT_EQ(lines[0], "--filename \"" + image.string() + "\" --deleteImageFile 1 ");
  EXPECT_EQ(image.filename().string().rfind("ced", 0), 0u);
  wxImage label;
  // The image can still be read after print() because the stub does not carry out the deletion the
  // command asks for.
  ASSERT_TRUE(label.LoadFile(wxString::FromUTF8(image.string()), wxBITMAP_TYPE_BMP));
  ASSERT_EQ(label.GetSize(), wxSize(921, 921));
  auto colourAt = [&](int x, int y) { return wxColour(label.GetRed(x, y), label.GetGreen(x, y), label.GetBlue(x, y)); };
  // The colours change at about x = 460, half of 921. Samples near the outer edges show that the
  // box fills the image, and those at 455 and 466 pin the change to within a few pixels. An image
  // starting at (0, 0) would have the change near x = 539.
  EXPECT_EQ(colourAt(3, 460), *wxBLUE);
  EXPECT_EQ(colourAt(917, 460), *wxRED);
  EXPECT_EQ(colourAt(455, 3), *wxBLUE);
  EXPECT_EQ(colourAt(466, 917), *wxRED);
}

TEST_F(Lightscribe, AFailureOfTheInterfaceIsTold) {
  setInterface(CED_LIGHTSCRIBE_STUB);
  ::setenv("CED_LIGHTSCRIBE_STUB_RESULT", "1", 1);
  auto design = boxDesign({0, 0, 120, 117});
  printer()->print(*itemWith(design.get()));
  EXPECT_EQ(calls().size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  // Here the word is the text and the caption is empty, whereas a runtime that cannot be loaded
  // reports it as the caption.
  EXPECT_EQ(messages[0].first, "Error");
  EXPECT_EQ(messages[0].second, "");
}

TEST_F(Lightscribe, WithoutAUsableInterfaceNothingIsRenderedAndTheRuntimeMessageShows) {
  // Missing value; a bare name that the system would search for; a library without the entry.
  const std::vector<std::string> values = {"", "libced_lightscribe_stub.so", "/lib/x86_64-linux-gnu/libm.so.6"};
  for (const std::string& value : values) {
    if (!value.empty()) setInterface(value);
    messages.clear();
    auto lightscribe = printer();
    // Availability is expected for the absolute path alone. The third library therefore counts as
    // available, and its missing entry only shows when printing.
    EXPECT_EQ(lightscribe->isAvailable(), value.rfind('/', 0) == 0) << value;
    auto design = boxDesign({0, 0, 117, 117});
    lightscribe->print(*itemWith(design.get()));
    ASSERT_EQ(messages.size(), 1u) << value;
    EXPECT_TRUE(messages[0].first.StartsWith("Error loading runtime.\nTo print on a LightScribe disc")) << value;
    EXPECT_EQ(messages[0].second, "Error");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(labelImages().size(), imagesBefore) << value;
  }
}

TEST_F(Lightscribe, EachDesignedPlaceOfTheSheetIsBurnedInItsOrder) {
  setInterface(CED_LIGHTSCRIBE_STUB);
  auto format = ced::CDocumentFormat::create();
  auto sheetFormat = format->getSheet(0);
  for (int i = 0; i < 4; ++i) sheetFormat->addItem(ced::CSheetItemFormat::NewInstance(5).get());
  auto sheet = ced::CPrintoutSheet::create();
  sheet->setSheetFormat(sheetFormat.get());
  auto first = boxDesign({0, 0, 117, 117});
  auto second = boxDesign({0, 0, 120, 117});
  // Only places 1 and 3 get a design, so two commands for four places show that the others are
  // skipped.
  sheet->getItem(1)->setDesign(first.get());
  sheet->getItem(3)->setDesign(second.get());
  printer()->printSheet(*sheet);
  const auto lines = calls();
  ASSERT_EQ(lines.size(), 2u);
  std::vector<int> widths;
  for (const std::string& line : lines) {
    wxImage label;
    ASSERT_TRUE(label.LoadFile(wxString::FromUTF8(imagePath(line).string()), wxBITMAP_TYPE_BMP));
    widths.push_back(label.GetWidth());
  }
  // The designs are 117 and 120 mm wide, so the image widths tell which label was burned first.
  EXPECT_EQ(widths, (std::vector<int>{921, 944}));
}

// Label images at a path of the test's choosing.
class CPathPrinter : public CLightscribePrinter {
public:
  CPathPrinter(MessageSink sink, wxString path) : CLightscribePrinter(std::move(sink)), path(std::move(path)) {}

protected:
  wxString createImageFile() override {
    // Creates an empty file, as an image about to be written would have. The path in the missing
    // folder is left out, so writing to it fails later on.
    if (path.EndsWith(".bmp") && !path.Contains("missing")) std::ofstream(path.utf8_string());
    return path;
  }

private:
  wxString path;
};

TEST_F(Lightscribe, ALabelThatCannotBeWrittenOrNamedSafelyIsNotBurned) {
  setInterface(CED_LIGHTSCRIBE_STUB);
  // A quote in the name would end the quoted file name in the command too early.
  const std::string quoted = (root / "a\"b.bmp").string();
  const std::vector<std::string> paths = {(root / "missing" / "ced1.bmp").string(), quoted};
  for (const std::string& path : paths) {
    messages.clear();
    CPathPrinter lightscribe([this](const wxString& text, const wxString& caption) { messages.push_back({text, caption}); },
                             wxString::FromUTF8(path));
    // Makes sure that the refusal below comes from the path and not from the interface.
    ASSERT_TRUE(lightscribe.isAvailable());
    auto design = boxDesign({0, 0, 117, 117});
    lightscribe.print(*itemWith(design.get()));
    EXPECT_TRUE(calls().empty()) << path;
    ASSERT_EQ(messages.size(), 1u) << path;
    EXPECT_EQ(messages[0].second, "Error");
  }
  // The refused file is not left behind.
  EXPECT_FALSE(fs::exists(quoted));
}

TEST_F(Lightscribe, ADesignWithoutAreaIsNotBurned) {
  setInterface(CED_LIGHTSCRIBE_STUB);
  // The box has no sides and the document no content, so there is nothing to render. The user gets
  // one message, and neither a command nor an image may result.
  auto empty = boxDesign({0, 0, 0, 0}, false);
  printer()->print(*itemWith(empty.get()));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(labelImages().size(), imagesBefore);
}

} // namespace
