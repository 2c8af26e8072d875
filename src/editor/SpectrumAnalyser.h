#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// One point of the display: 1/24 octave wide, with its smoothed level.
struct SpectrumPoint
{
    double centreHz, lowerHz, upperHz;
    double levelDb;
};

// The editor's spectrum of the output: the recent samples, a 4096-point Blackman-Harris frame
// every 1024 samples, and 240 display points 1/24 octave apart whose levels rise at once and
// fall at 24 dB per second of audio. Runs on the message thread; allocates only in prepare().
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int historySize = 8192;
    static constexpr int hop = fftSize / 4;
    static constexpr double floorDb = -200.0;
    static constexpr double fallDbPerSecond = 24.0;

    // Clears the history and every level, and rebuilds the points for the rate.
    void prepare (double sampleRate);
    bool isPrepared() const noexcept { return ! points.empty(); }

    void push (float sample) noexcept;
    void push (const float* samples, int count) noexcept;

    const std::vector<SpectrumPoint>& getPoints() const noexcept { return points; }
    double getSampleRate() const noexcept { return rate; }
    int framesRun() const noexcept { return frames; }

private:
    void runFrame() noexcept;

    double rate = 48000.0;
    std::vector<float> history;
    int writePos = 0;
    int sinceFrame = 0;
    int silentRun = 0; // samples of exact silence in a row, up to a frame's worth
    int frames = 0;
    std::vector<double> window;
    double windowGain = 0.0;
    std::vector<float> work;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<double> binDb;
    std::vector<SpectrumPoint> points;
};
