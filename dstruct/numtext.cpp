// The number texts of the data structures: integer literal test, number
// prefix automaton, tolerant number scanner and integer reader.
#include "dstruct/numtext.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "platform/convert.h"
#include "univconst/univconst.h"

namespace kvo {

namespace {

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Character classes of the automaton.
enum CharClass : uint8_t { cP, cB, cS, cD, cE, cO, kClasses };

// States 1 to 8; 0 and 9 stand for reject and accept.
constexpr uint8_t R = 0;  // reject
constexpr uint8_t A = 9;  // accept
constexpr uint8_t X = 10;  // "E": state 6 with an exponent allowed, else accept

// clang-format off
constexpr std::array<std::array<uint8_t, kClasses>, 9> kNext = {{
    //  P  B  S  D  E  O
    {}, // unused: states are 1-based
    {4, 1, 2, 3, R, R},  // 1 start
    {4, R, R, 3, R, R},  // 2 after sign
    {4, A, A, 3, X, A},  // 3 integer digits
    {R, A, A, 5, X, A},  // 4 after point
    {R, A, A, 5, X, A},  // 5 fraction digits
    {R, R, 7, 8, R, A},  // 6 after E
    {R, R, R, 8, R, A},  // 7 after exponent sign
    {A, A, A, 8, A, A},  // 8 exponent digits
}};
// clang-format on

bool IsPoint(Char c, int32_t mode) {
  switch (mode) {
    case npmComma: return c == u',';
    case npmEither: return c == u'.' || c == u',';
    default: return c == u'.';
  }
}

CharClass Classify(Char c, int32_t mode) {
  if (IsPoint(c, mode)) return cP;
  if (c == u' ') return cB;
  if (c == u'+' || c == u'-') return cS;
  if (IsDigit(c)) return cD;
  if (c == u'E' || c == u'e') return cE;
  return cO;
}

// What becomes of an exponent digit.
enum class Digit { kKeep, kSkip, kReject };

// One run of the automaton from index i (0-based). Calls `take(c)` for each
// character that moves it into a state 1 to 8; `exponentDigit(c)` decides
// whether an exponent digit is kept, skipped or makes the text fail.
// Returns whether the text passed, and leaves i at the character that
// stopped it.
template <typename Take, typename Exponent>
bool RunAutomaton(StringView s, size_t& i, int32_t mode, bool allowExponent, Take take,
                  Exponent exponentDigit) {
  uint8_t state = 1;
  for (;; ++i) {
    const CharClass cls = i < s.size() ? Classify(s[i], mode) : cO;
    uint8_t next = kNext[state][cls];
    if (next == X) next = allowExponent ? 6 : A;
    if (next == R) return false;
    if (next == A) return true;
    if (next == 8) {
      const Digit d = exponentDigit(s[i]);
      if (d == Digit::kReject) return false;
      if (d == Digit::kSkip) continue;
    }
    state = next;
    take(s[i]);
  }
}

}  // namespace

bool IsIntegerLiteral(StringView S) {
  if (S.empty()) return false;
  if (S.size() == 1) return IsDigit(S[0]);
  if (!(S[0] == u'+' || S[0] == u'-' || IsDigit(S[0]))) return false;
  return std::all_of(S.begin() + 1, S.end(), IsDigit);
}

bool IsNumberPrefix(StringView S, int32_t PointMode, bool AllowExponent) {
  size_t i = 0;
  int32_t exponent = 0;
  return RunAutomaton(
      S, i, PointMode, AllowExponent, [](Char) {},
      [&](Char c) {
        exponent = exponent * 10 + (c - u'0');
        return exponent > MaxNumberExponent ? Digit::kReject : Digit::kKeep;
      });
}

double ScanNumberPrefix(StringView S, int32_t& Pos, int32_t PointMode, bool AllowExponent) {
  if (Pos < 1) Pos = 1;
  if (static_cast<size_t>(Pos) > S.size()) return 0;
  size_t i = static_cast<size_t>(Pos) - 1;
  std::string text;
  int32_t exponent = 0;
  const bool passed = RunAutomaton(
      S, i, PointMode, AllowExponent,
      [&](Char c) {
        if (c == u' ') return;  // leading blanks carry no value
        text.push_back(IsPoint(c, PointMode) ? '.' : static_cast<char>(c));
      },
      [&](Char c) {
        const int32_t e = exponent * 10 + (c - u'0');
        if (e > MaxNumberExponent) return Digit::kSkip;
        exponent = e;
        return Digit::kKeep;
      });
  Pos = static_cast<int32_t>(i + 1);
  if (!passed) return 0;
  if (!text.empty() && text.back() == '.') text.push_back('0');
  const DecimalScan scan = ScanDecimal(std::string_view(text));
  if (!scan.Ok) return 0;
  const double limit = static_cast<double>(uc_MaxDouble);
  return std::clamp(scan.Value, -limit, limit);
}

int32_t ReadIntegerAt(StringView S, int32_t& Pos) {
  if (Pos < 1) Pos = 1;
  if (static_cast<size_t>(Pos) > S.size()) return 0;
  size_t i = static_cast<size_t>(Pos) - 1;
  while (i + 1 < S.size() && S[i] == u' ') ++i;
  bool negative = false;
  if (S[i] == u'+' || S[i] == u'-') negative = S[i++] == u'-';
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  // Ten digits cannot overflow 64 bits; the clamp is needed only beyond.
  int64_t value = 0;
  const size_t plain = std::min(S.size(), i + 10);
  for (; i < plain && IsDigit(S[i]); ++i) value = value * 10 + (S[i] - u'0');
  for (; i < S.size() && IsDigit(S[i]); ++i) value = std::min(value * 10 + (S[i] - u'0'), kLimit);
  value = std::min(value, kLimit);
  Pos = static_cast<int32_t>(i + 1);
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min(value, kLimit - 1));
}

}  // namespace kvo
