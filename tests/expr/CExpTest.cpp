/*
 * Pins down the evaluator's documented reading: the value and code of each text, the tables of
 * variables and functions, sharing between copies, and behaviour on extreme input. A table of
 * cases runs through a fixture that adds four variables and a recording callback, while the other
 * tests build the state they need. Records are reached by one-based positions and can be shared by
 * several evaluators, so many tests change something through one of them and look at it through
 * another. The list of reported codes and the numeric locale belong to the whole process, so they
 * have to be cleared or put back around their use.
 */
#include <norvmath/CExp.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.141592653589793;
// Marks a result that is not compared; it has to be tested with std::isnan, because NaN equals
// nothing.
constexpr double kAnyValue = std::numeric_limits<double>::quiet_NaN();

// Shared by all tests of the file. A test that compares it must clear it first, since codes from
// earlier tests stay in it.
std::vector<int> g_reported;
void Record(int code) { g_reported.push_back(code); }

// The two factors differ so that a sum tells which function ran: TWICE(4)+seven77(1) is 8+3 = 11.
double Twice(double x) { return 2.0 * x; }
double Thrice(double x) { return 3.0 * x; }

/// An evaluator with a few variables, and the callback recording every report.
class CExpWithVariables : public ::testing::Test {
protected:
  // The two small values sit on either side of the tolerances the cases probe: dividing by tiny,
  // 1e-9, is refused with code 9, while the root of -eps, -1e-11, counts as the root of zero.
  void SetUp() override {
    g_reported.clear();
    exp.SetErrorFunc(&Record);
    exp.AddValueTable('v', "a", "", 2.0, true);
    exp.AddValueTable('v', "b", "", 3.0, true);
    exp.AddValueTable('v', "tiny", "", 1e-9, true);
    exp.AddValueTable('v', "eps", "", 1e-11, true);
  }
  // Scans the table from the front, so of two variables with the same name it gives the first, as
  // the evaluator does. A missing name marks the test as failed and yields 0, without ending the
  // test.
  double Value(char const* name) {
    for (int i = 1; i <= exp.GetVarCount(); ++i) {
      CExp::_table const* record = nullptr;
      exp.GetValIndex(i, record);
      if (record->name == name) return record->value;
    }
    ADD_FAILURE() << "no variable " << name;
    return 0.0;
  }
  CExp exp;
};

enum Mode { kDegree, kRadian, kBoth };

// A text with the outcome it must have in the angle modes named by its row. The names a, b, tiny
// and eps in the texts come from the fixture.
struct Case {
  // Some texts look like errors but are read as far as they go. In "1e-5" the token ends before
  // the minus, "1e" counts as 1, and 1-5 gives -4. A missing right operand counts as 0: "2^" gives
  // 1, "2*" gives 0, and "2/" fails with code 9.
  char const* text;
  Mode mode;
  int code;
  // After a failure this is the part computed before it: 5%0 leaves 5, "1+$" leaves 1, and
  // sqrt(-4) leaves its argument -4. A caller therefore cannot tell a failure from the result,
  // only from the code.
  double value;  ///< the value left in the result, success or not; kAnyValue: not checked
};

