/*
 * Checks the undo history with scripted operations that can succeed, refuse, throw or merge on
 * demand and that log what is asked of them. Adding executes an operation first and records it
 * only on success. The index points at the latest operation in effect, is -1 when there is none,
 * and entries behind it can be redone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/components/operations/COperationHistory.h"

namespace gc = graphics::components;

namespace {

using Journal = std::vector<std::string>;

// Writes what the history asks of it into a shared journal.
class CScriptedOperation : public gc::COperation {
public:
  CScriptedOperation(std::string name, Journal* journal)
      : COperation(wxString(name)), name(std::move(name)), journal(journal) {}
  bool execute() override {
    journal->push_back("do " + name);
    if (throws) throw std::runtime_error("refused");
    return answer;
  }
  void undo() override { journal->push_back("undo " + name); }
  bool mergeWith(gc::COperation* last) override {
    // Remembers the candidate even when the merge is declined, so a test can see which operation
    // was offered.
    mergedWith = last;
    return merges;
  }
  bool answer = true;
  bool throws = false;
  bool merges = false;
  gc::COperation* mergedWith = nullptr;
  std::string name;
  Journal* journal;
};

class History : public ::testing::Test {
protected:
  veko::P<CScriptedOperation> make(const std::string& name) {
    return veko::makeP<CScriptedOperation>(name, &journal);
  }
  // Adds operations "op0" .. "op<count-1>", each expected to succeed.
  std::vector<veko::P<CScriptedOperation>> addMany(int count) {
    std::vector<veko::P<CScriptedOperation>> ops;
    for (int i = 0; i < count; ++i) {
      ops.push_back(make("op" + std::to_string(i)));
      EXPECT_TRUE(history->add(ops.back().get()));
    }
    return ops;
  }
  // Declared ahead of history and so destroyed after it, because the operations held there point
  // to this journal.
  Journal journal;
  veko::P<gc::COperationHistory> history = gc::COperationHistory::create();
};

// The history holds at most eleven entries. The twelfth add pushes out op0, so op1 moves to index
// 0 and the last index is 10.
TEST_F(History, TwelveAddsKeepElevenAndUndoStopsAfterEleven) {
  auto ops = addMany(12);
  EXPECT_EQ(history->getCount(), 11);
  EXPECT_EQ(history->getIndex(), 10);
  EXPECT_EQ(history->getOperation(0).get(), ops[1].get());
  journal.clear();
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(history->canUndo()) << i;
    // Runs from ops[11] in the first round down to ops[1] in the last.
    EXPECT_EQ(history->peekUndo().get(), ops[size_t(11 - i)].get());
    history->undo();
  }
  EXPECT_FALSE(history->canUndo());
  EXPECT_EQ(journal.front(), "undo op11");
  EXPECT_EQ(journal.back(), "undo op1");
  EXPECT_EQ(history->peekUndo().get(), nullptr);
  // Nothing left: a further undo reaches no operation.
  history->undo();
  EXPECT_EQ(journal.size(), 11u);
}

// Two undos leave three entries with the index at 0. A refused add changes none of this, while a
// successful one drops op1 and op2 and lands at index 1.
TEST_F(History, FailingAddKeepsTheRedoTailAndASuccessfulOneDropsIt) {
  auto ops = addMany(3);
  history->undo();
  history->undo();
  auto refused = make("refused");
  refused->answer = false;
  EXPECT_FALSE(history->add(refused.get()));
  EXPECT_EQ(history->getCount(), 3);
  EXPECT_EQ(history->getIndex(), 0);
  EXPECT_EQ(history->peekRedo().get(), ops[1].get());

  auto next = make("next");
  EXPECT_TRUE(history->add(next.get()));
  EXPECT_EQ(history->getCount(), 2);
  EXPECT_EQ(history->getIndex(), 1);
  EXPECT_EQ(history->getOperation(0).get(), ops[0].get());
  EXPECT_EQ(history->getOperation(1).get(), next.get());
  EXPECT_FALSE(history->canRedo());
}

TEST_F(History, UndoAllThenAddLeavesOnlyTheNewOperation) {
  addMany(4);
  while (history->canUndo()) history->undo();
  auto fresh = make("fresh");
  EXPECT_TRUE(history->add(fresh.get()));
  EXPECT_EQ(history->getCount(), 1);
  EXPECT_EQ(history->getIndex(), 0);
  EXPECT_EQ(history->peekUndo().get(), fresh.get());
}

// The merging operation takes the place of op1, so the count stays at 2 and one undo calls only
// its own undo, leaving op0 as the next.
TEST_F(History, MergeReplacesTheLastEntry) {
  auto ops = addMany(2);
  auto merging = make("merging");
  merging->merges = true;
  EXPECT_TRUE(history->add(merging.get()));
  EXPECT_EQ(merging->mergedWith, ops[1].get());
  EXPECT_EQ(history->getCount(), 2);
  EXPECT_EQ(history->getIndex(), 1);
  EXPECT_EQ(history->getOperation(1).get(), merging.get());
  journal.clear();
  history->undo();
  EXPECT_EQ(journal, Journal{"undo merging"});
  EXPECT_EQ(history->peekUndo().get(), ops[0].get());
}

TEST_F(History, FirstAddIsNeverOfferedForMerging) {
  auto merging = make("merging");
  merging->merges = true;
  EXPECT_TRUE(history->add(merging.get()));
  EXPECT_EQ(merging->mergedWith, nullptr);
  EXPECT_EQ(history->getCount(), 1);
}

// A redo runs execute again, so it can fail as well. The index then stays at 0, and op1 remains
// available for another try.
TEST_F(History, RedoExecutesAgainAndAFailingRedoKeepsTheIndex) {
  auto ops = addMany(2);
  history->undo();
  journal.clear();
  EXPECT_TRUE(history->redo());
  EXPECT_EQ(journal, Journal{"do op1"});
  EXPECT_EQ(history->getIndex(), 1);

  history->undo();
  ops[1]->answer = false;
  EXPECT_FALSE(history->redo());
  EXPECT_EQ(history->getIndex(), 0);
  EXPECT_TRUE(history->canRedo());
  EXPECT_EQ(history->peekRedo().get(), ops[1].get());
  // Undo must not revert an operation whose redo did nothing.
  journal.clear();
  history->undo();
  EXPECT_EQ(journal, Journal{"undo op0"});
}

// The exception reaches the caller, and op1 can still be redone because the tail is not dropped
// before execute has succeeded.
TEST_F(History, ThrowingExecuteLeavesTheHistoryUntouched) {
  auto ops = addMany(2);
  history->undo();
  auto thrower = make("thrower");
  thrower->throws = true;
  EXPECT_THROW(history->add(thrower.get()), std::runtime_error);
  EXPECT_EQ(history->getCount(), 2);
  EXPECT_EQ(history->getIndex(), 0);
  EXPECT_EQ(history->peekRedo().get(), ops[1].get());
}

TEST_F(History, EmptyAndClearedHistoriesOfferNothing) {
  // Shared by a new and a cleared history, which must behave alike. Undo and redo are also called
  // with nothing to act on, and the journal must stay empty.
  auto check = [this](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(history->canUndo());
    EXPECT_FALSE(history->canRedo());
    EXPECT_EQ(history->peekUndo().get(), nullptr);
    EXPECT_EQ(history->peekRedo().get(), nullptr);
    EXPECT_EQ(history->getIndex(), -1);
    EXPECT_EQ(history->getCount(), 0);
    journal.clear();
    EXPECT_FALSE(history->redo());
    history->undo();
    EXPECT_TRUE(journal.empty());
  };
  check("new");
  auto ops = addMany(3);
  // Undoing once before clearing leaves entries on both sides of the index, so clear has to drop
  // the redo tail too.
  history->undo();
  history->clear();
  check("cleared");
}

TEST_F(History, HistoryHoldsItsOwnReference) {
  Journal log;
  {
    auto op = veko::makeP<CScriptedOperation>("kept", &log);
    EXPECT_TRUE(history->add(op.get()));
  }
  // The test's own handle is gone by now, so the operation can only be alive through the history.
  history->undo();
  EXPECT_EQ(log.back(), "undo kept");
}

} // namespace
