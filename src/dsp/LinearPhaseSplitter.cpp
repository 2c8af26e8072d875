/*
 * Implements the linear-phase splitter: resizeFor sizes every buffer from the host rate, prepare
 * designs the first filter set outright, and process then streams samples through a delay line and
 * a filling frame while reading band outputs computed during the previous frame. At each frame
 * boundary startFrame plans a list of costed tasks (input load, forward passes, per-partition
 * products, inverse passes, emit) and adds a budgeted slice of any design under way. runUntil
 * executes those tasks in proportion to the position in the frame, and endFrame completes whatever
 * is left. Designs write the spare of two filter sets; finishing one triggers a one-frame
 * crossfade, after which endFrame makes that set current. The silence helpers let a caller clear
 * state and move positions on without running the work.
 */
#include "dsp/LinearPhaseSplitter.h"

#include "dsp/Silence.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793238;
// Steps are sized to cost about as much as 512 butterflies; costs are counted in butterflies.
constexpr int chunk = 512;      // butterflies or bins of a product per step
constexpr int targetChunk = 32; // bins of wanted magnitudes per step
constexpr int targetCost = 24;  // per bin: five divisions and the products
constexpr int taperChunk = 16;  // taper values per step
constexpr int taperCost = 32;   // per value: a cosine
// Shortest half-length any band gets, whatever its edge: at 48 kHz every edge above 1.7 * 48000 /
// 64 = 1275 Hz is held to 64 taps each side.
constexpr int minimumHalfLength = 64;

int frameFor (double hostRate) noexcept
{
    // 512 samples at 44.1 and 48 kHz, in proportion elsewhere: the latency stays near 64 ms.
    const int exponent = (int) std::lround (std::log2 (hostRate * 512.0 / 48000.0));
    return 1 << std::clamp (exponent, 6, 12);
}

// The half-length the lowest possible edge needs, which is also the ceiling for every band: 1.7 *
// 48000 / 40 = 2040 at 48 kHz, and 1874.25 rounded up to 1875 at 44.1 kHz.
int maxHalfLengthFor (double hostRate) noexcept
{
    return (int) std::ceil (LinearPhaseSplitter::periodsOfLowestEdge * hostRate / LinearPhaseSplitter::lowestEdgeHz);
}

// Smallest power of two not below n, but never below 2, so n <= 2 gives 2.
int powerOfTwoAtLeast (int n) noexcept
{
    int p = 2;
    while (p < n)
        p *= 2;
    return p;
}

template <typename Vector> void zero (Vector& v) noexcept
{
    std::fill (v.begin(), v.end(), 0.0);
}
} // namespace

// Depends on the rate alone, so it equals latency() of a splitter prepared at that rate: at 48
// kHz, 2040 + 2 * 512 = 3064.
int LinearPhaseSplitter::latencyAt (double hostRate) noexcept
{
    return maxHalfLengthFor (hostRate) + 2 * frameFor (hostRate);
}

// Never below one value; 2040 gives 408, and the shortest half-length, 64, gives round (12.8) =
// 13.
int LinearPhaseSplitter::taperLength (int halfLength) noexcept
{
    return std::max (1, (int) std::lround (taperShare * halfLength));
}

// Clamped to 64..maxHalfLength, so edges under 40 Hz still get the longest filter the buffers
// hold. At 48 kHz an edge at 160 Hz gives ceil (510) = 510.
int LinearPhaseSplitter::halfLengthFor (double lowestEdge) const noexcept
{
    const double periods = periodsOfLowestEdge * hostRate / lowestEdge;
    return (int) std::clamp (std::ceil (periods), (double) minimumHalfLength, (double) maxHalfLength);
}