// Values by hand calculation. On failure the value is the last partial value stored.
Case const kCases[] = {
    // Precedence and associativity.
    {"1+2*3", kBoth, 0, 7.0},
    {"2^3^2", kBoth, 0, 64.0},
    {"-2^2", kBoth, 0, 4.0},
    {"2^-1", kBoth, 0, 0.5},
    {"8-3-2", kBoth, 0, 3.0},
    {"12/3/2", kBoth, 0, 2.0},
    {"(1+2)*3", kBoth, 0, 9.0},
    {"+5", kBoth, 0, 5.0},
    {"a*b+a", kBoth, 0, 8.0},
    {"a\t+\tb", kBoth, 0, 5.0},
    // Remainder: the sign follows the left operand; quotients beyond 32 bits are exact.
    {"-7%3", kBoth, 0, -1.0},
    {"7%2.5", kBoth, 0, 2.0},
    {"-7.5%2", kBoth, 0, -1.5},
    {"10000000000%3", kBoth, 0, 1.0},
    {"-10000000000%3", kBoth, 0, -1.0},
    {"5%0", kBoth, 9, 5.0},
    {"5%tiny", kBoth, 9, 5.0},
    // Division and power failures.
    {"1/0", kBoth, 9, 1.0},
    {"1/tiny", kBoth, 9, 1.0},
    {"0^-1", kBoth, 10, 0.0},
    {"(-8)^(1/3)", kBoth, 10, -8.0},
    {"0^0", kBoth, 0, 1.0},
    {"0^2", kBoth, 0, 0.0},
    {"(-2)^3", kBoth, 0, -8.0},
    {"(-2)^2.0000001", kBoth, 0, 4.0},
    {"(-2)^2.9999999", kBoth, 0, -8.0},
    {"4^0.5", kBoth, 0, 2.0},
    {"2^", kBoth, 0, 1.0},
    // Trigonometry follows the angle mode; hyperbolic functions do not.
    {"sin(30)", kDegree, 0, 0.5},
    {"SIN(30)", kDegree, 0, 0.5},
    {"cos(60)", kDegree, 0, 0.5},
    {"tan(45)", kDegree, 0, 1.0},
    {"asin(0.5)", kDegree, 0, 30.0},
    {"atan(1)", kDegree, 0, 45.0},
    {"acos(0)", kDegree, 0, 90.0},
    {"atan(1)", kRadian, 0, kPi / 4},
    {"cos(pi()/3)", kRadian, 0, 0.5},
    {"sin(pi()/6)", kRadian, 0, 0.5},
    {"sinh(0)+cosh(0)+tanh(0)", kBoth, 0, 1.0},
    {"tan(90)", kDegree, 5, 90.0},
    {"tan(-270)", kDegree, 5, -270.0},
    {"tan(90.000001)", kDegree, 5, 90.000001},
    {"tan(450)", kDegree, 5, kAnyValue},
    {"tan(90)", kRadian, 0, -1.995200412208242},
    {"tan(pi()/2)", kRadian, 5, kPi / 2},
    {"tan(-3*pi()/2)", kRadian, 5, -3 * kPi / 2},
    {"asin(1)", kBoth, 6, 1.0},
    {"acos(-1)", kBoth, 6, -1.0},
    {"asin(2)", kBoth, 6, 2.0},
    {"asin(0.9999999)", kDegree, 0, kAnyValue},
    // Square root and logarithms.
    {"sqrt(16)", kBoth, 0, 4.0},
    {"sqrt(-4)", kBoth, 7, -4.0},
    {"sqrt(-eps)", kBoth, 0, 0.0},
    {"log(0)", kBoth, 8, 0.0},
    {"log(-1)", kBoth, 8, -1.0},
    {"log(0.0000000001)", kBoth, 0, -23.025850929940457},
    {"log10(1000)", kBoth, 0, 3.0},
    {"log10(0)", kBoth, 8, 0.0},
    {"log10(-1)", kBoth, 8, -1.0},
    {"log(exp(2))", kBoth, 0, 2.0},
    // The other built-ins; sign is a ramp.
    {"sign(-3)", kBoth, 0, 0.0},
    {"sign(2.5)", kBoth, 0, 2.5},
    {"abs(-2)+fabs(-3)", kBoth, 0, 5.0},
    {"floor(-1.5)", kBoth, 0, -2.0},
    {"ceil(1.2)", kBoth, 0, 2.0},
    {"pi()", kBoth, 0, 3.141592653589793},
    // Calls.
    {"pi", kBoth, 3, 0.0},
    {"pi(1)", kBoth, 2, 0.0},
    {"sin()", kBoth, 2, 0.0},
    {"sin(1,2)", kBoth, 2, 0.0},
    {"sin(1,2,3,4,5,6,7)", kBoth, 2, 0.0},
    {"sin 30", kBoth, 3, 0.0},
    {"sin(30", kBoth, 3, 0.0},
    {"sin(30)$", kBoth, 3, 0.0},
    {"(1+2", kBoth, 3, 3.0},
    {"(1+2)$", kBoth, 3, 3.0},
    // Names and tokens.
    {"A", kBoth, 2, 0.0},
    {"undefined+1", kBoth, 2, 0.0},
    {"$", kBoth, 2, 0.0},
    {"2 $", kBoth, 2, 2.0},
    {"2$", kBoth, 0, 2.0},  // "$" continues the number token
    {"1+$", kBoth, 2, 1.0},
    {"\n1", kBoth, 2, 0.0},
    {"--2", kBoth, 2, 0.0},
    {"*2", kBoth, 2, 0.0},
    {"", kBoth, 1, 0.0},
    {"   ", kBoth, 0, 0.0},
    {"2 3", kBoth, 0, 2.0},
    {"1+2)", kBoth, 0, 3.0},
    {"1+", kBoth, 0, 1.0},
    {"2*", kBoth, 0, 0.0},
    {"2/", kBoth, 9, 2.0},
    {"1e-5", kBoth, 0, -4.0},
    {"1e5", kBoth, 0, 100000.0},
    {".5", kBoth, 0, 0.5},
    {".", kBoth, 0, 0.0},
    {"2x", kBoth, 0, 2.0},
    {"1.2.3", kBoth, 0, 1.2},
    {"0x10", kBoth, 0, 16.0},
    {"0X10", kBoth, 0, 16.0},
    {"12\r", kBoth, 2, 12.0},  // a carriage return ends the number and cannot be read
    {"12\r+1", kBoth, 2, 12.0},
};

