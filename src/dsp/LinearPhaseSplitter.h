#pragma once

#include "dsp/SplitFft.h"
#include "dsp/SplitShape.h"

#include <cstddef>
#include <vector>

// The band split in linear phase, at the host rate: three FIR filters (low, mid and high
// band) whose magnitudes are those of the minimum-phase split at the engine's rate (same
// crossover shapes, gaps and top), all delayed alike; what they leave of the delayed input
// is the unprocessed part, so that the four pieces add up to the input delayed, exactly.
//
// Latency: halfLength + 2 * frame samples, where frame = 512 at 44.1 and 48 kHz (in
// proportion at other rates) and halfLength = 1.7 periods of the lowest edge a band can have
// (40 Hz): 2899 samples at 44.1 kHz, 3064 at 48 kHz, 6128 at 96 kHz, 12256 at 192 kHz (about
// 64 ms). It depends on the rate only.
//
// Filtering: uniformly partitioned convolution in frames of `frame` samples, both channels
// in one complex transform (left + i right). The work of each frame (one forward transform,
// the partitions' products, one inverse transform per band) is done while the next frame
// arrives, in steps spread evenly over its samples, so that every host block, of any size,
// carries the same share; that costs one frame of latency and the filters start two frames
// in.
//
// Edges: filters are designed here, in the same even steps, for the latest edges (each
// band's filter only as long as its lowest edge needs: a band above 180 Hz needs a quarter
// of the length that 40 Hz does); a finished design takes over through a one-frame
// crossfade, and the next design starts after it. The latency never changes.
//
// Nothing allocates once prepared.
class LinearPhaseSplitter
{
public:
    static constexpr int numBands = 3;
    static constexpr int maxChannels = 2;
    static constexpr int numPieces = 4; // low, mid, high, unprocessed

    // Half-length of a band's filter in periods of its lowest edge; taper of its ends.
    static constexpr double periodsOfLowestEdge = 1.7;
    static constexpr double lowestEdgeHz = 40.0;
    static constexpr double taperShare = 0.2;

    // The latency at a host rate, in samples.
    static int latencyAt (double hostRate) noexcept;

    // Allocates. Designs the filters for the given edges and engine rate at once.
    void prepare (double hostRate, const CrossoverFrequencies& edges, double engineRate);

    // Clears every signal held (the filters stay) and fades the input in over 5 ms, as after a
    // switch to this split.
    void restart() noexcept;

    // The edges and engine rate to follow; a design for them starts at the next frame.
    void follow (const CrossoverFrequencies& edges, double engineRate) noexcept;

    int latency() const noexcept { return latencySamples; }

    // n host samples of one or two channels (right null for mono) into the four pieces, each
    // n samples per channel (pieces[piece][channel]; the right channel is written only for
    // stereo input). n may exceed a frame.
    void process (const double* left, const double* right, int n,
                  double* const pieces[numPieces][maxChannels]) noexcept;

    // Silence: at rest when no design or crossfade is under way and every signal held is
    // negligible; settle() clears them, skipSilence moves on n samples as silence would.
    bool restsOnSilence() const noexcept;
    void settle() noexcept;
    void skipSilence (int n) noexcept;

    // For tests: the shape the filters in use were designed for, and whether a new design or
    // crossfade is under way.
    const SplitShape& shapeInUse() const noexcept { return sets[current].shape; }
    bool isChanging() const noexcept { return designing || crossfadePending; }
    int frameLength() const noexcept { return frame; }

    // What its buffers, filter sets and schedules take, in bytes.
    std::size_t memoryBytes() const noexcept;

private:
    // The spectra of one set of band filters, partition by partition (in the transform's
    // bit-reversed order, scaled for the inverse transform), and which partitions are used.
    struct FilterSet
    {
        SplitShape shape;
        int firstPartition[numBands] {};
        int lastPartition[numBands] {};
        std::vector<double> re, im; // [band][partition][bin]

