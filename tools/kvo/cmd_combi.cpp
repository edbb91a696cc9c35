// kvo combi: lists the combinations of K out of N numbers, or the
// permutations of N numbers, one per line.
#include <iostream>
#include <memory>
#include <string>

#include "dstruct/combinatorics.h"
#include "tools/kvo/command.h"

namespace kvo::tool {
namespace {

// Used as the prefix of this command's usage errors and as its registered name.
const char kName[] = "combi";

// A combination holds at most 255 numbers (its count is one byte).
constexpr long long kMaxN = 255;

// c[0] holds how many numbers follow; c[1] to c[c[0]] are printed with blanks between them. The
// whole line goes out in one write.
void Print(const TCombination& c) {
  std::string line;
  for (int i = 1; i <= c[0]; ++i) {
    if (i > 1) line += ' ';
    line += std::to_string(c[i]);
  }
  line += '\n';
  std::cout << line;
}

struct Options {
  long long k = 0, n = 0, perm = 0;
  CLI::Option *kOpt = nullptr, *nOpt = nullptr, *permOpt = nullptr;
};

// -p takes precedence. K and N are used only when -p is absent, and giving K together with -p is
// refused.
int Run(const Options& o) {
  TCombination c{};
  if (o.permOpt->count() > 0) {
    if (o.kOpt->count() > 0)
      return UsageError(kName, "-p N takes no other operand; use either K N or -p N");
    const int n = static_cast<int>(o.perm);
    c[0] = static_cast<uint8_t>(n);
    // Starts from the identity 1 .. n. NextPermutation rewrites c in place until it reports the
    // last permutation.
    for (int i = 1; i <= n; ++i) c[i] = static_cast<uint8_t>(i);
    // A write error on standard output raises and ends the loop.
    do Print(c);
    while (NextPermutation(c));
    return kExitOk;
  }
  // No N means fewer than two operands were given, so K alone is also refused here.
  if (o.nOpt->count() == 0) return UsageError(kName, "expected K N or -p N");
  // Both values are already range-checked to 1 .. 255, so only their order is left to check.
  if (o.k > o.n)
    return UsageError(
        kName, "K is " + std::to_string(o.k) + ", more than N (" + std::to_string(o.n) + ")");
  const int n = static_cast<int>(o.n), k = static_cast<int>(o.k);
  c[0] = static_cast<uint8_t>(k);
  // The first combination is 1 .. k; NextCombination advances c with n as the upper bound. For K 2
  // and N 4 the output runs from 1 2 to 3 4, six lines.
  for (int i = 1; i <= k; ++i) c[i] = static_cast<uint8_t>(i);
  do Print(c);
  while (NextCombination(c, n));
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  o->kOpt = AddRanged(app, "K", o->k, 1, kMaxN,
                      "how many numbers each combination takes, at most N", "K");
  o->nOpt = AddRanged(app, "N", o->n, 1, kMaxN, "the numbers are 1 .. N", "N");
  o->permOpt = AddRanged(app, "-p,--permutations", o->perm, 1, kMaxN,
                         "list the permutations of 1 .. N instead", "N");
  return [o] { return Run(*o); };
}

const Registration kCombi{Command{
    kName,
    {"list combinations (K N) or permutations (-p N)",
     "Prints every combination of K numbers out of 1 .. N in lexicographic order, or with -p "
     "every permutation of 1 .. N (the number 1 travels right one place per step), one per "
     "line, the numbers separated by blanks. N runs from 1 to 255 (a combination keeps its "
     "count in one byte), K from 1 to N.\n\n"
     "The lists grow fast: 10 numbers already have 3628800 permutations, and 255 have more "
     "than any run can print; the output is written as it is made, so 'kvo combi -p 12 | head' "
     "ends as soon as head has read enough.",
     "0 on success, 1 when standard output cannot be written, 2 on a usage error (K above N, "
     "a number out of its range, K N together with -p).",
     {{"kvo combi 2 4", "Prints 1 2, 1 3, 1 4, 2 3, 2 4 and 3 4, one per line."},
      {"kvo combi -p 3", "Prints the six permutations of 1 2 3."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