void PrintTo(Case const& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// ::testing::TestWithParam would bring in a second Test base.
class CExpCases : public CExpWithVariables, public ::testing::WithParamInterface<Case> {};

TEST_P(CExpCases, ValueAndCodeInEachAngleMode) {
  Case const& c = GetParam();
  for (bool degree : {true, false}) {
    if ((c.mode == kDegree && !degree) || (c.mode == kRadian && degree)) continue;
    SCOPED_TRACE(degree ? "degree mode" : "radian mode");
    // SetUp runs once per row, but a kBoth row evaluates twice, so the reports of the first mode
    // must be dropped before the second.
    g_reported.clear();
    double result = -12345.0;
    int const code =
        degree ? exp.exprCalExpByDegree(c.text, &result) : exp.exprCalExpByRadian(c.text, &result);
    EXPECT_EQ(code, c.code);
    if (!std::isnan(c.value)) {
      // The tolerance is absolute near zero and relative for large values: 1e-12 for an expected
      // 0, about 1e-7 for 100000.
      EXPECT_NEAR(result, c.value, 1e-12 * (1.0 + std::fabs(c.value)));
    }
    if (c.code == 0) {
      EXPECT_TRUE(g_reported.empty());
    } else {
      EXPECT_EQ(exp.GetError(), c.code);
      // Comparing the whole list shows that a failure is reported exactly once, even when it
      // arises inside nested calls or parentheses.
      EXPECT_EQ(g_reported, std::vector<int>{c.code});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CExpCases, ::testing::ValuesIn(kCases));

TEST_F(CExpWithVariables, TangentBesideAFarPoleIsComputed) {
  double result = 0;
  // The angle is 0.00002 degrees past the pole at 450, about 3.5e-7 radians, so the tangent is
  // near -2.9e6. The bound of 1e6 shows that a pole was approached, not snapped to.
  ASSERT_EQ(exp.CalExp("tan(450.00002)", &result), 0);
  EXPECT_GT(std::fabs(result), 1e6);
}

TEST_F(CExpWithVariables, AngleModeStaysSetAndDefaultsToDegrees) {
  double result = 0;
  ASSERT_EQ(exp.CalExp("asin(0.5)", &result), 0);
  EXPECT_NEAR(result, 30.0, 1e-12);
  // Only the mode left behind is of interest. The same CalExp text gave 30 degrees before and must
  // give pi/6 now.
  ASSERT_EQ(exp.exprCalExpByRadian("0", &result), 0);
  ASSERT_EQ(exp.CalExp("asin(0.5)", &result), 0);
  EXPECT_NEAR(result, kPi / 6, 1e-15);
}

TEST_F(CExpWithVariables, AssignmentStoresAndReturnsTheValue) {
  double result = 0;
  EXPECT_EQ(exp.CalExp("a=5", &result), 0);
  EXPECT_EQ(result, 5.0);
  EXPECT_EQ(Value("a"), 5.0);
  EXPECT_EQ(exp.CalExp("a = a+1", &result), 0);
  EXPECT_EQ(Value("a"), 6.0);
  // The right side fails before anything is stored, so a must still hold 6 afterwards.
  EXPECT_EQ(exp.CalExp("a=sqrt(-4)", &result), 7);
  EXPECT_EQ(Value("a"), 6.0);
  // Only one assignment: a takes b, "=3" is left unread.
  EXPECT_EQ(exp.CalExp("a=b=3", &result), 0);
  EXPECT_EQ(Value("a"), 3.0);
  EXPECT_EQ(Value("b"), 3.0);
  // A variable that is not assigned is read as a value.
  EXPECT_EQ(exp.CalExp("b *2", &result), 0);
  EXPECT_EQ(result, 6.0);
}

TEST(CExp, AssignmentNeverStoresIntoANameThatDiffersInCase) {
  CExp exp;
  // A stands before a, so a lookup that ignored case would find it first and overwrite its 1.
  // Function names do ignore case, as SIN(30) in the table shows, but variable names do not.
  exp.AddValueTable('v', "A", "", 1.0, true);
  exp.AddValueTable('v', "a", "", 2.0, true);
  double result = 0;
  ASSERT_EQ(exp.CalExp("a=5", &result), 0);
  CExp::_table const* upper = nullptr;
  CExp::_table const* lower = nullptr;
  exp.GetValIndex(1, upper);
  exp.GetValIndex(2, lower);
  EXPECT_EQ(upper->value, 1.0);
  EXPECT_EQ(lower->value, 5.0);
}

TEST_F(CExpWithVariables, SuccessKeepsTheStoredErrorAndReportsNothing) {
  double result = 0;
  ASSERT_EQ(exp.CalExp("1/0", &result), 9);
  ASSERT_EQ(exp.CalExp("1+1", &result), 0);
  // GetError tells of the last failure, not of the last call, so a caller has to use the returned
  // code to learn whether a text succeeded.
  EXPECT_EQ(exp.GetError(), 9);
  EXPECT_EQ(g_reported, std::vector<int>{9});
  // Removes the callback. The empty text still returns code 1, but the list must stay as it was.
  exp.SetErrorFunc(nullptr);
  EXPECT_EQ(exp.CalExp("", &result), 1);
  EXPECT_EQ(g_reported, std::vector<int>{9});
}

TEST_F(CExpWithVariables, NullTextIsEmptyAndNullResultIsAllowed) {
  double result = 7;
  EXPECT_EQ(exp.CalExp(nullptr, &result), 1);
  // The 7 is overwritten: the result is set to zero even when there is nothing to evaluate.
  EXPECT_EQ(result, 0.0);
  // Without a place for the result the text is still carried out, side effects included.
  EXPECT_EQ(exp.CalExp("a=4", nullptr), 0);
  EXPECT_EQ(Value("a"), 4.0);
}

// --- Tables ----------------------------------------------------------------------------------

TEST(CExp, BuiltInFunctionsInTheirOrder) {
  CExp exp;
  char const* const names[] = {"acos", "asin",  "atan", "ceil",  "cos", "cosh", "exp",
                               "fabs", "floor", "log",  "log10", "sin", "sinh", "sqrt",
                               "tan",  "tanh",  "sign", "pi",    "abs"};
  // Positions count from 1, so names[0] is function 1. Other tests rely on this order and on the
  // count: the first added function is number 20, and cos is number 5.
  for (int i = 0; i < 19; ++i) {
    CExp::Function* fn = nullptr;
    exp.GetFuncIndex(i + 1, fn);
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn->name, names[i]);
    EXPECT_EQ(fn->paramNum, std::string(names[i]) == "pi" ? 0 : 1);
  }
  CExp::Function* untouched = nullptr;
  exp.GetFuncIndex(20, untouched);
  // A position outside the table leaves the caller's pointer alone and sets no error, so a caller
  // has to start with nullptr to notice the miss.
  exp.GetFuncIndex(0, untouched);
  exp.GetFuncIndex(-1, untouched);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(exp.GetError(), 0);
}

// Names of up to seven characters are taken. Of the eight calls three succeed and fill positions
// 20 to 22, so an empty position 23 shows that the null function, the empty and null names and
// both eight-character names were refused.
TEST(CExp, AddFuncAppendsOneParameterFunctionsAndRefusesBadOnes) {
  CExp exp;
  exp.AddFunc(&Twice, "twice");
  // Accepted all the same: it takes position 21, behind the built-in that a search from the front
  // meets first.
  exp.AddFunc(&Thrice, "sin");  // hidden by the built-in
  exp.AddFunc(&Thrice, "seven77");
  exp.AddFunc(nullptr, "nothing");
  exp.AddFunc(&Thrice, "");
  exp.AddFunc(&Thrice, nullptr);
  exp.AddFunc(&Thrice, "eight888");
  // Has no terminating zero, so a plain string length would run past the end of the array.
  char const unterminated[8] = {'n', 'o', 't', 'e', 'r', 'm', 'i', 'n'};
  exp.AddFunc(&Thrice, unterminated);  // read no further than its 8 characters
  CExp::Function* fn = nullptr;
  exp.GetFuncIndex(20, fn);
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn->name, "twice");
  EXPECT_EQ(fn->paramNum, 1);
  CExp::Function* last = nullptr;
  exp.GetFuncIndex(22, last);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->name, "seven77");
  CExp::Function* beyond = nullptr;
  exp.GetFuncIndex(23, beyond);
  EXPECT_EQ(beyond, nullptr);

  double result = 0;
  EXPECT_EQ(exp.CalExp("TWICE(4)+seven77(1)", &result), 0);
  EXPECT_EQ(result, 11.0);
  EXPECT_EQ(exp.exprCalExpByRadian("sin(0)", &result), 0);
  EXPECT_EQ(result, 0.0);
}