// Every size follows from the host rate alone; the edges only choose which partitions are used, so
// later designs fit in the same room.
void LinearPhaseSplitter::resizeFor (double rate)
{
    hostRate = rate;
    frame = frameFor (rate);
    transformSize = 2 * frame;
    maxHalfLength = maxHalfLengthFor (rate);
    latencySamples = maxHalfLength + 2 * frame;
    // Taps reach from 2 frames to the latency + the longest half-length.
    slots = (latencySamples + maxHalfLength) / frame + 1 - 2;
    // Holds a zero-phase response of the longest half-length on both sides without the two ends
    // overlapping: 2 * 2040 + 2 = 4082 rounds up to 4096 at 48 kHz.
    maxDesignSize = powerOfTwoAtLeast (2 * maxHalfLength + 2);
    // 5 ms of input fade: 240 samples at 48 kHz.
    fadeLength = std::max (1, (int) std::lround (0.005 * rate));

    transform.prepare (transformSize);
    designTransform.prepare (maxDesignSize);

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        lastFrames[ch].assign ((size_t) transformSize, 0.0);
        filling[ch].assign ((size_t) frame, 0.0);
        // One more than the latency. Because process writes before it reads, the read place (write
        // - latency, wrapped) is the oldest entry, written exactly latencySamples samples before.
        delayLine[ch].assign ((size_t) latencySamples + 1, 0.0);
        // Two frames per band and channel: process reads one while emit fills the other.
        for (auto& band : outputs)
            band[ch].assign ((size_t) (2 * frame), 0.0);
    }
    delayLength = latencySamples + 1;

    // One input spectrum per slot. Each filter set holds a spectrum per band and slot, even for
    // partitions a band leaves unused.
    const size_t spectra = (size_t) slots * (size_t) transformSize;
    inputRe.assign (spectra, 0.0);
    inputIm.assign (spectra, 0.0);
    for (int a = 0; a < 2; ++a)
    {
        accRe[a].assign ((size_t) transformSize, 0.0);
        accIm[a].assign ((size_t) transformSize, 0.0);
        designRe[a].assign ((size_t) maxDesignSize, 0.0);
        designIm[a].assign ((size_t) maxDesignSize, 0.0);
    }
    for (auto& set : sets)
    {
        set.re.assign ((size_t) numBands * spectra, 0.0);
        set.im.assign ((size_t) numBands * spectra, 0.0);
    }

    for (auto& taper : tapers)
        taper.assign ((size_t) taperLength (maxHalfLength), 0.0);

    crossfadeCurve.resize ((size_t) frame);
    for (int i = 0; i < frame; ++i)
        crossfadeCurve[(size_t) i] = 0.5 - 0.5 * std::cos (pi * (i + 1) / frame);

    // tan (pi f / engine rate) on the largest design grid, for engines at 1, 2 and 4 times the
    // host rate.
    for (int e = 0; e < 3; ++e)
    {
        auto& grid = warpedGrid[e];
        grid.resize ((size_t) maxDesignSize / 2 + 1);
        for (int k = 0; k <= maxDesignSize / 2; ++k)
        {
            const double x = pi * k / ((double) maxDesignSize * (1 << e));
            // The tangent is infinite only at the Nyquist bin of the host-rate grid (e = 0), and
            // that bin is stored as HUGE_VAL.
            grid[(size_t) k] = x >= 0.5 * pi ? HUGE_VAL : std::tan (x);
        }
    }

    // Room for the largest schedules, so that planning never allocates.
    const int transformSteps = transform.passes() * ((frame + chunk - 1) / chunk);
    const int productSteps = (transformSize + chunk - 1) / chunk;
    frameTasks.clear();
    // Reserved for the worst case planConvolution can build: both sets in use, and every slot a
    // partition of every band.
    frameTasks.reserve ((size_t) (2 + transformSteps + numBands * 2 * (slots * productSteps + transformSteps + 1)));
    const int designSteps = designTransform.passes() * ((maxDesignSize / 2 + chunk - 1) / chunk);
    designTasks.clear();
    designTasks.reserve ((size_t) (maxDesignSize / 2 / targetChunk + 2 + 2 * designSteps
                                   + numBands * (taperLength (maxHalfLength) / taperChunk + 1)
                                   + numBands * slots * (1 + transformSteps) + 1));
    // The design's share of each frame. Forward tasks count frame butterflies per pass, so this
    // budget equals four forward transforms of the input.
    designBudget = (long long) 4 * transform.passes() * frame;
}

// Sizes for the rate and clears the signals without a fade-in. It then runs a whole design at
// once, so filters exist before the first sample.
void LinearPhaseSplitter::prepare (double rate, const CrossoverFrequencies& edges, double engineRate)
{
    resizeFor (rate);
    clearSignals();
    fadeIn = 0;

    // The first design runs to the end here, and its set is in use from the start.
    current = 1;
    wanted = SplitShape::of (edges, engineRate);
    planDesign (wanted);
    for (const auto& task : designTasks)
        run (task);
    current = 0;
    crossfadePending = crossfading = false;
    frameTasks.clear();
    frameNext = 0;
    frameUnits = doneUnits = 0;
}

