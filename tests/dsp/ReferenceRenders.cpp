/*
 * Produces the reference renders and stores them. A fixed stereo signal from a generator of its
 * own is processed in place by a processor built from a Case's first settings, with a further
 * group of settings applied once processing passes a third of the signal and a last group past two
 * thirds, in a repeating pattern of uneven block lengths. Recording files hold an 8-character tag,
 * two 32-bit counts and then the doubles channel after channel; renders and plain value lists
 * share this layout and differ only in the tag. readRaw checks the tag and that the file size fits
 * the counts before read or readValues parse the samples.
 */
#include "ReferenceRenders.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace reference
{
namespace
{
// readRaw rejects any file whose first 8 bytes are not the expected tag, so a render and a value
// list cannot be mistaken for each other.
constexpr char renderTag[8] = { 'T', 'R', 'V', 'R', 'E', 'F', '0', '1' };
constexpr char valuesTag[8] = { 'T', 'R', 'V', 'V', 'A', 'L', '0', '1' };
// Equal to the largest entry in blockPattern, so no block ever exceeds the prepared maximum.
constexpr int maximumBlock = 512;
// One pass of the pattern covers 2014 samples, so a 2048-sample render wraps once and a
// 4096-sample render wraps twice, with the final block cut short.
constexpr int blockPattern[] = { 512, 37, 128, 1, 256, 300, 64, 511, 5, 200 };

// A small generator of its own, so that the input never depends on a library's choices.
struct Lcg
{
    std::uint64_t state;
    double next() noexcept
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the 53 high bits of the state, which are scaled onto [0, 2) and moved
        // down by one.
        return (double) (state >> 11) * (2.0 / 9007199254740992.0) - 1.0; // [-1, 1)
    }
};

// Stereo input: a bass tone, mid and high tones that differ between the channels, a little
// noise, and a louder middle third that drives the curves and the clipper harder.
juce::AudioBuffer<double> input (double sampleRate, int length)
{
    juce::AudioBuffer<double> b (2, length);
    // Separate seeds give each channel its own noise.
    Lcg noise[2] { { 12345 }, { 67890 } };
    constexpr double twoPi = 6.283185307179586;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The louder stretch covers [length/3, 2·length/3); for 2048 samples that is samples 682
        // to 1364, scaled by 1.8.
        const double swell = (i >= length / 3 && i < 2 * length / 3) ? 1.8 : 1.0;
        const double left = 0.45 * std::sin (twoPi * 97.0 * t) + 0.25 * std::sin (twoPi * 1234.0 * t)
                            + 0.12 * std::sin (twoPi * 7345.0 * t) + 0.1 * noise[0].next();
        const double right = 0.4 * std::sin (twoPi * 97.0 * t + 0.3) + 0.3 * std::sin (twoPi * 1500.0 * t)
                             + 0.1 * std::sin (twoPi * 9000.0 * t) + 0.1 * noise[1].next();
        b.setSample (0, i, swell * left);
        b.setSample (1, i, swell * right);
    }
    return b;
}

bool writeRaw (const juce::File& file, const char (&tag)[8], std::uint32_t a, std::uint32_t b,
               const std::vector<const double*>& blocks, size_t blockLength)
{
    juce::MemoryOutputStream out;
    out.write (tag, 8);
    // The two counts follow the 8-byte tag, so sample data always starts at byte 16.
    out.writeInt ((int) a);
    out.writeInt ((int) b);
    for (const double* block : blocks)
        for (size_t i = 0; i < blockLength; ++i)
            out.writeDouble (block[i]);
    // Creates the parent folder first; false if that or the whole-file write fails.
    return file.getParentDirectory().createDirectory() && file.replaceWithData (out.getData(), out.getDataSize());
}

bool readRaw (const juce::File& file, const char (&tag)[8], std::uint32_t& a, std::uint32_t& b, juce::MemoryBlock& data)
{
    // Anything shorter than the 16-byte header, or with another tag, is refused before the counts
    // are read.
    if (! file.loadFileAsData (data) || data.getSize() < 16 || std::memcmp (data.getData(), tag, 8) != 0)
        return false;
    juce::MemoryInputStream in (data, false);
    in.skipNextBytes (8);
    a = (std::uint32_t) in.readInt();
    b = (std::uint32_t) in.readInt();
    // The file must be exactly header plus a × b doubles: 2 channels of 2048 frames need 16 + 4096
    // × 8 = 32784 bytes.
    return data.getSize() == 16 + (size_t) a * b * sizeof (double);
}
} // namespace