        double* partitionRe (int band, int partition, int slots, int size) noexcept
        {
            return re.data()
                   + ((std::size_t) band * (std::size_t) slots + (std::size_t) partition) * (std::size_t) size;
        }
        double* partitionIm (int band, int partition, int slots, int size) noexcept
        {
            return im.data()
                   + ((std::size_t) band * (std::size_t) slots + (std::size_t) partition) * (std::size_t) size;
        }
    };

    // One step of work and what it costs, in butterflies (or their equal).
    struct Task
    {
        enum Kind : unsigned char
        {
            loadInput,
            forward,       // a range of a forward pass on the newest input spectrum
            multiply,      // a range of bins of one partition's product into an accumulator
            inverse,       // a range of an inverse pass on an accumulator
            emit,          // a band's output frame from its accumulator(s)
            targets,       // design: a range of the wanted magnitudes
            taper,         // design: a range of a band's taper
            designInverse, // design: a range of an inverse pass on a design buffer
            fillPartition, // design: one partition of a band's windowed filter
            designForward, // design: a range of a forward pass on that partition
            finishDesign
        };
        Kind kind;
        unsigned char band = 0;
        unsigned char buffer = 0; // accumulator, design buffer, or filter set
        short pass = 0;
        int partition = 0;
        int first = 0;
        int count = 0;
        int cost = 0;
    };

    void resizeFor (double hostRate);
    void clearSignals() noexcept;
    void startFrame() noexcept;
    void endFrame() noexcept;
    void planConvolution() noexcept;
    void planDesign (const SplitShape& shape) noexcept;
    void runUntil (long long units) noexcept;
    void run (const Task& task) noexcept;
    int halfLengthFor (double lowestEdge) const noexcept;
    static int taperLength (int halfLength) noexcept;
    void addRanges (std::vector<Task>& list, Task task, int total, int chunk);

    // Sizes.
    double hostRate = 48000.0;
    int frame = 512;          // B
    int transformSize = 1024; // 2B
    int maxHalfLength = 0;
    int latencySamples = 0;
    int slots = 0; // partitions that can hold a filter (the first two never do)
    int maxDesignSize = 0;
    int fadeLength = 1;

    SplitFft transform;

    // Input: the two complete frames the next spectrum is made of, the frame filling up, and
    // the delay line for what passes unprocessed.
    std::vector<double> lastFrames[maxChannels]; // 2B
    std::vector<double> filling[maxChannels];    // B
    std::vector<double> delayLine[maxChannels];
    int delayLength = 1;
    int delayWrite = 0;
    int position = 0;  // within the frame
    int fadeIn = 0;    // samples of the input fade still to come
    int silentRun = 0; // input samples below the silence floor, in a row

    // Spectra of past input (newest at newestSlot), accumulators, output frames.
    std::vector<double> inputRe, inputIm; // [slot][bin]
    int newestSlot = 0;
    std::vector<double> accRe[2], accIm[2];
    std::vector<double> outputs[numBands][maxChannels]; // two frames each: emitting, computing
    int emitting = 0;
    std::vector<double> crossfadeCurve; // B

    FilterSet sets[2];
    int current = 0;
    bool crossfadePending = false; // the spare set is ready: the next frame fades to it
    bool crossfading = false;      // this frame's work fades to it

    // Design in progress: wanted band magnitudes on a grid, transformed to impulse responses.
    SplitFft designTransform;
    std::vector<double> designRe[2], designIm[2];
    std::vector<double> warpedGrid[3]; // tan (pi f / engine rate) on the largest grid, per engine factor
    double gridRates[3] {};
    SplitShape wanted;
    SplitShape designShape;
    int designSize = 0;
    int designHalfLength[numBands] {};
    std::vector<double> tapers[numBands];
    const double* designWarped = nullptr;
    int designStride = 1;
    bool designing = false;
    std::vector<Task> designTasks;
    std::size_t designNext = 0;
    long long designBudget = 0;
    long long designUnitsLeft = 0;

    // This frame's schedule.
    std::vector<Task> frameTasks;
    std::size_t frameNext = 0;
    long long frameUnits = 0, doneUnits = 0;
};
