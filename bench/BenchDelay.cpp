// The processor time a 2-second Delay costs on the Qt platform when nothing happens: a wait must sleep, not spin.
// Run: QT_QPA_PLATFORM=offscreen ./bench_delay
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdio>

#include "links/Waits.h"
#include "qt/QtPlatform.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  tarvix::qt::QtPlatform platform;
  tarvix::Waits waits(platform);
  constexpr int delayMs = 2000;
  platform.DoEvents();  // the start-up work Qt leaves for the first pass is not the wait's

  const double cpuBefore = cpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  waits.Delay(delayMs);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = cpuSeconds() - cpuBefore;

  std::printf("Delay(%d) on %s: wall %.1f ms, CPU %.2f ms, CPU / wall %.4f %%\n", delayMs,
              qPrintable(QApplication::platformName()), wall * 1e3, cpu * 1e3, 100.0 * cpu / wall);
  return 0;
}
