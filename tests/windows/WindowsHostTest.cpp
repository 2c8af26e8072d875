// The Windows module as a Windows host sees it, loaded through the framework's VST3 hosting:
// identity, parameters, state between two instances, the latency of each quality, the editor
// in a real window, its exports and version resource.

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/HostedPlugin.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/WindowsHeaders.h"

namespace
{

// Loads the built VST3 module the way a Windows host would and checks it from several sides: how
// it describes itself when scanned, its parameters and bypass, state moved between two instances,
// latency and audio for each quality, its DLL exports and version resource, how the system
// resolves the default font faces, and its editor in a real window. The WindowsModule fixture
// scans moduleFile and creates instances. setQuality drives the quality parameter before
// prepareToPlay. Every test reads the same moduleFile, built once from TORVEL_VST3_BUNDLE. main
// creates the GUI runtime first, so the message thread exists for message pumping and for the
// editor.
const juce::File moduleFile { bundleUnderTest (TORVEL_VST3_BUNDLE) };

class WindowsModule : public ::testing::Test
{
protected:
    // Scans the module and creates an instance at the given rate and block size. If the scan does
    // not give exactly one description, it records a failure and returns an empty pointer, so
    // callers must ASSERT_NE on the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 256)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, moduleFile.getFullPathName());
        // Zero descriptions means the module did not load or exposes nothing. More than one would
        // make found[0] an arbitrary choice.
        if (found.size() != 1)
        {
            ADD_FAILURE() << "no plug-in found in " << moduleFile.getFullPathName();
            return {};
        }
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void. The creation error string is attached to the failure.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Finds the parameter whose display name, truncated to 100 characters, is "Calidad". It sets
    // it the way a host would, inside a change gesture.
    static void setQuality (juce::AudioPluginInstance& instance, int quality)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (100) == "Calidad")
            {
                p->beginChangeGesture();
                // The normalised value is index / 2, so quality 0 becomes 0.0, 1 becomes 0.5 and 2
                // becomes 1.0.
                p->setValueNotifyingHost ((float) quality / 2.0f); // three choices: x1, x2, x4
                p->endChangeGesture();
                return;
            }
        // Reached only if no parameter matched. The test records a failure but carries on.
        ADD_FAILURE() << "no quality parameter";
    }
};

//==============================================================================
TEST_F (WindowsModule, DescribesItselfAsTorvelByHornavivaInFx)
{
    // Uses only the scan result and creates no instance. The checks on the description are left to
    // expectTorvelDescription.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, moduleFile.getFullPathName());
    // ASSERT, because found[0] is dereferenced on the next line.
    ASSERT_EQ (found.size(), 1);
    expectTorvelDescription (*found[0]);
}

TEST_F (WindowsModule, Has39ParametersWithTheirVst3NumbersAndTheBypass)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    // The 39 include the bypass parameter.
    ASSERT_EQ (params.size(), 39);

    // The first is xlow, numbered by the 31-multiplier hash of its ID with the top bit cleared.
    auto* first = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[0]);
    // A null result means the parameter does not carry a host-side ID, and the ID check below
    // would be meaningless.
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getParameterID(), juce::String ("3682268"));
    EXPECT_EQ (params[0]->getName (100), juce::String ("Corte bajo"));

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Index 37 of 39, so exactly one parameter comes after the bypass.
    EXPECT_EQ (bypass->getParameterIndex(), 37);
    EXPECT_EQ (bypass->getName (100), juce::String ("Bypass"));
}

TEST_F (WindowsModule, StateSavedByOneInstanceRestoresAnother)
{
    auto first = load();
    // Two independent instances of the same module, so the state can only reach the second through
    // the saved data.
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    moveEveryParameterAwayFromDefault (*first);
    // The first instance's values are moved off their defaults first. A value that merely stayed
    // at its default in the second instance should then not count as restored.
    expectStateCarriesEveryValue (*first, *second);
}

TEST_F (WindowsModule, ExportsTheVst3EntryPoints)
{
    // Loads the DLL directly through Win32, bypassing the framework. On failure the Win32 error
    // code is printed.
    auto* dll = LoadLibraryW (moduleFile.getFullPathName().toWideCharPointer());
    ASSERT_NE (dll, nullptr) << "error " << GetLastError();
    for (const char* name : { "GetPluginFactory", "InitDll", "ExitDll" })
        EXPECT_NE (GetProcAddress (dll, name), nullptr) << name;
    FreeLibrary (dll);
}