const std::vector<Case>& cases()
{
    // Built once on first use; each entry holds a name and three groups of parameter settings, and
    // "busy" takes its first group from busySettings() with the other two empty.
    static const std::vector<Case> all {
        { "default", {}, { { "mid_calor", 6 } }, { { "xlow", 400 } } },
        { "types012_modes_lift_sub",
          { { "lo_tipo", 0 },
            { "mid_tipo", 1 },
            { "hi_tipo", 2 },
            { "lo_calor", 18 },
            { "mid_calor", 15 },
            { "hi_calor", 12 },
            { "mid_fundir", 50 },
            { "hi_fundir", 100 },
            { "mid_par", 40 },
            { "hi_par", 70 },
            { "mid_modo", 1 },
            { "hi_modo", 2 },
            { "levantar", 8 },
            { "lo_sub", 60 } },
          { { "mid_tipo", 3 }, { "hi_calor", 20 }, { "xlow", 300 }, { "mid_from", 300 } },
          { { "hi_modo", 3 }, { "dureza", 40 }, { "lo_sub", 0 } } },
        { "types345_clip_hardness",
          { { "lo_tipo", 3 },
            { "mid_tipo", 4 },
            { "hi_tipo", 5 },
            { "lo_calor", 20 },
            { "mid_calor", 24 },
            { "hi_calor", 9 },
            { "lo_fundir", 30 },
            { "mid_fundir", 80 },
            { "lo_modo", 3 },
            { "hi_modo", 1 },
            { "dureza", 35 },
            { "clip", 1 },
            { "techo", -9 },
            { "entrada", 6 },
            { "lo_par", 20 } },
          { { "techo", -3 }, { "lo_par", 80 }, { "mid_nivel", -4 } },
          { { "clip", 0 }, { "mezcla", 60 } } },
        { "types678_delta_gaps",
          { { "lo_tipo", 6 },
            { "mid_tipo", 7 },
            { "hi_tipo", 8 },
            { "lo_calor", 24 },
            { "mid_calor", 12 },
            { "hi_calor", 16 },
            { "hi_fundir", 40 },
            { "delta", 1 },
            { "xlow", 150 },
            { "mid_from", 400 },
            { "mid_to", 2000 },
            { "xhigh", 4000 },
            { "hi_to", 12000 },
            { "mid_par", 100 } },
          { { "delta", 0 }, { "hi_to", 16000 } },
          { { "lo_fundir", 100 }, { "mezcla", 30 } } },
        { "type9_solo_match_bypass",
          { { "lo_tipo", 9 },
            { "mid_tipo", 0 },
            { "hi_tipo", 9 },
            { "lo_calor", 14 },
            { "mid_calor", 20 },
            { "hi_calor", 22 },
            { "mid_solo", 1 },
            { "match", 1 },
            { "entrada", 4 },
            { "salida", -2 },
            { "hi_nivel", 5 },
            { "lo_nivel", -3 } },
          { { "mid_solo", 0 }, { "hi_solo", 1 } },
          { { "hi_solo", 0 }, { "bypass", 1 } } },
        { "busy",
          busySettings(),
          {},
          {} },
    };
    return all;
}

int lengthAt (double sampleRate)
{
    // Above 50 kHz the render is 4096 samples, otherwise 2048: 44100 gives 2048 and 96000 gives
    // 4096.
    return sampleRate > 50000.0 ? 4096 : 2048;
}

juce::AudioBuffer<double> render (const Case& c, double sampleRate, int quality)
{
    auto h = makeProcessor (c.start, sampleRate, quality, 2, maximumBlock);
    const int length = lengthAt (sampleRate);
    auto buffer = input (sampleRate, length);

    int done = 0, step = 0;
    bool laterApplied = false, lastApplied = false;
    while (done < length)
    {
        // Checked only at block boundaries, so a group applies at the first boundary at or past
        // its mark: for 2048 samples the mark 682 falls due at 934, and 1365 at 1809.
        if (! laterApplied && done >= length / 3)
        {
            for (const auto& [id, value] : c.later)
                h->set (id, value);
            laterApplied = true;
        }
        if (! lastApplied && done >= 2 * length / 3)
        {
            for (const auto& [id, value] : c.last)
                h->set (id, value);
            lastApplied = true;
        }

        // The block length cycles through the pattern and the last block is clipped to the samples
        // left.
        const int n = std::min (blockPattern[step++ % (int) std::size (blockPattern)], length - done);
        // A view over the input buffer, so processing overwrites it and the returned buffer holds
        // the output.
        juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), 2, done, n);
        h->process (view);
        done += n;
    }
    return buffer;
}

std::string fileName (const Case& c, double sampleRate, int quality)
{
    return std::string (c.name) + "_" + std::to_string ((int) sampleRate) + "_x" + std::to_string (1 << quality)
           + ".f64";
}

bool write (const juce::File& file, const juce::AudioBuffer<double>& buffer)
{
    std::vector<const double*> channels;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        channels.push_back (buffer.getReadPointer (ch));
    // Channels are written one after another, each complete, as the counts channels × samples.
    return writeRaw (file, renderTag, (std::uint32_t) buffer.getNumChannels(), (std::uint32_t) buffer.getNumSamples(),
                     channels, (size_t) buffer.getNumSamples());
}

bool read (const juce::File& file, juce::AudioBuffer<double>& buffer)
{
    std::uint32_t channels = 0, frames = 0;
    juce::MemoryBlock data;
    if (! readRaw (file, renderTag, channels, frames, data))
        return false;
    juce::MemoryInputStream in (data, false);
    // Past the header; readRaw has already confirmed there are exactly channels × frames doubles.
    in.skipNextBytes (16);
    buffer.setSize ((int) channels, (int) frames);
    for (int ch = 0; ch < (int) channels; ++ch)
        for (int i = 0; i < (int) frames; ++i)
            buffer.setSample (ch, i, in.readDouble());
    return true;
}

bool writeValues (const juce::File& file, const std::vector<double>& values)
{
    // A value list is stored as a single channel of values.size() doubles.
    return writeRaw (file, valuesTag, 1, (std::uint32_t) values.size(), { values.data() }, values.size());
}

bool readValues (const juce::File& file, std::vector<double>& values)
{
    std::uint32_t one = 0, count = 0;
    juce::MemoryBlock data;
    // The first count must be 1, the single channel written by writeValues.
    if (! readRaw (file, valuesTag, one, count, data) || one != 1)
        return false;
    juce::MemoryInputStream in (data, false);
    in.skipNextBytes (16);
    values.resize (count);
    for (auto& v : values)
        v = in.readDouble();
    return true;
}

juce::File dataFolder()
{
    // The folder comes from the TORVEL_TEST_DATA_DIR macro, fixed when the tests are built.
    return juce::File (TORVEL_TEST_DATA_DIR);
}
} // namespace reference
