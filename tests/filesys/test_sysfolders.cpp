#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "filesys/sysfolders.h"
#include "platform/ascii.h"
#include "platform/random.h"
#include "support/env.h"

namespace kvo {
namespace {

using testing::ScopedEnv;

// Restores the generator's state when the test ends, so tests do not see
// each other's draws.
struct SeedGuard {
  uint32_t saved = RandSeed;
  ~SeedGuard() { RandSeed = saved; }
};

bool In(Char c, StringView set) { return set.find(c) != StringView::npos; }
bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// The expected shape for a clamped length n: 'v' vowel, 'c' consonant, 'd'
// digit.
std::string Shape(int n) {
  std::string letters = n % 2 ? "v" : "";
  for (int i = 0; i < n / 2 - 1; ++i) letters += "cv";
  letters.insert(std::min<size_t>(letters.size(), 6), "dd");
  return letters;
}

TEST(SysFolders, Folders) {
  EXPECT_EQ(GetSystemDir(), DirectoryExists(u"/usr/lib") ? u"/usr/lib/" : u"");
  EXPECT_EQ(GetWindowsDir(), DirectoryExists(u"/etc") ? u"/etc/" : u"");
  const String temp = GetTempDir();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), u'/');
  EXPECT_TRUE(DirectoryExists(temp));
}

TEST(SysFolders, GetEnviroVarIgnoresCaseAndTakesTheLastMatch) {
  ScopedEnv env;
  for (const char* name : {"KVO_ENVIRO_TEST", "Kvo_Enviro_Test", "KVO_ENVIRO_TESTX"})
    env.Keep(name);
  ::unsetenv("Kvo_Enviro_Test");
  ::setenv("KVO_ENVIRO_TESTX", "longer name", 1);
  ::setenv("KVO_ENVIRO_TEST", "upper=1", 1);
  EXPECT_EQ(GetEnviroVar(u"kvo_enviro_test"), u"upper=1");
  EXPECT_EQ(GetEnviroVar(u"KVO_ENVIRO_TEST"), u"upper=1");
  EXPECT_EQ(GetEnviroVar(u"kvo_enviro_tes"), u"");  // a prefix of a name is no match
  EXPECT_EQ(GetEnviroVar(u"kvo_enviro_testxy"), u"");
  EXPECT_EQ(GetEnviroVar(u"no_such_variable_kvo"), u"");
  EXPECT_EQ(GetEnviroVar(u""), u"");
  ::setenv("Kvo_Enviro_Test", "mixed", 1);
  // Two entries match: the later one in the environment's order wins.
  String last;
  for (const String& e : GetEnvironmentStrings()) {
    if (e.rfind(u"KVO_ENVIRO_TEST=", 0) == 0 || e.rfind(u"Kvo_Enviro_Test=", 0) == 0)
      last = e.substr(16);
  }
  EXPECT_EQ(GetEnviroVar(u"kvo_enviro_test"), last);
  ::setenv("KVO_ENVIRO_TEST", "", 1);
  ::unsetenv("Kvo_Enviro_Test");
  EXPECT_EQ(GetEnviroVar(u"kvo_enviro_test"), u"");
}

TEST(SysFolders, GetEnviroVarOfPathIsPath) {
  const char* path = std::getenv("PATH");
  if (!path) GTEST_SKIP() << "PATH is not set";
  EXPECT_EQ(GetEnviroVar(u"path"), FromUtf8(path));
}

TEST(SysFolders, PasswordShapeForEveryLength) {
  SeedGuard guard;
  RandSeed = 77;
  for (int len = -3; len <= 20; ++len) {
    const int n = std::clamp(len, 4, 14);
    const std::string shape = Shape(n);
    for (int round = 0; round < 200; ++round) {
      const String pw = InventPassword(len);
      SCOPED_TRACE("length " + std::to_string(len) + ": " + ToUtf8(pw));
      ASSERT_EQ(pw.size(), static_cast<size_t>(n));
      for (size_t i = 0; i < pw.size(); ++i) {
        const Char c = pw[i];
        const bool ok = shape[i] == 'v'   ? In(c, PasswordVowels)
                        : shape[i] == 'c' ? In(c, PasswordConsonants)
                                          : IsDigit(c);
        ASSERT_TRUE(ok) << "position " << i + 1 << " should be " << shape[i];
      }
    }
  }
  EXPECT_EQ(Shape(9), "vcvcvcddv");
  EXPECT_EQ(Shape(4), "cvdd");
  EXPECT_EQ(Shape(14), "cvcvcvddcvcvcv");
}