// Zeroes everything that carries signal and rewinds the frame, slot and delay positions and the
// frame's schedule. Filter sets, design state and fadeIn stay as they are.
void LinearPhaseSplitter::clearSignals() noexcept
{
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        zero (lastFrames[ch]);
        zero (filling[ch]);
        zero (delayLine[ch]);
        for (auto& band : outputs)
            zero (band[ch]);
    }
    zero (inputRe);
    zero (inputIm);
    for (int a = 0; a < 2; ++a)
    {
        zero (accRe[a]);
        zero (accIm[a]);
    }
    delayWrite = 0;
    position = 0;
    newestSlot = 0;
    emitting = 0;
    silentRun = 0;
    frameTasks.clear();
    frameNext = 0;
    frameUnits = doneUnits = 0;
}

void LinearPhaseSplitter::restart() noexcept
{
    clearSignals();
    // fadeIn counts down from fadeLength, so the input's gain in process starts at 0.
    fadeIn = fadeLength;
}

void LinearPhaseSplitter::follow (const CrossoverFrequencies& edges, double engineRate) noexcept
{
    // Only records the target. startFrame compares it with the set in use and plans a design once
    // none is under way.
    wanted = SplitShape::of (edges, engineRate);
}

void LinearPhaseSplitter::process (const double* left, const double* right, int n,
                                   double* const pieces[numPieces][maxChannels]) noexcept
{
    const int nc = right != nullptr ? 2 : 1;
    const double* in[maxChannels] { left, right };

    for (int done = 0; done < n;)
    {
        if (position == 0)
            startFrame();
        // Samples up to the frame's end or the block's end, whichever comes first: a block of 1300
        // at frame 512 and position 100 runs 412, then 512, then 376.
        const int run = std::min (n - done, frame - position);

        for (int i = 0; i < run; ++i)
        {
            double gain = 1.0;
            if (fadeIn > 0)
                gain = 1.0 - (double) fadeIn-- / fadeLength;

            // Wraps the read place into 0..delayLength - 1. With delayLength = latency + 1, it is
            // always the place just after delayWrite.
            const int read = delayWrite >= latencySamples ? delayWrite - latencySamples
                                                          : delayWrite - latencySamples + delayLength;
            bool silent = true;
            for (int ch = 0; ch < nc; ++ch)
            {
                const double x = in[ch][done + i] * gain;
                // Silence is judged across channels: one sample above the floor in any channel
                // resets the run.
                silent = silent && std::abs (x) <= silence::inputFloor;
                filling[ch][(size_t) (position + i)] = x;
                auto& delay = delayLine[ch];
                delay[(size_t) delayWrite] = x;

                // Reads, at the same position, the output frame computed during the previous
                // frame.
                const size_t at = (size_t) (emitting * frame + position + i);
                double rest = delay[(size_t) read];
                for (int b = 0; b < numBands; ++b)
                {
                    const double y = outputs[b][ch][at];
                    pieces[b][ch][done + i] = y;
                    rest -= y;
                }
                // The delayed input minus the three bands, so the four pieces sum to the delayed
                // input.
                pieces[numBands][ch][done + i] = rest;
            }
            // Capped at 2^30 so a long silence cannot overflow the counter.
            silentRun = silent ? std::min (silentRun + 1, 1 << 30) : 0;
            if (++delayWrite == delayLength)
                delayWrite = 0;
        }

        position += run;
        done += run;
        // Keeps the work level: by position p, the share p / frame of the frame's units is done.
        // With 30000 units, 128 of 512 samples in, 7500 are done.
        runUntil (frameUnits * position / frame);
        if (position == frame)
            endFrame();
    }
}

void LinearPhaseSplitter::startFrame() noexcept
{
    // A design finished during the previous frame becomes this frame's crossfade.
    crossfading = crossfadePending;
    crossfadePending = false;

    // A new design waits until the set it is written into is free again.
    if (! designing && ! crossfading && wanted != sets[current].shape)
        planDesign (wanted);

    // The newest input spectrum overwrites the oldest slot.
    newestSlot = (newestSlot + 1) % slots;
    planConvolution();

    frameUnits = 0;
    for (const auto& task : frameTasks)
        frameUnits += task.cost;
    // A design adds at most designBudget units per frame, so a long design spreads over several
    // frames; its last frame adds only what is left.
    if (designing)
        frameUnits += std::min (designBudget, designUnitsLeft);
    doneUnits = 0;
}

