#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <vector>

// What the audio thread publishes for the editor: peaks in dBFS (maxima since the reader's
// last exchange), the level-match correction and the level of each band.
struct MeterValues
{
    static constexpr float floorDb = -100.0f;

    std::atomic<float> inputPeakDb { floorDb };
    std::atomic<float> outputPeakDb { floorDb };
    std::atomic<float> truePeakDb { floorDb };
    std::atomic<float> matchGainDb { 0.0f };
    std::atomic<float> bandLevels[3] { { 0.0f }, { 0.0f }, { 0.0f } };

    // Audio thread: raises a stored peak with a compare-and-swap maximum.
    static void raise (std::atomic<float>& stored, float db) noexcept
    {
        float current = stored.load (std::memory_order_relaxed);
        while (db > current
               && ! stored.compare_exchange_weak (current, db, std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }

    // Reader: the peak since the previous read.
    static float take (std::atomic<float>& stored) noexcept { return stored.exchange (floorDb); }

    static float toDb (double linear) noexcept
    {
        return linear > 0.0 ? std::max (floorDb, (float) (20.0 * std::log10 (linear))) : floorDb;
    }
};

// Output samples for the editor's spectrum, mixed to mono. One writer (the audio thread),
// one reader (the message thread); the writer never waits: what does not fit is dropped.
class AnalysisFifo
{
public:
    static constexpr int capacity = 32768;

    AnalysisFifo()
        : samples ((size_t) capacity, 0.0f)
    {
    }

    void push (const double* const* channels, int numChannels, int numSamples) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

        const auto write = [&] (int destination, int count, int sourceOffset)
        {
            for (int i = 0; i < count; ++i)
            {
                const int s = sourceOffset + i;
                const double v = numChannels > 1 ? (channels[0][s] + channels[1][s]) * 0.5 : channels[0][s];
                samples[(size_t) (destination + i)] = (float) v;
            }
        };
        write (start1, size1, 0);
        write (start2, size2, size1);
        fifo.finishedWrite (size1 + size2);
    }

    // n samples of silence, as push would write them.
    void pushSilence (int numSamples) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (numSamples, start1, size1, start2, size2);
        std::fill_n (samples.data() + start1, size1, 0.0f);
        std::fill_n (samples.data() + start2, size2, 0.0f);
        fifo.finishedWrite (size1 + size2);
    }

    // Reader: copies up to maxSamples of what is ready, oldest first; returns the count.
    int read (float* destination, int maxSamples) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (maxSamples, start1, size1, start2, size2);
        std::copy_n (samples.data() + start1, size1, destination);
        std::copy_n (samples.data() + start2, size2, destination + size1);
        fifo.finishedRead (size1 + size2);
        return size1 + size2;
    }

    // Reader: drops everything ready without reading it.
    void discardReady() noexcept { fifo.finishedRead (fifo.getNumReady()); }

    int numReady() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { capacity };
    std::vector<float> samples;
};
