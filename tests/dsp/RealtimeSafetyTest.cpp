// Counts heap allocations made on the test thread while it is inside the block entries.

#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so only allocations made on the thread that turned counting on are counted, not
// those from other threads.
thread_local bool counting = false;
std::atomic<int> allocations { 0 };

// Adds one to the shared count only while this thread is counting.
__attribute__ ((noinline)) void noteAllocation() noexcept
{
    if (counting)
        allocations.fetch_add (1);
}
} // namespace

// Replaces the C allocation functions for the whole test binary, passing each call on to glibc's
// internal __libc_ entry points so that it does not come back into these replacements.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
}

void* operator new (size_t size)
{
    noteAllocation();
    // A zero-byte request asks for 1 byte, and a failed allocation throws std::bad_alloc as
    // operator new must.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    // The array forms forward to the single-object forms, so each array allocation is counted
    // once.
    return operator new (size);
}

void* operator new (size_t size, std::align_val_t alignment)
{
    noteAllocation();
    // Aligned allocations go through memalign with the requested alignment and are counted like
    // the others.
    if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void operator delete (void* p) noexcept
{
    // Releases are never counted; every delete form hands the pointer to std::free.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

namespace
{
// Counts the allocations made during exactly one processBlock call, which is made on the processor
// directly, so the whole buffer reaches it in one call regardless of its length.
template <typename Sample> int allocationsWhileProcessing (ProcessorHarness& h, juce::AudioBuffer<Sample>& buffer)
{
    juce::MidiBuffer midi;
    allocations = 0;
    counting = true;
    h.processor().processBlock (buffer, midi);
    counting = false;
    return allocations.load();
}

TEST (RealtimeSafety, CounterSeesAllocations)
{
    allocations = 0;
    counting = true;
    // Stores to volatile pointers keep these allocations from being optimised away; exactly one
    // `new` and one `malloc` must be seen.
    int* volatile p = new int (3);
    void* volatile q = std::malloc (16);
    counting = false;
    delete p;
    std::free (q);
    EXPECT_EQ (allocations.load(), 2);
}

TEST (RealtimeSafety, BlockEntriesNeverAllocateAfterPrepare)
{
    ProcessorHarness h;
    h.set ("calidad", 1.0f);
    h.prepare (48000.0, 512);

    auto floats = measure::noise<float> (2, 512);
    auto doubles = measure::noise<double> (2, 512);
    auto longBlock = measure::noise<float> (2, 3000); // longer than the prepared maximum

    // Set before the first step, so the "x4 running" step processes at x4 from the start.
    h.set ("calidad", 2.0f);

    struct Step
    {
        const char* what;
        const char* id;
        float value;
    };
    // Each step changes one parameter, or none when the id is null, then runs four float and four
    // double blocks plus the long block, and every one of them must allocate nothing.
    const Step steps[] = {
        { "x4 running", nullptr, 0 },     { "switch to x1", "calidad", 0 }, { "x1 running", nullptr, 0 },
        { "switch to x2", "calidad", 1 }, { "heat", "lo_calor", 12 },       { "curve type", "mid_tipo", 6 },
        { "stereo mode", "hi_modo", 2 },  { "edge", "xlow", 400 },          { "solo", "mid_solo", 1 },
        { "delta", "delta", 1 },          { "match", "match", 1 },          { "clip", "clip", 1 },
        { "sub", "lo_sub", 50 },          { "lift", "levantar", 6 },        { "output", "salida", -6 },
        { "bypass on", "bypass", 1 },     { "bypass off", "bypass", 0 },    { "switch to x4", "calidad", 2 },
        // The linear-phase split: switching to it, its designs as edges move, a quality change.
        { "linear phase", "fase", 1 },    { "linear, edge", "mid_to", 5000 }, { "linear, x1", "calidad", 0 },
        { "linear, edge at x1", "xlow", 60 }, { "linear, heat", "hi_calor", 9 }, { "minimum phase", "fase", 0 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        if (step.id != nullptr)
            h.set (step.id, step.value);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (allocationsWhileProcessing (h, floats), 0);
            EXPECT_EQ (allocationsWhileProcessing (h, doubles), 0);
        }
        EXPECT_EQ (allocationsWhileProcessing (h, longBlock), 0);
        // Handled outside the counted region, where deferred work may allocate.
        runPendingMessages (5);
    }
}

TEST (RealtimeSafety, FallingAsleepSleepingAndWakingNeverAllocate)
{
    for (int quality : { 0, 2 })
        for (float phase : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (quality);
            SCOPED_TRACE (phase);
            auto h = makeProcessor (
                { { "mid_calor", 12 }, { "levantar", 6 }, { "lo_sub", 50 }, { "match", 1 }, { "fase", phase } },
                48000.0, quality);
            auto music = measure::noise<float> (2, 512);
            juce::AudioBuffer<float> silence (2, 512);

            EXPECT_EQ (allocationsWhileProcessing (*h, music), 0);
            int blocks = 0;
            // Feeds silence until the processor reports it is asleep, up to 2000 blocks, which is
            // about 21 s at 48 kHz with 512-sample blocks.
            for (; blocks < 2000 && ! h->processor().isAsleep(); ++blocks)
            {
                silence.clear();
                ASSERT_EQ (allocationsWhileProcessing (*h, silence), 0) << "falling asleep, block " << blocks;
            }
            ASSERT_TRUE (h->processor().isAsleep());
            for (int i = 0; i < 8; ++i)
            {
                silence.clear();
                EXPECT_EQ (allocationsWhileProcessing (*h, silence), 0) << "asleep";
            }
            // Refilled because processing in place overwrote the buffer.
            music = measure::noise<float> (2, 512); // processing replaced it (with silence, in linear phase)
            EXPECT_EQ (allocationsWhileProcessing (*h, music), 0) << "waking";
            EXPECT_FALSE (h->processor().isAsleep());
        }
}
} // namespace