void LinearPhaseSplitter::endFrame() noexcept
{
    // Runs whatever the spread-out steps left, so the frame's outputs are complete before emitting
    // flips.
    runUntil (frameUnits);

    if (crossfading)
    {
        // The set faded to becomes the set in use, and the old one becomes the spare that the next
        // design writes.
        current = 1 - current;
        crossfading = false;
    }
    // The half emit just wrote becomes the one process reads during the next frame.
    emitting = 1 - emitting;
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        // Drops the older complete frame and appends the one just filled, so the next loadInput
        // sees the two latest complete frames.
        std::copy (lastFrames[ch].begin() + frame, lastFrames[ch].end(), lastFrames[ch].begin());
        std::copy (filling[ch].begin(), filling[ch].end(), lastFrames[ch].begin() + frame);
    }
    position = 0;
}

// Splits 0..total into steps of at most size, each costing its count: total 1000 and size 512 give
// steps of 512 and 488.
void LinearPhaseSplitter::addRanges (std::vector<Task>& list, Task task, int total, int size)
{
    for (int first = 0; first < total; first += size)
    {
        task.first = first;
        task.count = std::min (size, total - first);
        task.cost = task.count;
        list.push_back (task);
    }
}

// Rebuilds this frame's list: one input transform shared by every band, then for each band its
// products, inverse passes and emit.
void LinearPhaseSplitter::planConvolution() noexcept
{
    frameTasks.clear();
    frameNext = 0;

    Task load { Task::loadInput };
    load.cost = frame;
    frameTasks.push_back (load);
    for (int p = 0; p < transform.passes(); ++p)
    {
        Task t { Task::forward };
        t.pass = (short) p;
        addRanges (frameTasks, t, frame, chunk);
    }

    // During a crossfade every band is convolved twice: accumulator 0 with the set in use,
    // accumulator 1 with the set faded to.
    const int setsInUse = crossfading ? 2 : 1;
    // Bands go one after another because the two accumulators are shared: a band's emit comes
    // before the next band's first product overwrites them.
    for (int b = 0; b < numBands; ++b)
    {
        for (int a = 0; a < setsInUse; ++a)
        {
            const auto& set = sets[a == 0 ? current : 1 - current];
            for (int p = set.firstPartition[b]; p <= set.lastPartition[b]; ++p)
            {
                Task t { Task::multiply };
                t.band = (unsigned char) b;
                t.buffer = (unsigned char) a;
                t.partition = p;
                // All bin ranges of a partition come before the next partition, so the first
                // partition's assignment reaches every bin before later ones add to it.
                addRanges (frameTasks, t, transformSize, chunk);
            }
            for (int p = 0; p < transform.passes(); ++p)
            {
                Task t { Task::inverse };
                t.buffer = (unsigned char) a;
                t.pass = (short) p;
                addRanges (frameTasks, t, frame, chunk);
            }
        }
        Task emit { Task::emit };
        emit.band = (unsigned char) b;
        emit.cost = frame * setsInUse;
        frameTasks.push_back (emit);
    }
}

