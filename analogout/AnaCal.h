#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "links/MeterLink.h"
#include "links/Waits.h"
#include "tables/Tables.h"

namespace tarvix {

// The analog-output option's view of the meter: where its ten calibration words, the output-mode word, the
// DAC-type word, the output scale record and the forced-reading record lie for the meter kind on the bench, the
// transfers with the waits the output needs, and the start image (InitImage) from which "Init NVMEM" starts a meter
// and into which "Accept" folds each calibration.
class AnaCal {
 public:
  static constexpr int PointCount = 10;
  static constexpr int ModeCount = 3;
  static constexpr int DacTypeCount = 4;
  static constexpr std::int32_t CounterPauseMs = 500;
  static constexpr std::int32_t ExtraRestartMs = 700;  // on top of the restart wait of DPM and WtMtr meters
  // The words of the DAC-type word by DacType, for every meter kind.
  static constexpr std::array<std::string_view, DacTypeCount> DacTypeWords = {"0000", "525C", "535C", "545C"};

  AnaCal(Waits& waits, MeterLink& meter, Tables& tables);
  AnaCal(const AnaCal&) = delete;
  AnaCal& operator=(const AnaCal&) = delete;

  // The CTR meter has a word map of its own; every other kind shares one.
  bool IsCounter() const { return tables_.SelectedMeterKind == MeterLink::CounterKind; }
  // The full-scale reading: 20000, for a counter 100000.
  std::int32_t FullScale() const;
  // The current-offset reading for a COffCalibPt text ("200" or "4000"), five times that for a counter.
  std::int32_t CurrentOffsetReading(std::string_view cOffCalibPt) const;

  // Fills the maps for the present SelectedMeterKind and COffCalibPt.
  void InitAnaCalTables();
  void PauseForCounter();

  // Transfers. A run lists the highest address first. The suffix is "Z" or empty; a counter always restarts.
  void WriteAnaNvm(int address, const std::string& data, std::string_view suffix);
  std::string ReadAnaNvm(int address, int count, std::string_view suffix);  // "" when the read failed
  void ForceMeterReading(std::int32_t reading, std::string_view suffix);
  void SetOutputForPoint(int point, std::string_view suffix);
  void WriteOutputMode(int mode, std::string_view suffix);
  void WriteCalWord(int point, const std::string& data, std::string_view suffix);
  std::string ReadCalWords(int point, int count, std::string_view suffix);
  void ConfigureAnalogOutput(std::string_view suffix);
  // The output a point needs: the configuration (scale record and DAC-type word) when a read-back found it missing,
  // then the point's mode word and forced reading.
  void SendOutputSetUp(int point);
  // Reads the output set-up last written back from the meter; true when the meter holds all of it. A DPM's forced
  // reading is its present reading, not a record a read returns: the mode word read just after it shows that the
  // meter was answering when it came.
  bool ReadBackOutputSetUp();
  // The meter was seen to hold the output `point` needs.
  bool OutputSetUpShownFor(int point) const;
  // Words `top` down were written behind the page's back (the word editor): each point among them takes its word,
  // and an output set-up record among them is unknown again.
  void UpdateMeterCalWords(int top, const std::string& words);
  // The word just written to a point, which the meter may not have taken.
  void RecordWrittenWord(int point, float word);

  // The six hex digits of a forced reading: 24-bit two's complement (FFFFFF for -1).
  static std::string ForcedReadingHex(std::int32_t reading);
  // A four-digit hex word as an unsigned number; a pair that is not hex counts its leading hex digits only.
  static float HexWordToSingle(std::string_view word);
  // Four hex digits of a value 0..65535, rounded halves to even.
  static std::string SingleToHexWord(float value);

  // The start image.
  int LoadInitImage();
  std::string GetInitImageWord(int point) const;
  void StoreInitImage(const std::string& image);
  void ResetInitImage();
  void WriteInitImageToMeter();
  std::string AverageImageWords(int from, int to);
  void UpdateInitImageFromCal();
  void SaveDacTypeIfChanged();

  // The maps, by point 0..9 and mode 0..2.
  std::array<std::int32_t, PointCount> PointNvmAddr{};
  std::int32_t ModeWordAddr = 0;
  std::array<std::string, ModeCount> ModeWordText;
  std::int32_t DacTypeWordAddr = 0;
  std::array<int, PointCount> PointMode{};
  std::array<std::int32_t, PointCount> PointForcedReading{};

  // Each point's word present in the meter, as far as this program wrote or read it. A write gets no reply: a word is
  // known to be in the meter only once a read has shown it (MeterCalWordShown).
  std::array<float, PointCount> MeterCalWord{};
  std::array<bool, PointCount> MeterCalWordShown{};
  // The output set-up in the same way: what was last written, and whether a read since showed it.
  enum class SetUp { Lost, Written, Shown };  // Lost: a read-back found it missing, or it was never written
  SetUp OutputConfiguration = SetUp::Lost;
  int OutputMode = -1;
  std::int32_t OutputForcedReading = 0;
  bool OutputShown = false;  // the mode word and the forced reading
  std::string InitImage;
  std::array<float, PointCount> InitImageWord{};
  int SelectedDacType = 0;
  // Written by the page's DAC layout: the bipolar rows (DacType 2) or the second DAC's rows (DacType 3) are shown.
  bool BipolarRowsShown = false;
  bool DualDacRowsShown = false;

 private:
  Waits& waits_;
  MeterLink& meter_;
  Tables& tables_;
};

}  // namespace tarvix