TEST_F (WindowsModule, CarriesTheVersionResource)
{
    const auto path = moduleFile.getFullPathName();
    DWORD handle = 0;
    // A size of 0 means the file has no version resource. The handle argument is only an output
    // that is not used.
    const DWORD size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle);
    ASSERT_GT (size, 0u);
    // The buffer is sized from the first call, so the second call can copy the whole resource into
    // it.
    juce::HeapBlock<char> info (size);
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, size, info.getData()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" points fixed at the VS_FIXEDFILEINFO inside info.
    ASSERT_TRUE (VerQueryValueW (info.getData(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    // MAKELONG(low, high) puts the major number in the high word. MAKELONG(6, 1) is 0x00010006,
    // which reads as 1.6.
    EXPECT_EQ (fixed->dwFileVersionMS, (DWORD) MAKELONG (6, 1)); // 1.6
    // The same applies to the low word pair: 1 in the high word and 0 in the low word gives build
    // 1, revision 0.
    EXPECT_EQ (fixed->dwFileVersionLS, (DWORD) MAKELONG (0, 1)); // .1.0

    // Matches the layout of each VarFileInfo\Translation entry: a language word followed by a code
    // page word.
    struct Translation
    {
        WORD language, codePage;
    }* translations = nullptr;
    ASSERT_TRUE (VerQueryValueW (info.getData(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**> (&translations), &length));
    // There must be at least one entry. Only the first is used to find the string block.
    ASSERT_GE (length, sizeof (Translation));
    // Builds the string block path from two 4-digit hex numbers. For example, language 0x0409 with
    // code page 0x04b0 gives "\\StringFileInfo\\040904b0\\".
    const auto block = juce::String::formatted ("\\StringFileInfo\\%04x%04x\\", translations->language,
                                                translations->codePage);

    const std::pair<const char*, const char*> expected[] = {
        { "CompanyName", "Hornaviva" }, { "FileDescription", "Torvel" }, { "FileVersion", "1.6.1" },
        { "ProductName", "Torvel" },    { "ProductVersion", "1.6.1" },
    };
    for (const auto& [key, value] : expected)
    {
        // Names the key in any failure inside this iteration. The ASSERT below stops the test at
        // the first key that is missing.
        SCOPED_TRACE (key);
        wchar_t* text = nullptr;
        ASSERT_TRUE (VerQueryValueW (info.getData(), (block + key).toWideCharPointer(),
                                     reinterpret_cast<void**> (&text), &length));
        // text points into info, so it is read while info is still alive.
        EXPECT_EQ (juce::String (text), juce::String (value));
    }
}

//==============================================================================
class QualityLatency : public WindowsModule, public ::testing::WithParamInterface<int>
{
};

// Each quality reports its latency, delays the signal by exactly that much when bypassed,
// and leaves a tone's level alone at the default settings.
TEST_P (QualityLatency, ReportedLatencyIsTheDelayAndATonePassesAtItsLevel)
{
    // The test parameter (0, 1 or 2) is both the quality index and the index into expectedLatency.
    const int quality = GetParam();
    const int expectedLatency[] = { 0, 49, 61 };
    const double rate = 48000.0;
    // 80 blocks of 256 give 20480 samples, about 0.43 s at 48 kHz, in each of the two runs.
    const int block = 256, blocks = 80;

    auto instance = load (rate, block);
    ASSERT_NE (instance, nullptr);
    // Quality is set before prepareToPlay, so the prepare already sees the chosen oversampling.
    setQuality (*instance, quality);
    instance->prepareToPlay (rate, block);
    pumpMessagesFor (200); // the latency change reaches the host on the message thread
    const int latency = instance->getLatencySamples();
    // The value read here is also the delay that the bypass comparison below must match exactly.
    EXPECT_EQ (latency, expectedLatency[quality]);

    // Refills one reused stereo buffer for each block from input(channel, absolute sample index),
    // processes it in place, and copies it to output at offset b * block. output must hold block *
    // blocks samples. The instance keeps its state from one call to the next.
    const auto run = [&] (auto&& input, juce::AudioBuffer<float>& output)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, input (ch, b * block + i));
            instance->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, b * block, buffer, ch, 0, block);
        }
    };
    // Signal length shared by both runs and by the checks that follow.
    const int length = block * blocks;

    // A 997 Hz tone at -6 dBFS keeps its level (within 0.1 dB) past the filters' start-up.
    juce::AudioBuffer<float> toneOut (2, length);
    // An amplitude of 0.5 is -6 dBFS. The channel argument is ignored, so both channels get the
    // same tone.
    const auto tone = [rate] (int, int n)
    { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * n / rate); };
    run (tone, toneOut);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Measures only the second half (samples 10240 onward), after the filters have settled.
        const float rms = toneOut.getRMSLevel (ch, length / 2, length / 2);
        // A sine of amplitude 0.5 has an RMS of 0.5 / √2 ≈ 0.354. Dividing by that means an
        // unchanged level reads as 0 dB, and the tolerance is ±0.1 dB.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rms / (0.5f / std::sqrt (2.0f))), 0.0f, 0.1f) << "channel " << ch;
    }

    // Bypassed, the output is the input delayed by the reported latency, sample for sample.
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Switched on after the tone run, so the bypass fade takes place at the start of the noise
    // run.
    bypass->setValueNotifyingHost (1.0f);
    // The seed depends on the quality, so each case uses different but reproducible noise.
    juce::Random random (quality + 1);
    std::vector<float> noise ((size_t) length);
    for (auto& v : noise)
        v = random.nextFloat() - 0.5f;
    juce::AudioBuffer<float> bypassed (2, length);
    // Channel 1 carries the negated noise, so channels that were swapped or mixed would not match
    // the expected signs.
    run ([&] (int ch, int n) { return ch == 0 ? noise[(size_t) n] : -noise[(size_t) n]; }, bypassed);

    // 10240 minus at most 61 samples of latency keeps n - latency a valid index.
    const int settled = length / 2; // well past the 10 ms bypass fade
    float worst = 0.0f;
    for (int n = settled; n < length; ++n)
    {
        // Channel 0 should equal the delayed noise and channel 1 its negation. For channel 1 that
        // means their sum should be zero.
        worst = std::max (worst, std::abs (bypassed.getSample (0, n) - noise[(size_t) (n - latency)]));
        worst = std::max (worst, std::abs (bypassed.getSample (1, n) + noise[(size_t) (n - latency)]));
    }
    // Exact equality: the bypassed path must pass the samples bit for bit.
    EXPECT_EQ (worst, 0.0f);
    instance->releaseResources();
}

