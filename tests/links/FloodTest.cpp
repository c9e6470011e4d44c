#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "links/ReplyBuffer.h"
#include "tests/links/CalibratorFixture.h"
#include "tests/links/MeterLinkFixture.h"

namespace tarvix {
namespace {

// A wrong device on the port, or a USB adapter gone wild: 4 KB every 10 ms and never a line end, for longer than any
// receive waits. The receive must give nothing, and the reply buffer, looked at every second, must stay within what
// a reply can need.
void expectBoundedUnderFlood(testing::TestPlatform& platform, testing::MemorySerialPort& line,
                             const std::string& buffer, const std::function<std::string()>& receive) {
  for (std::int64_t t = 0; t < 31000; t += 10) line.Deliver(std::string(4096, 'x'), t);
  std::size_t largest = 0;
  for (std::int64_t t = 500; t < 30000; t += 1000)
    platform.After(t, [&buffer, &largest] { largest = std::max(largest, buffer.size()); });
  EXPECT_EQ(receive(), "");
  EXPECT_GT(largest, 0u);
  EXPECT_LE(largest, ReplyBuffer::Limit);
}

TEST(ReplyBufferTest, FindsTheEndAcrossPiecesAndKeepsOnlyTheNewestBytes) {
  std::string bytes = "left over";
  ReplyBuffer reply(bytes, "\r\n");
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(reply.Add(std::string(5000, 'x')));
  EXPECT_EQ(bytes.size(), ReplyBuffer::Limit);
  EXPECT_FALSE(reply.Add("0,\"No Error\"\r"));
  EXPECT_TRUE(reply.Add("\nmore"));
  reply.KeepReply();
  EXPECT_EQ(bytes.substr(bytes.size() - 12), "0,\"No Error\"");
  EXPECT_LE(bytes.size(), ReplyBuffer::Limit);

  ReplyBuffer none(bytes, "\r");
  none.Add("no end");
  none.KeepReply();
  EXPECT_EQ(bytes, "");
}

using MeterFloodTest = MeterLinkFixture;

TEST_F(MeterFloodTest, AFloodWithoutCarriageReturnsKeepsTheReplyBufferBounded) {
  openPort();
  expectBoundedUnderFlood(platform, line(), meter.MeterReplyBuffer, [this] { return meter.ReceiveMeterReply(); });
}

using CalibratorFloodTest = CalibratorFixture;

TEST_F(CalibratorFloodTest, AFloodWithoutLineEndsKeepsTheReplyBufferBounded) {
  establish();
  expectBoundedUnderFlood(platform, line(), link.CalReplyBuffer, [this] { return link.ReceiveCalibratorReply(); });
}

}  // namespace
}  // namespace tarvix