TEST(CExp, MultiParameterCallsAreCountedAndKeepTheDestination) {
  CExp exp;
  exp.AddFunc(&Twice, "pow");
  exp.AddFunc(&Twice, "six");
  CExp::Function* pow = nullptr;
  CExp::Function* six = nullptr;
  exp.GetFuncIndex(20, pow);
  exp.GetFuncIndex(21, six);
  // AddFunc registers functions with one parameter; a different count can be set only through the
  // record, and the next evaluation goes by it.
  pow->paramNum = 2;
  six->paramNum = 6;
  // Calls with several arguments are checked but leave the destination as it was: pow(2,3) gives
  // 0, neither 8 nor the 4 of Twice, and 5+pow(2,3) stays 5. The name pow brings the checks of a
  // power with it, stricter than the operator in one case: pow(0,0) fails with code 10, while 0^0
  // is 1.
  struct {
    char const* text;
    int code;
    double value;
  } const cases[] = {
      {"pow(2,3)", 0, 0.0},    {"5+pow(2,3)", 0, 5.0},       {"pow(0-8,0.5)", 10, 0.0},
      {"pow(0,0-1)", 10, 0.0}, {"pow(0,0)", 10, 0.0},        {"pow(0-8,3)", 0, 0.0},
      {"pow(2)", 2, 0.0},      {"six(1,2,3,4,5,6)", 0, 0.0}, {"six(1,2,3,4,5,6,7)", 2, 0.0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.text);
    double result = -1;
    EXPECT_EQ(exp.CalExp(c.text, &result), c.code);
    EXPECT_EQ(result, c.value);
  }
}

