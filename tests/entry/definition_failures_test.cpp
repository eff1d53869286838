// Every failure of the definition, capabilities and configuration constructors: the exception
// the host receives and that nothing is left behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "driver_copy.h"
#include "entry/rasterpldef.h"
#include "plotcfg/class_factory.h"
#include "pm/pm.h"
#include "win/wcrt.h"

namespace {

using namespace entry_test;
using test_support::TempDir;
using test_support::write_file;

// The revision strings that exceptions carry, one for each of the definition, the capabilities and
// the configuration.
const char16_t* const def_revision = u"$Workfile: rasterpldef $ $Revision: 24 $";
const char16_t* const caps_revision = u"$Workfile: rasterplcaps $ $Revision: 5 $";
const char16_t* const cfg_revision = u"$Workfile: rasterplcfg $ $Revision: 5 $";
// The "where" names that exceptions raised inside these methods carry.
const char16_t* const init_meta = u"TV_RASTER_Plotter_Definition::initMetaCaps";
const char16_t* const caps_ctor = u"TV_RASTER_Plotter_Capabilities::TV_RASTER_Plotter_Capabilities";
const char16_t* const cfg_ctor = u"TV_RASTER_Plotter_Configuration::TV_RASTER_Plotter_Configuration";

// Opens the definition's steps to the tests.
struct OpenDefinition : TV_RASTER_Plotter_Definition {
  using TV_RASTER_Plotter_Definition::TV_RASTER_Plotter_Definition;
  // The class factory is cleared and the configuration step is run again, so that the step meets a
  // null factory; the row "no factory for the configuration" expects "pCF".
  void make_configuration_without_factory() {
    m_cf = nullptr;
    initPlotterConfig();
  }
};

// A copy of the driver with the driver's code of this program placed at it.
struct DriverUnderTest {
  // Members are built in declaration order and destroyed in reverse: the folder exists before the
  // copy is made, and the driver is unloaded before the folder goes.
  TempDir dir;
  DriverCopy copy{dir / "drv"};
  InProcessDriver driver{copy};
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
  // The definition is built and deleted at once, because the tests only need the constructor to
  // throw or to complete.
  void construct() { delete new OpenDefinition(handler); }
};

struct DefinitionFailures : testing::Test {
  // The baseline is taken when the fixture is constructed, so TearDown checks that every tracked
  // object made during the test is gone.
  long baseline = TV_Allocation_Control::live_objects();
  void TearDown() override { EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline); }
};

struct Row {
  const char* name;
  // The message id that the exception must carry; where, what and revision must equal the
  // exception's own fields.
  int id;
  const char16_t* where;
  const char16_t* what;
  const char16_t* revision;
  // Brings the failure about; null for rows reached by a failing allocation (the sweep below).
  std::function<void(DriverUnderTest&)> arrange;
  // What fails; null: constructing a definition.
  std::function<void(DriverUnderTest&)> act = nullptr;
};

void write_drc(DriverUnderTest& f, const std::string& text) { write_file(f.copy.drc(), text); }

