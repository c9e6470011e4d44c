#include "tests/memtools/VerifyPageFixture.h"

namespace tarvix {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kNotWritableText = "This file cannot be opened for writing:\r\n";

// Which file the page uses and what becomes of it: the temporary file, a file the operator chooses, Cancel in the
// file dialog, and the files the page must not silently take over. All on a connected DC board.
class VerifyFilesTest : public VerifyPageFixture {
 protected:
  void SetUp() override {
    ConnectEmulated(0x0001);
    StartVerify();
  }
  void Choose(const std::filesystem::path& path) {
    platform.AnswerNextFileDialog(path.string());
    ASSERT_TRUE(page.cmdFileSpec.UserClick());
  }
  void CancelDialog() { ASSERT_TRUE(page.cmdFileSpec.UserClick()); }
  bool RangesOffered() {
    return page.cmdVfyRng(0).Enabled() && page.cmdVfyRng(8).Enabled() && page.cmdVfyDone.Enabled() &&
           page.cmdVfyPrint.Enabled() && page.cmdVfyReady.Enabled();
  }
  bool NothingOffered() {
    return !page.cmdVfyRng(0).Enabled() && !page.cmdVfyDone.Enabled() && !page.cmdVfyPrint.Enabled() &&
           !page.cmdVfyReady.Enabled();
  }
};

// The first range without a reading is selected: records 1-2 read and 3 blank is range 1; so is records 1-3 read
// and 4 blank (the negative reading of range 1 is missing); a file with every reading starts again at range 0.
TEST_F(VerifyFilesTest, ChosenFileOpensAtTheFirstRangeWithoutItsReadings) {
  struct Case {
    int filled;  // records 1..filled hold readings
    int range;
  };
  const Case cases[] = {{0, 0}, {2, 1}, {3, 1}, {17, 8}, {18, 0}, {27, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filled);
    std::string bytes;
    for (int r = 1; r <= 27; ++r) bytes += r <= c.filled ? '+' + std::to_string(10000 + r) : kBlank;
    Write(InDirectory("unit.vfy"), bytes);
    Choose(InDirectory("unit.vfy"));
    EXPECT_EQ(SelectedRange(), c.range);
    EXPECT_EQ(page.lblVfyRdg(0).Caption(), c.filled >= 1 ? "+10001" : kBlank);
    EXPECT_EQ(page.lblVfyRdg(17).Caption(), c.filled >= 18 ? "+10018" : kBlank);
    EXPECT_EQ(page.lblFileSpec.Caption(), "unit.vfy");
    EXPECT_EQ(Contents(InDirectory("unit.vfy")), bytes);  // used as it is
    EXPECT_TRUE(RangesOffered());
  }
}

// A chosen file that does not exist is made with 27 blank records. It holds the procedure buttons until Done, which
// puts the meter back to its defaults and keeps the page and the file.
TEST_F(VerifyFilesTest, NewChosenFileIsCreatedBlankAndHoldsTheProcedureButtonsUntilDone) {
  Choose(InDirectory("new.vfy"));
  EXPECT_EQ(Contents(InDirectory("new.vfy")), std::string(162, ' '));
  EXPECT_EQ(SelectedRange(), 0);
  EXPECT_FALSE(main.ProcButtonsEnabled);

  TakeRange(true);
  EXPECT_FALSE(main.ProcButtonsEnabled);  // the input is gone, the file still holds them
  EXPECT_EQ(Contents(InDirectory("new.vfy")).substr(0, 12), "+80000-80000");

  meter.SetWord(0x12, 0xBEEF);
  ASSERT_TRUE(page.cmdVfyDone.UserClick());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_NE(meter.Word(0x12), 0xBEEF);  // the meter's defaults written again
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_TRUE(main.fraCalib(VerifyPage::CalibPage).Visible());
  EXPECT_EQ(page.lblFileSpec.Caption(), "new.vfy");
  EXPECT_EQ(SelectedRange(), 1);
  EXPECT_TRUE(RangesOffered());
}

TEST_F(VerifyFilesTest, TemporaryFileIsBlankedEveryTimeItIsSelected) {
  ASSERT_TRUE(page.chkTempFile.UserClick());
  TakeRange(true);
  EXPECT_EQ(Contents(TempFile()).substr(0, 12), "+80000-80000");

  ASSERT_TRUE(page.chkTempFile.UserClick());  // unchecked: no file in use
  EXPECT_EQ(page.lblFileSpec.Caption(), "");
  EXPECT_EQ(Readings(), Lines(18, kBlank));
  EXPECT_TRUE(NothingOffered());
  EXPECT_TRUE(page.cmdFileSpec.HasFocus());

  ASSERT_TRUE(page.chkTempFile.UserClick());
  EXPECT_EQ(Contents(TempFile()), std::string(162, ' '));
  EXPECT_EQ(Readings(), Lines(18, kBlank));
  EXPECT_EQ(SelectedRange(), 0);
}

// Cancel in the file dialog changes nothing: the file in use stays in use under its name, on the page and in the
// report, and the procedure buttons stay as they were.
TEST_F(VerifyFilesTest, CancelInTheFileDialogKeepsTheFileInUse) {
  ASSERT_TRUE(page.chkTempFile.UserClick());
  TakeRange(true);
  CancelDialog();
  EXPECT_EQ(page.chkTempFile.Value(), forms::CheckBox::Checked);
  EXPECT_EQ(page.lblFileSpec.Caption(), "Vfy$Temp.txt");
  EXPECT_EQ(page.lblVfyRdg(0).Caption(), "+80000");
  EXPECT_EQ(SelectedRange(), 1);
  EXPECT_TRUE(RangesOffered());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  Choose(InDirectory("unit.vfy"));
  CancelDialog();
  EXPECT_EQ(page.lblFileSpec.Caption(), "unit.vfy");
  EXPECT_EQ(page.VerifyFilePath, InDirectory("unit.vfy").string());
  EXPECT_FALSE(main.ProcButtonsEnabled);
  ASSERT_TRUE(page.cmdVfyPrint.UserClick());
  EXPECT_NE(platform.Printer.Lines.at(2).find("File Name = unit.vfy"), std::string::npos);

  // Without a file in use, Cancel leaves the page waiting for one.
  ASSERT_TRUE(page.cmdVfyDone.UserClick());
  ASSERT_TRUE(page.chkTempFile.UserClick());
  ASSERT_TRUE(page.chkTempFile.UserClick());
  CancelDialog();
  EXPECT_TRUE(NothingOffered());
  EXPECT_TRUE(page.chkTempFile.Enabled());
  EXPECT_TRUE(page.cmdFileSpec.Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

// A file that is not a verification file is taken over only when the operator says so; then it is used as it is,
// what lies past its end counting as blank records, and it grows as readings are stored.
TEST_F(VerifyFilesTest, OtherFileIsUsedOnlyWhenTheOperatorAgrees) {
  ASSERT_TRUE(page.chkTempFile.UserClick());
  Write(InDirectory("notes.txt"), "calibrated 3 May");
  platform.AnswerNextMsgBox(MsgBoxResult::Cancel);
  Choose(InDirectory("notes.txt"));
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text,
            "\"notes.txt\" is not a verification file.\r\n\r\nStore the readings in it anyway, over what it holds?");
  EXPECT_EQ(platform.MessageBoxes[0].Buttons, MsgBoxButtons::OKCancel);
  EXPECT_EQ(platform.MessageBoxes[0].Icon, MsgBoxIcon::Exclamation);
  EXPECT_EQ(page.lblFileSpec.Caption(), "Vfy$Temp.txt");
  EXPECT_EQ(Contents(InDirectory("notes.txt")), "calibrated 3 May");
  EXPECT_TRUE(RangesOffered());

  platform.AnswerNextMsgBox(MsgBoxResult::OK);
  Choose(InDirectory("notes.txt"));
  EXPECT_EQ(page.lblFileSpec.Caption(), "notes.txt");
  EXPECT_EQ(page.chkTempFile.Value(), forms::CheckBox::Unchecked);
  EXPECT_EQ(page.lblVfyRdg(0).Caption(), "calibr");
  EXPECT_EQ(page.lblVfyRdg(2).Caption(), " May  ");
  EXPECT_EQ(SelectedRange(), 1);  // record 4 lies past the end
  TakeRange(true);
  EXPECT_EQ(Contents(InDirectory("notes.txt")), "calibrated 3+80001-79999");
  EXPECT_EQ(SelectedRange(), 2);
}

// A path that cannot be written is said in red; no file is in use, nothing acts on one and nothing is written into
// it. A file without any write permission is the operator's protection and holds for root too: the suite runs as
// root, which may open it for writing all the same.
TEST_F(VerifyFilesTest, FileThatCannotBeWrittenIsReportedInRed) {
  namespace fs = std::filesystem;
  enum class Kind { Folder, InMissingFolder, WriteProtected };
  struct Case {
    const char* name;
    Kind kind;
    bool temporary;    // the temporary file, else a file chosen while the temporary file is in use
    std::string held;  // what a write-protected file holds
  };
  const std::string earlierRun = "+11111-22222" + std::string(150, ' ');
  const std::string blank(162, ' ');
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"folder", Kind::Folder, false, ""},
      {"new file in a folder that is not there", Kind::InMissingFolder, false, ""},
      {"write-protected file", Kind::WriteProtected, false, earlierRun},
      {"temporary file as a folder", Kind::Folder, true, ""},
      {"write-protected temporary file", Kind::WriteProtected, true, earlierRun},
      {"write-protected temporary file already blank", Kind::WriteProtected, true, blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(TempFile());
    const fs::path path = c.temporary ? TempFile()
                          : c.kind == Kind::InMissingFolder ? InDirectory("gone") / "unit.vfy"
                                                            : InDirectory("unit.vfy");
    fs::remove_all(path);
    if (!c.temporary) {
      ASSERT_TRUE(page.chkTempFile.UserClick());
    }
    if (c.kind == Kind::Folder) fs::create_directory(path);
    if (c.kind == Kind::WriteProtected) {
      Write(path, c.held);
      fs::permissions(path, readOnly);
    }

    if (c.temporary) {
      ASSERT_TRUE(page.chkTempFile.UserClick());
    } else {
      Choose(path);
    }
    EXPECT_EQ(Instruction(), kNotWritableText + (c.temporary ? std::string("Vfy$Temp.txt") : path.string()));
    EXPECT_EQ(InstructionBox(), colours::Red);
    EXPECT_EQ(page.VerifyFilePath, "");
    EXPECT_EQ(page.lblFileSpec.Caption(), "");
    EXPECT_EQ(page.chkTempFile.Value(), forms::CheckBox::Unchecked);
    EXPECT_EQ(Readings(), Lines(18, kBlank));
    EXPECT_TRUE(NothingOffered());
    EXPECT_TRUE(main.ProcButtonsEnabled);
    EXPECT_EQ(fs::is_directory(path), c.kind == Kind::Folder);
    EXPECT_FALSE(fs::exists(InDirectory("gone")));
    if (c.kind == Kind::WriteProtected) {
      EXPECT_EQ(Contents(path), c.held);
      EXPECT_EQ(fs::status(path).permissions(), readOnly);
    }
  }
}

// The report of the file in use goes to the default printer; the page says where it went, or why it did not.
TEST_F(VerifyFilesTest, PrintSendsTheFilesReadingsAndSaysWhereTheyWent) {
  ASSERT_TRUE(page.txtDpmID.UserTypeText("Unit 17"));
  ASSERT_TRUE(page.chkTempFile.UserClick());
  TakeRange(true);
  TakeRange(true);
  ASSERT_TRUE(page.cmdVfyPrint.UserClick());
  ASSERT_EQ(platform.Printer.Lines.size(), 7u);
  EXPECT_EQ(platform.Printer.Lines[2], "DPM ID = Unit 17" + std::string(37, ' ') + "File Name = Vfy$Temp.txt");
  EXPECT_EQ(platform.Printer.Lines[5], " +DC   +80000  +80001" + std::string(7 * 8, ' '));
  EXPECT_EQ(platform.Printer.Lines[6].substr(0, 21), " -DC   -80000  -79999");
  EXPECT_EQ(platform.Printer.LastFallbackPdf, (platform.Directory / "Vfy$Temp.txt.pdf").string());
  EXPECT_EQ(Instruction(), "The report was printed on Recording printer");
  EXPECT_EQ(InstructionBox(), colours::Green);
  EXPECT_TRUE(RangesOffered());
  EXPECT_EQ(SelectedRange(), 2);

  const std::string pdf = (platform.Directory / "Vfy$Temp.txt.pdf").string();
  platform.Printer.Outcome = {PrintOutcome::Result::SavedAsPdf, "", "No printer is set up"};
  ASSERT_TRUE(page.cmdVfyPrint.UserClick());
  EXPECT_EQ(Instruction(), "No printer is set up: the report was saved as\r\n" + pdf);
  EXPECT_EQ(InstructionBox(), colours::Green);

  platform.Printer.Outcome = {PrintOutcome::Result::Failed, pdf, "No printer is set up"};
  ASSERT_TRUE(page.cmdVfyPrint.UserClick());
  EXPECT_EQ(Instruction(), "No printer is set up: the report could not be saved as\r\n" + pdf);
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_EQ(platform.Printer.Documents, 3);

  // The file gone meanwhile: nothing is printed.
  std::filesystem::remove(TempFile());
  std::filesystem::create_directory(TempFile());
  ASSERT_TRUE(page.cmdVfyPrint.UserClick());
  EXPECT_EQ(Instruction(), "The verification file cannot be read:\r\nVfy$Temp.txt");
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_EQ(platform.Printer.Documents, 3);
  EXPECT_TRUE(RangesOffered());
}

}  // namespace
}  // namespace tarvix