void LinearPhaseSplitter::planDesign (const SplitShape& shape) noexcept
{
    designShape = shape;
    designing = true;
    designTasks.clear();
    designNext = 0;

    // A band's filter is as long as its lowest edge needs: the low and mid bands hang on the
    // lowest edge, the high band on the top of the mid band.
    const auto& f = shape.edgesHz;
    const double lowest[numBands] = { f[0], f[0], f[2] };
    int longest = 0;
    // Writes the set not in use. startFrame only plans when no crossfade still needs that set.
    auto& spare = sets[1 - current];
    for (int b = 0; b < numBands; ++b)
    {
        designHalfLength[b] = halfLengthFor (lowest[b]);
        longest = std::max (longest, designHalfLength[b]);
        // Only partitions holding taps within the half-length on either side of the centre are
        // used. At 48 kHz a high band held to 64 gives (3064 - 64) / 512 - 2 = 3 up to (3064 + 64)
        // / 512 - 2 = 4: two products per frame instead of eight.
        spare.firstPartition[b] = (latencySamples - designHalfLength[b]) / frame - 2;
        spare.lastPartition[b] = (latencySamples + designHalfLength[b]) / frame - 2;
    }
    // The grid holds the response on both sides without overlap. The min never cuts it short,
    // because no half-length exceeds maxHalfLength.
    designSize = std::min (powerOfTwoAtLeast (2 * longest + 2), maxDesignSize);
    // Steps through the largest grid so that bin k here lands on the same frequency: designSize
    // 1024 of 4096 reads every fourth value.
    designStride = maxDesignSize / designSize;
    const int factor = (int) std::lround (shape.engineRate / hostRate);
    // Picks the tangent grid of the engine's oversampling factor; a factor of 3 falls to the x2
    // grid.
    designWarped = warpedGrid[factor >= 4 ? 2 : (factor >= 2 ? 1 : 0)].data();

    Task t { Task::targets };
    // Covers bins 0 to designSize / 2 inclusive; the targets task mirrors them into the upper
    // half.
    for (int first = 0; first <= designSize / 2; first += targetChunk)
    {
        t.first = first;
        t.count = std::min (targetChunk, designSize / 2 + 1 - first);
        t.cost = targetCost * t.count;
        designTasks.push_back (t);
    }
    int designPasses = 0;
    while ((1 << designPasses) < designSize)
        ++designPasses;
    // Two complex buffers: low and mid share the first, and the high band has the second.
    for (int buffer = 0; buffer < 2; ++buffer)
        for (int p = 0; p < designPasses; ++p)
        {
            Task inv { Task::designInverse };
            inv.buffer = (unsigned char) buffer;
            inv.pass = (short) p;
            addRanges (designTasks, inv, designSize / 2, chunk);
        }
    // Tapers come after the inverse passes and before any partition is filled, since filling reads
    // them.
    for (int b = 0; b < numBands; ++b)
    {
        Task taper { Task::taper };
        taper.band = (unsigned char) b;
        for (int first = 0; first < taperLength (designHalfLength[b]); first += taperChunk)
        {
            taper.first = first;
            taper.count = std::min (taperChunk, taperLength (designHalfLength[b]) - first);
            taper.cost = taperCost * taper.count;
            designTasks.push_back (taper);
        }
    }
    for (int b = 0; b < numBands; ++b)
        for (int p = spare.firstPartition[b]; p <= spare.lastPartition[b]; ++p)
        {
            Task fill { Task::fillPartition };
            fill.band = (unsigned char) b;
            fill.partition = p;
            fill.cost = 2 * frame;
            designTasks.push_back (fill);
            for (int pass = 0; pass < transform.passes(); ++pass)
            {
                Task fwd { Task::designForward };
                fwd.band = (unsigned char) b;
                fwd.partition = p;
                fwd.pass = (short) pass;
                addRanges (designTasks, fwd, frame, chunk);
            }
        }
    // Last, after every partition is in the spectrum domain. Its cost of 1 keeps it in the count
    // of units.
    Task finish { Task::finishDesign };
    finish.cost = 1;
    designTasks.push_back (finish);

    designUnitsLeft = 0;
    for (const auto& task : designTasks)
        designUnitsLeft += task.cost;
}

void LinearPhaseSplitter::runUntil (long long units) noexcept
{
    // The frame's own work first (it must be done by the frame's end), then the design.
    while (frameNext < frameTasks.size() && doneUnits < units)
    {
        const auto& task = frameTasks[frameNext++];
        run (task);
        doneUnits += task.cost;
    }
    // Design steps run only with units left over, and the last one may overshoot by its own cost.
    while (designing && doneUnits < units && designNext < designTasks.size())
    {
        const auto& task = designTasks[designNext++];
        run (task);
        doneUnits += task.cost;
        designUnitsLeft -= task.cost;
    }
}

