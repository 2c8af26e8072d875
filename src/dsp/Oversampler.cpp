/*
 * Converts a stereo block up by 2 per stage through a chain of half-band FIR stages and, after the
 * caller has processed the top stage's buffer in place, back down through the same stages in
 * reverse. Each stage owns its filter taps, the histories carried between blocks and the output
 * buffer of its up pass, and that buffer is reused as the target of the stage above's down pass.
 * The constructor adds up each stage's latency at the host rate and picks a Thiran allpass delay
 * that tops it up to a whole number of samples; processDown applies that delay last. processUp
 * must come before processDown for the same n, and n may not exceed the maximum block size given
 * at construction.
 */
#include "dsp/Oversampler.h"

#include "dsp/Silence.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

// One 2x stage: the up filter runs on the input doubled (every other sample of the
// upsampled signal is zero, so only every other tap meets data), the down filter on the
// even samples with the centre tap on the odd ones.
struct Oversampler::Stage
{
    // maxIn is the largest block this stage receives, which is the host block times 2 for each
    // stage below it.
    Stage (double transitionUp, double stopbandUpDb, double transitionDown, double stopbandDownDb, int maxIn)
        : maximumInput (maxIn)
    {
        const auto up = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionUp,
                                                                                                   stopbandUpDb);
        const auto down = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionDown,
                                                                                                     stopbandDownDb);
        upTaps.assign (up->coefficients.begin(), up->coefficients.end());
        downTaps.assign (down->coefficients.begin(), down->coefficients.end());
        orderUp = (int) upTaps.size() - 1;
        orderDown = (int) downTaps.size() - 1;

        // A 7-tap design gives half 3 and upSpan 4: the pairs are (w[0], w[3]) and (w[1], w[2]) on
        // taps 0 and 2, and the odd output reads w[2] times the centre tap.
        upSpan = (orderUp + 2) / 2; // inputs under the up filter
        downSpan = (orderDown + 2) / 2;
        // The odd-phase samples of the down input meet only the centre tap, so they are just
        // delayed this many input steps.
        oddDelay = (int) downTaps.size() / 4 + 1;

        // Each history holds the entries carried over from the block before, followed by room for
        // a whole block, so a block is appended without wrapping.
        upHistory.assign ((size_t) (upSpan - 1 + maximumInput), StereoPair());
        downHistory.assign ((size_t) (downSpan - 1 + maximumInput), StereoPair());
        oddHistory.assign ((size_t) (oddDelay + maximumInput), StereoPair());
        for (auto& b : output)
            b.assign ((size_t) (2 * maximumInput), 0.0);
    }

    void reset() noexcept
    {
        std::fill (upHistory.begin(), upHistory.end(), StereoPair());
        std::fill (downHistory.begin(), downHistory.end(), StereoPair());
        std::fill (oddHistory.begin(), oddHistory.end(), StereoPair());
        for (auto& b : output)
            std::fill (b.begin(), b.end(), 0.0);
    }

    double latency() const noexcept { return static_cast<double> (orderUp + orderDown) * 0.5f; }

    // What the next block reads of the blocks before: the first entries of each history.
    bool restsOnSilence() const noexcept
    {
        const auto negligible = [] (const std::vector<StereoPair>& history, int length)
        {
            // Only these leading entries survive the copy at the end of up and down, so they are
            // all the next block reads of the past.
            return std::all_of (history.begin(), history.begin() + length,
                                [] (StereoPair p) { return silence::negligible (p); });
        };
        return negligible (upHistory, upSpan - 1) && negligible (downHistory, downSpan - 1)
               && negligible (oddHistory, oddDelay);
    }

    // n input samples (both channels) into 2n samples in `output`.
    void up (const double* left, const double* right, int n) noexcept
    {
        const int taps = (int) upTaps.size();
        const int half = taps / 2;
        StereoPair* h = upHistory.data();
        for (int i = 0; i < n; ++i)
            h[upSpan - 1 + i] = StereoPair (2.0) * StereoPair (left[i], right != nullptr ? right[i] : 0.0);

        const StereoPair centre (upTaps[(size_t) half]);
        for (int i = 0; i < n; ++i)
        {
            const StereoPair* w = h + i; // the upSpan most recent inputs, oldest first
            StereoPair sum (0.0);
            // The taps are symmetric, so the two inputs that share a tap are added before the
            // single multiply.
            for (int k = 0, j = 0; k < half; k += 2, ++j)
                sum = sum + (w[j] + w[upSpan - 1 - j]) * StereoPair (upTaps[(size_t) k]);
            const StereoPair odd = w[(half + 1) / 2] * centre;
            output[0][(size_t) (2 * i)] = sum.left();
            output[1][(size_t) (2 * i)] = sum.right();
            output[0][(size_t) (2 * i + 1)] = odd.left();
            output[1][(size_t) (2 * i + 1)] = odd.right();
        }
        // Carries the newest upSpan - 1 inputs to the front for the next block.
        std::copy (h + n, h + n + upSpan - 1, h);
    }

    // 2n samples (both channels) back into n.
    void down (const double* left, const double* right, double* outLeft, double* outRight, int n) noexcept
    {
        const int taps = (int) downTaps.size();
        const int half = taps / 2;
        StereoPair* h = downHistory.data();
        StereoPair* odd = oddHistory.data();
        for (int i = 0; i < n; ++i)
        {
            h[downSpan - 1 + i] = StereoPair (left[2 * i], right != nullptr ? right[2 * i] : 0.0);
            // The odd sample stored now is read oddDelay outputs later, through odd[i].
            odd[oddDelay + i] = StereoPair (left[2 * i + 1], right != nullptr ? right[2 * i + 1] : 0.0);
        }

        const StereoPair centre (downTaps[(size_t) half]);
        for (int i = 0; i < n; ++i)
        {
            const StereoPair* w = h + i;
            StereoPair sum (0.0);
            for (int k = 0, j = 0; k < half; k += 2, ++j)
                sum = sum + (w[j] + w[downSpan - 1 - j]) * StereoPair (downTaps[(size_t) k]);
            sum = sum + odd[i] * centre;
            outLeft[i] = sum.left();
            if (outRight != nullptr)
                outRight[i] = sum.right();
        }
        std::copy (h + n, h + n + downSpan - 1, h);
        // Like the even history, the newest oddDelay odd samples move to the front.
        std::copy (odd + n, odd + n + oddDelay, odd);
    }

    int maximumInput;
    std::vector<double> upTaps, downTaps;
    int orderUp = 0, orderDown = 0, upSpan = 0, downSpan = 0, oddDelay = 0;
    std::vector<StereoPair> upHistory, downHistory, oddHistory;
    std::vector<double> output[maxChannels];
};

