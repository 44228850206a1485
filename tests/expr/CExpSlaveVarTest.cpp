// Dependent variables: recomputed in table order as documented, and in dependency order.

#include <norvmath/CExp.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Record is a plain function with no object to write to, so it collects the codes in a global. It
// outlives a single test, and each test that compares it clears it first.
std::vector<int> g_reported;
void Record(int code) { g_reported.push_back(code); }

// Reads a variable by name. The start value -999.0 is one that no test expects, so a lookup that
// writes nothing shows up as a mismatch.
double Value(CExp const& exp, char const* name) {
  double value = -999.0;
  exp.GetVarValue(name, value);
  return value;
}

TEST(CExpSlaveVar, RecomputesInTableOrder) {
  CExp exp;
  exp.AddValueTable('v', "a", "", 2.0, true);
  exp.AddValueTable('v', "b", "a*3", 0.0, true);
  exp.AddValueTable('v', "c", "b+1", 100.0, false);  // before b: reads b's previous value
  // The table now reads c, a, b. The first pass computes c from the old b, 0+1 = 1, and only then
  // b = 2*3 = 6; the second pass gives c = 6+1 = 7. The initial 100 of c plays no part.
  ASSERT_TRUE(exp.UpdateSlaveVar());
  CExp::_table const* c = nullptr;
  CExp::_table const* b = nullptr;
  exp.GetValIndex(1, c);
  exp.GetValIndex(3, b);
  EXPECT_EQ(b->value, 6.0);
  EXPECT_EQ(c->value, 1.0);
  // The pointers fetched above are used again after this second pass, so recomputing has to write
  // into the existing records and not replace them.
  ASSERT_TRUE(exp.UpdateSlaveVar());
  EXPECT_EQ(c->value, 7.0);
}

TEST(CExpSlaveVar, ASelfReferenceReadsZero) {
  CExp exp;
  // With the stored 41 the definition would give 42. The expected 1 shows that the old value takes
  // no part in its own recomputation.
  exp.AddValueTable('v', "d", "d+1", 41.0, true);
  ASSERT_TRUE(exp.UpdateSlaveVar());
  CExp::_table const* d = nullptr;
  exp.GetValIndex(1, d);
  EXPECT_EQ(d->value, 1.0);
}

// A failure here has two codes: GetError holds 4 for the whole update, while the callback got 2
// for the unknown name zz. The pass is not undone either: broken loses its 5 and ends at 0, and
// later keeps 9 because it is never reached.
TEST(CExpSlaveVar, StopsAtTheFirstFailureWithCode4) {
  CExp exp;
  g_reported.clear();
  exp.SetErrorFunc(&Record);
  exp.AddValueTable('v', "broken", "zz+1", 5.0, true);
  exp.AddValueTable('v', "later", "2", 9.0, true);
  EXPECT_FALSE(exp.UpdateSlaveVar());
  EXPECT_EQ(exp.GetError(), 4);
  EXPECT_EQ(g_reported, std::vector<int>{2});  // the callback saw the evaluation's own code
  CExp::_table const* broken = nullptr;
  CExp::_table const* later = nullptr;
  exp.GetValIndex(1, broken);
  exp.GetValIndex(2, later);
  EXPECT_EQ(broken->value, 0.0);
  EXPECT_EQ(later->value, 9.0);
}

TEST(CExpSlaveVar, NothingToRecomputeSucceeds) {
  CExp exp;
  EXPECT_TRUE(exp.UpdateSlaveVar());
  // An empty definition makes a an ordinary variable, so there is still nothing to evaluate.
  exp.AddValueTable('v', "a", "", 1.0, true);
  EXPECT_TRUE(exp.UpdateSlaveVar());
  EXPECT_EQ(exp.GetError(), 0);
}

