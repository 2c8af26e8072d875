// The XML gate, and the state chunk, preset and settings readers behind it, fed documents made
// to crash or fool the framework's parser. A refused document changes nothing.

#include "core/PluginState.h"
#include "core/Presets.h"
#include "core/SafeText.h"
#include "core/UserSettings.h"
#include "core/XmlGate.h"
#include "support/BusyInstance.h"
#include "support/HostileDocuments.h"
#include "support/ScopedHome.h"
#include "support/StateText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Declaration prefixed to many cases below; its CRLF ending is the line end the cases and the
// written presets use.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// One row of the verdict table: a label shown in the failure trace, the raw bytes handed to the
// gate, and the single refusal the gate must report for them.
struct Verdict
{
    const char* what;
    std::string text;
    XmlRefusal expected;
};

TEST (XmlGate, Verdicts)
{
    // Accepted documents come first, then one or more rows per refusal kind. A second declaration
    // counts as a processing instruction, not a declaration. Seven hex digits are refused even for
    // a small value such as 0x41, while the seven decimal digits of 1114111 pass, so the digit
    // limit is per base. Depth passes at maxXmlDepth and fails one above it. In the sibling row, R
    // plus maxXmlDepth - 2 levels puts both x elements at the deepest allowed level, so depth must
    // drop again after the first one self-closes.
    const Verdict cases[] = {
        { "a saved state",
          declaration
              + "<TORVEL presetName=\"Warm bus\" stateVersion=\"2\"><PARAM id=\"mezcla\" "
                "value=\"40.0\"/></TORVEL>",
          XmlRefusal::none },
        { "no declaration, blanks first", " \r\n<HVTEMA nombre=\"x\"/>", XmlRefusal::none },
        { "every reference the writer makes",
          "<R a=\"&amp;&lt;&gt;&quot;&apos;&#233;&#127899;&#13;&#10;&#9;&#1;\">&amp;&#x1f39b;&#xFFFD;&#x10FFFF;"
          "&#1114111;&#65534;&#xFFFF;</R>",
          XmlRefusal::none },
        { "comment and CDATA with markup inside", "<R><!-- <x> </x> --><![CDATA[<y><z>]]></R>", XmlRefusal::none },
        { "quotes of either kind, markup characters inside", "<R a='x\"/>' b=\"y'>\"/>", XmlRefusal::none },
        { "document type", declaration + "<!DOCTYPE R><R/>", XmlRefusal::declaration },
        { "document type in lower case", "<!doctype R><R/>", XmlRefusal::declaration },
        { "entity declaration inside the root", "<R><!ENTITY a \"b\"></R>", XmlRefusal::declaration },
        { "processing instruction inside the root", declaration + "<R><?x y?></R>", XmlRefusal::processingInstruction },
        { "processing instruction first", "<?pi x?><R/>", XmlRefusal::processingInstruction },
        { "second declaration", declaration + declaration + "<R/>", XmlRefusal::processingInstruction },
        { "upper-case predefined entity", "<R a=\"&AMP;\"/>", XmlRefusal::badReference },
        { "reference to a low surrogate", "<R>&#xdfff;</R>", XmlRefusal::badReference },
        { "leading zeros beyond the longest character", "<R>&#x0000041;</R>", XmlRefusal::badReference },
        { "reference in a comment", "<R><!-- &foo; --></R>", XmlRefusal::badReference },
        { "markup inside an attribute", "<R a=\"<x>\"/>", XmlRefusal::malformed },
        { "markup inside a tag", "<R <x>/>", XmlRefusal::malformed },
        { "unterminated comment", "<R><!-- </R>", XmlRefusal::malformed },
        { "unterminated CDATA", "<R><![CDATA[ </R>", XmlRefusal::malformed },
        { "unterminated declaration", "<?xml version=\"1.0\"", XmlRefusal::malformed },
        { "unclosed element", "<R><S></R>", XmlRefusal::malformed },
        { "close without open", "</R><R>", XmlRefusal::malformed },
        { "unterminated attribute", "<R a=\"x/>", XmlRefusal::malformed },
        { "NUL byte", std::string ("<R a=\"x\0y\"/>", 12), XmlRefusal::nulCharacter },
        { "malformed UTF-8", "<R a=\"\xc0\xaf\"/>", XmlRefusal::notUtf8 },
        { "nesting at the limit", nested (maxXmlDepth), XmlRefusal::none },
        { "nesting one above the limit", nested (maxXmlDepth + 1), XmlRefusal::tooDeep },
        { "nesting of 100,000 levels", nested (100000), XmlRefusal::tooDeep },
        { "siblings at the deepest level",
          "<R>" + nested (maxXmlDepth - 2, std::string (50, ' ') + "<x/><x a=\"1\"/>") + "</R>", XmlRefusal::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each document gets exactly one verdict, so a row that breaks two rules would pin down
        // which check runs first.
        EXPECT_EQ (checkUntrustedXml (c.text.data(), c.text.size()), c.expected);
    }
}

// Every malformed reference from the shared list must be refused wherever it sits, not only where
// a parser would reach it in the middle of text.
TEST (XmlGate, MalformedReferencesAreRefusedAtTheEndAndInsideAttributes)
{
    for (const auto& reference : malformedReferences())
    {
        SCOPED_TRACE (reference);
        // Here the root is still open when the text ends right after the reference, yet the
        // expected verdict is badReference, not malformed: the reference is judged before the
        // missing close tag.
        const std::string atEnd = "<R a=\"1\">5" + reference;
        const std::string inAttribute = "<R a=\"x" + reference + "y\"/>";
        // The trailing space keeps the reference from running into the close tag, so it is tested
        // mid-text as well as at the very end.
        const std::string inText = "<R>x" + reference + " y</R>";
        for (const auto* text : { &atEnd, &inAttribute, &inText })
            EXPECT_EQ (checkUntrustedXml (text->data(), text->size()), XmlRefusal::badReference) << *text;
    }
}

// A refused document reaches none of the framework's parsers: parseUtf8Xml gives nothing.
TEST (XmlGate, RefusedTextNeverReachesTheParser)
{
    // An entity that refers to itself inside a document type; the gate refuses the DOCTYPE, so
    // parseUtf8Xml returns null instead of handing the text on.
    const std::string crafted = declaration + "<!DOCTYPE R [<!ENTITY a \"&a;\">]><R n=\"&a;\"/>";
    EXPECT_EQ (parseUtf8Xml (crafted.data(), crafted.size()), nullptr);
    // The accepted counterpart: a character reference must be decoded to the same character as the
    // two UTF-8 bytes compared on the next line.
    const std::string plain = declaration + "<R n=\"caf&#233;\"/>";
    const auto xml = parseUtf8Xml (plain.data(), plain.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("n"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}

// Every accepted variant of this document sets mezcla to 40, which is what the accepted branch of
// the test below looks for.
const DocumentKind stateKind { "TORVEL", "presetName=\"Crafted\" stateVersion=\"2\"", paramXml ("mezcla", "40") };

// Restores a chunk on a thread with a 256 KB stack, as some hosts do.
void restoreOnASmallStack (TorvelAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    // The thread holds references only, so processor and chunk must outlive it; the function waits
    // for it to exit before returning, which keeps both alive for the whole run.
    struct Restorer : juce::Thread
    {
        // The second argument of juce::Thread is the stack size, here 256 * 1024 bytes.
        Restorer (TorvelAudioProcessor& p, const juce::MemoryBlock& c)
            : juce::Thread ("state restore", 256 * 1024)
            , processor (p)
            , data (c)
        {
        }
        void run() override { processor.setStateInformation (data.getData(), (int) data.getSize()); }
        TorvelAudioProcessor& processor;
        const juce::MemoryBlock& data;
    } restorer (processor, chunk);

    ASSERT_TRUE (restorer.startThread());
    // Allows up to 60 seconds, so a restore that hangs fails the test instead of blocking it.
    ASSERT_TRUE (restorer.waitForThreadToExit (60000));
}

class HostileReaders : public ::testing::Test
{
protected:
    // Cached settings are dropped before and after each test, so every read goes back to the file
    // under this test's home.
    void SetUp() override { UserSettings::forgetCachedValues(); }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    // Always writes the same file name, replacing the previous bytes, and creates the presets
    // folder first because replaceWithData needs it to exist.
    juce::File writePreset (const std::string& bytes)
    {
        auto folder = Presets::getPresetsFolder();
        folder.createDirectory();
        auto file = folder.getChildFile ("Crafted.tvpreset");
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    // The settings file sits at a fixed path under the scoped home, so each test writes it from
    // scratch.
    juce::File settingsFile() const { return home.path().getChildFile ("Hornaviva/Torvel.settings"); }

    // Gives each test its own home folder; the presets folder and the settings file above are
    // resolved under it.
    ScopedHome home;
};

TEST_F (HostileReaders, StateChunkOnASmallStackAndPresetFile)
{
    // Each hostile variant travels two routes, a host chunk restored on the small stack and a
    // preset file, and both must agree with the variant's accepted flag.
    for (const auto& doc : hostileDocuments (stateKind))
    {
        SCOPED_TRACE (doc.what);
        // A fresh instance per route, so a change made by one route cannot hide or fake the result
        // of the other.
        BusyInstance viaChunk;
        restoreOnASmallStack (viaChunk.p, chunkOf (doc.text));
        if (doc.accepted)
            EXPECT_EQ (rawValue (viaChunk.p, "mezcla"), 40.0f);
        else
            viaChunk.expectUntouched();

        BusyInstance viaPreset;
        // loadPreset must report exactly what happened: true only for an accepted document.
        EXPECT_EQ (viaPreset.p.loadPreset (writePreset (doc.text)), doc.accepted);
        if (doc.accepted)
            EXPECT_EQ (rawValue (viaPreset.p, "mezcla"), 40.0f);
        else
            viaPreset.expectUntouched();
    }
}

TEST_F (HostileReaders, MalformedReferencesInStateAndPreset)
{
    for (const auto& reference : malformedReferences())
    {
        SCOPED_TRACE (reference);
        // Two placements per reference: inside the preset name attribute of a complete state, and
        // at the end of a text whose root is never closed.
        const auto inAttribute = stateXml ("TORVEL", "presetName=\"a" + reference + "b\"", paramXml ("mezcla", "40"));
        const auto atEnd = declaration + "<TORVEL>" + paramXml ("mezcla", "40") + reference;
        for (const auto* text : { &inAttribute, &atEnd })
        {
            BusyInstance viaChunk;
            const auto chunk = chunkOf (*text);
            // Restored on the test thread; the stack test above already covers the small thread.
            viaChunk.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            viaChunk.expectUntouched();

            BusyInstance viaPreset;
            EXPECT_FALSE (viaPreset.p.loadPreset (writePreset (*text)));
            viaPreset.expectUntouched();
        }
    }
}

TEST_F (HostileReaders, SettingsFileReadsAsDefaults)
{
    // Settings documents use a PROPERTIES root with no attributes and a single VALUE child that
    // stores tips as 0.
    const DocumentKind settingsKind { "PROPERTIES", "", "<VALUE name=\"tips\" val=\"0\"/>" };
    for (const auto& doc : hostileDocuments (settingsKind))
    {
        SCOPED_TRACE (doc.what);
        UserSettings::forgetCachedValues();
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithData (doc.text.data(), doc.text.size());
        // An accepted file stores tips as 0, so hints read as off; a refused file must fall back
        // to defaults, where hints are on.
        EXPECT_EQ (UserSettings::hintsEnabled(), ! doc.accepted) << "the stored 0 is read only from a sound file";
    }
}

TEST_F (HostileReaders, OversizedPresetIsRefusedBeforeReading)
{
    // A root attribute of maxStateTextBytes spaces alone fills the limit, so the whole document is
    // longer than the limit by the rest of its text.
    const auto padding = std::string (maxStateTextBytes, ' ');
    BusyInstance instance;
    EXPECT_FALSE (instance.p.loadPreset (writePreset (stateXml ("TORVEL", padding, paramXml ("mezcla", "40")))));
    instance.expectUntouched();

    BusyInstance justFits;
    const auto fitting = stateXml ("TORVEL", "", paramXml ("mezcla", "40"));
    // Padding the fitting document with spaces to exactly maxStateTextBytes bytes must still load,
    // so a file of exactly the limit is read.
    EXPECT_TRUE (justFits.p.loadPreset (writePreset (fitting + std::string (maxStateTextBytes - fitting.size(), ' '))));
    EXPECT_EQ (rawValue (justFits.p, "mezcla"), 40.0f);
}

// Every parameter's value as the host reads it.
std::vector<float> valuesOf (TorvelAudioProcessor& p)
{
    // Values are taken through getValue, the normalised 0 to 1 form, so the comparison sees what a
    // host would save.
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Saves a processor's state and restores it into a fresh one: every value must come across.
void expectStateComesBack (TorvelAudioProcessor& source)
{
    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    // The saved chunk, less nine bytes, must stay within maxStateTextBytes; otherwise a state the
    // readers accepted could be written too large to read back.
    EXPECT_LE (saved.getSize() - 9, maxStateTextBytes);
    TorvelAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    // Every parameter is compared in host order, so a single value lost in the round trip fails
    // here.
    EXPECT_EQ (valuesOf (restored), valuesOf (source));
    EXPECT_EQ (restored.getPresetName(), source.getPresetName());
}

// The writer spells out control characters and everything outside ASCII as references: each
// character the gate lets in raw must come back through the references the writer makes of it.
TEST_F (HostileReaders, AcceptedCharactersComeBackThroughChunkAndPreset)
{
    const char* characters[] = {
        "\x01",
        "\t",
        "\r",
        "\x1f",
        "\x7f",
        "\xc3\xa9",
        "\xed\x9f\xbf",
        "\xee\x80\x80",
        "\xef\xbf\xbd",
        "\xef\xbf\xbe",
        "\xef\xbf\xbf",
        "\xf0\x90\x80\x80",
        "\xf4\x8f\xbf\xbf",
    };
    for (const char* character : characters)
    {
        // Printed as hex because several of these characters would not show up readably in the
        // failure trace.
        SCOPED_TRACE (juce::String::toHexString (character, (int) std::strlen (character)));
        const auto name = std::string ("a") + character + "b";
        TorvelAudioProcessor source;
        const auto chunk = chunkOf (stateXml ("TORVEL", "presetName=\"" + name + "\"", paramXml ("mezcla", "40")));
        source.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // Confirms the chunk was accepted with the raw character first; without that, the round
        // trip below would only compare two sets of defaults.
        ASSERT_EQ (source.getPresetName(), juce::String::fromUTF8 (name.c_str())) << "accepted";
        expectStateComesBack (source);

#if JUCE_WINDOWS
        if (static_cast<unsigned char> (character[0]) < 0x20)
            continue; // no file name on Windows holds a control character
#endif
        // The preset file is named after the preset, character included, so the file name itself
        // also carries the character.
        const auto file = Presets::getPresetsFolder().getChildFile (juce::String::fromUTF8 (name.c_str())
                                                                    + ".tvpreset");
        ASSERT_TRUE (source.savePreset (file));
        TorvelAudioProcessor loaded;
        EXPECT_TRUE (loaded.loadPreset (file));
        // Index 32 is mezcla in host order; only that one value is compared after the preset round
        // trip.
        EXPECT_EQ (valuesOf (loaded)[32], valuesOf (source)[32]); // mezcla
    }
}

// An accepted state near the size limit grows when written (indented elements, characters
// outside ASCII as references); it is then written with only what the readers use, and comes
// back with every value.
TEST_F (HostileReaders, LargeAcceptedStateComesBackWhole)
{
    std::string junk;
    // Each element is 17 bytes as written here and carries four two-byte characters; the loop
    // stops within 4096 bytes of the limit, so the raw document fits but grows once those
    // characters are written as references.
    while (junk.size() < maxStateTextBytes - 4096)
        junk += "<x a=\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\"/>";
    TorvelAudioProcessor source;
    setValue (source, "salida", -3);
    const auto chunk = chunkOf (stateXml ("TORVEL", "presetName=\"Big\"", junk + paramXml ("mezcla", "40")));
    source.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_EQ (rawValue (source, "mezcla"), 40.0f) << "accepted";
    expectStateComesBack (source);

    const auto file = Presets::getPresetsFolder().getChildFile ("Big.tvpreset");
    ASSERT_TRUE (source.savePreset (file));
    // The preset must stay within the size the preset reader accepts, or loadPreset would refuse
    // it before reading.
    EXPECT_LE (file.getSize(), (juce::int64) maxStateTextBytes);
    TorvelAudioProcessor loaded;
    ASSERT_TRUE (loaded.loadPreset (file));
    EXPECT_EQ (rawValue (loaded, "mezcla"), 40.0f);
}

TEST_F (HostileReaders, OverlongPresetNameInAChunkIsRefused)
{
    BusyInstance instance;
    // A name one character longer than maxPresetNameLength makes the whole chunk refused, not just
    // the name dropped.
    const auto chunk = chunkOf (stateXml ("TORVEL", "presetName=\"" + std::string (maxPresetNameLength + 1, 'n') + "\"",
                                          paramXml ("mezcla", "40")));
    instance.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    instance.expectUntouched();
}

// What the product wrote still loads; what the seeds' names call an attack or malformed bytes
// does not.
TEST_F (HostileReaders, FuzzSeedsLoadOrAreRefusedAsTheirNamesSay)
{
    // Counts the accepted seeds across both folders, so the final check fails if the seed folders
    // turn up empty or every seed is refused.
    int loaded = 0;
    for (const auto& seed : fuzzSeeds ("preset_file"))
    {
        SCOPED_TRACE (seed.getFileName());
        TorvelAudioProcessor p;
        // Seeds the name test calls refused must fail to load; all others must load.
        EXPECT_EQ (p.loadPreset (seed), ! isRefusedSeed (seed));
        loaded += isRefusedSeed (seed) ? 0 : 1;
    }
    for (const auto& seed : fuzzSeeds ("state_chunk"))
    {
        SCOPED_TRACE (seed.getFileName());
        juce::MemoryBlock chunk;
        // An unreadable seed stops the test rather than passing it as a refused chunk.
        ASSERT_TRUE (seed.loadFileAsData (chunk));
        BusyInstance instance;
        instance.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        if (isRefusedSeed (seed))
            instance.expectUntouched();
        else
            EXPECT_FALSE (instance.p.undoManager.canUndo()) << "an accepted chunk replaces the state";
        loaded += isRefusedSeed (seed) ? 0 : 1;
    }
    EXPECT_GE (loaded, 12) << "the product's own documents are among the seeds";
}

// The fuzzers' finds: a character reference cut at the end of the text (the framework's parser
// read past its buffer), as a preset and as a host chunk.
TEST_F (HostileReaders, UnterminatedReferenceReproducers)
{
    const auto text = hostileDataBytes ("preset-unterminated-reference.tvpreset");
    // An empty text would make both refusals below prove nothing.
    ASSERT_FALSE (text.empty());

    BusyInstance viaPreset;
    EXPECT_FALSE (viaPreset.p.loadPreset (writePreset (text)));
    viaPreset.expectUntouched();

    BusyInstance viaChunk;
    const auto chunk = chunkOf (text);
    viaChunk.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    viaChunk.expectUntouched();
}
} // namespace
