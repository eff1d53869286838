/*
 * Checks the host's exception types on their own. A TV_Error keeps the module, message id and the
 * where, what and revision texts it was built with, and what() gives the where text as narrow
 * characters. The what text is cut to 259 characters, and null texts read as empty. A trace takes
 * 32 names, and an exception rethrown with a bare throw is still caught by its derived type.
 */
#include <gtest/gtest.h>

#include "plotcfg/exceptions.h"
#include "win/wcrt.h"

namespace {
// A made-up handle that is only compared, never used as a module.
HMODULE fake_module() { return reinterpret_cast<HMODULE>(0x1234); }
}  // namespace

TEST(HostExceptions, CarryTheirFieldsAndNarrowWhere) {
  TV_Error e(fake_module(), 103, u"TV_RASTER_Plotter_Definition::initMetaCaps", u"DRC File",
             u"$Workfile: rasterpldef $ $Revision: 24 $");
  EXPECT_EQ(e.get_module(), fake_module());
  EXPECT_EQ(e.get_message_id(), 103);
  EXPECT_EQ(std::u16string(e.get_where()), u"TV_RASTER_Plotter_Definition::initMetaCaps");
  EXPECT_EQ(std::u16string(e.get_what()), u"DRC File");
  EXPECT_EQ(std::u16string(e.get_revision()), u"$Workfile: rasterpldef $ $Revision: 24 $");
  EXPECT_STREQ(e.what(), "TV_RASTER_Plotter_Definition::initMetaCaps");
  EXPECT_EQ(e.get_trace_count(), 0);
}

TEST(HostExceptions, WhatTextIsCutTo259Characters) {
  // Lengths on both sides of the limit: 259 stays whole, while 260 and 1000 lose their tails.
  for (std::size_t length : {0u, 259u, 260u, 1000u}) {
    std::u16string what(length, u'w');
    TV_Severe_Error e(nullptr, 102, u"where", what.c_str(), u"rev");
    EXPECT_EQ(std::u16string(e.get_what()), what.substr(0, 259)) << length;
  }
  TV_Error no_what(nullptr, 101, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::u16string(no_what.get_what()), u"");
  EXPECT_STREQ(no_what.what(), "");
}

TEST(HostExceptions, TraceStopsAt32NamesAndKeepsTheDynamicType) {
  try {
    try {
      throw TV_Severe_Error(nullptr, 100, u"w", u"x", u"r");
    } catch (TV_Exception& caught) {
      for (int i = 0; i < 40; ++i) {
        std::u16string name = u"f" + zwin::format(u"%d", i);
        EXPECT_EQ(caught.add_trace(name.c_str()), i < 32) << i;
      }
      // The bare throw rethrows the caught object itself, so the outer handler can still catch it
      // as TV_Severe_Error.
      throw;
    }
  } catch (TV_Severe_Error& severe) {
    ASSERT_EQ(severe.get_trace_count(), 32);
    EXPECT_EQ(std::u16string(severe.get_trace(0)), u"f0");
    EXPECT_EQ(std::u16string(severe.get_trace(31)), u"f31");
    EXPECT_EQ(severe.get_trace(32), nullptr);
    return;
  } catch (...) {
  }
  FAIL() << "the severe error lost its type";
}