Oversampler::Oversampler (int factorExponent, int maximumBlockSize)
{
    // The framework's settings for equiripple half-band stages at maximum quality.
    int input = std::max (maximumBlockSize, 1);
    // Stage n runs at 2^n times the host rate, so it receives twice the samples of the stage
    // before.
    for (int n = 0; n < factorExponent; ++n)
    {
        // The first stage gets half the transition band; the stopbands ease by 10 dB per stage:
        // -90 and -75 dB, then -80 and -65 dB.
        const float transitionUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float transitionDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const float stopbandUp = -90.0f + 10.0f * (float) n;
        const float stopbandDown = -75.0f + 10.0f * (float) n;
        stages.push_back (std::make_unique<Stage> (transitionUp, stopbandUp, transitionDown, stopbandDown, input));
        input *= 2;
    }

    double latency = 0.0;
    int order = 1;
    for (auto& s : stages)
    {
        order *= 2;
        // A stage's latency is counted at its own oversampled rate, so the first is divided by 2
        // and the second by 4.
        latency += s->latency() / static_cast<double> (order);
    }
    uncompensatedLatency = latency;

    // The framework's integer-latency compensation: a Thiran allpass delay of the missing
    // fraction (at least 0.618 samples).
    double delay = 1.0 - (latency - std::floor (latency));
    if (delay == 1.0)
        delay = 0.0;
    else if (delay < 0.618)
        delay += 1.0;
    fractionalDelay = delay;

    double frac = delay - std::floor (delay);
    if (frac < 0.618 && std::floor (delay) >= 1.0)
        frac += 1.0;
    // For a delay of 1.5, frac is 0.5 and becomes 1.5, giving alpha = (1 - 1.5) / (1 + 1.5) =
    // -0.2.
    thiranAlpha = (1 - frac) / (1 + frac);

    for (int ch = 0; ch < maxChannels; ++ch)
        topPointers[ch] = stages.empty() ? nullptr : stages.back()->output[ch].data();
    reset();
}

