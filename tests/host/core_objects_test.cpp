/*
 * Exercises the counted-object base and the counted pointer. TV_Allocation_Control counts live
 * TV_Object instances and can make one chosen allocation, or every one from a chosen one on,
 * return null until reset. TV_Smart_Pointer keeps its counts in a map reached through SPMP(),
 * keyed by object. Copies, pointers to a base and pointers through different virtual bases all
 * share one count, and the object dies when that count reaches zero.
 */
#include <gtest/gtest.h>

#include "plotcfg/smart_pointer.h"
#include "tovik/tv_object.h"
#include "tovik/tv_string.h"

namespace {

struct Probe : TV_Object {
  explicit Probe(int* deaths) : deaths(deaths) {}
  // Counts destructions into the caller's variable, so a test sees exactly when an object dies.
  ~Probe() override { ++*deaths; }
  int* deaths;
};

struct Left : virtual TV_Object {};
struct Right : virtual TV_Object {};
struct Both : Left, Right {
  explicit Both(int* deaths) : deaths(deaths) {}
  ~Both() override { ++*deaths; }
  int* deaths;
};

}  // namespace

TEST(HostObjects, FailingTheNthAllocationFailsExactlyThatOne) {
  int deaths = 0;
  long live = TV_Allocation_Control::live_objects();
  TV_Allocation_Control::fail_nth(3);
  Probe* made[5];
  for (auto& p : made) p = new Probe(&deaths);
  // Only the third allocation, made[2], fails, so four objects are live.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(made[i] == nullptr, i == 2) << i;
  EXPECT_EQ(TV_Allocation_Control::live_objects(), live + 4);
  // Deleting the null entry does nothing, so four destructions follow.
  for (auto* p : made) delete p;
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(TV_Allocation_Control::live_objects(), live);
}

TEST(HostObjects, FailingFromTheNthOnFailsEveryLaterOne) {
  int deaths = 0;
  TV_Allocation_Control::fail_from(2);
  Probe* first = new Probe(&deaths);
  Probe* second = new Probe(&deaths);
  Probe* third = new Probe(&deaths);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  delete first;
  // The failure mode stays on until reset, as the null third allocation shows.
  TV_Allocation_Control::reset();
  Probe* again = new Probe(&deaths);
  EXPECT_NE(again, nullptr);
  delete again;
}

TEST(HostObjects, CountedPointersShareOneCountAndDeleteAtZero) {
  int deaths = 0;
  long live = TV_Allocation_Control::live_objects();
  {
    TV_Smart_Pointer<Probe> a(new Probe(&deaths));
    const void* key = a.get();
    EXPECT_EQ(SPMP()->reference_count(key), 1);
    {
      TV_Smart_Pointer<Probe> b = a;
      TV_Smart_Pointer<TV_Object> as_base = b;
      // The three holders a, b and the pointer to the base all count against the same object.
      EXPECT_EQ(SPMP()->reference_count(key), 3);
    }
    EXPECT_EQ(SPMP()->reference_count(key), 1);
    // Self-assignment must not release the object before taking it again.
    a = a;
    EXPECT_EQ(deaths, 0);
    a = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(SPMP()->reference_count(key), 0);
  }
  EXPECT_EQ(TV_Allocation_Control::live_objects(), live);
}

// Holders of two objects taken and dropped in turn, an object dropped to zero and one made in its
// place: each count stays its own.
TEST(HostObjects, CountsStayApartWhenObjectsAreTakenInTurn) {
  int deaths = 0;
  TV_Smart_Pointer<Probe> a(new Probe(&deaths));
  TV_Smart_Pointer<Probe> b(new Probe(&deaths));
  for (int i = 0; i < 3; ++i) {
    TV_Smart_Pointer<Probe> more_a = a;
    TV_Smart_Pointer<Probe> more_b = b;
    TV_Smart_Pointer<Probe> again_a = a;
    EXPECT_EQ(SPMP()->reference_count(a.get()), 3);
    EXPECT_EQ(SPMP()->reference_count(b.get()), 2);
  }
  EXPECT_EQ(SPMP()->reference_count(a.get()), 1);
  EXPECT_EQ(SPMP()->reference_count(b.get()), 1);
  a = nullptr;
  EXPECT_EQ(deaths, 1);
  // Releasing an address that no pointer holds reports a count of 0.
  EXPECT_EQ(SPMP()->release_reference(&deaths), 0) << "an address with no holders";
  TV_Smart_Pointer<Probe> c(new Probe(&deaths));  // may be made where a was
  EXPECT_EQ(SPMP()->reference_count(c.get()), 1);
  c = nullptr;
  b = nullptr;
  EXPECT_EQ(deaths, 3);
}

TEST(HostObjects, CountsAreKeyedByTheWholeObjectWhateverBaseIsHeld) {
  int deaths = 0;
  Both* both = new Both(&deaths);
  {
    // Left and Right are distinct subobjects of Both, yet both pointers count against the one
    // object, so clearing left does not delete it.
    TV_Smart_Pointer<Left> left(both);
    TV_Smart_Pointer<Right> right(both);
    left = nullptr;
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(HostObjects, StringsCompareByText) {
  TV_String a(u"1.01");
  TV_String b = a;
  b += TV_String(u"x");
  EXPECT_TRUE(a == u"1.01");
  EXPECT_EQ(b.str(), u"1.01x");
  // A null text gives an empty string.
  EXPECT_EQ(TV_String(static_cast<const WCHAR*>(nullptr)).length(), 0u);
}