TEST(SysFolders, PasswordsDrawEveryLetterAndNumber) {
  SeedGuard guard;
  RandSeed = 5;
  std::set<Char> vowels, consonants;
  std::set<String> numbers;
  for (int round = 0; round < 3000; ++round) {
    const String pw = InventPassword(8);  // c v c v c v d d
    for (int i : {0, 2, 4}) consonants.insert(pw[i]);
    for (int i : {1, 3, 5}) vowels.insert(pw[i]);
    numbers.insert(pw.substr(6));
  }
  EXPECT_EQ(vowels.size(), PasswordVowels.size());
  EXPECT_EQ(consonants.size(), PasswordConsonants.size());
  EXPECT_EQ(numbers.size(), 100u);  // "00" ... "99", the leading zero included
}

TEST(SysFolders, PasswordsAreReproducibleFromASeed) {
  SeedGuard guard;
  struct Case {
    uint32_t seed;
    int32_t len;
    bool mixed, special;
    const char16_t* expected;
  };
  // Worked out by hand from the generator's rule and the password rules.
  const Case cases[] = {
      {0, 8, false, false, u"bawehu31"},
      {1, 9, false, false, u"awehuj37a"},
      {42, 14, false, false, u"jygaby42saqypi"},
      {7, 5, false, false, u"eve69"},
      {2024, 10, true, false, u"NedoJE52TA"},
      {2024, 10, false, true, u"!ed6j452ta"},
      {99, 14, true, true, u"DerA6U!280rIZ5"},
      {12345, 20, true, true, u"KEcOQ#26lAbyZe"},
      {5, 2, true, true, u"2e56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    RandSeed = c.seed;
    const String first =
        c.mixed || c.special ? InventPassword(c.len, c.mixed, c.special) : InventPassword(c.len);
    EXPECT_EQ(first, c.expected);
    RandSeed = c.seed;
    EXPECT_EQ(InventPassword(c.len, c.mixed, c.special), first);
  }
}

TEST(SysFolders, MixedAndSpecialPasswords) {
  SeedGuard guard;
  RandSeed = 31337;
  int upper = 0, lettersSeen = 0, specials = 0, changedBeyond = 0;
  std::set<Char> specialSeen;
  for (int round = 0; round < 2000; ++round) {
    const uint32_t seed = RandSeed;
    const String plain = InventPassword(8);
    RandSeed = seed;
    const String mixed = InventPassword(8, true, false);
    SCOPED_TRACE(ToUtf8(plain) + " " + ToUtf8(mixed));
    ASSERT_EQ(mixed.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      // Only the case of letters changes, and only to upper case.
      ASSERT_EQ(AsciiToLower(mixed[i]), plain[i]);
      if (!IsDigit(plain[i])) {
        ++lettersSeen;
        upper += mixed[i] != plain[i];
      }
    }
    RandSeed = seed;
    const String special = InventPassword(8, false, true);
    for (size_t i = 0; i < 8; ++i) {
      const Char c = special[i];
      ASSERT_TRUE(c == plain[i] || In(c, PasswordSpecialChars) || IsDigit(c));
      if (In(c, PasswordSpecialChars)) {
        ++specials;
        specialSeen.insert(c);
      }
    }
    // Only the positions up to the length asked for change: with 2 the
    // clamped password has 4 characters, the last two stay as drawn.
    RandSeed = seed;
    const String shortPlain = InventPassword(2);
    RandSeed = seed;
    const String shortBoth = InventPassword(2, true, true);
    ASSERT_EQ(shortBoth.substr(2), shortPlain.substr(2));
    changedBeyond += shortBoth.substr(0, 2) != shortPlain.substr(0, 2);
    // A length of 20 works over all 14 characters.
    RandSeed = seed;
    const String longPlain = InventPassword(20);
    RandSeed = seed;
    if (InventPassword(20, true, false).substr(12) != longPlain.substr(12)) ++changedBeyond;
  }
  // Half of the letters become upper case; a fifth of the characters is
  // replaced, 6 times in 16 by one of the six special characters.
  EXPECT_NEAR(static_cast<double>(upper) / lettersSeen, 0.5, 0.03);
  EXPECT_NEAR(static_cast<double>(specials) / (2000 * 8), 0.2 * 6 / 16, 0.015);
  EXPECT_EQ(specialSeen.size(), PasswordSpecialChars.size());
  EXPECT_GT(changedBeyond, 1000);
}

}  // namespace
}  // namespace kvo