// Executes one scheduled step, frame work and design alike, on the buffers resizeFor made.
void LinearPhaseSplitter::run (const Task& task) noexcept
{
    const size_t size = (size_t) transformSize;
    double* newestRe = inputRe.data() + (size_t) newestSlot * size;
    double* newestIm = inputIm.data() + (size_t) newestSlot * size;

    switch (task.kind)
    {
        case Task::loadInput:
            // Left goes into the real part and right into the imaginary part. The filters are
            // real, so the two channels come back apart.
            std::copy (lastFrames[0].begin(), lastFrames[0].end(), newestRe);
            std::copy (lastFrames[1].begin(), lastFrames[1].end(), newestIm);
            break;

        case Task::forward: transform.forwardPass (newestRe, newestIm, task.pass, task.first, task.count); break;

        case Task::multiply:
        {
            // Partition p (counted from the third) meets the spectrum of the input p + 2 frames
            // before the output frame, i.e. p slots before the newest.
            auto& set = sets[task.buffer == 0 ? current : 1 - current];
            // Partitions never reach slots, so this is newest - partition wrapped into 0..slots -
            // 1.
            const int slot = (newestSlot - task.partition % slots + slots) % slots;
            const double* xr = inputRe.data() + (size_t) slot * size + task.first;
            const double* xi = inputIm.data() + (size_t) slot * size + task.first;
            const double* hr = set.partitionRe (task.band, task.partition, slots, transformSize) + task.first;
            const double* hi = set.partitionIm (task.band, task.partition, slots, transformSize) + task.first;
            double* ar = accRe[task.buffer].data() + task.first;
            double* ai = accIm[task.buffer].data() + task.first;
            // The first partition assigns instead of adding, which discards what the previous band
            // or frame left in the accumulator.
            if (task.partition == set.firstPartition[task.band])
                for (int k = 0; k < task.count; ++k)
                {
                    ar[k] = xr[k] * hr[k] - xi[k] * hi[k];
                    ai[k] = xr[k] * hi[k] + xi[k] * hr[k];
                }
            else
                for (int k = 0; k < task.count; ++k)
                {
                    ar[k] += xr[k] * hr[k] - xi[k] * hi[k];
                    ai[k] += xr[k] * hi[k] + xi[k] * hr[k];
                }
            break;
        }

        case Task::inverse:
            transform.inversePass (accRe[task.buffer].data(), accIm[task.buffer].data(), task.pass, task.first,
                                   task.count);
            break;

        case Task::emit:
        {
            // The last frame of the inverse transform is the output (overlap-save).
            const size_t to = (size_t) ((1 - emitting) * frame);
            const double* parts[2][2] = { { accRe[0].data() + frame, accIm[0].data() + frame },
                                          { accRe[1].data() + frame, accIm[1].data() + frame } };
            for (int ch = 0; ch < maxChannels; ++ch)
            {
                double* out = outputs[task.band][ch].data() + to;
                const double* from = parts[0][ch];
                // Blends from the set in use (accumulator 0) to the new one (accumulator 1) along
                // crossfadeCurve.
                if (crossfading)
                {
                    const double* next = parts[1][ch];
                    for (int i = 0; i < frame; ++i)
                        out[i] = from[i] + crossfadeCurve[(size_t) i] * (next[i] - from[i]);
                }
                else
                    std::copy (from, from + frame, out);
            }
            break;
        }

        case Task::targets:
        {
            // Wanted magnitudes, even in frequency, as two complex spectra in bit-reversed order:
            // low + i mid, and high. Scaled for both inverse transforms they go through.
            const double scale = 1.0 / ((double) designSize * transformSize);
            for (int k = task.first; k < task.first + task.count; ++k)
            {
                double m[numBands];
                designShape.bands (designWarped[(size_t) k * (size_t) designStride], m);
                // Bin k and its mirror get the same real value, so each inverse response is real
                // and even, that is zero-phase. Bins 0 and designSize / 2 are their own mirrors.
                for (const int bin : { k, (designSize - k) % designSize })
                {
                    const auto at = (size_t) designTransform.reversedIndex (bin, designSize);
                    designRe[0][at] = m[0] * scale;
                    designIm[0][at] = m[1] * scale;
                    designRe[1][at] = m[2] * scale;
                    // The high band travels alone, so this imaginary part stays zero.
                    designIm[1][at] = 0.0;
                }
            }
            break;
        }

        case Task::designInverse:
            designTransform.inversePass (designRe[task.buffer].data(), designIm[task.buffer].data(), task.pass,
                                         task.first, task.count);
            break;

        case Task::taper:
        {
            // The cosine taper of the outer taperShare of a band's half-length, from the inside
            // out: 0 at the half-length itself.
            const int length = taperLength (designHalfLength[task.band]);
            for (int j = task.first; j < task.first + task.count; ++j)
                tapers[task.band][(size_t) j] = 0.5 + 0.5 * std::cos (pi * (j + 1) / length);
            break;
        }

        case Task::fillPartition:
        {
            // Taps m = p * frame + i of the band's filter: its zero-phase response at
            // m - latency, tapered at both ends.
            auto& set = sets[1 - current];
            const int b = task.band;
            // The low response is the real part and the mid response the imaginary part of the
            // first buffer; the high response is the real part of the second.
            const double* response = b == 0 ? designRe[0].data() : (b == 1 ? designIm[0].data() : designRe[1].data());
            const int half = designHalfLength[b];
            // Taps farther than flat from the centre are tapered: half 64 gives flat 51, so
            // distances 52..64 use taper values 0..12, and the last is 0.
            const int flat = half - taperLength (half);
            double* re = set.partitionRe (b, task.partition, slots, transformSize);
            double* im = set.partitionIm (b, task.partition, slots, transformSize);
            for (int i = 0; i < frame; ++i)
            {
                // Offset of the tap from the centre at latencySamples, which gives every band the
                // same delay; partition 0 starts at the third frame.
                const int n = (task.partition + 2) * frame + i - latencySamples;
                const int distance = std::abs (n);
                double tap = 0.0;
                if (distance <= half)
                {
                    // Negative offsets wrap to the end of the circular response, where the even
                    // response holds the same value as at +n.
                    tap = response[(size_t) ((n + designSize) % designSize)];
                    if (distance > flat)
                        tap *= tapers[b][(size_t) (distance - flat - 1)];
                }
                re[i] = tap;
            }
            // The second half stays zero: a frame of taps padded to the transform size, as
            // overlap-save needs.
            std::fill (re + frame, re + transformSize, 0.0);
            std::fill (im, im + transformSize, 0.0);
            break;
        }

        case Task::designForward:
        {
            auto& set = sets[1 - current];
            transform.forwardPass (set.partitionRe (task.band, task.partition, slots, transformSize),
                                   set.partitionIm (task.band, task.partition, slots, transformSize), task.pass,
                                   task.first, task.count);
            break;
        }

        case Task::finishDesign:
            // Only now does the spare set carry the new shape; the next startFrame turns
            // crossfadePending into a one-frame crossfade.
            sets[1 - current].shape = designShape;
            designing = false;
            crossfadePending = true;
            break;
    }
}

