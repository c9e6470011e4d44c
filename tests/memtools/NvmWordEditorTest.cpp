#include "tests/memtools/NvmPageFixture.h"

namespace tarvix {
namespace {

using Texts = std::vector<std::string>;

// The analog-output page as the editor sees it: what it was told, in order.
struct RecordingAnaCalHost : AnaCalWordHost {
  Texts calls;
  void TakeMeterCalWordSnapshot() override { calls.push_back("snapshot"); }
  void UpdateMeterCalWords(int top, const std::string& words) override {
    calls.push_back("update " + text::HexDigits(top, 2) + " " + words);
  }
  void ReturnFromWordEditor() override { calls.push_back("return"); }
};

class NvmWordEditorTest : public NvmPageFixture {
 protected:
  forms::TextBox& AddressBox() { return editor.txtNVMWord(0); }
  forms::TextBox& ValueBox() { return editor.txtNVMWord(1); }
  forms::CommandButton& Command(int index) { return main.cmdNVMWord(index); }

  // The editor opened by the "*" of the DC board's memory page.
  void OpenFromMemoryPage() {
    ConnectEmulated(0x0001);
    NumberTheWords();
    StartStep(ViewNvmButton);
    ASSERT_TRUE(main.cmdNVMWord(0).UserClick());
    ASSERT_TRUE(main.fraCalib(NvmWordEditor::CalibPage).Visible());
  }
  void ReadAt(const std::string& address, int count) {
    Retype(AddressBox(), address);
    ASSERT_TRUE(editor.optNVMLen(count - 1).UserClick());
    ASSERT_TRUE(Command(NvmWordEditor::ReadIndex).UserClick());
  }
  // Idle or read: Read and Back and the word counts live; edit pending: only Save and Cancel.
  void ExpectPending(bool pending) {
    EXPECT_EQ(Command(NvmWordEditor::ReadIndex).Enabled(), !pending);
    EXPECT_EQ(Command(NvmWordEditor::BackIndex).Enabled(), !pending);
    EXPECT_EQ(Command(NvmWordEditor::SaveIndex).Enabled(), pending);
    EXPECT_EQ(Command(NvmWordEditor::CancelIndex).Enabled(), pending);
    for (int i = 0; i < NvmWordEditor::MaxWords; ++i) EXPECT_EQ(editor.optNVMLen(i).Enabled(), !pending) << i;
    EXPECT_EQ(ValueBox().BackColor(), pending ? colours::Cyan : main.NvmCellBackColor);
  }
};

TEST_F(NvmWordEditorTest, OpensIdleAtAddressZero) {
  OpenFromMemoryPage();
  EXPECT_EQ(editor.lblTitle.Caption(), "NONVOLATILE MEMORY");
  EXPECT_EQ(AddressBox().Text(), "00");
  EXPECT_EQ(ValueBox().Text(), "");
  EXPECT_TRUE(ValueBox().Locked());
  EXPECT_FALSE(AddressBox().Locked());
  EXPECT_TRUE(editor.optNVMLen(0).Value());
  EXPECT_EQ(editor.WordEditCount, 1);
  EXPECT_EQ(ValueBox().MaxLength(), 4);
  EXPECT_EQ(ValueBox().Width(), 1160 + 80);
  EXPECT_TRUE(AddressBox().HasFocus());
  ExpectPending(false);
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

// A run of words never reaches below address 0: four words asked at address 01 read two, words 01 and 00.
TEST_F(NvmWordEditorTest, ReadNeverReachesBelowAddressZero) {
  OpenFromMemoryPage();
  const struct {
    const char* address;
    int asked, count;
    const char* read;
    const char* value;
  } cases[] = {
      {"02", 4, 3, "X302", "FD02FE01FF00"},
      {"03", 4, 4, "X403", "FC03FD02FE01FF00"},
      {"00", 4, 1, "X100", "FF00"},
      {"01", 4, 2, "X201", "FE01FF00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    ReadAt(c.address, c.asked);
    EXPECT_EQ(meter.Commands().back(), c.read);
    EXPECT_TRUE(editor.optNVMLen(c.count - 1).Value());
    EXPECT_EQ(editor.WordEditCount, c.count);
    EXPECT_EQ(ValueBox().Text(), c.value);
  }
  EXPECT_FALSE(ValueBox().Locked());
  ExpectPending(false);
}

// Four words with only "1" typed stand for fifteen zeros and the 1: Save writes all four words.
TEST_F(NvmWordEditorTest, ShortValueIsPaddedAndSavedWhole) {
  OpenFromMemoryPage();
  ReadAt("13", 4);
  EXPECT_EQ(ValueBox().Text(), NumberedWords(0x13, 4));
  Retype(ValueBox(), "1g");
  EXPECT_EQ(ValueBox().Text(), "1");
  EXPECT_EQ(editor.WordEditText, "0000000000000001");
  ExpectPending(true);
  EXPECT_FALSE(main.ProcButtonsEnabled);

  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(Command(NvmWordEditor::SaveIndex).UserClick());
  EXPECT_EQ(WritesSince(before), Texts{"W413" "0000000000000001"});
  EXPECT_EQ(meter.WordsHex(0x13, 4), "0000000000000001");
  EXPECT_EQ(ValueBox().Text(), "0000000000000001");
  EXPECT_EQ(editor.WordEditOriginal, "0000000000000001");
  ExpectPending(false);
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

// Typing back the words read ends the edit; Cancel puts them back; a lower count keeps the highest words and a
// higher one asks for a new read.
TEST_F(NvmWordEditorTest, EditsEndByTypingBackOrCancelAndCountsKeepTheHighestWords) {
  OpenFromMemoryPage();
  ReadAt("20", 3);
  const std::string read = NumberedWords(0x20, 3);
  ASSERT_EQ(ValueBox().Text(), read);
  Retype(ValueBox(), "ab");
  EXPECT_EQ(ValueBox().Text(), "AB");
  ExpectPending(true);
  Retype(ValueBox(), read);
  ExpectPending(false);

  Retype(ValueBox(), "77");
  ASSERT_TRUE(Command(NvmWordEditor::CancelIndex).UserClick());
  EXPECT_EQ(ValueBox().Text(), read);
  ExpectPending(false);

  ASSERT_TRUE(editor.optNVMLen(0).UserClick());
  EXPECT_EQ(ValueBox().Text(), read.substr(0, 4));
  EXPECT_EQ(editor.WordEditOriginal, read.substr(0, 4));
  ASSERT_TRUE(editor.optNVMLen(1).UserClick());
  EXPECT_EQ(ValueBox().Text(), "");
  EXPECT_TRUE(ValueBox().Locked());
  EXPECT_EQ(ValueBox().Width(), 2 * 1160 + 80);
}

// An edit belongs to its address: a new address drops it, so that it can never be written somewhere else.
TEST_F(NvmWordEditorTest, NewAddressDropsAPendingEdit) {
  OpenFromMemoryPage();
  ReadAt("20", 1);
  Retype(ValueBox(), "1234");
  ExpectPending(true);
  const std::size_t before = meter.Commands().size();
  Retype(AddressBox(), "21");
  EXPECT_EQ(editor.WordEditAddress, 0x21);
  EXPECT_EQ(ValueBox().Text(), "");
  EXPECT_TRUE(ValueBox().Locked());
  ExpectPending(false);
  EXPECT_FALSE(Command(NvmWordEditor::SaveIndex).UserClick());
  EXPECT_EQ(WritesSince(before), Texts{});
  // Leaving the address box shows it as two digits.
  Retype(AddressBox(), "7");
  ASSERT_TRUE(Command(NvmWordEditor::ReadIndex).UserClick());
  EXPECT_EQ(AddressBox().Text(), "07");
  EXPECT_EQ(ValueBox().Text(), NumberedWords(0x07, 1));
}

// A read that fails shows no words and says so; the box stays open for a value of the operator's own, and the
// notice goes with the address.
TEST_F(NvmWordEditorTest, FailedReadIsSaidOnThePage) {
  OpenFromMemoryPage();
  meter.Garbage = true;
  ReadAt("20", 2);
  meter.Garbage = false;
  EXPECT_EQ(ValueBox().Text(), "");
  EXPECT_FALSE(ValueBox().Locked());
  EXPECT_EQ(editor.lblWordStatus.Caption(), "The words could not be read from the meter.");
  EXPECT_EQ(editor.lblWordStatus.ForeColor(), colours::Red);
  Retype(AddressBox(), "21");
  EXPECT_EQ(editor.lblWordStatus.Caption(), "");
  ASSERT_TRUE(Command(NvmWordEditor::ReadIndex).UserClick());
  EXPECT_EQ(ValueBox().Text(), NumberedWords(0x21, 2));
  EXPECT_EQ(editor.lblWordStatus.Caption(), "");
}

// Back starts the memory page's step again, which reads the page afresh.
TEST_F(NvmWordEditorTest, BackShowsTheMemoryPageAfresh) {
  OpenFromMemoryPage();
  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(Command(NvmWordEditor::BackIndex).UserClick());
  EXPECT_TRUE(main.fraCalib(NvmPage::CalibrationPage).Visible());
  const auto commands = meter.Commands();
  EXPECT_EQ(Texts(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end()),
            (Texts{"XK3FZ", "XJ2B"}));
  EXPECT_EQ(page.txtNVM(0).Text(), "E619");
}

// From the analog-output tab the editor keeps the procedure buttons as they were, tells the analog-output page of
// every save and gives the buttons back with Back.
TEST_F(NvmWordEditorTest, AnalogOutputTabGetsItsButtonsBackAndHearsOfSaves) {
  RecordingAnaCalHost host;
  editor.SetAnaCalHost(&host);
  ConnectEmulated(0x0001);
  NumberTheWords();
  main.cmdCalib(2).setEnabled(false);
  const bool setupBefore = main.cmdSetup.Enabled();
  std::array<bool, frmTarvix::ProcButtonCount> enabledBefore{};
  for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
    enabledBefore[static_cast<std::size_t>(k)] = main.cmdCalib(k).Enabled();
  }
  program.tables().CurrentTab = NvmWordEditor::AnaCalTab;

  editor.cmdNVMWord_Click(NvmWordEditor::AnaCalStarIndex);
  EXPECT_TRUE(main.fraCalib(NvmWordEditor::CalibPage).Visible());
  EXPECT_FALSE(AnyProcButtonEnabled());
  EXPECT_FALSE(main.cmdSetup.Enabled());
  EXPECT_FALSE(main.ProcButtonsEnabled);

  ReadAt("3D", 2);
  Retype(ValueBox(), "12345678");
  ASSERT_TRUE(Command(NvmWordEditor::SaveIndex).UserClick());
  EXPECT_EQ(meter.WordsHex(0x3D, 2), "12345678");
  EXPECT_FALSE(AnyProcButtonEnabled());

  ASSERT_TRUE(Command(NvmWordEditor::BackIndex).UserClick());
  EXPECT_EQ(host.calls, (Texts{"snapshot", "update 3D 12345678", "return"}));
  for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
    EXPECT_EQ(main.cmdCalib(k).Enabled(), enabledBefore[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_EQ(main.cmdSetup.Enabled(), setupBefore);
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

}  // namespace
}  // namespace tarvix
