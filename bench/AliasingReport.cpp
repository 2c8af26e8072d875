// Renders a 1 s sine at 5, 10 and 15 kHz (44.1 kHz) through curve type 0 at full HEAT in
// MELT at each quality and prints the strongest aliased component relative to the
// fundamental: any spectral peak that is not a harmonic below Nyquist. Then the same for the
// soft clipper alone (a full-scale sine, ceiling -6 dB), with the clipper's present form
// (antialiasing on the residue only) beside the earlier form (antialiasing on the whole
// curve), and through the processor at each quality.

#include "ClipperAliasing.h"
#include "core/TorvelAudioProcessor.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double rate = 44100.0;

void set (TorvelAudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

double strongestAliasDb (int quality, double frequency, bool clipOnly = false)
{
    TorvelAudioProcessor processor;
    set (processor, "calidad", (float) quality);
    if (clipOnly)
    {
        set (processor, "clip", 1.0f);
        set (processor, "techo", -6.0f);
    }
    else
        for (const char* band : { "lo_", "mid_", "hi_" })
        {
            set (processor, (juce::String (band) + "calor").toRawUTF8(), 24.0f);
            set (processor, (juce::String (band) + "fundir").toRawUTF8(), 100.0f);
        }
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);

    juce::AudioBuffer<float> buffer (2, (int) rate);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i,
                              (clipOnly ? 1.0f : 0.5f)
                                  * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start,
                                       std::min (512, buffer.getNumSamples() - start));
        processor.processBlock (view, midi);
    }

    const auto* left = buffer.getReadPointer (0);
    return clipper::strongestAliasDb (std::vector<double> (left, left + buffer.getNumSamples()), frequency, rate);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::printf ("strongest aliased component relative to the fundamental (dB), 44.1 kHz, type 0, HEAT 24 dB, MELT\n");
    std::printf ("%-8s %10s %10s %10s\n", "quality", "5 kHz", "10 kHz", "15 kHz");
    for (int q = 0; q < 3; ++q)
    {
        std::printf ("x%-7d", 1 << q);
        for (double f : { 5000.0, 10000.0, 15000.0 })
            std::printf (" %10.1f", strongestAliasDb (q, f));
        std::printf ("\n");
    }

    // The clipper alone at the engine's rate of each quality; at x2 and x4 only what lands
    // below 20 kHz counts (the oversampler's down filter removes the rest).
    const double ceiling = std::pow (10.0, -6.0 / 20.0);
    std::printf ("\nsoft clipper: full-scale sine, ceiling -6 dB, 44.1 kHz, strongest aliased component (dB)\n");
    std::printf ("%-30s %10s %10s\n", "", "5 kHz", "10 kHz");
    for (int q = 0; q < 3; ++q)
    {
        const double engineRate = rate * (1 << q);
        const int length = (int) engineRate;
        std::printf ("x%d, whole-curve form         ", 1 << q);
        for (double f : { 5000.0, 10000.0 })
            std::printf (" %10.1f", clipper::strongestAliasDb (clipper::clippedSine<clipper::WholeCurveClipper> (
                                                                   f, engineRate, 1.0, ceiling, length),
                                                               f, engineRate, 20000.0));
        std::printf ("\nx%d, residue form (present)   ", 1 << q);
        for (double f : { 5000.0, 10000.0 })
            std::printf (" %10.1f", clipper::strongestAliasDb (
                                        clipper::clippedSine<SoftClipper> (f, engineRate, 1.0, ceiling, length), f,
                                        engineRate, 20000.0));
        std::printf ("\nx%d, residue over last step   ", 1 << q);
        for (double f : { 5000.0, 10000.0 })
            std::printf (" %10.1f", clipper::strongestAliasDb (clipper::clippedSine<clipper::LastStepResidueClipper> (
                                                                   f, engineRate, 1.0, ceiling, length),
                                                               f, engineRate, 20000.0));
        std::printf ("\nx%d, no antialiasing          ", 1 << q);
        for (double f : { 5000.0, 10000.0 })
            std::printf (" %10.1f", clipper::strongestAliasDb (clipper::clippedSine<clipper::PlainClipper> (
                                                                   f, engineRate, 1.0, ceiling, length),
                                                               f, engineRate, 20000.0));
        std::printf ("\nx%d, through the processor    ", 1 << q);
        for (double f : { 5000.0, 10000.0 })
            std::printf (" %10.1f", strongestAliasDb (q, f, true));
        std::printf ("\n");
    }
    return 0;
}
