/*
 * Runs the sub-octave chain per sample: a 25 Hz high-pass and two 120 Hz low-passes isolate the
 * fundamental, two peak followers track its magnitude, a hysteresis flip-flop turns it into a
 * half-frequency square wave, and two 80 Hz low-passes with a 15 Hz high-pass smooth that. The
 * fast follower sets both the crossing threshold and the gate; the slow one sets the amplitude.
 * prepare must run before process, since it sets every filter and envelope coefficient and then
 * resets.
 */
#include "dsp/SubOctaveGenerator.h"

#include "dsp/Silence.h"

#include <algorithm>
#include <cmath>

void SubOctaveGenerator::Envelope::setTimes (double attackMs, double releaseMs, double holdMs, double rate) noexcept
{
    // One-pole coefficient exp(-1 / (time * rate)); at 48 kHz a 1 ms attack gives exp(-1/48) ≈
    // 0.979. The floors keep the time above zero.
    attack = std::exp (-1.0 / (std::max (attackMs, 0.01) * 0.001 * rate));
    release = std::exp (-1.0 / (std::max (releaseMs, 0.1) * 0.001 * rate));
    holdSamples = (int) std::lround (holdMs * 0.001 * rate);
}

void SubOctaveGenerator::Envelope::follow (double a) noexcept
{
    // A rising input restarts the hold and attacks; a falling input first waits holdSamples
    // samples, then releases.
    if (value < a)
    {
        holdCounter = holdSamples;
        value = a + (value - a) * attack;
    }
    else if (holdCounter <= 0)
        value = a + (value - a) * release;
    else
        --holdCounter;
}

void SubOctaveGenerator::Envelope::skipSilence (int n) noexcept
{
    silence::holdThenRelease (value, holdCounter, release, n);
    if (silence::negligible (value))
        value = 0.0;
}

void SubOctaveGenerator::prepare (double rate) noexcept
{
    inputHighpass.setCutoff (25.0, rate);
    inputLowpass1.setCutoff (120.0, rate);
    inputLowpass2.setCutoff (120.0, rate);
    outputLowpass1.setCutoff (80.0, rate);
    outputLowpass2.setCutoff (80.0, rate);
    outputHighpass.setCutoff (15.0, rate);
    fast.setTimes (1.0, 100.0, 30.0, rate);
    slow.setTimes (5.0, 120.0, 30.0, rate);
    reset();
}

void SubOctaveGenerator::reset() noexcept
{
    for (auto* s : filters())
        s->reset();
    fast.value = slow.value = 0.0;
    fast.holdCounter = slow.holdCounter = 0;
    sign = 1.0;
    high = false;
}

double SubOctaveGenerator::process (double x) noexcept
{
    const double t = inputLowpass2.lowpass (inputLowpass1.lowpass (inputHighpass.highpass (x)));
    const double a = std::abs (t);
    fast.follow (a);
    slow.follow (a);

    // Hysteresis of 10% of the fast envelope, at least 0.001, so small ripples near zero cannot
    // toggle the state; only the upward crossing inverts sign, so sign completes one cycle per two
    // input cycles.
    const double threshold = std::max (0.1 * fast.value, 0.001);
    if (high && t < -threshold)
        high = false;
    else if (! high && t > threshold)
    {
        sign = -sign;
        high = true;
    }

    // A square wave of amplitude S * pi/4 has a fundamental of amplitude S.
    const double g = fast.value > gateLevel ? slow.value * sign * 0.7853981633974483 : 0.0;
    return outputHighpass.highpass (outputLowpass2.lowpass (outputLowpass1.lowpass (g)));
}

void SubOctaveGenerator::flushTinyStates() noexcept
{
    for (auto* s : filters())
        s->flushTiny();
}

bool SubOctaveGenerator::restsOnSilence() const noexcept
{
    if (fast.value > gateLevel)
        return false;
    for (const auto* s : filters())
        if (! (silence::negligible (s->s1) && silence::negligible (s->s2)))
            return false;
    return true;
}

void SubOctaveGenerator::settle() noexcept
{
    for (auto* s : filters())
        s->reset();
    // With n = 0 this only zeroes envelope values that have already become negligible.
    skipSilence (0);
}

void SubOctaveGenerator::skipSilence (int n) noexcept
{
    fast.skipSilence (n);
    slow.skipSilence (n);
}
