#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/components/IEditor.h"
#include "graphics/components/IEditorListener.h"
#include "graphics/components/operations/COperationElement.h"
#include "graphics/components/operations/COperationGraphicTableObject.h"
#include "graphics/components/operations/COperationHistory.h"

namespace gc = graphics::components;

namespace {

// Records what the history asks of it into a shared journal.
class CScriptedOperation : public gc::COperation {
public:
  CScriptedOperation(std::string name, std::vector<std::string>* journal)
      : COperation(wxString(name)), name(std::move(name)), journal(journal) {}
  bool execute() override {
    journal->push_back("do " + name);
    return answer;
  }
  void undo() override { journal->push_back("undo " + name); }
  bool mergeWith(gc::COperation* last) override {
    mergedWith = last;
    return merges;
  }
  bool answer = true;
  bool merges = false;
  gc::COperation* mergedWith = nullptr;
  std::string name;
  std::vector<std::string>* journal;
};

veko::P<CScriptedOperation> make(const std::string& name, std::vector<std::string>& journal) {
  return veko::P<CScriptedOperation>(new CScriptedOperation(name, &journal), veko::adoptRef);
}

TEST(History, TwelveAddsKeepElevenAndUndoStopsAfterEleven) {
  std::vector<std::string> journal;
  auto history = gc::COperationHistory::create();
  std::vector<veko::P<CScriptedOperation>> ops;
  for (int i = 0; i < 12; ++i) {
    ops.push_back(make("op" + std::to_string(i), journal));
    ASSERT_TRUE(history->add(ops.back().get()));
  }
  EXPECT_EQ(history->getCount(), 11);
  EXPECT_EQ(history->getIndex(), 10);
  EXPECT_EQ(history->getOperation(0).get(), ops[1].get());
  journal.clear();
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(history->canUndo()) << i;
    history->undo();
  }
  EXPECT_FALSE(history->canUndo());
  EXPECT_EQ(journal.front(), "undo op11");
  EXPECT_EQ(journal.back(), "undo op1");
  EXPECT_EQ(history->peekUndo().get(), nullptr);
}

} // namespace