TEST(CExp, AFunctionWithoutParametersReceivesTheCurrentValue) {
  CExp exp;
  exp.AddFunc(&Twice, "twice");
  CExp::Function* fn = nullptr;
  exp.GetFuncIndex(20, fn);
  // With no parameters there is no argument to pass, so the function gets the value held so far,
  // here 0, and Twice returns 0 again.
  fn->paramNum = 0;
  double result = 0;
  EXPECT_EQ(exp.CalExp("twice()", &result), 0);
  EXPECT_EQ(result, 0.0);
  fn->func = nullptr;  // a host that clears the implementation gets a code, not a crash
  EXPECT_EQ(exp.CalExp("twice()", &result), 2);
}

TEST(CExp, VariableRecordsAreReachedByOneBasedPosition) {
  CExp exp;
  exp.AddValueTable('x', "second", "", 2.0, true);
  // Added second but placed at the front, so first has position 1 and second position 2.
  exp.AddValueTable('y', "first", "a+1", 1.0, false);
  ASSERT_EQ(exp.GetVarCount(), 2);
  CExp::_table const* record = nullptr;
  exp.GetValIndex(1, record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, 'y');
  EXPECT_EQ(record->name, "first");
  EXPECT_EQ(record->exp, "a+1");
  EXPECT_EQ(record->value, 1.0);
  CExp::_table const* kept = record;
  // Positions outside the table must leave the pointer as it is, which the comparison with kept
  // checks.
  exp.GetValIndex(0, record);
  exp.GetValIndex(3, record);
  exp.GetValIndex(-5, record);
  EXPECT_EQ(record, kept);

  CExp::_table const source{'z', "renamed", "", 9.0};
  // Position 0, position 3 of two, and a null source change nothing. Only the last call takes
  // effect, and it replaces type, name, definition and value together.
  exp.SetValIndex(0, &source);
  exp.SetValIndex(3, &source);
  exp.SetValIndex(1, nullptr);
  exp.SetValIndex(2, &source);
  exp.GetValIndex(2, record);
  EXPECT_EQ(record->type, 'z');
  EXPECT_EQ(record->name, "renamed");
  EXPECT_EQ(record->value, 9.0);
  double result = 0;
  EXPECT_EQ(exp.CalExp("renamed", &result), 0);
  EXPECT_EQ(result, 9.0);
  // The old name must stop working after the rename, so a name lookup may not go on using what it
  // knew before.
  EXPECT_EQ(exp.CalExp("second", &result), 2);
}

TEST(CExp, FirstVariableOfANameWins) {
  CExp exp;
  exp.AddValueTable('v', "x", "", 1.0, true);
  exp.AddValueTable('v', "x", "", 2.0, true);
  double result = 0;
  ASSERT_EQ(exp.CalExp("x", &result), 0);
  EXPECT_EQ(result, 1.0);
  exp.AddValueTable('v', "x", "", 3.0, false);  // at the front: hides the older ones
  // Reading and storing both use the front record: 3*10 = 30 goes back into the x that was added
  // last.
  ASSERT_EQ(exp.CalExp("x=x*10", &result), 0);
  CExp::_table const* front = nullptr;
  exp.GetValIndex(1, front);
  EXPECT_EQ(front->value, 30.0);
}

TEST(CExp, CopiesShareRecords) {
  CExp original;
  original.AddValueTable('v', "x", "", 1.0, true);
  CExp copy(original);
  double result = 0;
  ASSERT_EQ(copy.CalExp("x=7", &result), 0);
  ASSERT_EQ(original.CalExp("x", &result), 0);
  EXPECT_EQ(result, 7.0);
  CExp::_table const* a = nullptr;
  CExp::_table const* b = nullptr;
  original.GetValIndex(1, a);
  copy.GetValIndex(1, b);
  // The pointers themselves must be equal: a copy takes over the list but refers to the same
  // records, so an assignment through one evaluator is seen by the other.
  EXPECT_EQ(a, b);
  CExp::Function* fa = nullptr;
  CExp::Function* fb = nullptr;
  original.GetFuncIndex(5, fa);
  copy.GetFuncIndex(5, fb);
  EXPECT_EQ(fa, fb);

  CExp assigned;
  assigned = original;
  ASSERT_EQ(assigned.CalExp("x=8", &result), 0);
  ASSERT_EQ(copy.CalExp("x", &result), 0);
  EXPECT_EQ(result, 8.0);

  // Tables diverge after the copy: a record added to one is not listed by the other.
  copy.AddValueTable('v', "y", "", 5.0, true);
  EXPECT_EQ(original.CalExp("y", &result), 2);
  EXPECT_EQ(copy.GetVarCount(), 2);
  EXPECT_EQ(original.GetVarCount(), 1);
}

TEST(CExp, RecordsOutliveTheEvaluatorThatMadeThem) {
  auto maker = std::make_unique<CExp>();
  maker->AddValueTable('v', "x", "", 3.0, true);
  maker->AddFunc(&Twice, "twice");
  CExp survivor(*maker);
  // Destroys the evaluator that created the records. The copy must keep them alive by itself, so
  // the records cannot belong to their maker alone.
  maker.reset();
  double result = 0;
  ASSERT_EQ(survivor.CalExp("twice(x)", &result), 0);
  EXPECT_EQ(result, 6.0);
}

