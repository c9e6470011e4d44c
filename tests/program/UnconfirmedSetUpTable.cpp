/*
 * Checks that a page whose start-up set-up the meter never took reads on that set-up when run
 * again. The first bench drops the meter out at the set-up write, then records its words once it
 * is back and runs the page again. A fresh bench from the same row gets those words and is started
 * and run. Both must show the same and end with the same meter words.
 */
#include "tests/program/UnconfirmedSetUpTable.h"

#include <cstddef>
#include <cstdint>

#include "tests/program/MeterWrites.h"

namespace tarvix {

void PrintTo(const UnconfirmedSetUpCase& c, std::ostream* os) { *os << c.page; }

std::string UnconfirmedSetUpCaseName(const ::testing::TestParamInfo<UnconfirmedSetUpCase>& info) {
  return info.param.page;
}

TEST_P(UnconfirmedSetUpTable, TheNextRunReadsOnThePagesSetUp) {
  const auto first = GetParam().make();
  auto& dropped = first->Instruments();
  first->SetUpMeter();
  first->Connect();
  if (HasFatalFailure()) return;
  // This is armed between Connect and ShowPage, so only writes made by the page's start can match
  // it.
  dropped.meter.DropsOutAt = first->SetUpWrite();
  dropped.meter.DropOutMs = first->DropOutMs();
  first->ShowPage();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(dropped.meter.DroppedOut()) << "the page's start wrote no set-up";
  std::vector<std::uint16_t> held;
  bool ranAgain = false;
  first->RunWithDropOut([&] {
    EXPECT_TRUE(dropped.meter.BackFromDropOut(dropped.platform.Now()));
    held = MeterWords(dropped.meter);
    ranAgain = true;
    first->Run();
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ranAgain) << "the page was not run again";

  const auto fresh = GetParam().make();
  auto& bench = fresh->Instruments();
  fresh->SetUpMeter();
  // The first 256 words held when the meter came back are laid over what SetUpMeter gave.
  for (int a = 0; a < 256; ++a) bench.meter.SetWord(a, held[static_cast<std::size_t>(a)]);
  fresh->Start();
  if (HasFatalFailure()) return;
  fresh->Run();

  const std::vector<std::string> want = fresh->Shown();
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(first->Shown(), want);
  EXPECT_EQ(MeterWords(dropped.meter), MeterWords(bench.meter));
}

}  // namespace tarvix
