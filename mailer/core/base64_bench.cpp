// Base64 of a 5 MiB attachment (the largest the mail allows) in the client's 54-byte lines,
// beside memcpy of the same bytes in the same run as the machine's limit.
#include "mailer/core/smtp.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kSize = 5242880;

std::vector<unsigned char> Attachment() {
    std::vector<unsigned char> data(kSize);
    std::mt19937 rng(7);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    return data;
}

void BM_Base64Lines(benchmark::State& state) {
    const std::vector<unsigned char> data = Attachment();
    std::string block;
    block.reserve(kSize / 54 * 74 + 80);
    for (auto _ : state) {
        block.clear();
        for (size_t at = 0; at < kSize; at += tn::mailer::CSmtp::kLineBytes) {
            tn::mailer::Base64Append(data.data() + at, std::min(tn::mailer::CSmtp::kLineBytes, kSize - at), block);
            block += "\r\n";
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_Base64Lines)->Unit(benchmark::kMillisecond);

void BM_MemcpyLimit(benchmark::State& state) {
    const std::vector<unsigned char> data = Attachment();
    std::vector<unsigned char> copy(kSize);
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), kSize);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_MemcpyLimit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
