// The reader and the grammar of the evaluator: one left-to-right pass over the text that
// computes while it reads, with no tree, no allocation and no copy of the text.

#include <norvmath/CExp.h>
#include <norvmath/CMT.h>

#include "ExprText.h"

#include <cmath>
#include <cstring>

namespace {

// Token kinds held in m_TokenType.
constexpr unsigned char kEnd = 0;
constexpr unsigned char kDelimiter = 1;
constexpr unsigned char kVariable = 2;
constexpr unsigned char kNumber = 3;
constexpr unsigned char kFunction = 4;

constexpr std::size_t kMaxTokenLength = 79;
constexpr int kMaxArguments = 6;
constexpr double kPi = 3.141592653589793;

/// The built-in names whose arguments are checked or whose angles follow the angle mode.
enum class Checked { kNone, kSqrt, kTan, kSin, kCos, kArcSinCos, kArcTan, kLog, kPow };

Checked Classify(std::string const& name) {
  struct Entry {
    char const* name;
    Checked kind;
  };
  static Entry const kShort[] = {{"tan", Checked::kTan},
                                 {"sin", Checked::kSin},
                                 {"cos", Checked::kCos},
                                 {"log", Checked::kLog},
                                 {"pow", Checked::kPow}};
  static Entry const kLong[] = {{"sqrt", Checked::kSqrt},
                                {"asin", Checked::kArcSinCos},
                                {"acos", Checked::kArcSinCos},
                                {"atan", Checked::kArcTan}};
  auto find = [&name](auto const& entries) {
    for (Entry const& entry : entries) {
      if (norvexpr::EqualIgnoringCase(name.data(), entry.name, name.size())) return entry.kind;
    }
    return Checked::kNone;
  };
  switch (name.size()) {
    case 3:
      return find(kShort);
    case 4:
      return find(kLong);
    case 5:
      return norvexpr::EqualIgnoringCase(name.data(), "log10", 5) ? Checked::kLog : Checked::kNone;
    default:
      return Checked::kNone;
  }
}

/// Tangent poles at ±90° and ±270° (±π/2, ±3π/2), compared on the angle as written.
bool IsTangentPole(double x, bool degree) {
  double const quarter = degree ? 90.0 : 1.5707963267948966;
  double const threeQuarters = degree ? 270.0 : 4.71238898038469;
  double const magnitude = std::fabs(x);
  return std::fabs(magnitude - quarter) < 1e-5 || std::fabs(magnitude - threeQuarters) < 1e-5;
}

}  // namespace

int CExp::CalExp(char const* text, double* result) {
  double discarded = 0.0;
  if (result == nullptr) result = &discarded;
  *result = 0.0;
  if (text == nullptr || *text == '\0') {
    m_Error = 1;
    Error();
    return m_Error;
  }
  m_Pos = text;
  m_Depth = 0;
  if (!GetToken()) {
    m_Error = 2;
    Error();
    return m_Error;
  }
  if (!Level1(result)) {
    Error();
    return m_Error;
  }
  return 0;
}

int CExp::exprCalExpByDegree(char const* text, double* result) {
  m_Degree = true;
  return CalExp(text, result);
}

int CExp::exprCalExpByRadian(char const* text, double* result) {
  m_Degree = false;
  return CalExp(text, result);
}

bool CExp::Fail(int code) {
  m_Error = code;
  return false;
}

void CExp::Error() {
  if (m_ErrorFunc != nullptr && m_Error != 0) m_ErrorFunc(m_Error);
}

// --- Tokens ----------------------------------------------------------------------------------

bool CExp::GetToken() {
  using norvexpr::Is;
  m_TokenType = kEnd;
  m_Token[0] = '\0';
  m_TokenLen = 0;
  while (Is(*m_Pos, norvexpr::kWhite)) ++m_Pos;
  m_TokenStart = m_Pos;
  char const c = *m_Pos;
  if (Is(c, norvexpr::kOperator)) {
    m_Token[0] = c;
    m_Token[1] = '\0';
    m_TokenLen = 1;
    m_TokenType = kDelimiter;
    ++m_Pos;
    return true;
  }
  if (Is(c, norvexpr::kNameStart)) {
    ReadRun(0);
    if ((m_TokenFunc = FindFunction(m_Token, m_TokenLen)) != nullptr) {
      m_TokenType = kFunction;
      return true;
    }
    if ((m_TokenVar = FindVariable(m_Token, m_TokenLen)) != nullptr) {
      m_TokenType = kVariable;
      return true;
    }
    return false;
  }
  if (Is(c, norvexpr::kNumberStart)) {
    std::size_t length = 0;
    if (c == '.') m_Token[length++] = '0';
    ReadRun(length);
    m_TokenType = kNumber;
    return true;
  }
  return c == '\0';
}

