// Torvel.lv2 in a third-party host, driven as a user drives it: Debian's jalv (GTK) with a JACK
// server on the dummy driver, on a desktop of its own with a window manager. The plug-in's own
// window is embedded in jalv's; the test clicks and types through the X server and reads what
// the plug-in reports to the host (jalv's dump of the plug-in's messages to its interface).

#include "CanvasPoints.h"
#include "HostDesktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

// Every value the plug-in reported for one parameter, in order.
std::vector<double> reportedValues (const std::string& dump, const std::string& id)
{
    std::vector<double> values;
    const auto property = std::string (TORVEL_LV2_URI) + ":" + id + "> ;";
    for (auto at = dump.find (property); at != std::string::npos; at = dump.find (property, at + 1))
    {
        const auto value = dump.find ("patch:value \"", at);
        if (value == std::string::npos)
            break;
        values.push_back (std::atof (dump.c_str() + value + 13));
    }
    return values;
}

bool closeTo (double a, double b)
{
    return std::abs (a - b) <= 1e-3 * std::max (1.0, std::abs (b));
}

// One jalv with Torvel on its own desktop and JACK server, shared by the tests of this file.
struct JalvSession
{
    JalvSession()
        : home (std::filesystem::temp_directory_path() / ("torvel-jalv-" + std::to_string (getpid())))
    {
        std::filesystem::create_directories (home);
        if (! screen.ready())
            return;

        const auto server = "torvel-test-" + std::to_string (getpid());
        const std::map<std::string, std::string> environment {
            { "DISPLAY", screen.name() },
            { "HOME", home.string() },
            { "JACK_DEFAULT_SERVER", server },
            { "JACK_NO_START_SERVER", "1" },
            { "LV2_PATH", std::filesystem::path (TORVEL_LV2_BUNDLE).parent_path().string() },
        };
        jack = std::make_unique<desktop::Program> (
            std::vector<std::string> { JACKD, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" },
            environment);
        const bool jackUp = desktop::waitUntil (
            [&]
            {
                desktop::Program probe ({ JACK_LSP }, environment, true);
                desktop::waitUntil ([&] { return ! probe.running(); }, 5s);
                return probe.output().find ("system:") != std::string::npos;
            },
            20s);
        if (! jackUp)
            return;

        // Line-buffered, so that each dumped message arrives as the plug-in sends it.
        host = std::make_unique<desktop::Program> (
            std::vector<std::string> { "stdbuf", "-oL", JALV_GTK, "--dump", TORVEL_LV2_URI }, environment, true,
            (home / "jalv-errors.log").string());

        desktop::waitUntil (
            [&]
            {
                if (const auto top = screen.findTopLevel ("Torvel"))
                    plugin = screen.findInside (top, (int) canvas::width, (int) canvas::height);
                return plugin != 0 && screen.isViewable (plugin);
            },
            60s);
        if (plugin == 0)
            return;
        area = screen.screenArea (plugin);
        // Taking events: the MIX knob lights up under the pointer.
        const auto [x, y] = at (canvas::mixRotary);
        responsive = screen.hoverChanges (x, y, on (canvas::mixKnob), 30s);
    }

    ~JalvSession()
    {
        host.reset();
        jack.reset();
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored);
    }

    // A canvas point on the screen.
    std::pair<int, int> at (canvas::Point p) const { return desktop::onScreen (area, p); }
    desktop::Rect on (canvas::Area a) const { return desktop::onScreen (area, a); }

    std::vector<double> reported (const std::string& id) { return reportedValues (host->output(), id); }

    bool waitForReport (const std::string& id, double value)
    {
        return desktop::waitUntil (
            [&]
            {
                const auto values = reported (id);
                return ! values.empty() && closeTo (values.back(), value);
            },
            20s);
    }

    // Double-clicks the point and waits until the field appears in the area; remembers what
    // the area showed before, to see the field close.
    bool openEntry (canvas::Point p, canvas::Area entryArea)
    {
        const auto [x, y] = at (p);
        screen.moveTo (x, y);
        closedArea = on (entryArea);
        closedPicture = screen.grabSettled (closedArea, 5s);
        screen.doubleClick (x, y);
        return desktop::waitUntil ([&] { return screen.grab (closedArea) != closedPicture; }, 10s);
    }

    // Waits until the field opened last is gone again. (A key typed right after a click can
    // reach the window before the click does: the window manager holds the click while it
    // focuses the host's window.)
    // The open field covers the whole area with its own background and frame; closed, the area
    // shows what it showed before (nine pixels in ten alike leave room for a repaint in between).
    bool waitUntilEntryClosed()
    {
        return desktop::waitUntil (
            [&]
            {
                const auto now = screen.grab (closedArea);
                if (now.size() != closedPicture.size() || now.empty())
                    return false;
                size_t alike = 0;
                for (size_t i = 0; i < now.size(); ++i)
                    alike += now[i] == closedPicture[i] ? 1u : 0u;
                return alike * 10 >= now.size() * 9;
            },
            20s);
    }

    void click (canvas::Point p)
    {
        const auto [x, y] = at (p);
        screen.click (x, y);
    }

    std::filesystem::path home;
    desktop::Desktop screen;
    std::unique_ptr<desktop::Program> jack, host;
    unsigned long plugin = 0;
    bool responsive = false;
    desktop::Rect area, closedArea;
    std::vector<std::uint32_t> closedPicture;
};

class JalvHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (session == nullptr)
            session = std::make_unique<JalvSession>();
        ASSERT_TRUE (session->screen.ready()) << "no virtual display with a window manager";
        ASSERT_NE (session->plugin, 0u) << "jalv showed no Torvel window; its errors are in "
                                        << (session->home / "jalv-errors.log").string();
        ASSERT_TRUE (session->host->running());
        ASSERT_TRUE (session->responsive) << "the plug-in's window does not react to the pointer";
    }

    static void TearDownTestSuite() { session.reset(); }

    static inline std::unique_ptr<JalvSession> session;
};

struct TypedValue
{
    const char* text;
    double expected;
};

void PrintTo (const TypedValue& v, std::ostream* os)
{
    *os << '"' << v.text << "\" -> " << v.expected;
}

class JalvTypedKnob : public JalvHost, public ::testing::WithParamInterface<TypedValue>
{
};

TEST_P (JalvTypedKnob, ReachesTheHost)
{
    auto& s = *session;
    ASSERT_TRUE (s.openEntry (canvas::mixRotary, canvas::mixValue)) << "no value field after the double-click";
    s.screen.type (GetParam().text);
    s.screen.key ("Return");
    EXPECT_TRUE (s.waitForReport ("mezcla", GetParam().expected))
        << "jalv never heard mezcla = " << GetParam().expected;
}

INSTANTIATE_TEST_SUITE_P (Mix, JalvTypedKnob,
                          ::testing::Values (TypedValue { "42", 42.0 }, TypedValue { "12,5", 12.5 },
                                             TypedValue { "7.5", 7.5 }),
                          [] (const ::testing::TestParamInfo<TypedValue>& p)
                          { return "Case" + std::to_string (p.index); });

TEST_F (JalvHost, TypedValueGoesToTheFieldAfterAButtonWasClicked)
{
    auto& s = *session;
    // SOLO on and off again: the button the keys used to reach instead of the field.
    const auto solosBefore = s.reported ("lo_solo").size();
    s.click (canvas::lowSolo);
    ASSERT_TRUE (s.waitForReport ("lo_solo", 1.0));
    s.click (canvas::lowSolo);
    ASSERT_TRUE (s.waitForReport ("lo_solo", 0.0));
    const auto solosAfterClicks = s.reported ("lo_solo").size();
    ASSERT_GE (solosAfterClicks, solosBefore + 2);

    ASSERT_TRUE (s.openEntry (canvas::mixRotary, canvas::mixValue));
    s.screen.type ("17");
    s.screen.key ("Return");
    EXPECT_TRUE (s.waitForReport ("mezcla", 17.0));
    EXPECT_EQ (s.reported ("lo_solo").size(), solosAfterClicks) << "Return toggled SOLO";
}

// The plug-in tells the host about BYPASS when it changes, not on every audio block, and the
// host's enabled port does not set it back.
TEST_F (JalvHost, BypassIsReportedOnlyWhenItChanges)
{
    auto& s = *session;
    const auto before = s.reported ("bypass").size();
    std::this_thread::sleep_for (1s); // about 94 blocks
    EXPECT_EQ (s.reported ("bypass").size(), before) << "reports of an unchanged bypass";

    s.click (canvas::bypassButton);
    ASSERT_TRUE (s.waitForReport ("bypass", 1.0));
    std::this_thread::sleep_for (1s);
    const auto values = s.reported ("bypass");
    EXPECT_EQ (values.size(), before + 1);
    EXPECT_TRUE (closeTo (values.back(), 1.0)) << "BYPASS was set back";

    s.click (canvas::bypassButton);
    EXPECT_TRUE (s.waitForReport ("bypass", 0.0));
}

TEST_F (JalvHost, TypedBandEdgeReachesTheHost)
{
    auto& s = *session;
    // The mid and high bands meet at 3.20 kHz: typing there moves the joined pair.
    ASSERT_TRUE (s.openEntry (canvas::edgeLine (3200.0), canvas::edgeEntry (3200.0)));
    s.screen.type ("4k");
    s.screen.key ("Return");
    EXPECT_TRUE (s.waitForReport ("xhigh", 4000.0));
    EXPECT_TRUE (s.waitForReport ("mid_to", 4000.0));
}

TEST_F (JalvHost, EscapeAndAClickElsewhereCloseTheFieldWithoutSetting)
{
    auto& s = *session;
    ASSERT_TRUE (s.openEntry (canvas::mixRotary, canvas::mixValue));
    s.screen.type ("55");
    s.screen.key ("Escape");
    ASSERT_TRUE (s.waitUntilEntryClosed()) << "Escape left the field open";

    ASSERT_TRUE (s.openEntry (canvas::mixRotary, canvas::mixValue));
    s.screen.type ("66");
    s.click (canvas::outputPanelBlank);
    ASSERT_TRUE (s.waitUntilEntryClosed()) << "a click elsewhere left the field open";
    s.screen.key ("Return"); // with no field open, Return sets nothing

    // A value typed afterwards arrives alone: neither 55 nor 66 ever reached the host.
    ASSERT_TRUE (s.openEntry (canvas::mixRotary, canvas::mixValue));
    s.screen.type ("23");
    s.screen.key ("Return");
    ASSERT_TRUE (s.waitForReport ("mezcla", 23.0));
    for (const double v : s.reported ("mezcla"))
    {
        EXPECT_FALSE (closeTo (v, 55.0));
        EXPECT_FALSE (closeTo (v, 66.0));
    }
}
} // namespace