// The case names come from 1 << param: 0 gives "x1", 1 gives "x2" and 2 gives "x4".
INSTANTIATE_TEST_SUITE_P (X1X2X4, QualityLatency, ::testing::Values (0, 1, 2),
                          [] (const auto& instance) { return "x" + std::to_string (1 << instance.param); });

//==============================================================================
// The editor opens in a real window on the (virtual) display, draws something, and closes
// again; the instance goes on processing afterwards.

BOOL CALLBACK collectChild (HWND child, LPARAM list)
{
    // LPARAM carries the address of the caller's vector. Returning TRUE continues the enumeration.
    reinterpret_cast<std::vector<HWND>*> (list)->push_back (child);
    return TRUE;
}

std::vector<HWND> childWindowsOf (HWND parent)
{
    std::vector<HWND> children;
    // EnumChildWindows visits descendants at every depth and returns only when it is done, so the
    // stack vector outlives every callback.
    EnumChildWindows (parent, collectChild, reinterpret_cast<LPARAM> (&children));
    return children;
}

// How many different colours the window shows, read back from the screen.
size_t coloursShownBy (HWND window)
{
    RECT r {};
    GetClientRect (window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A client area of zero size counts as no colours, and no GDI objects are created.
    if (w <= 0 || h <= 0)
        return 0;

    // Copies what the window's client area currently shows. It does not ask the window to paint
    // again.
    HDC screen = GetDC (window);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, w, h);
    auto* old = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // The bitmap is deselected before GetDIBits, which requires that the bitmap not be selected
    // into a device context.
    SelectObject (memory, old);

    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof (bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height asks for rows from top to bottom.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    // 32 bits per pixel, so each pixel fills exactly one DWORD in pixels.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels ((size_t) (w * h));
    GetDIBits (memory, bitmap, 0, (UINT) h, pixels.data(), &bi, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, screen);

    std::set<DWORD> colours;
    for (auto p : pixels)
        colours.insert (p & 0xffffffu);
    return colours.size();
}

// The faces the framework asks the system for on Windows, and what the system gives: text
// is drawn through GDI, which substitutes a face it does not have.
TEST (WindowsText, DefaultFacesResolveToAnInstalledFont)
{
    // The two placeholder names that the framework resolves to real faces.
    for (const auto& placeholder :
         { juce::Font::getDefaultSansSerifFontName(), juce::Font::getDefaultMonospacedFontName() })
    {
        SCOPED_TRACE (placeholder);
        // The framework resolves the placeholder. The name it settles on is then handed to GDI.
        auto typeface = juce::Font (placeholder, 13.0f, juce::Font::plain).getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        const auto name = typeface->getName();
        HDC dc = CreateCompatibleDC (nullptr);
        // A negative height asks for a character height of 13 px rather than a cell height.
        HFONT font = CreateFontW (-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, name.toWideCharPointer());
        ASSERT_NE (font, nullptr);
        auto* old = SelectObject (dc, font);
        wchar_t face[LF_FACESIZE] {};
        // Returns the face GDI actually selected, which may be a substitute. A length of 0 means
        // the call failed.
        const int length = GetTextFaceW (dc, LF_FACESIZE, face);
        SIZE extent {};
        // The width of the six characters of "Torvel" in this font. A positive width shows the
        // face renders text at all.
        GetTextExtentPoint32W (dc, L"Torvel", 6, &extent);
        SelectObject (dc, old);
        DeleteObject (font);
        DeleteDC (dc);

        // The face names and width are only printed. The checks below only require that both were
        // obtained.
        std::cout << "[ measured ] " << placeholder << " asks for " << name << ", drawn with " << juce::String (face)
                  << ", \"Torvel\" at 13 px is " << extent.cx << " px wide\n";
        EXPECT_GT (length, 0);
        EXPECT_GT (extent.cx, 0);
    }
}

TEST_F (WindowsModule, EditorOpensInAWindowAndCloses)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    // The instance is prepared before its editor is created.
    instance->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (instance->hasEditor());

    // The test owns the editor through unique_ptr. Resetting it later is what closes the window.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);

    editor->setTopLeftPosition (40, 40);
    // Puts the editor on the desktop as a top-level window with a title bar. The pump then gives
    // the window time to be created and painted.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpMessagesFor (1500);

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // On Windows the peer's native handle is the HWND.
    auto* window = static_cast<HWND> (peer->getNativeHandle());
    ASSERT_TRUE (IsWindowVisible (window));

    // The plug-in's own view is a child window of the host's.
    const auto children = childWindowsOf (window);
    // The check uses the first window that the enumeration returns.
    ASSERT_FALSE (children.empty()) << "the plug-in attached no view";
    RECT r {};
    GetClientRect (children.front(), &r);
    EXPECT_GT (r.right - r.left, 0);
    EXPECT_GT (r.bottom - r.top, 0);
    const auto colours = coloursShownBy (children.front());
    std::cout << "[ measured ] editor " << r.right - r.left << " x " << r.bottom - r.top << ", " << colours
              << " colours on screen\n";
    // More than four distinct colours is taken as proof that the editor drew something.
    EXPECT_GT (colours, 4u) << "the editor drew nothing";

    editor.reset();
    // Lets the window's teardown finish on the message thread before it is checked.
    pumpMessagesFor (300);
    EXPECT_FALSE (IsWindow (window)) << "closing the editor closes its window";
    // After the editor is deleted, the processor no longer reports an active editor.
    EXPECT_EQ (instance->getActiveEditor(), nullptr);

    // Still a working plug-in.
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // An impulse at sample 10 of the left channel. The same buffer is processed four times in
    // place, each time feeding the previous output back in.
    buffer.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    for (int b = 0; b < 4; ++b)
        instance->processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    instance->releaseResources();
}
} // namespace

int main (int argc, char** argv)
{
    // Created before gtest starts and alive for the whole run, so every test has the message
    // manager it needs.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
