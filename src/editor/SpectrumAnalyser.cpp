/*
 * Turns the stream of output samples into smoothed levels at the display's points. push writes
 * each sample into a circular history and, every hop samples, calls runFrame, which windows the
 * newest fftSize samples, takes the transform's magnitudes, converts each bin to dB and maps the
 * bins onto the 1/24-octave points. prepare must run first: push does nothing while the history is
 * empty. A level jumps up to a louder reading at once and otherwise falls by a fixed dB step per
 * frame, and a whole frame of exact zeros skips the transform.
 */
#include "editor/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

void SpectrumAnalyser::prepare (double sampleRate)
{
    rate = sampleRate;
    // 8192 samples hold two frames of 4096, so the newest fftSize samples are always whole in the
    // ring.
    history.assign ((size_t) historySize, 0.0f);
    writePos = 0;
    sinceFrame = 0;
    silentRun = 0;

    points.clear();
    // step is 1/24 octave and half is 1/48, so each point spans half a step either side of its
    // centre; 20 Hz times 2^(n/24) stays within 20 kHz for n = 0 to 239, giving 240 points.
    const double step = std::pow (2.0, 1.0 / 24.0), half = std::pow (2.0, 1.0 / 48.0);
    for (double f = 20.0; f <= 20000.0; f *= step)
        points.push_back ({ f, f / half, f * half, floorDb });

    window.resize ((size_t) fftSize);
    double sum = 0.0;
    for (int n = 0; n < fftSize; ++n)
    {
        const double a = juce::MathConstants<double>::twoPi * n / (fftSize - 1);
        // Four-term Blackman-Harris over n / (fftSize - 1), so both ends of the frame are near
        // zero.
        window[(size_t) n] = 0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2.0 * a) - 0.01168 * std::cos (3.0 * a);
        sum += window[(size_t) n];
    }
    // Dividing by the window's sum undoes its loss of amplitude, and the 2 counts a one-sided
    // spectrum, so a full-scale sine on a bin reads near 0 dB.
    windowGain = 2.0 / sum;

    // The framework's real-only transform gives the same magnitudes as a complex FFT of the
    // real frame; only magnitudes are used.
    fft = std::make_unique<juce::dsp::FFT> (fftOrder);
    // The framework's frequency-only transform works in place on a buffer of twice the frame size.
    work.assign ((size_t) fftSize * 2, 0.0f);
    // Bin 0 is never written by runFrame and stays at the floor.
    binDb.assign ((size_t) fftSize / 2, floorDb);
}

void SpectrumAnalyser::push (float sample) noexcept
{
    if (history.empty())
        return;
    history[(size_t) writePos] = sample;
    writePos = (writePos + 1) % historySize;
    // Any non-zero sample restarts the count; the cap at fftSize keeps it from growing without
    // limit during long silence.
    silentRun = sample == 0.0f ? std::min (silentRun + 1, fftSize) : 0;
    // With hop 1024 at 48 kHz a frame runs about every 21 ms, each overlapping the previous by
    // three quarters.
    if (++sinceFrame == hop)
    {
        sinceFrame = 0;
        runFrame();
    }
}

void SpectrumAnalyser::push (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        push (samples[i]);
}

void SpectrumAnalyser::runFrame() noexcept
{
    ++frames;
    // A count of fftSize zeros means every sample the frame would read is zero, so the transform
    // would only give the floor.
    if (silentRun >= fftSize)
    {
        // A frame of digital silence: every bin at the floor, and the levels only fall.
        const double fall = hop * fallDbPerSecond / rate;
        for (auto& p : points)
            p.levelDb = std::max (floorDb, p.levelDb - fall);
        return;
    }

    for (int n = 0; n < fftSize; ++n)
    {
        // n = 0 is the oldest of the newest fftSize samples; adding historySize keeps the left
        // side non-negative, e.g. writePos 100 gives (100 − 4096 + 8192) % 8192 = 4196.
        const int at = (writePos - fftSize + n + historySize) % historySize;
        work[(size_t) n] = (float) (history[(size_t) at] * window[(size_t) n]);
    }
    // The upper half must be zero before the transform, since it runs in place over the whole
    // buffer.
    std::fill (work.begin() + fftSize, work.end(), 0.0f);
    fft->performFrequencyOnlyForwardTransform (work.data(), true);

    // Bin 0, the DC bin, is skipped; only bins 1 to fftSize / 2 − 1 feed the points.
    for (int k = 1; k < fftSize / 2; ++k)
    {
        const double magnitude = work[(size_t) k];
        const double power = magnitude * magnitude * windowGain * windowGain;
        // The power floor of 1e-20 keeps log10 finite and matches floorDb: 10 × log10(1e-20) =
        // −200 dB.
        binDb[(size_t) k] = 10.0 * std::log10 (std::max (power, 1.0e-20));
    }

    const double binHz = rate / fftSize;
    const double fall = hop * fallDbPerSecond / rate;
    const int lastBin = fftSize / 2 - 1;
    for (auto& p : points)
    {
        double d = floorDb;
        // A point at least a bin wide takes its loudest bin; narrower points interpolate at their
        // centre. At 48 kHz a bin is 11.72 Hz and a point is about 2.9 % of its centre wide, so
        // the switch comes near 406 Hz.
        if ((p.upperHz - p.lowerHz) / binHz >= 1.0)
        {
            // Both bounds are clamped into bins 1 to lastBin, and hi is never below lo, so the
            // loop reads at least one bin.
            const int lo = juce::jlimit (1, lastBin, (int) std::ceil (p.lowerHz / binHz));
            const int hi = juce::jlimit (lo, lastBin, (int) std::floor (p.upperHz / binHz));
            for (int k = lo; k <= hi; ++k)
                d = std::max (d, binDb[(size_t) k]);
        }
        else
        {
            // The upper clamp keeps i + 1 inside binDb; at 48 kHz the 20 Hz point has g = 1.71, a
            // blend of bins 1 and 2.
            const double g = juce::jlimit (1.0, (double) (fftSize / 2 - 2), p.centreHz / binHz);
            const int i = (int) std::floor (g);
            d = binDb[(size_t) i] + (binDb[(size_t) i + 1] - binDb[(size_t) i]) * (g - i);
        }
        // A louder reading replaces the level at once; a quieter one lowers it by at most one
        // frame's fall.
        p.levelDb = std::max (d, p.levelDb - fall);
    }
}
