// The processor time a 2-second Delay costs on the Qt platform when nothing happens: a wait must sleep, not spin.
// Run: QT_QPA_PLATFORM=offscreen ./bench_delay
#include <time.h>

#include <QApplication>
#include <chrono>
#include <cstdio>

#include "links/Waits.h"
#include "qt/QtPlatform.h"

namespace {

// Precise processor time of the whole process (all threads), not the tick-sampled figure of getrusage.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  tarvix::qt::QtPlatform platform;
  tarvix::Waits waits(platform);
  constexpr int delayMs = 2000;
  waits.Delay(200);  // the start-up work Qt leaves for its first passes is not the wait's

  const double cpuBefore = cpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  waits.Delay(delayMs);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = cpuSeconds() - cpuBefore;

  std::printf("Delay(%d) on %s: wall %.1f ms, CPU %.2f ms, CPU / wall %.4f %%\n", delayMs,
              qPrintable(QApplication::platformName()), wall * 1e3, cpu * 1e3, 100.0 * cpu / wall);
  return 0;
}