TEST(CExp, RenamingThroughOneCopyIsSeenByAll) {
  CExp first;
  first.AddValueTable('v', "p", "", 1.0, true);
  first.AddValueTable('v', "q", "", 2.0, true);
  CExp second(first);
  double result = 0;
  // Without these two lookups the test would prove less: both evaluators must already have
  // resolved p and q, so that a rename through one has to reach what the other remembers.
  ASSERT_EQ(first.CalExp("p+q", &result), 0);  // both have looked names up already
  ASSERT_EQ(second.CalExp("p+q", &result), 0);

  CExp::_table const renamed{'v', "q", "", 10.0};
  second.SetValIndex(1, &renamed);  // the table reads q, q: the first q wins
  for (CExp* exp : {&first, &second}) {
    EXPECT_EQ(exp->CalExp("q", &result), 0);
    EXPECT_EQ(result, 10.0);
    EXPECT_EQ(exp->CalExp("p", &result), 2);
  }
  CExp::_table const back{'v', "p", "", 1.0};
  // Undoes the rename through the other copy. The table reads p, q again, and q must go back to
  // the second record and its 2.
  first.SetValIndex(1, &back);
  EXPECT_EQ(second.CalExp("q", &result), 0);
  EXPECT_EQ(result, 2.0);
  EXPECT_EQ(second.CalExp("p", &result), 0);
  EXPECT_EQ(result, 1.0);
}

// The name index against a plain scan of the table, through random additions at both ends,
// renames through either copy and resets.
TEST(CExp, NameLookupMatchesAFrontToBackScan) {
  // The fixed seed makes each run take the same steps, so a failure reported at some step can be
  // reproduced.
  std::mt19937 random(12345);
  CExp left;
  CExp right(left);
  // Only 40 names for thousands of steps, so duplicates, hidden records and lookups that find
  // nothing all occur.
  auto name = [&](unsigned n) { return "n" + std::to_string(n % 40); };
  for (int step = 0; step < 3000; ++step) {
    CExp& exp = (random() % 2) ? left : right;
    unsigned const action = random() % 20;
    if (action < 8) {
      // The step number is the value, which makes it clear which of several records with the same
      // name was found. Actions 0 to 4 append, 5 to 7 put the record at the front.
      exp.AddValueTable('v', name(random()).c_str(), "", step, action < 5);
    } else if (action < 12 && exp.GetVarCount() > 0) {
      CExp::_table const source{'v', name(random()), "", static_cast<double>(step)};
      exp.SetValIndex(1 + static_cast<int>(random() % exp.GetVarCount()), &source);
    } else if (action == 12 && random() % 10 == 0) {
      // About one step in 200 resets a table, and about as many assign one evaluator to another,
      // rare enough for the tables to grow in between. An assignment makes both share records
      // again, or assigns an evaluator to itself.
      exp.Init();
    } else if (action == 13 && random() % 10 == 0) {
      (random() % 2 ? left : right) = exp;
    }
    // Both are probed after each step, because a rename through one changes records that the other
    // may share.
    for (CExp* probe : {&left, &right}) {
      std::string const wanted = name(random());
      double expected = 0;
      bool found = false;
      // The scan stops at the first match and so gives the answer the lookup must agree with.
      for (int i = 1; i <= probe->GetVarCount() && !found; ++i) {
        CExp::_table const* record = nullptr;
        probe->GetValIndex(i, record);
        if (record->name == wanted) {
          expected = record->value;
          found = true;
        }
      }
      double result = -1;
      int const code = probe->CalExp(wanted.c_str(), &result);
      ASSERT_EQ(code, found ? 0 : 2) << wanted << " at step " << step;
      if (found) {
        ASSERT_EQ(result, expected) << wanted << " at step " << step;
      }
    }
  }
}

TEST(CExp, LargeTablesFindEveryName) {
  CExp exp;
  int const count = 100000;
  for (int i = 0; i < count; ++i) {
    exp.AddValueTable('v', ("v" + std::to_string(i)).c_str(), "", i, true);
  }
  double result = 0;
  // Takes the ends, a few positions inside and 65536, the first that does not fit in 16 bits.
  for (int i : {0, 1, 4242, 65536, count - 1}) {
    std::string const text = "v" + std::to_string(i) + "*2";
    ASSERT_EQ(exp.CalExp(text.c_str(), &result), 0);
    EXPECT_EQ(result, 2.0 * i);
  }
  EXPECT_EQ(exp.CalExp("v100000", &result), 2);
}

