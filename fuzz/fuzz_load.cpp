// Loads a persistent class from arbitrary bytes through CStreamFiler, then saves what it holds and
// loads that again: the second load must succeed and give the same values, bit for bit.
//
// Input: one byte chooses the class, one the text limit of the reading filer, the rest is the
// stream.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "support/PersistentCases.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  FuzzInput input(data, size);
  std::vector<PersistentCase> const& cases = AllPersistentCases();
  PersistentCase const& c = cases[input.Byte() % cases.size()];
  std::uint8_t const limitChoice = input.Byte();
  std::uint32_t const limit = limitChoice == 0xFF ? 0xFFFFFFFFu : limitChoice;
  std::string const stream = input.Rest();

  std::istringstream in(stream);
  CStreamFiler reader(in);
  reader.SetMaxTextLength(limit);
  std::ostringstream out;
  CStreamFiler writer(out);
  c.loadBlankAndSave(reader, writer);
  FUZZ_CHECK(writer.Good(), "saving a loaded object succeeds");

  bool good = false;
  std::string const again = ReloadedBytes(c, out.str(), good);
  FUZZ_CHECK(good, "a saved record loads back");
  FUZZ_CHECK(again == out.str(), "a saved record loads back bit for bit");
  return 0;
}