// Rows with an arrange step are driven by the first test. The sweep test must reach every row
// whose arrange step is null. The empty arrange of "no factory for the configuration" makes the
// first test pick that row up and run its act.
const Row rows[] = {
    {"class factory", 100, u".\\rasterpldef", u"m_cf", def_revision, nullptr},
    {"meta, model or family", 100, init_meta, u"pmeta_pmodel_pfamily", def_revision, nullptr},
    {"no driver module", 100, u".\\rasterpldef", u"procmodule", def_revision,
     [](DriverUnderTest& f) { f.driver.set_instance(nullptr); }},
    {"path buffer", 100, u".\\rasterpldef", u"buffer", def_revision, nullptr},
    {"no driver path", 103, init_meta, u"driverPathName", def_revision,
     [](DriverUnderTest& f) { f.driver.set_instance(reinterpret_cast<HINSTANCE>(0x10)); }},
    {"no translation list", 103, init_meta, u"driverlocale", def_revision,
     [](DriverUnderTest& f) { f.driver.set_instance(f.driver.companion()); }},
    {"no DRC file", 103, init_meta, u"DRC File", def_revision,
     [](DriverUnderTest& f) { fs::remove(f.copy.drc()); }},
    {"no directory node", 100, u".\\rasterpldef", u"pIter", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "other { a = 1 }\n"); }},
    {"no child", 103, init_meta, u"node_name", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "DPIA_directory { }\n"); }},
    {"child is a text property", 103, init_meta, u"node_name", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "DPIA_directory { QA100 = \"x\" }\n"); }},
    {"no descriptor", 103, init_meta, u"descriptor", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "DPIA_directory { QA100 { info = \"a\", \"b\" } }\n"); }},
    {"descriptor of one part", 103, init_meta, u"descriptor", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "DPIA_directory { QA100 { descriptor = \"a\"; info = \"a\", \"b\" } }\n"); }},
    {"info of three parts", 103, init_meta, u"descriptor", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "DPIA_directory { Q { descriptor = \"a\", \"b\"; info = \"a\", \"b\", \"c\" } }\n"); }},
    {"empty descriptor (a buffer of the terminator only)", 103, init_meta, u"descriptor", def_revision,
     [](DriverUnderTest& f) { write_drc(f, "DPIA_directory { Q { descriptor = \"\"; info = \"a\", \"b\" } }\n"); }},
    {"property buffer", 103, init_meta, u"descriptor", def_revision, nullptr},
    {"no capabilities", 100, u".\\rasterpldef", u"initPlotterCaps", def_revision, nullptr},
    {"no factory for the configuration", 100, u".\\rasterpldef", u"pCF", def_revision, [](DriverUnderTest&) {},
     [](DriverUnderTest& f) {
       // The unique_ptr deletes the fully built definition when the second configuration step
       // throws.
       std::unique_ptr<OpenDefinition> d(new OpenDefinition(f.handler));
       d->make_configuration_without_factory();
     }},
    {"no configuration", 100, u".\\rasterpldef", u"plotter_config", def_revision, nullptr},
    {"no shoebox", 100, u".\\rasterpldef", u"shoebox", def_revision, nullptr},
    {"capabilities factory", 100, caps_ctor, u"pCF", caps_revision, nullptr},
    {"media capabilities", 100, caps_ctor, u"pMediaCaps", caps_revision, nullptr},
    {"I/O capabilities", 100, caps_ctor, u"pIOCaps", caps_revision, nullptr},
    {"pen capabilities", 100, caps_ctor, u"pPhysPenCaps", caps_revision, nullptr},
    {"raster capabilities", 100, caps_ctor, u"pRasterCaps", caps_revision, nullptr},
    {"linetype capabilities", 100, caps_ctor, u"pLinetypeCaps", caps_revision, nullptr},
    {"resolution-colour-memory capabilities", 100, caps_ctor, u"pRCMCaps", caps_revision, nullptr},
    {"init-term capabilities", 100, caps_ctor, u"pInitTermCaps", caps_revision, nullptr},
    {"custom capabilities", 100, caps_ctor, u"pCustomCaps", caps_revision, nullptr},
    {"configuration factory", 100, u".\\rasterplcfg", u"pCF", cfg_revision, nullptr},
    {"media configuration", 100, cfg_ctor, u"pMediaCfg", cfg_revision, nullptr},
    {"I/O configuration", 100, cfg_ctor, u"pIOCfg", cfg_revision, nullptr},
    {"pen configuration", 100, cfg_ctor, u"pPhysPenCfg", cfg_revision, nullptr},
    {"resolution-colour-memory configuration", 100, cfg_ctor, u"pRCMCfg", cfg_revision, nullptr},
    {"init-term configuration", 100, cfg_ctor, u"pInitTermCfg", cfg_revision, nullptr},
    {"custom configuration", 100, cfg_ctor, u"pCustomCfg", cfg_revision, nullptr},
};

// All four fields must match; the module and the trace are checked separately by the callers.
bool matches(const Row& row, const TV_Exception& e) {
  return e.get_message_id() == row.id && std::u16string(e.get_where()) == row.where &&
         std::u16string(e.get_what()) == row.what && std::u16string(e.get_revision()) == row.revision;
}

TEST_F(DefinitionFailures, EachArrangedFailureThrowsItsRow) {
  // Each row gets a fresh DriverUnderTest, so one row's file edits or instance changes never reach
  // the next row.
  for (const Row& row : rows) {
    if (!row.arrange) continue;
    SCOPED_TRACE(row.name);
    DriverUnderTest f;
    // The count is taken after f is built, so only objects made by the failing constructor are
    // counted.
    long before = TV_Allocation_Control::live_objects();
    try {
      row.arrange(f);
      row.act ? row.act(f) : f.construct();
      ADD_FAILURE() << "no exception";
    } catch (const TV_Exception& e) {
      // A plain TV_Exception is not enough: the thrown object must be a TV_Error. It must also
      // name the companion library as its module and carry an empty trace.
      EXPECT_NE(dynamic_cast<const TV_Error*>(&e), nullptr);
      EXPECT_TRUE(matches(row, e)) << zwin::to_utf8(e.get_where()) << " / " << zwin::to_utf8(e.get_what());
      EXPECT_EQ(e.get_module(), f.driver.companion());
      EXPECT_EQ(e.get_trace_count(), 0);
    }
    // This is checked after the catch, so the count holds for the thrown case and for the "no
    // exception" case alike.
    EXPECT_EQ(TV_Allocation_Control::live_objects(), before);
  }
}

