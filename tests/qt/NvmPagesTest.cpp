#include <algorithm>

#include "platform/Text.h"
#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The memory pages, the word editor and the meter type page in the real main window with the built-in simulators,
// driven by mouse and keyboard; each page is saved as a picture.
class NvmPagesTest : public ProgramWindowFixture {
 protected:
  NvmPage& page = program.nvmPage();
  NvmWordEditor& editor = program.wordEditor();
  MeterTypePage& meterType = program.meterType();
  std::array<std::int32_t, 256>& nvm = program.meter().Simulator.SimulatedNvm;

  void Click(forms::Control& control) {
    ASSERT_TRUE(widget(control)->isEnabled()) << control.Name() << control.Index();
    QTest::mouseClick(widget(control), Qt::LeftButton);
  }
  // Empties a box from the keyboard and types `keys`.
  void Retype(forms::TextBox& box, const char* keys) {
    QWidget* w = widget(box);
    QTest::keyClick(w, Qt::Key_End);
    for (std::size_t n = box.Text().size(); n > 0; --n) QTest::keyClick(w, Qt::Key_Backspace);
    QTest::keyClicks(w, keys);
  }
  // Every shown cell of first..last has its address and its name drawn whole, on one line, before the next control.
  void ExpectCellCaptionsFit(int first, int last, const char* board) {
    for (int i = first; i <= last; ++i) {
      const forms::Label& address = page.lblAddr(i);
      const forms::Label& name = page.lblNVM(i);
      if (!name.Visible()) continue;
      const forms::Twips addressWidth = platform.MeasureText(address.Font(), address.Caption()).Width;
      EXPECT_LE(addressWidth, std::min(address.Width(), name.Left() - address.Left())) << board << ": " << address.Caption();
      EXPECT_LE(platform.MeasureText(name.Font(), name.Caption()).Width, name.Width())
          << board << ": \"" << name.Caption() << "\" is cut";
      EXPECT_LE(name.Left() + name.Width(), page.txtNVM(i).Left()) << board << ": " << name.Caption();
    }
  }
};

TEST_F(NvmPagesTest, CellNamesAreReadableOnEveryBoard) {
  Tables& tables = program.tables();
  const struct {
    int tab, type;
    const char* board;
  } boards[] = {{0, 0, "DC"}, {1, 1, "AC"}, {1, 5, "AC2"}, {1, 6, "AC3"}, {2, 2, "LC"},
                {3, 3, "TC"}, {3, 7, "Temp"}, {3, 8, "RTD"}};
  for (const auto& b : boards) {
    tables.CurrentTab = b.tab;
    tables.CurrentSCType = b.type;
    page.LabelNvmWords();
    ExpectCellCaptionsFit(0, nvmcells::CalibrationCellCount - 1, b.board);
  }
  ExpectCellCaptionsFit(nvmcells::FirstSetupCell, nvmcells::LastSetupCell, "VF");
}

TEST_F(NvmPagesTest, DcWordEditedAndSavedFromTheKeyboardThenReadInTheEditor) {
  nvm[0x19] = 0x4E20;
  ConnectSimulated(0x0001);
  Click(main.cmdCalib(16));  // "View NVM"
  ASSERT_TRUE(main.fraCalib(NvmPage::CalibrationPage).Visible());
  EXPECT_EQ(page.txtNVM(0).Text(), "4E20");
  EXPECT_TRUE(widget(page.txtNVM(0))->hasFocus());
  Retype(page.txtNVM(0), "12ab");
  EXPECT_EQ(page.txtNVM(0).Text(), "12AB");
  EXPECT_EQ(page.txtNVM(0).BackColor(), forms::colours::Cyan);
  Save("nvm-dc-edited.png");
  // The keyboard reaches the next cell, and Save.
  QTest::keyClick(widget(page.txtNVM(0)), Qt::Key_Tab);
  QCoreApplication::processEvents();  // the page follows the focus once the key has been taken
  EXPECT_TRUE(page.txtNVM(1).HasFocus());
  Click(page.cmdNVMsave(0));
  EXPECT_EQ(nvm[0x19], 0x12AB);
  EXPECT_FALSE(widget(page.cmdNVMsave(0))->isEnabled());
  Save("nvm-dc-saved.png");

  Click(main.cmdNVMWord(0));  // "*"
  ASSERT_TRUE(main.fraCalib(NvmWordEditor::CalibPage).Visible());
  QWidget* address = widget(editor.txtNVMWord(0));
  EXPECT_TRUE(address->hasFocus());
  Retype(editor.txtNVMWord(0), "1a");
  Click(editor.optNVMLen(1));
  Click(main.cmdNVMWord(NvmWordEditor::ReadIndex));
  EXPECT_EQ(editor.txtNVMWord(0).Text(), "1A");
  EXPECT_EQ(editor.txtNVMWord(1).Text(), text::HexDigits(nvm[0x1A], 4) + "12AB");
  Save("nvm-word-editor.png");
  Click(main.cmdNVMWord(NvmWordEditor::BackIndex));
  EXPECT_TRUE(main.fraCalib(NvmPage::CalibrationPage).Visible());
}

TEST_F(NvmPagesTest, VfSetUpWordsAndTheirConfigurationCopy) {
  ASSERT_TRUE(main.lblCalOut.UserClick());
  nvm[0x6D] = 0x3203;  // a counter: a VF board
  QTest::mouseClick(widget(main.cmdEstablish), Qt::LeftButton);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  Click(main.cmdCalib(14));  // "Get Config"
  ASSERT_TRUE(main.fraCalib(NvmPage::SetupPage).Visible());
  EXPECT_EQ(main.SavedConfig.size(), 200U);
  Save("nvm-vf-config.png");
  Click(main.cmdCalib(15));  // "View NVM"
  EXPECT_TRUE(widget(page.txtNVM(35))->hasFocus());
  Save("nvm-vf.png");
}

TEST_F(NvmPagesTest, MeterTypeChosenAndSaved) {
  nvm[0x10] = 0x0060;
  ConnectSimulated(0x0031);
  Click(main.cmdCalib(15));  // "Meter Type"
  ASSERT_TRUE(main.fraCalib(MeterTypePage::CalibPage).Visible());
  EXPECT_TRUE(meterType.optMeterType(0).Value());
  Click(meterType.optMeterType(1));
  EXPECT_TRUE(widget(meterType.cmdSaveMeterType)->hasFocus());
  Save("meter-type.png");
  QTest::keyClick(widget(meterType.cmdSaveMeterType), Qt::Key_Space);
  EXPECT_EQ(nvm[0x10] & 0xFF, 0x41);
  EXPECT_FALSE(widget(meterType.cmdSaveMeterType)->isEnabled());
}

}  // namespace
}  // namespace tarvix::qt
