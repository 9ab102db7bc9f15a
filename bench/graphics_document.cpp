// The graphic document model beside the work it cannot avoid: reading a
// 1000-element document from a ZIP archive beside wxXmlDocument loading its
// XML alone, saving documents of 1,000 to 100,000 drawing elements as XML
// beside wxXmlDocument saving the same tree (and copying, saving and
// freeing it, wx's least work for a save that makes the tree), elementAt over 1000 elements
// beside a loop over their bounding boxes, and the unpadded Base64 of 16 MiB
// beside OpenSSL's EVP_EncodeBlock.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/paint/CPaintContext.h"
#include "graphics/stores/CBase64Resources.h"
#include "graphics/stores/Base64Text.h"
#include "graphics/stores/CZipCatalogue.h"
#include "graphics/stores/CZipResources.h"
#include "model/TestElements.h"
#include "BenchWx.h"

namespace {

using namespace graphics;
using graphicstest::TestElement;

void startWx() {
  bench::startWxBase();
  static bool registered = (graphicstest::registerTestElements(), true);
  (void)registered;
}

veko::P<CGraphicDocument> makeDocument(int count) {
  veko::P<CGraphicDocument> doc = CGraphicDocument::create();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(0, 1000), extent(1, 40);
  const GraphicElementType types[] = {GraphicTypeRectangle, GraphicTypeCircle, GraphicTypeShape, GraphicTypeLine};
  for (int i = 0; i < count; ++i) {
    auto e = TestElement::make(types[i % 4], place(random), place(random), extent(random), extent(random));
    e->setRotation(i % 7 == 0 ? 30 : 0);
    e->payload = i;
    if (i % 10 == 0) e->addTag("front");
    doc->addElement(e.get());
  }
  return doc;
}

struct ZipDocument {
  wxMemoryBuffer archive;
  std::string xml;
};

const ZipDocument& zipDocument() {
  static const ZipDocument made = [] {
    startWx();
    ZipDocument result;
    veko::P<CGraphicDocument> doc = makeDocument(1000);
    wxMemoryOutputStream memory;
    {
      wxZipOutputStream zip(memory);
      veko::P<CZipResources> store = CZipResources::create(zip);
      wxXmlDocument xml;
      xml.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "project"));
      doc->writeXml(xml.GetRoot(), store.get());
      wxMemoryOutputStream text;
      xml.Save(text);
      result.xml.resize(size_t(text.GetLength()));
      text.CopyTo(result.xml.data(), result.xml.size());
      zip.PutNextEntry("graphic-document.xml");
      zip.Write(result.xml.data(), result.xml.size());
      zip.Close();
    }
    size_t length = size_t(memory.GetLength());
    memory.CopyTo(result.archive.GetWriteBuf(length), length);
    result.archive.UngetWriteBuf(length);
    return result;
  }();
  return made;
}

void BM_ReadDocumentFromZip(benchmark::State& state) {
  const ZipDocument& source = zipDocument();
  for (auto _ : state) {
    wxMemoryInputStream in(source.archive.GetData(), source.archive.GetDataLen());
    wxZipInputStream zip(in);
    veko::P<CZipCatalogue> catalogue = CZipCatalogue::create(zip);
    catalogue->openEntryByName("graphic-document.xml");
    wxXmlDocument xml;
    xml.Load(zip);
    veko::P<CGraphicDocument> doc = CGraphicDocument::create();
    doc->readXml(xml.GetRoot(), catalogue.get());
    benchmark::DoNotOptimize(doc->getElementCount());
  }
}
BENCHMARK(BM_ReadDocumentFromZip)->Unit(benchmark::kMillisecond);

void BM_PeerWxXmlLoadAlone(benchmark::State& state) {
  const ZipDocument& source = zipDocument();
  for (auto _ : state) {
    wxMemoryInputStream in(source.xml.data(), source.xml.size());
    wxXmlDocument xml;
    xml.Load(in);
    benchmark::DoNotOptimize(xml.GetRoot());
  }
}
BENCHMARK(BM_PeerWxXmlLoadAlone)->Unit(benchmark::kMillisecond);

// Drawing elements as the editor makes them: pens, brushes, a rotation here
// and a tag or group there.
veko::P<CGraphicDocument> makeDrawing(int count) {
  veko::P<CGraphicDocument> doc = CGraphicDocument::create();
  std::mt19937 random(5);
  std::uniform_real_distribution<double> place(0, 1000), extent(1, 40);
  std::uniform_int_distribution<int> channel(0, 255);
  for (int i = 0; i < count; ++i) {
    wxColour colour(channel(random), channel(random), channel(random));
    wxPen pen(colour, 1 + i % 3);
    wxBrush brush(colour.ChangeLightness(150));
    CRectD box{place(random), place(random), extent(random), extent(random)};
    veko::P<CGraphicElement> e;
    switch (i % 4) {
    case 0: e = veko::makeP<CGraphicRectangle>(box, pen, brush); break;
    case 1: e = veko::makeP<CGraphicCircle>(box.getCentre(), box.width, pen, brush, 0.25); break;
    case 2: e = veko::makeP<CGraphicLine>(CPointD{box.x, box.y}, CPointD{box.x + box.width, box.y + box.height}, pen); break;
    default: e = veko::makeP<CGraphicShape>(box, pen, brush); break;
    }
    if (i % 7 == 0) e->setRotation(30);
    if (i % 10 == 0) e->addTag("front");
    if (i % 13 == 0) e->addToGroup(1 + i % 3);
    doc->addElement(e.get());
  }
  return doc;
}