Oversampler::~Oversampler() = default;

void Oversampler::reset() noexcept
{
    for (auto& s : stages)
        s->reset();
    thiranPreviousInput = thiranPreviousOutput = StereoPair();
}

bool Oversampler::restsOnSilence() const noexcept
{
    for (const auto& s : stages)
        if (! s->restsOnSilence())
            return false;
    for (const auto& p : { thiranPreviousInput, thiranPreviousOutput })
        if (! silence::negligible (p))
            return false;
    return true;
}

double* const* Oversampler::processUp (const double* const* input, int nc, int n) noexcept
{
    const double* left = input[0];
    const double* right = nc > 1 ? input[1] : nullptr;
    int length = n;
    for (auto& s : stages)
    {
        // Each stage reads the previous stage's output buffer, and length doubles per stage up to
        // n * factor().
        s->up (left, right, length);
        left = s->output[0].data();
        right = nc > 1 ? s->output[1].data() : nullptr;
        length *= 2;
    }
    return topPointers;
}

void Oversampler::processDown (double* const* output, int nc, int n) noexcept
{
    // From the top stage down: each stage's down filter writes into the buffer of the stage
    // below it (or into the output).
    const double* left = topPointers[0];
    const double* right = nc > 1 ? topPointers[1] : nullptr;
    // Starts from the top stage's length and halves it before each stage, so the last stage writes
    // n samples.
    int length = n << (int) stages.size();
    for (int k = (int) stages.size() - 1; k >= 0; --k)
    {
        length /= 2;
        // The lower stage's up output has already been consumed, so its buffer can take this
        // stage's down result.
        double* outLeft = k > 0 ? stages[(size_t) k - 1]->output[0].data() : output[0];
        double* outRight = nc > 1 ? (k > 0 ? stages[(size_t) k - 1]->output[1].data() : output[1]) : nullptr;
        stages[(size_t) k]->down (left, right, outLeft, outRight, length);
        left = outLeft;
        right = outRight;
    }

    // Only a nonzero fractional delay runs the allpass; its two states carry across blocks and are
    // cleared by reset().
    if (fractionalDelay > 0.0)
    {
        // y = x[n - 1] + alpha * (x[n] - y[n - 1]), the framework's Thiran delay of 1.5.
        const StereoPair alpha (thiranAlpha);
        for (int i = 0; i < n; ++i)
        {
            const StereoPair x (output[0][i], nc > 1 ? output[1][i] : 0.0);
            const StereoPair y = thiranPreviousInput + alpha * (x - thiranPreviousOutput);
            thiranPreviousInput = x;
            thiranPreviousOutput = y;
            output[0][i] = y.left();
            if (nc > 1)
                output[1][i] = y.right();
        }
    }
}

std::unique_ptr<Oversampler> createOversampler (int factorExponent, int maximumBlockSize)
{
    return std::make_unique<Oversampler> (factorExponent, maximumBlockSize);
}

int integerLatency (const Oversampler& oversampler) noexcept
{
    // 59.5 + 1.5 comes to exactly 61, so the truncation keeps it; a fractional sum would lose its
    // fraction.
    return (int) oversampler.latencyInSamples();
}

int effectiveQuality (int qualityIndex, double sampleRate) noexcept
{
    // Quality 2 at 192 kHz drops two steps to 0; quality 1 at 176.4 kHz would reach -1 and is held
    // at 0.
    int q = std::clamp (qualityIndex, 0, 2);
    if (sampleRate > 100000.0)
        --q;
    if (sampleRate > 150000.0)
        --q;
    return std::max (q, 0);
}
