// torvel-render: renders an audio file (or a built-in demo) through the same processor a
// host would load, in blocks, and writes the result as WAV.

#include "Benchmark.h"
#include "DemoSignal.h"
#include "RenderOptions.h"

#include "core/FactoryPresets.h"
#include "core/Identity.h"
#include "core/Parameters.h"
#include "core/PluginState.h"
#include "core/SafeText.h"
#include "core/TorvelAudioProcessor.h"
#include "core/XmlGate.h"
#include "dsp/Crossovers.h"
#include "dsp/TruePeakMeter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>

#if JUCE_WINDOWS
#include <io.h>
// The POSIX isatty is spelled _isatty in <io.h> on Windows. The macro gives both platforms one
// name, which is used to show the progress line only when standard error (descriptor 2) is a
// terminal.
#define torvelIsTerminal(fd) _isatty (fd)
#else
#include <unistd.h>
#define torvelIsTerminal(fd) isatty (fd)
#endif

namespace
{
// Exit status 2 means a problem with what was asked for: the arguments, INPUT, OUTPUT's folder or
// a preset. Status 1 means a failure while writing. Success returns 0 directly.
constexpr int exitBadInput = 2;
constexpr int exitFailure = 1;

// Thrown by render, benchmark and the helpers they call, and caught only in main, which prints the
// message after the tool's name and returns exitCode. The code defaults to bad input, so only the
// write failures pass exitFailure.
struct RenderFailure
{
    juce::String message;
    int exitCode = exitBadInput;
};

// Formats a linear peak to one decimal: 0.5 gives "-6.0 dBFS". Zero, which is silence, prints
// "-inf dBFS" instead of the -200 dB floor.
juce::String decibels (float linear)
{
    return linear > 0.0f ? juce::String (juce::Decibels::gainToDecibels (linear, -200.0f), 1) + " dBFS" : "-inf dBFS";
}

// The unit a continuous parameter's values are typed and listed in.
juce::String unitOf (const ParameterDefinition& definition)
{
    // Only floating parameters get a unit. Switches and choices are typed and listed by number or
    // label.
    if (definition.kind != ParameterKind::floating)
        return {};
    // All five band edges are in Hertz.
    for (const auto* edge : { ParamIDs::xlow, ParamIDs::midFrom, ParamIDs::midTo, ParamIDs::xhigh, ParamIDs::hiTo })
        if (definition.id == edge)
            return "Hz";

    // The rest by their name, or by the suffix of a band's parameter.
    static const std::pair<const char*, const char*> units[] = {
        { ParamIDs::calor, "dB" },   { ParamIDs::nivel, "dB" },    { ParamIDs::techo, "dB" },
        { ParamIDs::levantar, "dB" }, { ParamIDs::entrada, "dB" }, { ParamIDs::salida, "dB" },
        { ParamIDs::fundir, "%" },   { ParamIDs::par, "%" },       { "sub", "%" },
        { ParamIDs::dureza, "%" },   { ParamIDs::mezcla, "%" },
    };
    // An entry matches an ID equal to its name or ending in "_" plus its name, so one entry covers
    // every band's copy, such as an ID ending in "_mezcla". The first match in table order wins,
    // and no match leaves the unit empty.
    for (const auto& [name, unit] : units)
        if (definition.id == name || definition.id.endsWith (juce::String ("_") + name))
            return unit;
    return {};
}

// Prints --list-parameters: a header row, then one row per entry of the parameter table, as
// space-aligned columns.
void listParameters()
{
    // Columns as wide as their widest entry; the range, which can be long, comes last.
    struct Row
    {
        juce::String id, name, unit, byDefault, range;
    };
    // The header is itself the first row, so its words count toward the column widths.
    std::vector<Row> rows { { "id", "name", "unit", "default", "range" } };
    // A choice's default is stored as an index and shown as that item's label. Other kinds print
    // the number itself.
    for (const auto& definition : parameterTable())
        rows.push_back ({ definition.id, definition.name, unitOf (definition),
                          definition.kind == ParameterKind::choice ? definition.choices[(int) definition.defaultValue]
                                                                   : juce::String (definition.defaultValue),
                          describeRange (definition) });

    // Widths are measured over every row, header included. Each column is padded to its widest
    // entry plus two spaces, and the range is left unpadded at the end.
    size_t idWidth = 0, nameWidth = 0, unitWidth = 0, defaultWidth = 0;
    for (const auto& r : rows)
    {
        idWidth = std::max (idWidth, (size_t) r.id.length());
        nameWidth = std::max (nameWidth, (size_t) r.name.length());
        unitWidth = std::max (unitWidth, (size_t) r.unit.length());
        defaultWidth = std::max (defaultWidth, (size_t) r.byDefault.length());
    }
    for (const auto& r : rows)
        std::cout << r.id.paddedRight (' ', (int) idWidth + 2) << r.name.paddedRight (' ', (int) nameWidth + 2)
                  << r.unit.paddedRight (' ', (int) unitWidth + 2)
                  << r.byDefault.paddedRight (' ', (int) defaultWidth + 2) << r.range << "\n";
}

// Equal paths return at once. Otherwise std::filesystem::equivalent catches one file reached by
// two spellings, such as a link or a relative path. The error_code overload does not throw: on an
// error, such as OUTPUT not existing yet, it yields false, so such a pair counts as different
// files.
bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    std::error_code ec;
    return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), ec);
}