std::size_t LinearPhaseSplitter::memoryBytes() const noexcept
{
    // Counts capacities rather than sizes, so the reserved task room is included.
    std::size_t doubles = inputRe.capacity() + inputIm.capacity() + crossfadeCurve.capacity();
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        doubles += lastFrames[ch].capacity() + filling[ch].capacity() + delayLine[ch].capacity();
        for (const auto& band : outputs)
            doubles += band[ch].capacity();
    }
    for (int a = 0; a < 2; ++a)
        doubles += accRe[a].capacity() + accIm[a].capacity() + designRe[a].capacity() + designIm[a].capacity();
    for (const auto& set : sets)
        doubles += set.re.capacity() + set.im.capacity();
    for (const auto& grid : warpedGrid)
        doubles += grid.capacity();
    return doubles * sizeof (double) + (frameTasks.capacity() + designTasks.capacity()) * sizeof (Task);
}

bool LinearPhaseSplitter::restsOnSilence() const noexcept
{
    // Input below the silence floor for as long as anything can still come of earlier input:
    // the filters' reach, and the frames the work lags behind.
    return ! designing && ! crossfadePending && ! crossfading && fadeIn == 0
           && silentRun >= latencySamples + maxHalfLength + 3 * frame;
}

void LinearPhaseSplitter::settle() noexcept
{
    // Keeps the position in the frame, so frame boundaries stay where the stream put them, and the
    // silent run, so restsOnSilence still holds after settling.
    const int keepPosition = position;
    const int keepRun = silentRun;
    clearSignals();
    position = keepPosition;
    silentRun = keepRun;
}

void LinearPhaseSplitter::skipSilence (int n) noexcept
{
    // Everything held is zero: only the place in the frame moves on. The work of a frame
    // entered part way through would only make zeros.
    frameTasks.clear();
    frameNext = 0;
    frameUnits = doneUnits = 0;
    const long long moved = (long long) position + n;
    // Each frame boundary crossed flips emitting once: position 500, n 30 and frame 512 give one
    // flip and position 18.
    if (moved >= frame)
        emitting = (int) ((emitting + moved / frame) % 2);
    position = (int) (moved % frame);
    // The delay line's write place moves with the stream, so the latency stays aligned when real
    // input resumes.
    delayWrite = (int) (((long long) delayWrite + n) % delayLength);
    // Capped as in process.
    silentRun = std::min ((long long) silentRun + n, (long long) (1 << 30));
}
