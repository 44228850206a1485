// A stored text length is read from the file and may lie: the memory a load takes for one text
// is bounded by what the stream holds, not by the length it claims. Every allocation of this
// test program goes through the counting operator new below, which also refuses any single
// request above 256 MiB (so that a reading that trusted the claim fails here instead of taking
// the machine's memory).

#include <malloc.h>  // malloc_usable_size, for the bytes a block really takes

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <norvmath/CStreamFiler.h>

namespace {

constexpr std::size_t kRefused = std::size_t{256} << 20;

std::size_t g_live = 0;     // bytes allocated and not yet freed (as the allocator counts them)
std::size_t g_peak = 0;     // the largest g_live since the last Reset
std::size_t g_largest = 0;  // the largest single request since the last Reset

void Reset() {
  g_peak = g_live;
  g_largest = 0;
}

}  // namespace

void* operator new(std::size_t size) {
  g_largest = std::max(g_largest, size);
  if (size > kRefused) throw std::bad_alloc();
  void* const p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_live += malloc_usable_size(p);
  g_peak = std::max(g_peak, g_live);
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

/// What one ReadStr of a stream holding `held` bytes and claiming `claimed` took.
struct Reading {
  bool ok = false;
  bool threw = false;
  bool textKept = false;
  std::size_t peak = 0;  // above what was allocated before the call
  std::size_t largest = 0;
};

Reading ReadClaimed(std::size_t held, std::uint32_t claimed, std::uint32_t maxText) {
  std::istringstream in(std::string(held, 'x'));
  CStreamFiler filer(in);
  filer.SetMaxTextLength(maxText);
  char kept = 0;
  char* text = &kept;
  Reading r;
  std::size_t const before = g_live;
  Reset();
  try {
    r.ok = filer.ReadStr(&text, claimed);
  } catch (std::bad_alloc const&) {
    r.threw = true;
  }
  r.peak = g_peak - before;
  r.largest = g_largest;
  r.textKept = text == &kept;
  if (!r.threw) {
    EXPECT_EQ(filer.Good(), r.ok);
  }
  return r;
}

// A claimed length beyond the stream: the read fails, the caller's pointer is kept, and the
// memory taken is at most a small multiple of what the stream holds (the pieces it is read
// in, and the growth of the buffer), never the claim.
TEST(ReadStrMemoryBound, ALyingLengthTakesNoMoreMemoryThanTheStreamHolds) {
  std::uint32_t const claim = 2000000000u;
  for (std::size_t const held :
       {std::size_t{0}, std::size_t{10}, std::size_t{70000}, std::size_t{3} << 20}) {
    SCOPED_TRACE(::testing::Message() << held << " bytes held");
    Reading const r = ReadClaimed(held, claim, claim);
    EXPECT_FALSE(r.threw) << "asked for " << r.largest << " bytes at once";
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.textKept);
    EXPECT_LE(r.peak, 4 * held + (std::size_t{1} << 20)) << "largest request " << r.largest;
  }
}

// Above the filer's limit nothing is read or allocated; within it, a text the stream holds is
// read whole.
TEST(ReadStrMemoryBound, ALengthAboveTheLimitAllocatesNothing) {
  Reading const refused = ReadClaimed(10, 0xFFFFFFFFu, CStreamFiler::kDefaultMaxTextLength);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.textKept);
  EXPECT_EQ(refused.largest, 0u);
  Reading const whole = ReadClaimed(100000, 100000, CStreamFiler::kDefaultMaxTextLength);
  EXPECT_TRUE(whole.ok);
  EXPECT_FALSE(whole.textKept);
}

}  // namespace
