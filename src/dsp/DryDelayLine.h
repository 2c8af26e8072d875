#pragma once

#include <algorithm>
#include <vector>

// The guarded input of the last few blocks, read back delayed by the engine latency so
// that bypass and level match line up with the processed output.
class DryDelayLine
{
public:
    static constexpr int maxChannels = 2;

    void prepare (int newLength)
    {
        length = std::max (newLength, 1);
        for (auto& ring : rings)
            ring.assign ((size_t) length, 0.0);
        writePosition = 0;
    }

    void write (const double* const* channels, int numChannels, int numSamples) noexcept
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* ring = rings[ch].data();
            int pos = writePosition;
            for (int i = 0; i < numSamples; ++i)
            {
                ring[pos] = channels[ch][i];
                if (++pos == length)
                    pos = 0;
            }
        }
        writePosition = (writePosition + numSamples) % length;
    }

    int position() const noexcept { return writePosition; }
    int ringLength() const noexcept { return length; }

    void clear() noexcept
    {
        for (auto& ring : rings)
            std::fill (ring.begin(), ring.end(), 0.0);
    }

    // The sample written `delay` samples before input sample `index` of a block that was
    // written starting at `blockStart`.
    double read (int channel, int blockStart, int index, int delay) const noexcept
    {
        int pos = (blockStart + index - delay) % length;
        if (pos < 0)
            pos += length;
        return rings[channel][(size_t) pos];
    }

    // n samples of one channel, each `delay` samples before input sample i of a block written
    // starting at `blockStart`: read (channel, blockStart, i, delay) for i = 0 .. n - 1.
    void read (int channel, int blockStart, int n, int delay, double* out) const noexcept
    {
        int pos = (blockStart - delay) % length;
        if (pos < 0)
            pos += length;
        const double* ring = rings[channel].data();
        for (int i = 0; i < n;)
        {
            const int run = std::min (n - i, length - pos);
            std::copy (ring + pos, ring + pos + run, out + i);
            i += run;
            pos = 0;
        }
    }

private:
    std::vector<double> rings[maxChannels];
    int length = 1;
    int writePosition = 0;
};