// A copying setter of the host that cannot make its copy: the host's own error, passed through
// (by the containers' constructors with their name in the trace).
bool is_passed_host_copy_error(const TV_Exception& e) {
  std::u16string where = e.get_where();
  // A host copy error is recognised by a null module, id 100 and what "copy".
  if (e.get_module() != nullptr || e.get_message_id() != 100 || std::u16string(e.get_what()) != u"copy") return false;
  auto trace_is = [&](const char16_t* name) {
    return name ? e.get_trace_count() == 1 && std::u16string(e.get_trace(0)) == name : e.get_trace_count() == 0;
  };
  // An error from the capabilities or configuration setters must carry exactly one trace name, the
  // constructor that passed it on; errors from anywhere else must carry no trace.
  if (where.starts_with(u"TV_Std_Plotter_Capabilities::")) return trace_is(caps_ctor);
  if (where.starts_with(u"TV_Std_Plotter_Configuration::")) return trace_is(cfg_ctor);
  return trace_is(nullptr);
}

TEST_F(DefinitionFailures, EveryFailedAllocationEndsInACompleteDefinitionOrAnErrorRow) {
  DriverUnderTest f;
  // One clean construction after the reset counts the allocations that the constructor makes. For
  // example, with 40 allocations the loop runs n = 1 to 41, and only n = 41 fails nothing and
  // completes.
  TV_Allocation_Control::reset();
  f.construct();
  long allocations = TV_Allocation_Control::allocations();
  std::set<std::string> rows_seen;
  int complete = 0;
  for (long n = 1; n <= allocations + 1; ++n) {
    SCOPED_TRACE(n);
    long before = TV_Allocation_Control::live_objects();
    TV_Allocation_Control::fail_nth(n);
    try {
      // A null result is accepted here; the check below expects it only when the first allocation
      // (n = 1) fails, and deleting null does nothing.
      OpenDefinition* d = new OpenDefinition(f.handler);
      if (d) {
        EXPECT_TRUE(d->get_meta_capabilities() && d->get_plotter_capabilities() && d->get_plotter_configuration() &&
                    d->get_shoebox());
        ++complete;
      } else {
        EXPECT_EQ(n, 1);  // the definition's own memory
      }
      delete d;
    } catch (const TV_Exception& e) {
      const Row* row = nullptr;
      for (const Row& r : rows)
        if (matches(r, e)) row = &r;
      if (row) {
        rows_seen.insert(row->name);
        // A row reached directly through a failed allocation carries no trace.
        EXPECT_EQ(e.get_trace_count(), 0);
      } else {
        EXPECT_TRUE(is_passed_host_copy_error(e)) << zwin::to_utf8(e.get_where()) << " / " << zwin::to_utf8(e.get_what());
      }
    }
    EXPECT_EQ(TV_Allocation_Control::live_objects(), before);
  }
  EXPECT_EQ(complete, 1);  // only the run past the last allocation
  // Only rows without an arrange step must be seen, since the sweep is their only way to be
  // reached.
  for (const Row& row : rows) {
    if (row.arrange) continue;
    EXPECT_TRUE(rows_seen.count(row.name)) << row.name;
  }
}

// The property-file load: its exception leaves through initMetaCaps with that name added while
// the trace has room, and keeps its class.
TEST_F(DefinitionFailures, TheLoadExceptionGainsTheInitMetaCapsName) {
  DriverUnderTest f;
  struct Case {
    int names;
    bool severe;
    int trace_after;
    const char16_t* last;
  } cases[] = {
      {31, false, 32, init_meta},
      {32, false, 32, u"PM_Parser::step32"},
      {0, true, 1, init_meta},
  };
  for (const Case& c : cases) {
    pm::control::fail_next_load(c.names, c.severe);
    try {
      f.construct();
      ADD_FAILURE() << "no exception";
    } catch (const TV_Severe_Error& e) {
      EXPECT_TRUE(c.severe);
      EXPECT_EQ(e.get_trace_count(), c.trace_after);
      EXPECT_EQ(std::u16string(e.get_trace(e.get_trace_count() - 1)), c.last);
    } catch (const TV_Error& e) {
      EXPECT_FALSE(c.severe);
      EXPECT_EQ(e.get_trace_count(), c.trace_after);
      EXPECT_EQ(std::u16string(e.get_trace(e.get_trace_count() - 1)), c.last);
    }
  }
}

TEST_F(DefinitionFailures, ADrcFileWithSyntaxErrorsReachesTheHostAsTheLoadException) {
  DriverUnderTest f;
  write_file(f.copy.drc(), "DPIA_directory {\n  QA100 { descriptor = \"a\", }\n");
  try {
    f.construct();
    FAIL() << "no exception";
  } catch (const TV_Error& e) {
    EXPECT_EQ(std::u16string(e.get_where()), u"PM_Object::load");
    EXPECT_EQ(std::u16string(e.get_what()), u"line 2: expected a value");
    ASSERT_EQ(e.get_trace_count(), 1);
    EXPECT_EQ(std::u16string(e.get_trace(0)), init_meta);
  }
}

}  // namespace
