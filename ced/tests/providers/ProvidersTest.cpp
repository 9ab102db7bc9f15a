/*
 * Tests the objects that ced plugs into the graphic model: an element factory, a content provider
 * and a help provider. The first tests build a provider directly and query it, while the
 * installation test goes through the free functions of graphics and so depends on
 * installEditorProviders having run first. The help test works on the shared CApp instance and
 * therefore resets it before it ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ced/content/CGraphicTableContent.h"
#include "ced/providers/EditorProviders.h"
#include "graphics/components/app/CApp.h"
#include "veko/base/Cast.h"
#include "support/WxTestSupport.h"

namespace {

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// environment and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::ConsoleWx);

TEST(CedProviders, TheFactoryMakesContentTablesOnly) {
  auto factory = veko::makeP<ced::CGraphicElementFactory>();
  // The type name matches in either case, and an empty name also yields a content table.
  for (const char* name : {"TABLE-CONTENT", "table-content", ""}) {
    veko::P<graphics::CGraphicElement> element = factory->createElement(name);
    ASSERT_TRUE(element) << name;
    EXPECT_NE(veko::castTo<ced::CGraphicTableContent>(element.get()), nullptr) << name;
    EXPECT_EQ(element->getTypeName(), "table-content");
  }
  EXPECT_FALSE(factory->createElement("table"));
  EXPECT_FALSE(factory->createElement("table-contents"));
  // A copy stays a content table.
  veko::P<graphics::CGraphicElement> copy = factory->createElement("")->clone();
  EXPECT_NE(veko::castTo<ced::CGraphicTableContent>(copy.get()), nullptr);
}

TEST(CedProviders, TheContentProviderOffersFiveIds) {
  auto provider = veko::makeP<ced::CGraphicElementContentProvider>();
  ASSERT_EQ(provider->getContentIdCount(), 5);
  std::vector<std::string> ids;
  for (int i = 0; i < provider->getContentIdCount(); ++i) ids.push_back(provider->getContentId(i).ToStdString());
  EXPECT_EQ(ids, (std::vector<std::string>{"$title", "$type-string", "$subtitle", "$items", "$current-date"}));
  EXPECT_EQ(provider->getContentDisplayName("$subtitle"), "Subtitle");
  EXPECT_EQ(provider->getContentDisplayName("$type-string"), "Content-Type");
  // The lookup ignores case: $SUBTITLE finds the entry listed as $subtitle.
  EXPECT_EQ(provider->getSampleText("$SUBTITLE"), "This is a nice long subtitle so we need space");
  EXPECT_EQ(provider->getSampleText("$items"), "");
}

TEST(CedProviders, InstalledProvidersServeTheGraphicModel) {
  ced::installEditorProviders();
  veko::P<graphics::CGraphicElement> element = graphics::createElement("Table-Content");
  ASSERT_TRUE(element);
  EXPECT_NE(veko::castTo<ced::CGraphicTableContent>(element.get()), nullptr);
  veko::P<graphics::IContentProvider> provider = graphics::getContentProvider();
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->getContentId(4), "$current-date");
}

class RecordingWizard : public ced::IWizardHelp {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic.ToStdString()); }
  std::vector<std::string> topics;
};

TEST(CedProviders, HelpRequestsOfTheEditorReachTheWizard) {
  RecordingWizard wizard;
  auto help = veko::makeP<ced::CEditorHelpProvider>(&wizard);
  auto app = graphics::components::CApp::getInstance();
  // The application outlives this test, but the wizard lives on its stack, so the provider must be
  // taken out again before the test returns.
  app->setHelpProvider(help.get());
  app->showHelp("graphics-editor-text");
  EXPECT_EQ(wizard.topics, std::vector<std::string>{"graphics-editor-text"});
  app->setHelpProvider(nullptr);
  app->showHelp("ignored");
  EXPECT_EQ(wizard.topics.size(), 1u);
}

} // namespace