// Where the samples come from: a file reader or the demo, zero beyond the end.
struct Source
{
    // Stereo at 48 kHz with no samples until openSource fills in the real values.
    int numChannels = 2;
    double sampleRate = 48000.0;
    juce::int64 length = 0;
    // Fills the first n samples of the buffer from sample position start. Positions past length
    // come back as zeros, which lets the render loop pad the last block and run out the latency
    // tail.
    std::function<void (juce::AudioBuffer<float>&, juce::int64 start, int n)> read;
};

// The reader and demo buffer belong to the caller because the returned read function refers to
// them; both must outlive the Source.
Source openSource (const RenderOptions& options, juce::AudioFormatManager& formats,
                   std::unique_ptr<juce::AudioFormatReader>& reader, juce::AudioBuffer<float>& demo)
{
    Source source;

    // With no INPUT, the demo is generated at demoRate and held in the caller's buffer.
    if (options.inputPath.isEmpty())
    {
        demo = makeDemoSignal (options.demoRate);
        source.numChannels = demo.getNumChannels();
        source.sampleRate = options.demoRate;
        source.length = demo.getNumSamples();
        source.read = [&demo] (juce::AudioBuffer<float>& dest, juce::int64 start, int n)
        {
            // Clearing first leaves zeros wherever the copy below does not reach.
            dest.clear();
            // Copies min(n, what remains), never below zero. With a 1000-sample demo, start 768
            // and n 512 copy 232 samples and leave 280 zeros; a start at or past the end copies
            // nothing.
            const int available = (int) juce::jlimit<juce::int64> (0, n, demo.getNumSamples() - start);
            for (int ch = 0; ch < dest.getNumChannels(); ++ch)
                if (available > 0)
                    dest.copyFrom (ch, 0, demo, ch, (int) start, available);
        };
        return source;
    }

    // A relative INPUT is taken from the working directory.
    const auto input = juce::File::getCurrentWorkingDirectory().getChildFile (options.inputPath);
    // The checks run in this order so that the message names the first problem: missing file, then
    // the system's reason it cannot be opened, then format, channel count and rate.
    if (! input.existsAsFile())
        throw RenderFailure { "cannot read input '" + options.inputPath + "': no such file" };

    if (juce::FileInputStream probe (input); probe.failedToOpen())
        throw RenderFailure { "cannot read input '" + options.inputPath + "': " + probe.getStatus().getErrorMessage() };

    // createReaderFor tries each registered basic format. Null means none recognised the file;
    // otherwise the unique_ptr takes ownership.
    reader.reset (formats.createReaderFor (input));
    if (reader == nullptr)
        throw RenderFailure { "unsupported input format: '" + options.inputPath + "' is not a WAV or AIFF file" };

    // Only one or two channels are accepted, matching the mono and stereo layouts the processor is
    // given.
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw RenderFailure { "input has " + juce::String (reader->numChannels)
                              + " channels; only mono and stereo files are supported" };

    // The range is written as a negation so that a NaN rate is refused as well.
    if (! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 768000.0))
        throw RenderFailure { "input has an unusable sample rate (" + juce::String (reader->sampleRate) + " Hz)" };

    source.numChannels = (int) reader->numChannels;
    source.sampleRate = reader->sampleRate;
    source.length = reader->lengthInSamples;
    // Captures the raw pointer; the reader stays owned by the caller's unique_ptr. The two
    // trailing true arguments fill both channels from the file.
    source.read = [r = reader.get()] (juce::AudioBuffer<float>& dest, juce::int64 start, int n)
    { r->read (&dest, 0, n, start, true, true); };
    return source;
}

