// kvo password: pronounceable random passwords.
#include <iostream>
#include <memory>
#include <string>

#include "filesys/sysfolders.h"
#include "platform/random.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

struct Options {
  // LEN is kept within 4 .. 14 and COUNT within 1 .. 100000 by AddRanged.
  long long length = 8;
  long long count = 1;
  // The seed is limited to 0 .. 4294967295, so the cast to uint32_t keeps its value.
  long long seed = 0;
  // Marks whether --seed was given, so that --seed 0 differs from no seed at all.
  bool seeded = false;
  bool mixed = false;
  bool special = false;
  bool json = false;
};

int Run(const Options& o) {
  // The library never seeds the generator: that is the caller's business.
  if (o.seeded) {
    // Setting the state directly makes the whole sequence repeat: the same S gives the same
    // passwords in the same order.
    RandSeed = static_cast<uint32_t>(o.seed);
  } else {
    Randomize();
  }
  auto& os = std::cout;
  if (o.json) os << '[';
  // All passwords come one after another from the same generator, so each one follows from the
  // state left by the one before.
  for (long long i = 0; i < o.count; ++i) {
    const std::string pw =
        ToUtf8(InventPassword(static_cast<int32_t>(o.length), o.mixed, o.special));
    if (o.json) {
      // A comma goes before every password except the first.
      os << (i ? "," : "") << JsonString(pw);
    } else {
      os << pw << '\n';
    }
  }
  if (o.json) os << "]\n";
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  // LEN is the positional operand; values outside 4 .. 14 are usage errors.
  AddRanged(app, "LEN", o->length, 4, 14, "the length of each password (default 8)", "LEN");
  app.add_flag("-m,--mixed", o->mixed, "turn about half of the letters to upper case");
  app.add_flag("-s,--special", o->special,
               "replace about a fifth of the characters by one of _!$%#= or a digit");
  AddRanged(app, "-n,--count", o->count, 1, 100000, "how many passwords (default 1)");
  // The each callback runs whenever --seed is given, and sets seeded so that Run uses S instead of
  // the clock.
  AddRanged(app, "--seed", o->seed, 0, 4294967295LL,
            "start the pseudo-random generator from this state, for repeatable output; by "
            "default it is seeded from the clock",
            "S")
      ->each([o](const std::string&) { o->seeded = true; });
  app.add_flag("--json", o->json, "print the passwords as one JSON array of strings");
  return [o] { return Run(*o); };
}

const Registration kPasswordCommand{Command{
    "password",
    {"invent pronounceable random passwords",
     "Prints COUNT passwords of LEN characters (4 ... 14), one per line: letters alternating "
     "consonant and vowel (an odd length starts with a vowel) with a two-digit number (00 ... "
     "99) before the seventh letter, or at the end of a shorter word, such as bawehu31 or "
     "awehuj37a. --mixed then turns each letter to upper case with a chance of one half; "
     "--special after that replaces each character with a chance of one fifth, by one of the "
     "six characters _!$%#= or one of the ten digits, all equally likely.\n\n"
     "The passwords come from the library's pseudo-random generator, which has a state of "
     "32 bits: they are easy to remember, not strong. Without --seed the generator is seeded "
     "from the clock, so each run differs; --seed S gives the same passwords for the same S, "
     "LEN and options on every machine.\n\n"
     "With --json the passwords are one JSON array of strings on one line.",
     "0 on success, 1 when standard output cannot be written, 2 on a usage error (LEN, COUNT "
     "or S out of range).",
     {{"kvo password 10 --mixed", "Prints one password of 10 characters, some upper case."},
      {"kvo password --count 5 --seed 42 --json",
       "Prints the same five passwords of 8 characters on every run, as a JSON array."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
