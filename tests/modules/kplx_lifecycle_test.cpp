// Fault injection, the build without BandOut, and unloading in the middle of a job.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "kplx/decode.h"
#include "kplx_fixture.h"

namespace kplx_test {
namespace {

std::string plain_page_stream() {
  Scenario s;
  EXPECT_EQ(s.run(s.page_script()), std::make_pair(-1, 0));
  return capture().stream;
}

struct FaultCase {
  const char* entry;
  int nth_call;
  std::int32_t code;
  int step;  // the call in J P B B B T D that gets the fault
};

// A fault answers the chosen call with the chosen code and does nothing else: doing the same call
// again carries the job on to the very stream of a job without a fault.
TEST(KplxFaults, AnEntryPointAnswersItsNthCallWithTheChosenCode) {
  const std::string plain = plain_page_stream();
  const FaultCase cases[] = {
      {"InitJob", 1, -5, 0},        {"InitPage", 1, -2, 1}, {"BandOut", 2, -7, 3},
      {"BandOut", 3, -4, 4},        {"TerminatePage", 1, -15, 5}, {"DestroyJob", 1, -10, 6},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " call " + std::to_string(c.nth_call));
    Scenario s;
    ASSERT_EQ(s.set_fault(c.entry, c.nth_call, c.code), 1);
    std::string script = s.page_script();
    EXPECT_EQ(s.run(script), std::make_pair(c.step, c.code));
    EXPECT_EQ(s.run(script.substr(c.step)), std::make_pair(-1, 0));
    EXPECT_EQ(capture().stream, plain);
  }
}

TEST(KplxFaults, ArmingCountsFromNowAndClearingDisarms) {
  Scenario s;
  ASSERT_EQ(s.run("JPB"), std::make_pair(-1, 0));
  ASSERT_EQ(s.set_fault("BandOut", 2, -7), 1);
  EXPECT_EQ(s.run("BB"), std::make_pair(1, -7));
  ASSERT_EQ(s.set_fault("TerminatePage", 1, -7), 1);
  s.module.entry<KplxClearFaultsEntry>(kplx::clear_faults_name)();
  EXPECT_EQ(s.run("BTD"), std::make_pair(-1, 0));
}

TEST(KplxFaults, OnlyTheFiveEntryPointsAndAPositiveCallCanBeArmed) {
  Scenario s;
  EXPECT_EQ(s.set_fault("bandout", 1, -7), 0);
  EXPECT_EQ(s.set_fault("KplxSetFault", 1, -7), 0);
  EXPECT_EQ(s.set_fault(nullptr, 1, -7), 0);
  EXPECT_EQ(s.set_fault("BandOut", 0, -7), 0);
  EXPECT_EQ(s.run(s.page_script()), std::make_pair(-1, 0));
}

TEST(KplxVariant, TheBuildWithoutBandOutLacksOnlyThatEntryPoint) {
  Scenario s("drv-without-bandout");
  EXPECT_EQ(s.module.entry<BandOutEntry>(kplx::band_out_name), nullptr);
  for (const char* name : {kplx::init_job_name, kplx::init_page_name, kplx::terminate_page_name,
                           kplx::destroy_job_name, kplx::set_fault_name, kplx::clear_faults_name})
    EXPECT_NE(s.module.entry<FARPROC>(name), nullptr) << name;
  EXPECT_EQ(s.run("JPTD"), std::make_pair(-1, 0));
  auto stream = kplx::decode::decode(capture().stream);
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_TRUE(stream.jobs[0].complete_and_unchanged());
  EXPECT_EQ(stream.pictures()[0]->height, 0);
}

// Freed in the middle of a job, the module really unloads; loaded again it knows no job and no
// fault, and prints as a fresh module does.
TEST(KplxLifecycle, SurvivesBeingUnloadedInTheMiddleOfAJob) {
  const std::string plain = plain_page_stream();
  Scenario s;
  ASSERT_EQ(s.set_fault("DestroyJob", 1, -7), 1);
  ASSERT_EQ(s.run("JPB"), std::make_pair(-1, 0));
  s.module.free();
  void* still = ::dlopen(s.module.file().c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(still, nullptr) << "the module stayed in memory";
  if (still) ::dlclose(still);

  s.module.load();
  EXPECT_EQ(s.run("T"), std::make_pair(0, -5));
  capture() = Capture{};
  EXPECT_EQ(s.run(s.page_script()), std::make_pair(-1, 0));
  EXPECT_EQ(capture().stream, plain);
}

}  // namespace
}  // namespace kplx_test