// Takes the value in the parameter's own units and converts it to the normalised 0..1 form that
// setValueNotifyingHost expects. An ID the processor does not know is skipped without a message.
void setParameter (TorvelAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* p = processor.parameters.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Why a preset file was refused, in the words of its first problem. The decision itself is the
// processor's (the window's loading rules); this only explains it.
juce::String presetProblem (const juce::File& file)
{
    // Checks run from the cheapest to the costliest, and the first problem found is the one
    // reported.
    if (! file.exists())
        return "no such file";
    if (file.isDirectory())
        return "it is a folder";

    // The limit is reported in whole KB, rounded down by integer division.
    if (file.getSize() > (juce::int64) maxStateTextBytes)
        return "it is larger than " + juce::String ((int) (maxStateTextBytes / 1024)) + " KB";

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return "it cannot be read";

    auto* bytes = static_cast<const char*> (data.getData());
    auto size = data.getSize();
    // A UTF-8 byte order mark is skipped, so that the XML checks see the document itself.
    if (size >= 3 && std::memcmp (bytes, "\xEF\xBB\xBF", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    // The XML gate looks at the raw bytes before any parsing happens, and its refusal is described
    // in its own words.
    if (const auto refusal = checkUntrustedXml (bytes, size); refusal != XmlRefusal::none)
        return describeRefusal (refusal);

    const auto xml = parseUtf8Xml (bytes, size);
    if (xml == nullptr)
        return "it is not an XML document";
    // The root name is compared ignoring case.
    if (! xml->getTagName().equalsIgnoreCase ("TORVEL"))
        return "its root element is <" + xml->getTagName() + ">; a Torvel preset has <TORVEL>";
    // Reached when the file passes every check here but the processor still refused it; no finer
    // reason is available.
    return "it is not a Torvel preset";
}

// Presets, --set and --quality in command-line order: a later step overrides an earlier one.
void applySteps (TorvelAudioProcessor& processor, const std::vector<SettingStep>& steps)
{
    // Steps are applied strictly in command-line order, so a --set after a --preset overrides that
    // preset's value, and a preset after a --set replaces it.
    for (const auto& step : steps)
    {
        if (! step.isPreset())
        {
            setParameter (processor, step.id, step.value);
            continue;
        }

        // A factory preset loads from its built-in state and is named by its English name.
        if (step.factory != nullptr)
        {
            processor.loadPresetState (step.factory->state, step.factory->nameEn);
            continue;
        }

        // A relative preset path is resolved against the working directory. A refusal stops the
        // run with the bad-input exit code.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (step.presetPath);
        if (! processor.loadPreset (file))
            throw RenderFailure { "cannot use preset '" + step.presetPath + "': " + presetProblem (file) };
    }
}

// Band edges given out of order are pushed into order, as the window pushes them when one edge
// is dragged past another; a note on standard error says what changed, so that a render never
// differs quietly from what was asked for.
void notePushedBandEdges (TorvelAudioProcessor& processor)
{
    // Same order as the entries of CrossoverFrequencies, so given[i] and used[i] belong to ids[i].
    const char* const ids[] = { ParamIDs::xlow, ParamIDs::midFrom, ParamIDs::midTo, ParamIDs::xhigh, ParamIDs::hiTo };
    CrossoverFrequencies given {};
    for (size_t i = 0; i < given.size(); ++i)
        given[i] = processor.parameters.getRawParameterValue (ids[i])->load();

    constexpr double editorUpperLimit = 20000.0;
    // sanitiseCrossovers returns the edges the processor will actually use, with the window's 20
    // kHz upper limit.
    const auto used = sanitiseCrossovers (given, editorUpperLimit);
    // Prints a whole number when the value is within 0.05 Hz of one: 1000.02 gives "1000 Hz" and
    // 1234.5 gives "1234.5 Hz".
    const auto hertz = [] (double f) { return juce::String (f, std::abs (f - std::round (f)) < 0.05 ? 0 : 1) + " Hz"; };

    juce::StringArray changes;
    for (size_t i = 0; i < given.size(); ++i)
        if (std::abs (used[i] - given[i]) > 1.0e-4 * given[i])
            changes.add (juce::String (ids[i]) + " " + hertz (given[i]) + " -> " + hertz (used[i]));
    if (! changes.isEmpty())
        std::cerr << "torvel-render: note: band edges out of order were pushed into order (the mid band spans at "
                     "least an octave, the high band a third of an octave): "
                  << changes.joinIntoString (", ") << "\n";
}

// The output's true peak, measured as the window's TP readout measures it.
class TruePeakReading
{
public:
    // One meter per channel, each prepared for the largest block it will be given.
    TruePeakReading (double sampleRate, int numChannels, int blockSize)
        : meters ((size_t) numChannels)
        , maximumBlock (blockSize)
    {
        for (auto& m : meters)
            m.prepare (sampleRate, blockSize);
    }

    // start and n select only the samples written to OUTPUT, so latency samples dropped by
    // --compensate are not measured.
    void add (const juce::AudioBuffer<float>& block, int start, int n)
    {
        for (size_t ch = 0; ch < meters.size(); ++ch)
            peak = std::max (peak, meters[ch].process (block.getReadPointer ((int) ch, start), n));
    }

    // The peak, once the meters' filters have been emptied by silence.
    float finish()
    {
        // Silence is fed to each meter in blocks of maximumBlock until at least flushLength
        // samples have gone in. A 512-sample block takes four blocks (2048 samples), while a
        // 4096-sample block takes one. Any peak that emerges from the filters still counts.
        const std::vector<float> silence ((size_t) maximumBlock, 0.0f);
        for (auto& m : meters)
            for (int flushed = 0; flushed < flushLength; flushed += maximumBlock)
                peak = std::max (peak, m.process (silence.data(), maximumBlock));
        return peak;
    }

private:
    static constexpr int flushLength = 2048; // more than the meter's longest filter and gathering

    std::vector<TruePeakMeter> meters;
    int maximumBlock;
    float peak = 0.0f;
};

// One line on standard error that rewrites itself: percent, elapsed time and speed. It shows
// only on a terminal, and only once a render has taken long enough to be worth watching.
class ProgressLine
{
public:
    // When enabled is false, every call does nothing. audioSeconds is the material's length, which
    // the speed is computed from.
    explicit ProgressLine (bool enabled, double audioSeconds)
        : shown (enabled)
        , totalSeconds (audioSeconds)
    {
    }

    void update (double fraction)
    {
        if (! shown)
            return;

        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double> (now - start).count();
        // Nothing is shown in the first half second. After the first line has been written,
        // updates come at most once every 100 ms.
        if (elapsed < firstAfterSeconds || (lastLength > 0 && now - lastShown < std::chrono::milliseconds (100)))
            return;
        lastShown = now;

        fraction = juce::jlimit (0.0, 1.0, fraction);
        // Speed is audio seconds done per wall-clock second: half of a 120 s file done in 3 s
        // gives 20x.
        const double speed = elapsed > 0.0 ? fraction * totalSeconds / elapsed : 0.0;
        const auto text = juce::String ((int) (fraction * 100.0)).paddedLeft (' ', 3) + "%  elapsed "
                          + juce::String (elapsed, 1) + " s  speed " + juce::String (speed, 1) + "x real time";
        write (text);
    }

    // Clears the line, so that what follows starts on a clean one.
    void finish()
    {
        // Overwrites the longest text written with spaces, then returns to the start of the line.
        if (shown && lastLength > 0)
            std::cerr << "\r" << std::string ((size_t) lastLength, ' ') << "\r" << std::flush;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr double firstAfterSeconds = 0.5;

    void write (const juce::String& text)
    {
        const int length = text.length();
        // Trailing spaces cover what is left of a longer earlier line. lastLength keeps the
        // longest length seen, which is what finish clears.
        std::cerr << "\r" << text << std::string ((size_t) juce::jmax (0, lastLength - length), ' ') << std::flush;
        lastLength = juce::jmax (lastLength, length);
    }

    bool shown;
    double totalSeconds;
    Clock::time_point start = Clock::now(), lastShown;
    int lastLength = 0;
};

// Checks OUTPUT, opens the source, sets up the processor, renders block by block into a temporary
// file, replaces OUTPUT with it, and prints a summary unless quiet.
int render (const RenderOptions& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath);
    // Checked only for a file input, and before anything is written, so a render can never write
    // over its own input.
    if (options.inputPath.isNotEmpty()
        && sameFile (output, juce::File::getCurrentWorkingDirectory().getChildFile (options.inputPath)))
        throw RenderFailure { "OUTPUT is the same file as INPUT; choose another output name" };

    if (output.isDirectory())
        throw RenderFailure { "OUTPUT '" + options.outputPath + "' is a folder" };
    if (! output.getParentDirectory().isDirectory())
        throw RenderFailure { "the folder of OUTPUT '" + options.outputPath + "' does not exist" };

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
    const auto source = openSource (options, formats, reader, demo);

    TorvelAudioProcessor processor;
    // The processor's input and output buses take the source's channel count.
    const auto layout = source.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    processor.setBusesLayout ({ { layout }, { layout } });

    // The demo's own settings come before the steps, so anything on the command line overrides
    // them.
    if (options.inputPath.isEmpty())
        for (const auto& [id, value] : demoSettings())
            setParameter (processor, id, value);
    applySteps (processor, options.steps);
    if (! options.quiet)
        notePushedBandEdges (processor);

    // The rate and block size are set before prepareToPlay. The latency is read afterwards, with
    // every setting applied.
    processor.setRateAndBufferSizeDetails (source.sampleRate, options.blockSize);
    processor.prepareToPlay (source.sampleRate, options.blockSize);
    const int latency = processor.getLatencySamples();

    // The result goes to a temporary file beside the target and replaces it only when complete.
    juce::TemporaryFile temporary (output);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        // The stream lives in its own scope. If the writer cannot be created, the unique_ptr
        // deletes the stream; it is released only once the writer has taken it.
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (stream->failedToOpen())
            throw RenderFailure { "cannot write OUTPUT '" + options.outputPath
                                  + "': " + stream->getStatus().getErrorMessage() };

        juce::WavAudioFormat wav;
        // A WAV at the source's rate and channel count, with the requested bit depth, no metadata
        // and quality index 0.
        writer.reset (wav.createWriterFor (stream.get(), source.sampleRate, (unsigned int) source.numChannels,
                                           options.bitsPerSample, {}, 0));
        if (writer == nullptr)
            throw RenderFailure { "cannot write a WAV file with these settings", exitFailure };
        stream.release(); // now owned by the writer
    }

    juce::AudioBuffer<float> block (source.numChannels, options.blockSize);
    juce::MidiBuffer midi;
    juce::int64 readPosition = 0, written = 0;
    // With --compensate, the first latency samples of output are dropped. Reading goes on past the
    // end with zeros, so OUTPUT still holds exactly source.length samples.
    juce::int64 toSkip = options.compensate ? latency : 0;
    float inputPeak = 0.0f, outputPeak = 0.0f;
    TruePeakReading truePeak (source.sampleRate, source.numChannels, options.blockSize);
    std::chrono::duration<double> processingTime { 0.0 };
    ProgressLine progress (! options.quiet && torvelIsTerminal (2), (double) source.length / source.sampleRate);

    // Runs until the whole length is written. For example, with a length of 1000, a block of 512
    // and a latency of 300, the blocks write 212, then 512, then 276 samples.
    while (written < source.length)
    {
        const int n = options.blockSize;
        // Keeps the allocation and does not clear it, since read overwrites every sample.
        block.setSize (source.numChannels, n, false, false, true);
        source.read (block, readPosition, n);
        // Only real input samples count toward the input peak, not the zero padding past the end.
        const int valid = (int) juce::jlimit<juce::int64> (0, n, source.length - readPosition);
        if (valid > 0)
            inputPeak = std::max (inputPeak, block.getMagnitude (0, valid));
        readPosition += n;

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (block, midi);
        // Only processBlock is timed for the real-time factor, not reading or writing.
        processingTime += std::chrono::steady_clock::now() - start;

        // Latency samples are dropped from the start of each block until toSkip reaches zero.
        const int skip = (int) std::min<juce::int64> (toSkip, n);
        toSkip -= skip;
        // Also capped by what remains, so the output never runs longer than the input.
        const int count = (int) std::min<juce::int64> (n - skip, source.length - written);
        if (count > 0)
        {
            outputPeak = std::max (outputPeak, block.getMagnitude (skip, count));
            truePeak.add (block, skip, count);
            if (! writer->writeFromAudioSampleBuffer (block, skip, count))
                throw RenderFailure { "writing OUTPUT failed (disk full?)", exitFailure };
            written += count;
        }
        // The max with 1 keeps the division defined for any length.
        progress.update ((double) written / (double) std::max<juce::int64> (source.length, 1));
    }
    progress.finish();

    // Destroying the writer finishes the WAV and closes the temporary file, which must happen
    // before it replaces the target.
    writer.reset(); // flushes and closes the temporary file
    // The target is replaced only here. Before this point, an exception leaves OUTPUT untouched.
    if (! temporary.overwriteTargetFileWithTemporary())
        throw RenderFailure { "cannot replace OUTPUT '" + options.outputPath + "'", exitFailure };

    if (options.quiet)
        return 0;

    const double seconds = (double) source.length / source.sampleRate;
    // Audio seconds divided by processing seconds, so 60 s of audio processed in 2 s gives 30x.
    const double realTimeFactor = processingTime.count() > 0.0 ? seconds / processingTime.count() : 0.0;

    std::cout << "Rendered " << (options.inputPath.isEmpty() ? juce::String ("demo") : options.inputPath) << " -> "
              << output.getFullPathName() << ": " << juce::String (seconds, 2) << " s, "
              << juce::String (source.sampleRate, 0) << " Hz, " << source.numChannels << " ch | latency " << latency
              << " samples" << (options.compensate ? " (compensated)" : "") << " | input peak " << decibels (inputPeak)
              << " | output peak " << decibels (outputPeak) << " (true peak "
              << decibels (truePeak.finish()).replace ("dBFS", "dBTP") << ") | " << juce::String (realTimeFactor, 1)
              << "x real time\n";
    return 0;
}
// --benchmark: the processor's real-time factor on the material held in memory, with the
// settings given on the command line (Init plus --preset, --set and --quality; the demo's own
// setting is not applied), and what it was measured on.
int benchmark (const RenderOptions& options)
{
    // Loads the material once into memory, applies only the command-line steps, and hands the
    // prepared processor to measureRealTimeFactor.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
    const auto source = openSource (options, formats, reader, demo);

    constexpr double longestMaterialSeconds = 60.0; // looped, so more only costs memory
    // At 48 kHz, at most 2,880,000 samples are held per channel.
    const auto length = (int) std::min<juce::int64> (source.length, (juce::int64) (longestMaterialSeconds * source.sampleRate));
    // An empty INPUT is refused, since there would be nothing to time.
    if (length < 1)
        throw RenderFailure { "INPUT holds no audio to time the processor on" };
    juce::AudioBuffer<float> material (source.numChannels, length);
    source.read (material, 0, length);

    TorvelAudioProcessor processor;
    const auto layout = source.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    processor.setBusesLayout ({ { layout }, { layout } });
    // Unlike render, demoSettings are not applied here.
    applySteps (processor, options.steps);
    if (! options.quiet)
        notePushedBandEdges (processor);
    processor.setRateAndBufferSizeDetails (source.sampleRate, options.blockSize);
    processor.prepareToPlay (source.sampleRate, options.blockSize);

    const auto result = measureRealTimeFactor (processor, material, source.sampleRate, options.blockSize);
    // The raw value of the quality parameter is used as an index into the quality labels.
    const auto quality = qualityLabels()[(int) processor.parameters.getRawParameterValue (ParamIDs::calidad)->load()];

    // The share of one core is 100 divided by the factor: a factor of 50 gives 2.00 %.
    std::cout << "torvel-render " << Identity::versionString << " --benchmark: the processor alone, "
              << juce::String (source.sampleRate, 0) << " Hz, " << source.numChannels << " ch, block "
              << options.blockSize << ", quality " << quality << " (latency " << processor.getLatencySamples()
              << " samples)\n"
              << "material: "
              << (options.inputPath.isEmpty() ? juce::String ("built-in demo") : options.inputPath) << ", "
              << juce::String ((double) length / source.sampleRate, 1) << " s, looped; settings: "
              << (options.steps.empty() ? "default" : "as given") << "\n"
              << "real-time factor " << juce::String (result.realTimeFactor, 1) << " ("
              << juce::String (100.0 / result.realTimeFactor, 2) << " % of one core); median of " << result.rounds
              << " rounds of " << juce::String (result.secondsPerRound, 1) << " s, "
              << juce::String (result.slowest, 1) << " to " << juce::String (result.fastest, 1) << "\n"
              << "processor: " << processorModel() << "; kernels: " << kernelInstructionSet() << "\n"
              << "date: " << juce::Time::getCurrentTime().formatted ("%Y-%m-%d") << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Starts JUCE's runtime for the whole of main and shuts it down on return.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray args;
    // argv[0] is skipped, and each argument is decoded as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseRenderOptions (args);
    // A parse error prints the message with a pointer to --help and exits with status 2.
    if (! parsed.options)
    {
        std::cerr << "torvel-render: " << parsed.error << "\nTry 'torvel-render --help'.\n";
        return exitBadInput;
    }

    const auto& options = *parsed.options;
    // The informational options are checked in this order. The first one set is answered and
    // nothing is rendered.
    if (options.showHelp)
    {
        std::cout << usageText();
        return 0;
    }
    if (options.showVersion)
    {
        std::cout << "torvel-render " << Identity::versionString << "\n";
        return 0;
    }
    if (options.listParameters)
    {
        listParameters();
        return 0;
    }
    if (options.listPresets)
    {
        std::cout << factoryPresetList();
        return 0;
    }

    // Only RenderFailure is caught and turned into a message and exit code.
    try
    {
        return options.benchmark ? benchmark (options) : render (options);
    }
    catch (const RenderFailure& failure)
    {
        std::cerr << "torvel-render: " << failure.message << "\n";
        return failure.exitCode;
    }
}
