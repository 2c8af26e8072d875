/*
 * Measures how fast the processor runs, in seconds of audio per second of the thread's own CPU
 * time. playRound feeds the material in a loop into a reused block, and processes it while timing
 * with threadCpuSeconds. measureRealTimeFactor runs one warm-up round, then timed rounds until its
 * limits are met, and reports the median and the range. The sample position is passed along from
 * round to round, so the material continues where the last round stopped. processorModel and
 * kernelInstructionSet describe the machine the figure was measured on.
 */
#include "Benchmark.h"

#include "core/TorvelAudioProcessor.h"
#include "dsp/SimdKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <ctime>
#endif

namespace
{
double threadCpuSeconds()
{
#if JUCE_WINDOWS
    FILETIME created, exited, kernel, user;
    // If the call fails, this returns 0, and the caller's 1e-9 floor then keeps the division
    // defined.
    if (! GetThreadTimes (GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0.0;
    const auto ticks = [] (const FILETIME& t) { return ((unsigned long long) t.dwHighDateTime << 32) | t.dwLowDateTime; };
    // FILETIME counts in 100 ns units, so kernel plus user ticks times 1e-7 gives seconds.
    return (double) (ticks (kernel) + ticks (user)) * 1.0e-7;
#else
    timespec t {};
    // The POSIX clock for the CPU time of the current thread.
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
#endif
}

// One pass over `length` samples of the looped material; returns the CPU seconds it took.
double playRound (TorvelAudioProcessor& processor, const juce::AudioBuffer<float>& material, juce::int64 length,
                  juce::AudioBuffer<float>& block, juce::int64& position)
{
    juce::MidiBuffer midi;
    const int materialLength = material.getNumSamples();
    const double began = threadCpuSeconds();
    // Callers pass a multiple of the block size, so each round processes exactly length samples.
    for (juce::int64 done = 0; done < length; done += block.getNumSamples())
    {
        for (int filled = 0; filled < block.getNumSamples();)
        {
            const int start = (int) (position % materialLength);
            // Wraps around the end of the material. For example, with 1000 samples, a block of 512
            // and position 900, the block is filled with 100 samples from 900, then 412 from 0.
            const int n = std::min (block.getNumSamples() - filled, materialLength - start);
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.copyFrom (ch, filled, material, std::min (ch, material.getNumChannels() - 1), start, n);
            filled += n;
            position += n;
        }
        // Processes in place. The output is thrown away and the block is refilled next time.
        processor.processBlock (block, midi);
    }
    return threadCpuSeconds() - began;
}
} // namespace

BenchmarkResult measureRealTimeFactor (TorvelAudioProcessor& processor, const juce::AudioBuffer<float>& material,
                                       double sampleRate, int blockSize)
{
    constexpr double audioPerRound = 5.0, minimumCpu = 3.0;
    constexpr int minimumRounds = 5, maximumRounds = 200;

    juce::AudioBuffer<float> block (material.getNumChannels(), blockSize);
    // For example, 5 s at 48 kHz with a block of 512 needs 468.75 blocks, rounded up to 469, which
    // is 240128 samples or about 5.003 s.
    const auto blocksPerRound = (juce::int64) std::ceil (audioPerRound * sampleRate / blockSize);
    const juce::int64 roundLength = blocksPerRound * blockSize;
    juce::int64 position = 0;

    // The warm-up round's time is discarded.
    playRound (processor, material, roundLength, block, position); // caches, tables, the first prepare's work

    std::vector<double> factors;
    double cpu = 0.0;
    // Stops once there are at least 5 rounds and at least 3 s of CPU time, or at 200 rounds,
    // whichever comes first.
    while (factors.size() < (size_t) maximumRounds && (factors.size() < (size_t) minimumRounds || cpu < minimumCpu))
    {
        // The 1e-9 floor keeps a zero reading from the clock from dividing by zero.
        const double seconds = std::max (playRound (processor, material, roundLength, block, position), 1.0e-9);
        cpu += seconds;
        // Audio seconds per CPU second. For example, 5.003 s of audio in 0.05 s of CPU gives about
        // 100.
        factors.push_back ((double) roundLength / sampleRate / seconds);
    }

    std::sort (factors.begin(), factors.end());
    BenchmarkResult result;
    result.rounds = (int) factors.size();
    // The middle element, which for an even count is the upper of the two middle ones: with 6
    // rounds, index 3.
    result.realTimeFactor = factors[factors.size() / 2];
    result.slowest = factors.front();
    result.fastest = factors.back();
    result.secondsPerRound = (double) roundLength / sampleRate;
    return result;
}

juce::String processorModel()
{
    const auto model = juce::SystemStats::getCpuModel().trim();
    // Falls back to the vendor name when the model string is empty.
    return model.isNotEmpty() ? model : juce::SystemStats::getCpuVendor().trim();
}

juce::String kernelInstructionSet()
{
    // The widest set the kernels were built for and this processor runs, as the processor chose.
    for (auto set : { simd::InstructionSet::avx512, simd::InstructionSet::avx2 })
        if (simd::kernelsFor (set) != nullptr)
            return set == simd::InstructionSet::avx512 ? "AVX-512" : "AVX2";
#if defined(__x86_64__) || defined(_M_X64)
    // Every x86-64 processor has SSE2, so this is the floor on that architecture.
    return "SSE2";
#else
    return "baseline";
#endif
}
