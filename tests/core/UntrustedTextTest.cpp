// Text from outside (host chunks, preset files, the settings file) is checked before the
// framework's strings and number reader see it.

#include "core/Presets.h"
#include "core/SafeText.h"
#include "core/TextMatching.h"
#include "core/UserSettings.h"
#include "support/BusyInstance.h"
#include "support/ScopedHome.h"
#include "support/StateText.h"

#include <gtest/gtest.h>

namespace
{
// Found by fuzzing: overlong four-byte forms that the framework's own check lets through, after
// which its strings copy more bytes than they allocated.
const std::string overlongReproducer = bytesFromHex (
    "3c3f3e0df089939ef089939e4d4df089939e20f089939ef089939e4df089939e20f089939ef089939e4d");

// One labelled byte sequence and the verdict it must get. The same table drives the direct check
// and the document tests, so a row added here is tested both ways.
struct ByteCase
{
    // Passed to SCOPED_TRACE so that a failing assertion names its row.
    const char* what;
    std::string bytes;
    // This is the verdict isStrictUtf8 must give. In the document tests it also decides whether
    // the chunk and the preset are taken or refused.
    bool valid;
};

// The accepted rows reach up to the last code point. The refused rows cover overlong forms of two,
// three and four bytes, encoded surrogates, values above U+10FFFF, the lead byte F5, and stray,
// missing or cut continuation bytes.
const ByteCase byteCases[] = {
    { "plain ASCII", "Warm bus", true },
    { "two-byte letter", "C\xc3\xa1lido", true },
    { "three-byte sign", "\xe2\x82\xac", true },
    { "two emoji (four bytes each)", "\xf0\x9f\x8e\x9b\xf0\x9f\x94\xa5", true },
    { "last code point U+10FFFF", "\xf4\x8f\xbf\xbf", true },
    { "overlong two-byte slash", "\xc0\xaf", false },
    { "overlong two-byte C1 lead", "\xc1\xbf", false },
    { "overlong three-byte", "\xe0\x80\xaf", false },
    { "overlong four-byte", "\xf0\x80\x80\xaf", false },
    { "the fuzzer's overlong four-byte", "\xf0\x89\x93\x9e", false },
    { "encoded surrogate U+D800", "\xed\xa0\x80", false },
    { "encoded surrogate U+DFFF", "\xed\xbf\xbf", false },
    { "above U+10FFFF", "\xf4\x90\x80\x80", false },
    { "lead byte F5", "\xf5\x80\x80\x80", false },
    { "stray continuation byte", "a\x80z", false },
    { "missing continuation byte", "\xe2\x82z", false },
    { "sequence cut at the end", "abc\xe2\x82", false },
    { "byte FF", "\xff", false },
};

TEST (StrictUtf8, Verdicts)
{
    for (const auto& c : byteCases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
    }
    // A null pointer with length zero counts as well-formed, so empty data needs no special case
    // from callers.
    EXPECT_TRUE (isStrictUtf8 (nullptr, 0));
}

// Each test owns a ScopedHome for its whole run, and the settings fixture below builds its file
// path from home.path().
class UntrustedText : public ::testing::Test
{
protected:
    // Creates the presets folder if it is absent and replaces any earlier file of the same name,
    // so a loop can reuse one name for every case.
    juce::File writeFile (const juce::String& name, const std::string& bytes)
    {
        auto folder = Presets::getPresetsFolder();
        folder.createDirectory();
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    ScopedHome home;
};

// Each path gets its own fresh BusyInstance, so a refusal on the chunk path cannot leave state
// behind for the preset check.
TEST_F (UntrustedText, OverlongReproducerIsRefusedAsChunkAndAsPreset)
{
    {
        SCOPED_TRACE ("state chunk");
        BusyInstance instance;
        const auto chunk = chunkOf (overlongReproducer);
        // setStateInformation returns nothing, so the chunk case is judged only by
        // expectUntouched.
        instance.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        instance.expectUntouched();
    }
    {
        SCOPED_TRACE ("preset file");
        BusyInstance instance;
        // loadPreset reports the refusal as false, and the instance must still be as it was.
        EXPECT_FALSE (instance.p.loadPreset (writeFile ("Crafted.tvpreset", overlongReproducer)));
        instance.expectUntouched();
    }
}

// Each byte sequence inside the name of an otherwise valid document: only well-formed text is
// taken, and then its name survives a save and a restore.
TEST_F (UntrustedText, MalformedSequencesInsideValidDocuments)
{
    // Each sequence sits between an ASCII "x" and "y". For the stray continuation row, for
    // example, the name attribute holds x, a, the byte 80, z, y.
    for (const auto& c : byteCases)
    {
        SCOPED_TRACE (c.what);
        const auto text = stateXml ("TORVEL", "presetName=\"x" + c.bytes + "y\" stateVersion=\"2\"",
                                    paramXml ("mezcla", "40"));
        // This expected name is used only for valid rows, where decoding cannot lose bytes.
        const auto expectedName = juce::String::fromUTF8 (("x" + c.bytes + "y").c_str());

        BusyInstance viaChunk;
        const auto chunk = chunkOf (text);
        viaChunk.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        if (c.valid)
        {
            // Reading back 40 for mezcla shows that the document was applied, not merely accepted.
            EXPECT_EQ (rawValue (viaChunk.p, "mezcla"), 40.0f);
            juce::MemoryBlock saved;
            // Saving and then restoring into a fresh processor checks that a multi-byte name
            // survives both the write and the read of a chunk.
            viaChunk.p.getStateInformation (saved);
            TorvelAudioProcessor restored;
            restored.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (restored.getPresetName(), expectedName);
        }
        else
        {
            viaChunk.expectUntouched();
        }

        BusyInstance viaPreset;
        // The return value of loadPreset must equal the row's verdict in both directions.
        EXPECT_EQ (viaPreset.p.loadPreset (writeFile ("Sample.tvpreset", text)), c.valid);
        if (c.valid)
            EXPECT_EQ (rawValue (viaPreset.p, "mezcla"), 40.0f);
        else
            viaPreset.expectUntouched();
    }
}

// The emoji name serves both as the file name and as the preset name. The asserts stop the test if
// the save or the load fails, before any value is compared.
TEST_F (UntrustedText, PresetNamedWithEmojiRoundTrips)
{
    TorvelAudioProcessor source, target;
    setValue (source, "lo_calor", 9);
    const auto name = juce::String::fromUTF8 ("Bus \xf0\x9f\x8e\x9b\xf0\x9f\x94\xa5");
    ASSERT_TRUE (source.savePreset (Presets::getPresetsFolder().getChildFile (name + ".tvpreset")));
    ASSERT_TRUE (target.loadPreset (Presets::getPresetsFolder().getChildFile (name + ".tvpreset")));
    EXPECT_EQ (target.getPresetName(), name);
    EXPECT_EQ (rawValue (target, "lo_calor"), 9.0f);
}

// What each stored value text gives `mezcla` (0 to 100 %, default 100).
TEST_F (UntrustedText, StoredNumbersAreReadWhollyOrNotAtAll)
{
    // Only a text that is wholly a number is read, with blanks around it allowed; anything else
    // falls to the default 100. Examples: "12abc", "12,5", "nan", "0x10" and "1e999" give 100.
    // "-5" is a number below the range and gives the minimum 0. "1e2" gives 100 and "4.5e1" gives
    // 45. A zero mantissa gives 0 however long its exponent.
    const std::pair<const char*, float> cases[] = {
        { "00000000000000000000000000000000000000000000000000000000000000000E006148914691239043246", 0.0f },
        { "1e999", 100.0f },
        { "-1e999", 100.0f },
        { "nan", 100.0f },
        { "0x10", 100.0f },
        { "12abc", 100.0f },
        { " 12 ", 12.0f },
        { "", 100.0f },
        { "12.5", 12.5f },
        { "+7", 7.0f },
        { "-5", 0.0f },
        { "1e2", 100.0f },
        { "4.5e1", 45.0f },
        { "12,5", 100.0f },
    };

    for (const auto& [valueText, expected] : cases)
    {
        SCOPED_TRACE (valueText);
        const auto text = stateXml ("TORVEL", "stateVersion=\"2\"", paramXml ("mezcla", valueText));

        TorvelAudioProcessor viaChunk;
        // Starting from 30, a refused text visibly becomes the default 100 rather than keeping the
        // previous value.
        setValue (viaChunk, "mezcla", 30);
        const auto chunk = chunkOf (text);
        viaChunk.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_FLOAT_EQ (rawValue (viaChunk, "mezcla"), expected);

        TorvelAudioProcessor viaPreset;
        setValue (viaPreset, "mezcla", 30);
        // An unreadable number does not refuse the whole preset; only that one value takes its
        // default.
        ASSERT_TRUE (viaPreset.loadPreset (writeFile ("Numbers.tvpreset", text)));
        EXPECT_FLOAT_EQ (rawValue (viaPreset, "mezcla"), expected);
    }
}

TEST_F (UntrustedText, StateVersionIsReadByTheSameRules)
{
    // A version that is not a number counts as missing: the state is migrated as version 1.
    for (const char* version : { "2x", "99999999999999999999", "" })
    {
        SCOPED_TRACE (version);
        TorvelAudioProcessor p;
        const auto chunk = chunkOf (
            stateXml ("TORVEL", std::string ("stateVersion=\"") + version + "\"", paramXml ("xlow", "250")));
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // Reading 250 under mid_from shows that the version 1 migration ran. This happens for the
        // trailing letter, for the value too large for an integer, and for the empty text.
        EXPECT_FLOAT_EQ (rawValue (p, "mid_from"), 250.0f);
    }
}

TEST (ParseNumber, TextAndStoredValues)
{
    // Blanks around the number, including tab, CR and LF, are allowed. A doubled sign, a lone sign
    // and "inf" are refused.
    EXPECT_EQ (parseNumber (std::string_view ("3200")), 3200.0);
    EXPECT_EQ (parseNumber (std::string_view ("\t-0.25\r\n")), -0.25);
    EXPECT_FALSE (parseNumber (std::string_view ("++1")));
    EXPECT_FALSE (parseNumber (std::string_view ("-")));
    EXPECT_FALSE (parseNumber (std::string_view ("inf")));
    EXPECT_EQ (parseNumber (juce::var (2.5)), 2.5);
    // A NaN inside a var is refused, as is an empty var.
    EXPECT_FALSE (parseNumber (juce::var (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE (parseNumber (juce::var()));
    EXPECT_EQ (parseInteger (juce::var ("806")), 806);
    // parseInteger refuses a fractional text and a value too large, rather than truncating or
    // wrapping it.
    EXPECT_FALSE (parseInteger (juce::var ("80.6")));
    EXPECT_FALSE (parseInteger (juce::var ("3000000000")));
}

// Typed words are matched with Spanish accents and capitals folded by hand: the C library's
// case mapping leaves "Ñ" alone in the "C" locale on Windows.
TEST (TypedWords, AccentsAndCapitalsFoldTheSameEverywhere)
{
    // Blanks around the word are trimmed, Ñ, Ú, Ó and Ü fold to plain lowercase letters, and ASCII
    // is only lowercased.
    const std::pair<const char*, const char*> cases[] = {
        { u8"ESTAÑO", "estano" }, { u8"  Añadir ", "anadir" }, { u8"NÚCLEO", "nucleo" },
        { u8"ALEACIÓN", "aleacion" }, { u8"pingÜino", "pinguino" }, { "Fold", "fold" },
    };
    for (const auto& [typed, folded] : cases)
        EXPECT_EQ (matchingForm (juce::String::fromUTF8 (typed)), juce::String (folded)) << typed;
    // Two spellings that fold to the same form match; words with different letters do not.
    EXPECT_TRUE (sameWhenTyped (juce::String::fromUTF8 (u8"añadir"), juce::String::fromUTF8 (u8"AÑADIR")));
    EXPECT_FALSE (sameWhenTyped ("add", "odd"));
}

// The fixture clears the settings cache before and after each test, so no test reads a value
// cached by another.
class UntrustedSettings : public UntrustedText
{
protected:
    void SetUp() override { UserSettings::forgetCachedValues(); }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    juce::File settingsFile() const { return home.path().getChildFile ("Hornaviva/Torvel.settings"); }
};

TEST_F (UntrustedSettings, FileWithOverlongBytesReadsAsDefaultsAndIsReplacedOnWrite)
{
    settingsFile().getParentDirectory().createDirectory();
    // A single invalid four-byte sequence in one value makes the whole file unreadable. The valid
    // tips=0 in the same file is therefore ignored too.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        "  <VALUE name=\"tips\" val=\"0\"/>\n  <VALUE name=\"temaPropio\" val=\"x\xf0\x89\x93\x9e\"/>\n"
        "</PROPERTIES>\n";
    settingsFile().replaceWithData (text.data(), text.size());

    EXPECT_TRUE (UserSettings::hintsEnabled()) << "the stored 0 is not read from an unreadable file";
    EXPECT_EQ (UserSettings::openSettings ("Torvel")->getValue ("temaPropio"), juce::String());

    // The write starts from defaults rather than from the unreadable file, so after the cache is
    // cleared, tips still reads as on.
    UserSettings::setEnglish (false);
    UserSettings::forgetCachedValues();
    EXPECT_FALSE (UserSettings::isEnglish()) << "the write replaced the file with a readable one";
    EXPECT_TRUE (UserSettings::hintsEnabled());
}

TEST_F (UntrustedSettings, FileWithAnInnerProcessingInstructionReadsAsDefaults)
{
    settingsFile().getParentDirectory().createDirectory();
    // A processing instruction inside the root element makes the file read as defaults, like a
    // malformed byte does.
    settingsFile().replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"tips\" val=\"0\"/><?x y?>z"
                                    "</PROPERTIES>");
    EXPECT_TRUE (UserSettings::hintsEnabled());
}
} // namespace