/// Copies the run of characters up to the next delimiter into m_Token after its first `length`
/// characters; a run longer than the token is cut, and its rest is read as the next token.
void CExp::ReadRun(std::size_t length) {
  while (length < kMaxTokenLength && !norvexpr::Is(*m_Pos, norvexpr::kDelim)) {
    m_Token[length++] = *m_Pos++;
  }
  m_Token[length] = '\0';
  m_TokenLen = length;
}

double CExp::TokenNumber() const { return norvexpr::ParseNumber(m_Token, m_TokenLen); }

// --- Grammar ---------------------------------------------------------------------------------

bool CExp::Level1(double* result) {
  if (m_TokenType != kVariable) return Level2(result);
  char kept[sizeof m_Token];
  std::memcpy(kept, m_Token, m_TokenLen + 1);
  std::size_t const keptLength = m_TokenLen;
  _table* const target = m_TokenVar;
  char const* const keptStart = m_TokenStart;
  if (!GetToken()) return Fail(2);
  if (m_TokenType == kDelimiter && m_Token[0] == '=') {
    if (!GetToken()) return Fail(2);
    if (!Level2(result)) return false;
    target->value = *result;
    return true;
  }
  PutBack();
  std::memcpy(m_Token, kept, keptLength + 1);
  m_TokenLen = keptLength;
  m_TokenType = kVariable;
  m_TokenVar = target;
  m_TokenStart = keptStart;
  return Level2(result);
}

bool CExp::Level2(double* result) {
  if (!Level3(result)) return false;
  double right = 0.0;
  while (m_Token[0] == '+' || m_Token[0] == '-') {
    char const op = m_Token[0];
    if (!GetToken()) return Fail(2);
    if (!Level3(&right) || !Arith(op, result, &right)) return false;
  }
  return true;
}

bool CExp::Level3(double* result) {
  if (!Level4(result)) return false;
  double right = 0.0;
  while (m_Token[0] == '*' || m_Token[0] == '/' || m_Token[0] == '%') {
    char const op = m_Token[0];
    if (!GetToken()) return Fail(2);
    if (!Level4(&right) || !Arith(op, result, &right)) return false;
  }
  return true;
}

bool CExp::Level4(double* result) {
  if (!Level5(result)) return false;
  double right = 0.0;
  while (m_Token[0] == '^') {
    if (!GetToken()) return Fail(2);
    if (!Level5(&right) || !Arith('^', result, &right)) return false;
  }
  return true;
}

bool CExp::Level5(double* value) {
  char op = 0;
  if (m_Token[0] == '+' || m_Token[0] == '-') {
    op = m_Token[0];
    if (!GetToken()) return Fail(2);
  }
  if (!Level6(value)) return false;
  Unary(op, value);
  return true;
}

bool CExp::Level6(double* result) {
  if (m_TokenType != kFunction) return Level7(result);
  Function const& function = *m_TokenFunc;
  if (!GetToken()) return Fail(2);
  if (m_TokenType != kDelimiter || m_Token[0] != '(') return Fail(3);
  if (!GetToken()) return Fail(2);
  double args[kMaxArguments] = {};
  int count = 0;
  if (m_TokenType == kDelimiter && m_Token[0] == ')') {
    if (!GetToken()) return Fail(3);
  } else if (!ReadArguments(args, &count)) {
    return false;
  }
  if (function.paramNum != count) return Fail(2);
  return ApplyFunction(function, count, args, result);
}

/// Reads `additive {, additive} )`: at most six values, one nesting level deeper.
bool CExp::ReadArguments(double* args, int* count) {
  if (++m_Depth > kMaxNesting) return Fail(2);
  for (;;) {
    if (*count == kMaxArguments) return Fail(2);
    if (!Level2(&args[*count])) return false;
    ++*count;
    if (m_Token[0] != ',') break;
    if (!GetToken()) return Fail(2);
  }
  --m_Depth;
  if (m_Token[0] != ')') return Fail(3);
  if (!GetToken()) return Fail(3);
  return true;
}