TEST(CExpSlaveVar, AChainOfManyDependentVariables) {
  CExp exp;
  // v0 is 1 and each variable adds 1 to the one before, so v19999 must be 20000. They are appended
  // in the order they depend on each other, which lets a single pass in table order settle them
  // all.
  int const count = 20000;
  exp.AddValueTable('v', "v0", "", 1.0, true);
  for (int i = 1; i < count; ++i) {
    std::string const name = "v" + std::to_string(i);
    std::string const def = "v" + std::to_string(i - 1) + "+1";
    exp.AddValueTable('d', name.c_str(), def.c_str(), 0.0, true);
  }
  ASSERT_TRUE(exp.UpdateSlaveVar());
  CExp::_table const* last = nullptr;
  exp.GetValIndex(count, last);
  EXPECT_EQ(last->value, static_cast<double>(count));
}

// --- In dependency order ---------------------------------------------------------------------

TEST(CExpSlaveVarInOrder, RecomputesAfterWhatEachReads) {
  CExp exp;
  exp.AddValueTable('v', "w", "", 3.0, true);
  exp.AddValueTable('v', "h", "", 4.0, true);
  exp.AddValueTable('d', "half", "area/2", 0.0, true);  // before the variable it reads
  // Put at the front, so the table reads quarter, w, h, half, area, span, and quarter needs half,
  // which needs area, which comes later still. The values must come out as area 12, half 6 and
  // quarter 3.
  exp.AddValueTable('d', "quarter", "half/2", 0.0, false);
  exp.AddValueTable('d', "area", "w*h", 0.0, true);
  exp.AddValueTable('d', "span", "sqrt(w^2+h^2)+PI()*0", 0.0, true);  // a function is no name
  ASSERT_TRUE(exp.UpdateSlaveVarInOrder());
  EXPECT_EQ(Value(exp, "area"), 12.0);
  EXPECT_EQ(Value(exp, "half"), 6.0);
  EXPECT_EQ(Value(exp, "quarter"), 3.0);
  EXPECT_EQ(Value(exp, "span"), 5.0);
  EXPECT_EQ(exp.GetErrorOffset(), -1);
  // With w = 5 the chain becomes area 20, half 10, quarter 5, so one call must carry a change
  // through three levels.
  exp.SetVarValue("w", 5.0);
  ASSERT_TRUE(exp.UpdateSlaveVarInOrder());
  EXPECT_EQ(Value(exp, "quarter"), 5.0);
}

// The path in the message starts at the first variable of the cycle in the table and ends by
// repeating it. In the second case x is read by r but is no part of the cycle, so it is not named.
TEST(CExpSlaveVarInOrder, RefusesACycleNamingItAndChangesNothing) {
  struct Cycle {
    std::vector<std::pair<char const*, char const*>> definitions;
    char const* names;
  };
  Cycle const cycles[] = {
      {{{"a", "b+1"}, {"b", "a*2"}}, "a -> b -> a"},
      {{{"x", "1"}, {"p", "q"}, {"q", "r"}, {"r", "p+x"}}, "p -> q -> r -> p"},
      {{{"e", "e+1"}}, "e -> e"},
  };
  for (Cycle const& cycle : cycles) {
    SCOPED_TRACE(cycle.names);
    CExp exp;
    g_reported.clear();
    exp.SetErrorFunc(&Record);
    for (auto const& [name, definition] : cycle.definitions) {
      exp.AddValueTable('d', name, definition, 7.0, true);
    }
    EXPECT_FALSE(exp.UpdateSlaveVarInOrder());
    EXPECT_EQ(exp.GetError(), 4);
    // Unlike a failed evaluation in UpdateSlaveVar, a cycle reaches the callback as code 4 itself.
    EXPECT_EQ(g_reported, std::vector<int>{4});
    EXPECT_EQ(exp.GetErrorName(), cycle.names);
    EXPECT_EQ(exp.GetErrorMessage(),
              std::string("dependent variables defined in a cycle: ") + cycle.names);
    // Even x, whose definition "1" could be computed without the others, must keep its 7.
    for (auto const& [name, definition] : cycle.definitions) EXPECT_EQ(Value(exp, name), 7.0);
  }
}

