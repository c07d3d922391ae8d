// The recovery data's whole cost is the GF(2^16) region multiply-add: this
// prints its throughput on one core, as input bytes times recovery slices
// per second, for the kernel this processor uses and for the portable one.
// bench/run.sh runs it and records the line in bench/results.md.

#include "formats/gf16.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace gf16 = formats::gf16;
using Kernel = void (*)(std::span<std::byte>, std::span<const std::byte>, gf16::Word);

volatile unsigned sink = 0;  // keeps the work from being optimised away

// One 64 KiB stage of input multiplied into each of SLICES recovery slices,
// over INPUT bytes in all, as the split's encoder does.
double bytes_per_second(Kernel kernel, std::size_t input, std::size_t slices) {
  constexpr std::size_t kStage = 64 * 1024;
  std::vector<std::byte> stage(kStage);
  for (std::size_t i = 0; i < kStage; ++i) stage[i] = static_cast<std::byte>(i * 131 + 7);
  std::vector<std::vector<std::byte>> recovery(slices, std::vector<std::byte>(kStage));
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t done = 0; done < input; done += kStage)
    for (std::size_t e = 0; e < slices; ++e)
      kernel(recovery[e], stage, static_cast<gf16::Word>(e * 7919 + done / kStage + 2));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  unsigned sum = 0;
  for (const auto& slice : recovery) sum ^= static_cast<unsigned>(slice[kStage / 2]);
  sink = sum;
  return static_cast<double>(input) * static_cast<double>(slices) / took.count();
}

std::string features() {
  std::string text;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const auto add = [&](bool has, const char* name) {
    if (has) text += std::string(text.empty() ? "" : " ") + name;
  };
  add(__builtin_cpu_supports("ssse3"), "ssse3");
  add(__builtin_cpu_supports("avx2"), "avx2");
  add(__builtin_cpu_supports("avx512f"), "avx512f");
  add(__builtin_cpu_supports("avx512bw"), "avx512bw");
  add(__builtin_cpu_supports("gfni"), "gfni");
#endif
  return text.empty() ? "none seen" : text;
}

}  // namespace

int main() {
  constexpr std::size_t kInput = 256u << 20;
  constexpr std::size_t kSlices = 19;  // 10% of a 256 MiB set in 1.44M split files
  const double fast = bytes_per_second(gf16::multiply_add, kInput, kSlices);
  const double portable = bytes_per_second(gf16::multiply_add_portable, kInput / 16, kSlices);
  std::printf(
      "GF(2^16) multiply-add, one core: %.2f GB/s (kernel %s; processor has: %s); "
      "portable kernel %.2f GB/s\n",
      fast / 1e9, std::string(gf16::kernel_name()).c_str(), features().c_str(), portable / 1e9);
}