bool CExp::ApplyFunction(Function const& function, int count, double const* args, double* result) {
  Checked const kind = Classify(function.name);
  if (count == 2 && kind == Checked::kPow) {
    double const base = args[0];
    double const exponent = args[1];
    if ((base < 1e-5 && std::fabs(exponent - std::trunc(exponent)) > 1e-5) ||
        (std::fabs(base) < 1e-5 && exponent < 1e-5)) {
      return Fail(10);
    }
  }
  // A function of two or more parameters cannot be given its values: the destination stays.
  if (count > 1) return true;
  if (function.func == nullptr) return Fail(2);
  if (count == 0) {
    *result = function.func(*result);
    return true;
  }
  double x = args[0];
  *result = x;
  switch (kind) {
    case Checked::kSqrt:
      if (x < -1e-10) return Fail(7);
      if (x < 0.0) x = 0.0;  // within the tolerance of zero: the root of zero, not NaN
      break;
    case Checked::kTan:
      if (IsTangentPole(x, m_Degree)) return Fail(5);
      break;
    case Checked::kArcSinCos:
      if (x + 1.0 < 1e-10 || x - 1.0 > -1e-10) return Fail(6);
      break;
    case Checked::kLog:
      if (x < 1e-10) return Fail(8);
      break;
    default:
      break;
  }
  bool const angleIn = kind == Checked::kSin || kind == Checked::kCos || kind == Checked::kTan;
  bool const angleOut = kind == Checked::kArcSinCos || kind == Checked::kArcTan;
  if (m_Degree && angleIn) x = x / 180.0 * kPi;
  double value = function.func(x);
  if (m_Degree && angleOut) value = value * 180.0 / kPi;
  *result = value;
  return true;
}

bool CExp::Level7(double* result) {
  if (m_TokenType == kDelimiter && m_Token[0] == '(') {
    if (!GetToken()) return Fail(2);
    return Nested(result);
  }
  if (!Primitive(result)) return Fail(2);
  return true;
}

/// The inside of a group: `additive )`, one nesting level deeper.
bool CExp::Nested(double* result) {
  if (++m_Depth > kMaxNesting) return Fail(2);
  if (!Level2(result)) return false;
  --m_Depth;
  if (m_Token[0] != ')') return Fail(3);
  if (!GetToken()) return Fail(3);
  return true;
}

bool CExp::Primitive(double* result) {
  switch (m_TokenType) {
    case kEnd:  // a missing last operand keeps the value the destination has
      return true;
    case kNumber:
      *result = TokenNumber();
      return GetToken();
    case kVariable:
      *result = m_TokenVar->value;
      return GetToken();
    default:
      return false;
  }
}

void CExp::Unary(char op, double* value) {
  if (op == '-') *value = -*value;
}

bool CExp::Arith(char op, double* left, double* right) {
  double const a = *left;
  double const b = *right;
  switch (op) {
    case '+':
      *left = a + b;
      return true;
    case '-':
      *left = a - b;
      return true;
    case '*':
      *left = a * b;
      return true;
    case '/':
      if (std::fabs(b) < 1e-8) return Fail(9);
      *left = a / b;
      return true;
    case '%':
      // The quotient is cut toward zero in floating point, so the remainder takes the sign
      // of the left operand and no quotient can overflow an integer.
      if (std::fabs(b) < 1e-8) return Fail(9);
      *left = a - std::trunc(a / b) * b;
      return true;
    case '^':
      break;
    default:
      return true;
  }
  // Power: an exponent within the distance tolerance of an integer counts as that integer,
  // so a negative base accepts it.
  if (std::fabs(b) < 1e-9) {
    *left = 1.0;
    return true;
  }
  if (std::fabs(a) < 1e-9) {
    if (b < 0.0) return Fail(10);
    *left = 0.0;
    return true;
  }
  double const tolerance = CMT::GetTol().GetDist();
  double const below = std::floor(b);
  if (std::fabs(b - below) < tolerance) {
    *left = std::pow(a, below);
    return true;
  }
  double const above = std::ceil(b);
  if (std::fabs(b - above) < tolerance) {
    *left = std::pow(a, above);
    return true;
  }
  if (a < 0.0) return Fail(10);
  *left = std::pow(a, b);
  return true;
}