TEST(CExp, InitResetsVariablesModeAndErrorAndKeepsCallbackAndFunctions) {
  CExp exp;
  exp.AddFunc(&Twice, "twice");
  exp.AddValueTable('v', "x", "", 1.0, true);
  g_reported.clear();
  exp.SetErrorFunc(&Record);
  double result = 0;
  exp.exprCalExpByRadian("1/0", &result);
  // Init adds the built-ins once more behind what is there instead of replacing them, so the first
  // 20 positions stay valid and the table grows to 39.
  exp.Init();
  EXPECT_EQ(exp.GetVarCount(), 0);
  EXPECT_EQ(exp.GetError(), 0);
  CExp::Function* fn = nullptr;
  exp.GetFuncIndex(39, fn);  // 19 built-ins, twice, 19 built-ins again
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn->name, "abs");
  exp.GetFuncIndex(20, fn);
  EXPECT_EQ(fn->name, "twice");
  EXPECT_EQ(exp.CalExp("sin(30)+twice(1)", &result), 0);  // degree mode again
  EXPECT_NEAR(result, 2.5, 1e-15);
  EXPECT_EQ(exp.CalExp("x", &result), 2);
  // 9 comes from 1/0 before the reset and 2 from the missing x after it, so the callback survived.
  // The successful call in between added nothing.
  EXPECT_EQ(g_reported, (std::vector<int>{9, 2}));
  exp.AddValueTable('v', "x", "", 4.0, false);
  EXPECT_EQ(exp.CalExp("x", &result), 0);
  EXPECT_EQ(result, 4.0);
}

TEST(CExp, InitReleasesOnlyThisCopysList) {
  CExp original;
  original.AddValueTable('v', "x", "", 1.0, true);
  CExp copy(original);
  // Clears the list of this copy. The records stay with the original, whose x must still be 1.
  copy.Init();
  double result = 0;
  EXPECT_EQ(original.CalExp("x", &result), 0);
  EXPECT_EQ(result, 1.0);
  EXPECT_EQ(copy.CalExp("x", &result), 2);
}

// --- Sound behaviour on hostile text ---------------------------------------------------------

TEST(CExp, LongRunsAreCutAtTheTokenLimit) {
  CExp exp;
  std::string const name79(79, 'v');
  std::string const name80(80, 'w');
  exp.AddValueTable('v', name79.c_str(), "", 5.0, true);
  exp.AddValueTable('v', name80.c_str(), "", 6.0, true);
  double result = 0;
  EXPECT_EQ(exp.CalExp(name79.c_str(), &result), 0);
  EXPECT_EQ(result, 5.0);
  // The variable was added under its full 80 characters, but a name in a text is cut after 79, so
  // it can never be reached this way.
  EXPECT_EQ(exp.CalExp(name80.c_str(), &result), 2);  // its first 79 characters name nothing
  EXPECT_EQ(exp.CalExp((name79 + "v").c_str(), &result), 2);
  // 200 ones read as a number of 79 digits followed by the rest of the run.
  EXPECT_EQ(exp.CalExp(std::string(200, '1').c_str(), &result), 0);
  // The allowed 1e63 is about 1e-15 of the value, a few steps between neighbouring doubles at this
  // size.
  EXPECT_NEAR(result, 1.1111111111111111e78, 1e63);
  // A leading "." counts in the 79 characters: "0." and 77 digits.
  EXPECT_EQ(exp.CalExp(("." + std::string(100, '5')).c_str(), &result), 0);
  EXPECT_NEAR(result, 0.5555555555555556, 1e-16);
}

TEST(CExp, EveryByteValueIsHandledInEveryPosition) {
  CExp exp;
  exp.AddValueTable('v', "x", "", 1.0, true);
  // Starts at 1 because the text is passed as a C string, which a zero byte would end.
  for (int byte = 1; byte < 256; ++byte) {
    char const c = static_cast<char>(byte);
    std::string const texts[] = {std::string(1, c),
                                 "1+" + std::string(1, c),
                                 "x" + std::string(1, c),
                                 "sin(" + std::string(1, c),
                                 std::string(300, c),
                                 "x" + std::string(300, c) + "(",
                                 "(" + std::string(90, c) + ")"};
    for (std::string const& text : texts) {
      double result = 0;
      int const code = exp.CalExp(text.c_str(), &result);
      // In these calls code 4 cannot occur, as it belongs to the recomputing of dependent
      // variables, and code 11 belongs to strict mode. The value is left open; the point is that
      // each text ends with a known code.
      EXPECT_TRUE(code >= 0 && code <= 10 && code != 4) << "byte " << byte;
    }
  }
}

TEST(CExp, BytesFrom128StartAndContinueNames) {
  CExp exp;
  exp.AddValueTable('v', "\xC3\xA4", "", 3.0, true);   // UTF-8 "ä"
  // A hex escape takes in all hex digits that follow it. The t after \xE9 is none, so it ends the
  // escape, but a letter from a to f in its place would be swallowed.
  exp.AddValueTable('v', "\xE9t\xE9", "", 4.0, true);  // Latin-1 "été"
  double result = 0;
  EXPECT_EQ(exp.CalExp("\xC3\xA4*2+\xE9t\xE9", &result), 0);
  EXPECT_EQ(result, 10.0);
  EXPECT_EQ(exp.CalExp("\xFF", &result), 2);
}