// The document's XML tree as a save makes it.
wxXmlDocument* drawingTree(CGraphicDocument& doc) {
  auto* xml = new wxXmlDocument;
  xml->SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "project"));
  veko::P<CBase64Resources> store = CBase64Resources::create();
  doc.writeXml(xml->GetRoot(), store.get());
  return xml;
}

struct SDrawing {
  veko::P<CGraphicDocument> doc;
  std::unique_ptr<wxXmlDocument> tree;
};

// One document per size, made on first use and kept: the 100,000-element
// one takes a while.
SDrawing& drawing(int count) {
  static std::map<int, SDrawing> made;
  SDrawing& d = made[count];
  if (!d.doc) {
    startWx();
    d.doc = makeDrawing(count);
    d.tree.reset(drawingTree(*d.doc));
  }
  return d;
}

// The whole save: the tree from the document, then wx writing it.
void BM_SaveDocument(benchmark::State& state) {
  SDrawing& d = drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<wxXmlDocument> xml(drawingTree(*d.doc));
    wxMemoryOutputStream out;
    xml->Save(out);
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// wx writing the same tree, made beforehand.
void BM_PeerWxXmlSaveAlone(benchmark::State& state) {
  SDrawing& d = drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    wxMemoryOutputStream out;
    d.tree->Save(out);
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PeerWxXmlSaveAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A deep copy that links each node and attribute after the last one
// (wxXmlDocument's own copy appends each child after a walk over its
// siblings, which is quadratic in a document's elements).
wxXmlNode* copyXmlNode(const wxXmlNode* from) {
  auto* node = new wxXmlNode(from->GetType(), from->GetName(), from->GetContent());
  wxXmlAttribute* lastAttribute = nullptr;
  for (const wxXmlAttribute* a = from->GetAttributes(); a; a = a->GetNext()) {
    auto* copy = new wxXmlAttribute(a->GetName(), a->GetValue());
    if (lastAttribute) {
      lastAttribute->SetNext(copy);
    } else {
      node->SetAttributes(copy);
    }
    lastAttribute = copy;
  }
  wxXmlNode* lastChild = nullptr;
  for (const wxXmlNode* c = from->GetChildren(); c; c = c->GetNext()) {
    wxXmlNode* copy = copyXmlNode(c);
    copy->SetParent(node);
    if (lastChild) {
      lastChild->SetNext(copy);
    } else {
      node->SetChildren(copy);
    }
    lastChild = copy;
  }
  return node;
}

// wx's least work for the same tree: a copy of it (every node, attribute
// and string allocated once, as a save makes them), saved and freed like
// the save's tree.
void BM_PeerWxXmlCopySaveFree(benchmark::State& state) {
  SDrawing& d = drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto xml = std::make_unique<wxXmlDocument>();
    xml->SetRoot(copyXmlNode(d.tree->GetRoot()));
    wxMemoryOutputStream out;
    xml->Save(out);
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PeerWxXmlCopySaveFree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

struct HitScene {
  veko::P<CGraphicDocument> doc = makeDocument(1000);
  std::vector<CPointD> points;
  HitScene() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-20, 1020);
    for (int i = 0; i < 256; ++i) points.push_back({place(random), place(random)});
  }
};

HitScene& hitScene() {
  static HitScene* scene = new HitScene;
  return *scene;
}

void BM_ElementAt(benchmark::State& state) {
  HitScene& scene = hitScene();
  CPaintContext context(nullptr, nullptr);
  size_t i = 0;
  for (auto _ : state) {
    const CPointD& p = scene.points[i++ & 255];
    benchmark::DoNotOptimize(scene.doc->elementAt(p.x, p.y, context, GraphicFlagNew).get());
  }
}
BENCHMARK(BM_ElementAt);

void BM_PeerBoundingBoxLoop(benchmark::State& state) {
  HitScene& scene = hitScene();
  size_t i = 0;
  for (auto _ : state) {
    const CPointD& p = scene.points[i++ & 255];
    CGraphicElement* found = nullptr;
    for (int k = scene.doc->getElementCount(); k-- > 0;) {
      CGraphicElement* e = scene.doc->getElement(k).get();
      if (e->getBoundingRect().contains(p.x, p.y)) {
        found = e;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PeerBoundingBoxLoop);

const std::vector<unsigned char>& sixteenMiB() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(16u << 20);
    std::mt19937 random(3);
    for (auto& c : b) c = static_cast<unsigned char>(random());
    return b;
  }();
  return bytes;
}

void BM_Base64Unpadded16MiB(benchmark::State& state) {
  const auto& bytes = sixteenMiB();
  for (auto _ : state) benchmark::DoNotOptimize(encodeBase64Unpadded(bytes.data(), bytes.size()).size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Base64Unpadded16MiB)->Unit(benchmark::kMillisecond);

void BM_PeerOpenSslEncodeBlock16MiB(benchmark::State& state) {
  const auto& bytes = sixteenMiB();
  for (auto _ : state) {
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PeerOpenSslEncodeBlock16MiB)->Unit(benchmark::kMillisecond);

} // namespace
