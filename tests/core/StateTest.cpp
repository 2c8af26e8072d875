/*
 * Tests the saved-state chunk of the processor and what restoring it does. getStateInformation
 * writes a chunk of 4 magic bytes, a 4-byte little-endian length, one line of XML and a trailing
 * NUL; setStateInformation must leave a running instance as it was on any chunk it rejects.
 * Accepted chunks are clamped, fall back to defaults and are migrated from older state versions.
 * Further tests cover the A/B slots, undo transactions and the migration helpers on a bare state
 * tree.
 */
#include "core/Parameters.h"
#include "core/PluginState.h"
#include "support/BusyInstance.h"
#include "support/ProcessorHarness.h"
#include "support/StateText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Writes pending parameter values into the state tree, as the tree's own timer would.
void flush (TorvelAudioProcessor& p)
{
    // The returned copy is thrown away; only the flush it performs matters, so that the undo tests
    // see the change recorded before they ask canUndo.
    p.parameters.copyState();
}

// A legal value for every parameter that differs from its default.
float nonDefaultValue (const ParameterDefinition& definition)
{
    // Booleans give 1 and choices give their last index, so the saved chunk carries values away
    // from the low end of each range.
    switch (definition.kind)
    {
        case ParameterKind::boolean: return 1.0f;
        case ParameterKind::choice: return definition.maxValue;
        case ParameterKind::floating: break;
    }
    // A floating parameter gets 71% of its range, or 37% if its default already sits at the top;
    // for a range of 0 to 24 that is 17.04.
    return definition.defaultValue == definition.maxValue
               ? definition.minValue + 0.37f * (definition.maxValue - definition.minValue)
               : definition.minValue + 0.71f * (definition.maxValue - definition.minValue);
}