// The count must not be negative: the cast to std::size_t would turn it into an enormous size for
// reserve.
std::string Repeat(std::string const& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(CExp, DeepNestingFailsWithCode2InsteadOfExhaustingTheStack) {
  CExp exp;
  double result = 0;
  int const deep = 100000;
  EXPECT_EQ(exp.CalExp((Repeat("(", deep) + "1" + Repeat(")", deep)).c_str(), &result), 2);
  EXPECT_EQ(exp.CalExp(Repeat("(", deep).c_str(), &result), 2);
  EXPECT_EQ(exp.CalExp((Repeat("sin(", deep) + "1").c_str(), &result), 2);
  EXPECT_EQ(exp.CalExp((Repeat("-(", deep) + "1").c_str(), &result), 2);
  EXPECT_EQ(exp.CalExp((Repeat("-", deep) + "1").c_str(), &result), 2);
  // Equally long but not nested: a chain of additions must not use up levels, and 100000 ones plus
  // the last give 100001.
  EXPECT_EQ(exp.CalExp((Repeat("1+", deep) + "1").c_str(), &result), 0);
  EXPECT_EQ(result, deep + 1.0);

  int const limit = CExp::kMaxNesting;
  EXPECT_GE(limit, 200);
  // Exactly the limit must still work and one level more must fail, for parentheses and for calls
  // alike. A change to kMaxNesting carries over to these texts by itself.
  EXPECT_EQ(exp.CalExp((Repeat("(", limit) + "2" + Repeat(")", limit)).c_str(), &result), 0);
  EXPECT_EQ(result, 2.0);
  EXPECT_EQ(exp.CalExp((Repeat("(", limit + 1) + "2" + Repeat(")", limit + 1)).c_str(), &result),
            2);
  EXPECT_EQ(exp.CalExp((Repeat("abs(", limit) + "-2" + Repeat(")", limit)).c_str(), &result), 0);
  EXPECT_EQ(result, 2.0);
  EXPECT_EQ(exp.CalExp((Repeat("abs(", limit + 1) + "2" + Repeat(")", limit + 1)).c_str(), &result),
            2);
}

TEST(CExp, HugeOperandsHaveDefinedResults) {
  CExp exp;
  double result = 0;
  EXPECT_EQ(exp.CalExp("2^1e400", &result), 0);  // "1e400" reads as infinity, as atof gives
  EXPECT_TRUE(std::isinf(result));
  EXPECT_EQ(exp.CalExp("1e400", &result), 0);
  EXPECT_TRUE(std::isinf(result) && result > 0);
  // The exponent does not fit in 32 bits, so a conversion to int on the way would give a wrong or
  // undefined power.
  EXPECT_EQ(exp.CalExp("2^10000000000", &result), 0);
  EXPECT_TRUE(std::isinf(result));
  // The exponent is odd, so the infinity must be negative; losing its last digit would turn the
  // sign.
  EXPECT_EQ(exp.CalExp("(0-2)^10000000001", &result), 0);
  EXPECT_TRUE(std::isinf(result) && result < 0);
  EXPECT_EQ(exp.CalExp("2^(0-10000000000)", &result), 0);
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(exp.CalExp("1e300%3", &result), 0);
  EXPECT_TRUE(std::isfinite(result));
  EXPECT_EQ(exp.CalExp("1e400%3", &result), 0);
  // An infinite or NaN left operand has no remainder, yet the code stays 0: in this reading a
  // result that is not finite is no failure.
  EXPECT_TRUE(std::isnan(result));
  EXPECT_EQ(exp.CalExp("(1e400-1e400)%3", &result), 0);
  EXPECT_TRUE(std::isnan(result));
}

/// Sets the first installed locale with a decimal comma for the numbers of the process, and
/// puts the previous one back.
class CommaLocale {
public:
  CommaLocale() {
    char const* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the string that setlocale returns may be overwritten by the calls
    // below.
    m_previous = previous ? previous : "C";
    for (char const* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
                             "fr_FR", "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        // A locale can be installed under one of these names without using a comma, so the
        // separator is checked before it is accepted.
        if (std::localeconv()->decimal_point[0] == ',') {
          m_active = true;
          return;
        }
      }
    }
    // Reached when no candidate fits; the loop may have left one of them set.
    std::setlocale(LC_NUMERIC, m_previous.c_str());
  }
  // The locale belongs to the whole process, so without this the tests that follow would run with
  // a decimal comma.
  ~CommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
  bool Active() const { return m_active; }

private:
  std::string m_previous;
  bool m_active = false;
};

TEST(CExp, NumbersAreReadIndependentlyOfTheLocale) {
  CommaLocale comma;
  // Which locales exist depends on the machine, so their absence skips the test and does not fail
  // it.
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  CExp exp;
  double result = 0;
  // A reader that followed the locale would stop at the point and give 1, and would take "1,5"
  // below for one and a half.
  EXPECT_EQ(exp.CalExp("1.5", &result), 0);
  EXPECT_EQ(result, 1.5);
  EXPECT_EQ(exp.CalExp(".25+0x10", &result), 0);
  EXPECT_EQ(result, 16.25);
  EXPECT_EQ(exp.CalExp("1,5", &result), 0);  // the comma stays a delimiter
  EXPECT_EQ(result, 1.0);
}

}  // namespace