TEST(CExpSlaveVarInOrder, AFailureLeavesEveryValueAsItWas) {
  CExp exp;
  exp.AddValueTable('v', "a", "", 2.0, true);
  exp.AddValueTable('d', "b", "a*3", 1.0, true);
  // With a = 2 the divisor is 0, so c fails although b could already be computed as 6. That 6 must
  // not be stored: b is expected to stay at 1.
  exp.AddValueTable('d', "c", "b/(a-2)", 1.0, true);
  exp.AddValueTable('d', "d", "a=b", 1.0, true);  // an assignment inside a definition
  EXPECT_FALSE(exp.UpdateSlaveVarInOrder());
  EXPECT_EQ(exp.GetError(), 4);
  EXPECT_EQ(exp.GetErrorName(), "c");
  EXPECT_EQ(exp.GetErrorMessage(),
            "the dependent variable 'c' could not be recomputed: division or remainder by a "
            "divisor below 1e-8 in magnitude");
  EXPECT_EQ(Value(exp, "a"), 2.0);
  EXPECT_EQ(Value(exp, "b"), 1.0);
  EXPECT_EQ(Value(exp, "c"), 1.0);
  EXPECT_EQ(Value(exp, "d"), 1.0);
}

TEST(CExpSlaveVarInOrder, AChainOfManyDependentVariablesInReverse) {
  CExp exp;
  // The front of the table is v19999 and its end is v0, so each definition reads the record behind
  // it. A single pass in table order would read old zeros and leave 1 in nearly all of them.
  // Following the chain with one nested call per link would go 20000 deep.
  int const count = 20000;
  exp.AddValueTable('v', "v0", "", 1.0, true);
  for (int i = 1; i < count; ++i) {  // each put at the front: the table holds them in reverse
    std::string const name = "v" + std::to_string(i);
    std::string const def = "v" + std::to_string(i - 1) + "+1";
    exp.AddValueTable('d', name.c_str(), def.c_str(), 0.0, false);
  }
  ASSERT_TRUE(exp.UpdateSlaveVarInOrder());
  EXPECT_EQ(Value(exp, "v19999"), static_cast<double>(count));
}

// --- Independent copies ----------------------------------------------------------------------

TEST(CExpClone, HasRecordsOfItsOwn) {
  CExp exp;
  exp.AddValueTable('v', "x", "", 1.0, true);
  exp.AddValueTable('d', "y", "x*2", 0.0, true);
  exp.SetStrict(true);
  // Evaluated only for its side effect: it leaves the evaluator in radian mode, which the clone
  // must take over.
  exp.exprCalExpByRadian("0", nullptr);
  CExp::Compiled const handle = exp.Compile("x+y");
  CExp clone = exp.Clone();
  double result = 0.0;
  EXPECT_EQ(clone.CalExp("x=5", &result), 0);
  EXPECT_EQ(Value(exp, "x"), 1.0);
  EXPECT_EQ(Value(clone, "x"), 5.0);
  EXPECT_TRUE(clone.UpdateSlaveVarInOrder());
  EXPECT_EQ(Value(clone, "y"), 10.0);
  EXPECT_EQ(Value(exp, "y"), 0.0);
  EXPECT_TRUE(clone.IsStrict());
  EXPECT_EQ(clone.CalExp("sin(pi()/2)", &result), 0);  // radian mode carried over
  EXPECT_EQ(result, 1.0);
  // The handle was compiled by the original but must read the variables of the evaluator that runs
  // it: 5+10 = 15 in the clone, where the original would give 1+0.
  EXPECT_EQ(clone.CalExp(handle, result), 0);
  EXPECT_EQ(result, 15.0);
  CExp::Function* record = nullptr;
  clone.GetFuncIndex(1, record);
  record->paramNum = 2;  // the original's acos is not touched
  // Strict mode matters here: acos(1) succeeds with it, while the documented reading would refuse
  // the argument with code 6. The clone fails with code 2 because its acos now wants two
  // arguments.
  EXPECT_EQ(exp.CalExp("acos(1)", &result), 0);
  EXPECT_EQ(clone.CalExp("acos(1)", &result), 2);
  CExp copy(exp);  // a plain copy still shares
  copy.SetVarValue("x", 9.0);
  EXPECT_EQ(Value(exp, "x"), 9.0);
}

}  // namespace