// The XML text of a chunk (after the magic and the length).
juce::String chunkText (const juce::MemoryBlock& chunk)
{
    // Skips the 4 magic and 4 length bytes and drops the trailing NUL: a 109-byte chunk gives 100
    // characters of text.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

juce::String stateXml (const juce::String& rootName, const juce::String& rootAttributes, const juce::String& params)
{
    // Only converts to std::string for the shared helpers in StateText, which build the same XML
    // used by other test files.
    return ::stateXml (rootName.toStdString(), rootAttributes.toStdString(), params.toStdString());
}

juce::String param (const juce::String& id, const juce::String& value)
{
    return paramXml (id.toStdString(), value.toStdString());
}

TEST (StateChunk, ByteLayout)
{
    TorvelAudioProcessor p;
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length is little-endian; the top byte is widened to uint32 before the shift so that a
    // value of 0x80 or more cannot overflow a signed int.
    const juce::uint32 length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    // Nine bytes of overhead: magic, length and the closing NUL, which the stored length does not
    // count.
    EXPECT_EQ (length + 9, chunk.getSize());
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto xml = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
    EXPECT_TRUE (xml.startsWith ("<?xml"));
    EXPECT_FALSE (xml.containsAnyOf ("\r\n")) << "one line";
    EXPECT_TRUE (xml.contains ("<TORVEL")) << xml;
    EXPECT_TRUE (xml.contains ("stateVersion=\"2\"")) << xml;
    // The fresh processor has no editor size set, so no uiW attribute may appear.
    EXPECT_FALSE (xml.contains ("uiW")) << "no editor size was ever stored";
}

TEST (StateChunk, SaveThenRestoreReproducesEverything)
{
    TorvelAudioProcessor source;
    for (const auto& definition : parameterTable())
        setValue (source, definition.id, nonDefaultValue (definition));
    // A non-ASCII preset name checks that the text survives the UTF-8 round trip.
    source.parameters.state.setProperty ("presetName", juce::String::fromUTF8 ("Cálido"), nullptr);
    source.editorWidth = 1200;
    source.editorHeight = 806;

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    EXPECT_TRUE (chunkText (chunk).contains ("uiW=\"1200\""));
    EXPECT_TRUE (chunkText (chunk).contains ("uiH=\"806\""));

    TorvelAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    for (const auto& definition : parameterTable())
    {
        SCOPED_TRACE (definition.id);
        EXPECT_EQ (rawValue (restored, definition.id), rawValue (source, definition.id));
        // Checking against the default as well shows that each value truly came from the chunk and
        // not from a fresh instance.
        EXPECT_NE (rawValue (restored, definition.id), definition.defaultValue);
    }
    EXPECT_EQ (restored.getPresetName(), source.getPresetName());
    EXPECT_EQ (restored.editorWidth.load(), 1200);
    EXPECT_EQ (restored.editorHeight.load(), 806);
}

TEST (StateRestore, BadChunksChangeNothing)
{
    const auto good = stateXml ("TORVEL", "stateVersion=\"2\"", param ("mezcla", "10"));
    auto wrongMagic = chunkOf (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = chunkOf (good);
    // Zeroing bytes 4 to 7 leaves a length of 0 with the XML still present.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    auto topBit = chunkOf (good);
    // Setting the highest bit of the top length byte gives a length of at least 2^31, which does
    // not fit in an int.
    static_cast<unsigned char*> (topBit.getData())[7] |= 0x80;
    // Found by fuzzing: the framework's XML parser read past the end of this text.
    juce::MemoryBlock invalidUtf8;
    {
        const juce::String head (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TORVEL presetName=\"Old\"><PARAM id=\"xlow\" valu");
        // The text gets no closing NUL, so the invalid bytes run to the very end of the chunk.
        juce::MemoryBlock text (head.toRawUTF8(), head.getNumBytesAsUTF8());
        for (int i = 0; i < 100; ++i)
            text.append ("\xf9", 1);
        // Magic and length are appended as raw 4-byte integers in the machine's byte order.
        const juce::uint32 magic = 0x21324356, length = (juce::uint32) text.getSize();
        invalidUtf8.append (&magic, 4);
        invalidUtf8.append (&length, 4);
        invalidUtf8.append (text.getData(), text.getSize());
    }
    auto cutOff = chunkOf (good);
    cutOff.setSize (cutOff.getSize() / 2); // the stored length now exceeds the data

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "8 bytes", juce::MemoryBlock (chunkOf (good).getData(), 8) },
        { "wrong magic", wrongMagic },
        { "length 0", zeroLength },
        { "length with its top bit set", topBit },
        { "cut-off document", cutOff },
        { "unparsable XML", chunkOf ("<?xml version=\"1.0\"?><TORVEL <<<") },
        { "foreign root", chunkOf (stateXml ("OTHERPLUGIN", "", param ("mezcla", "10"))) },
        { "invalid UTF-8 running to the end", invalidUtf8 },
        // Found by fuzzing: the framework's XML parser never returned from this one.
        { "processing instruction inside an element",
          chunkOf ("<?xml version=\"1.0\"?><TORVEL><PARAM id=\"mezcla\" value=\"1\"/><?pi x?>text</TORVEL>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh instance for each case, so a change made by one bad chunk cannot hide behind
        // another.
        BusyInstance instance;
        instance.p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        instance.expectUntouched();
    }

    BusyInstance nullData;
    // A null pointer with a non-zero size must also be rejected without reading.
    nullData.p.setStateInformation (nullptr, 100);
    nullData.expectUntouched();
}

TEST (StateRestore, AcceptedChunksFollowTheRules)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        std::vector<std::pair<const char*, float>> expected;
    };
    const Case cases[] = {
        { "lower-case root", stateXml ("torvel", "stateVersion=\"2\"", param ("mezcla", "10")), { { "mezcla", 10 } } },
        { "nan gives the default",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("mezcla", "nan") + param ("lo_calor", "NaN")),
          { { "mezcla", 100 }, { "lo_calor", 0 } } },
        { "infinity gives the default",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("xlow", "inf")),
          { { "xlow", 180 } } },
        { "out of range is limited",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("salida", "99") + param ("lo_tipo", "40")),
          { { "salida", 24 }, { "lo_tipo", 9 } } },
        { "missing entries take defaults",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("mezcla", "10")),
          { { "salida", 0 }, { "calidad", 1 } } },
        { "version 1 gets the mid band from the crossovers",
          stateXml ("TORVEL", "", param ("xlow", "250") + param ("xhigh", "5000")),
          { { "mid_from", 250 }, { "mid_to", 5000 } } },
        { "version 1 keeps a mid_from it has",
          stateXml ("TORVEL", "stateVersion=\"1\"",
                    param ("xlow", "250") + param ("xhigh", "5000") + param ("mid_from", "400")),
          { { "mid_from", 400 }, { "mid_to", 5000 } } },
        { "a state from before the split's phase splits in minimum phase",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("mezcla", "10")),
          { { "fase", 0 } } },
        { "linear phase is restored",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("fase", "1")),
          { { "fase", 1 } } },
        { "version 2 is not migrated",
          stateXml ("TORVEL", "stateVersion=\"2\"", param ("xlow", "250")),
          { { "mid_from", 180 } } },
        // Found by fuzzing: a repeated attribute must not leave two ids on one entry.
        { "repeated attribute",
          stateXml ("TORVEL", "", "<PARAM id=\"xlow\"  id=\"xhigh\" value=\"5000\"/>"),
          { { "xhigh", 5000 }, { "xlow", 180 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // salida, calidad and fase are moved off their defaults first, so an expected default
        // proves that restoring resets entries missing from the chunk instead of keeping the live
        // value.
        TorvelAudioProcessor p;
        setValue (p, "salida", 5);
        setValue (p, "calidad", 2);
        setValue (p, "fase", 1);
        const auto chunk = chunkOf (c.xml);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR (rawValue (p, id), value, 1e-3) << id;

        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        // Even a chunk read under a lower-case root is written back with the upper-case root.
        EXPECT_TRUE (chunkText (saved).contains ("<TORVEL")) << "saved under the canonical root name";
    }
}

TEST (StateRestore, EditorSizeOnlyWhenBothAreInRange)
{
    struct Case
    {
        const char* attributes;
        int width, height;
    };
    const Case cases[] = {
        { "uiW=\"900\" uiH=\"600\"", 900, 600 },
        { "uiW=\"0\" uiH=\"600\"", 111, 222 },
        { "uiW=\"900\" uiH=\"20001\"", 111, 222 },
        { "uiW=\"900\"", 111, 222 },
        { "uiW=\"20000\" uiH=\"1\"", 20000, 1 },
        { "uiW=\"-5\" uiH=\"-5\"", 111, 222 },
        { "uiW=\"99999999999999999999\" uiH=\"600\"", 111, 222 },
        { "uiW=\"9e2\" uiH=\"6e2\"", 900, 600 },
        { "uiW=\"900px\" uiH=\"600\"", 111, 222 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        TorvelAudioProcessor p;
        // 111 and 222 are markers: seeing them afterwards means the stored size was ignored.
        p.editorWidth = 111;
        p.editorHeight = 222;
        // Only the root attributes vary; the chunk has no parameter entries.
        const auto chunk = chunkOf (stateXml ("TORVEL", juce::String ("stateVersion=\"2\" ") + c.attributes, ""));
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (p.editorWidth.load(), c.width);
        EXPECT_EQ (p.editorHeight.load(), c.height);
    }
}

TEST (ABSettings, SwitchingKeepsEachSlot)
{
    TorvelAudioProcessor p;
    setValue (p, "lo_calor", 9);

    // The first switch to B copies the live settings of A, so lo_calor stays 9 while mezcla keeps
    // its default of 100.
    p.selectSetting (1); // B starts as a copy of A
    EXPECT_EQ (p.getCurrentSlot(), 1);
    EXPECT_EQ (rawValue (p, "lo_calor"), 9.0f);
    EXPECT_EQ (rawValue (p, "mezcla"), 100.0f);

    setValue (p, "mezcla", 50);
    p.selectSetting (0);
    EXPECT_EQ (rawValue (p, "mezcla"), 100.0f);
    p.selectSetting (1);
    EXPECT_EQ (rawValue (p, "mezcla"), 50.0f);
    // Any slot above 1 is taken as B; since B is already current, the switch changes nothing.
    p.selectSetting (7); // clamped to B: nothing to do
    EXPECT_EQ (p.getCurrentSlot(), 1);
}

TEST (ABSettings, SlotsCarryEverythingIncludingSessionSwitches)
{
    TorvelAudioProcessor p;
    p.selectSetting (1);
    // bypass and calidad are stored per slot just like the sound parameters, and so is the preset
    // name.
    setValue (p, "bypass", 1);
    setValue (p, "calidad", 0);
    p.parameters.state.setProperty ("presetName", "On B", nullptr);
    p.selectSetting (0);
    EXPECT_EQ (rawValue (p, "bypass"), 0.0f);
    EXPECT_EQ (rawValue (p, "calidad"), 1.0f);
    EXPECT_EQ (p.getPresetName(), juce::String());
    p.selectSetting (1);
    EXPECT_EQ (rawValue (p, "bypass"), 1.0f);
    EXPECT_EQ (rawValue (p, "calidad"), 0.0f);
    EXPECT_EQ (p.getPresetName(), juce::String ("On B"));
}

TEST (ABSettings, RestoreEmptiesBAndUndoIsGoneAfterSwitchOrRestore)
{
    TorvelAudioProcessor p;
    p.selectSetting (1);
    setValue (p, "mezcla", 50);
    p.selectSetting (0);

    p.undoManager.beginNewTransaction();
    setValue (p, "salida", 4);
    flush (p);
    // The flush must come before this check, or the change would not yet be in the undo history.
    ASSERT_TRUE (p.undoManager.canUndo());
    p.selectSetting (1);
    // Switching slots clears the undo history, so undo can never reach into the other slot's
    // values.
    EXPECT_FALSE (p.undoManager.canUndo());

    juce::MemoryBlock chunk;
    TorvelAudioProcessor other;
    setValue (other, "mezcla", 70);
    other.getStateInformation (chunk);

    p.undoManager.beginNewTransaction();
    setValue (p, "salida", 1);
    flush (p);
    ASSERT_TRUE (p.undoManager.canUndo());
    // Restoring a chunk clears undo, returns to slot A and empties B.
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.getCurrentSlot(), 0);
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_EQ (rawValue (p, "mezcla"), 70.0f);

    // With B emptied, this switch has nothing stored to load, so mezcla keeps the 70 from the
    // restored chunk.
    p.selectSetting (1); // B was emptied: the live settings stay
    EXPECT_EQ (rawValue (p, "mezcla"), 70.0f);
}

TEST (Undo, TransactionsAndMerging)
{
    TorvelAudioProcessor p;
    p.undoManager.beginNewTransaction();
    setValue (p, "lo_calor", 6);
    flush (p);
    p.undoManager.beginNewTransaction();
    setValue (p, "mid_calor", 12);
    flush (p);
    // Automation while nobody presses anything merges into the last step.
    setValue (p, "salida", -4);
    flush (p);

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (rawValue (p, "mid_calor"), 0.0f);
    EXPECT_EQ (rawValue (p, "salida"), 0.0f);
    EXPECT_EQ (rawValue (p, "lo_calor"), 6.0f);
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (rawValue (p, "lo_calor"), 0.0f);
    // Two undos use up the history, since the salida change made no step of its own.
    EXPECT_FALSE (p.undoManager.canUndo());

    ASSERT_TRUE (p.undoManager.redo());
    EXPECT_EQ (rawValue (p, "lo_calor"), 6.0f);
}

TEST (MigrateState, CopyParamIfMissingRules)
{
    juce::ValueTree tree (StateIds::root);
    tree.appendChild (juce::ValueTree (StateIds::param, { { StateIds::id, "xlow" }, { StateIds::value, 300 } }),
                      nullptr);
    tree.appendChild (juce::ValueTree (StateIds::param, { { StateIds::id, "xhigh" } }), nullptr);

    // Copies the value of xlow into a new entry named mid_from only if no mid_from entry exists
    // yet.
    copyParamIfMissing (tree, "xlow", "mid_from");
    copyParamIfMissing (tree, "xlow", "mid_from"); // already there now
    // xhigh has no value property, so no mid_to entry is created.
    copyParamIfMissing (tree, "xhigh", "mid_to");  // no value to copy
    copyParamIfMissing (tree, "nothing", "hi_to");

    // Only mid_from was added, giving xlow, xhigh and mid_from; neither the repeated call nor the
    // missing source added anything.
    EXPECT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ ((int) tree.getChildWithProperty (StateIds::id, "mid_from")[StateIds::value], 300);
    EXPECT_FALSE (tree.getChildWithProperty (StateIds::id, "mid_to").isValid());
    // The tree had no stateVersion, so migrateState treats it as an older state and sets version
    // 2.
    EXPECT_EQ ((int) migrateState (tree)[StateIds::stateVersion], 2);
}
} // namespace
