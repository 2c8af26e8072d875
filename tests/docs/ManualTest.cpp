// The user manuals held against the product: every text they show in bold is a text of the
// product, every parameter ID and command-line option they name exists, the ranges and defaults
// of their tables are the parameters' own, every parameter is described, and the links lead
// somewhere. The Spanish manual follows the English one section by section and picture by picture.

#include "RenderOptions.h"
#include "core/Parameters.h"

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace
{
const juce::File sourceRoot { TORVEL_SOURCE_DIR };
const juce::File docsFolder = sourceRoot.getChildFile ("docs");

//==============================================================================
// Every string literal of the window's sources (adjacent literals joined, as the compiler joins
// them), trimmed, and the labels of the parameters' choices: the texts the window, its menus,
// dialogs and hints can show. The rest of the parameter table is left out: its names are what
// hosts show, which the manuals put in double quotes.
// The standalone program's frame comes from the framework, from our changed copy where we
// carry one.
class SourceTexts
{
public:
    SourceTexts()
    {
        const auto parameterTableFile = sourceRoot.getChildFile ("src/core/Parameters.cpp");
        for (const auto& file :
             sourceRoot.getChildFile ("src").findChildFiles (juce::File::findFiles, true, "*.h;*.cpp"))
            if (file != parameterTableFile)
                scan (file.loadFileAsString().toStdString());

        const juce::File frameworkWindow { TORVEL_STANDALONE_WINDOW };
        const auto changedCopies =
            sourceRoot.getChildFile ("framework").findChildFiles (juce::File::findFiles, true, "*.h;*.cpp");
        bool windowCopied = false;
        for (const auto& file : changedCopies)
        {
            scan (file.loadFileAsString().toStdString());
            windowCopied = windowCopied || file.getFileName() == frameworkWindow.getFileName();
        }
        if (! windowCopied)
            scan (frameworkWindow.loadFileAsString().toStdString());

        // The choices' labels are shown by the window as well (the stereo modes, the quality).
        for (const auto& p : parameterTable())
            for (const auto& choice : p.choices)
                texts.insert (choice.toStdString());
    }

    bool contains (const std::string& text) const { return texts.count (text) > 0; }

private:
    void scan (const std::string& code)
    {
        std::string literal;
        bool joining = false; // a literal ended and only blanks or comments followed so far
        for (size_t i = 0; i < code.size(); ++i)
        {
            const char c = code[i];
            if (c == '/' && i + 1 < code.size() && code[i + 1] == '/')
                i = code.find ('\n', i) == std::string::npos ? code.size() : code.find ('\n', i);
            else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*')
                i = code.find ("*/", i + 2) == std::string::npos ? code.size() : code.find ("*/", i + 2) + 1;
            else if (c == '\'')
                i = skipQuoted (code, i, '\'');
            else if (c == '"')
            {
                if (! joining)
                    literal.clear();
                const auto end = skipQuoted (code, i, '"');
                literal += unescape (code.substr (i + 1, end - i - 1));
                i = end;
                joining = true;
            }
            else if (joining && ! std::isspace ((unsigned char) c)
                     && ! (code.compare (i, 2, "u8") == 0 && i + 2 < code.size() && code[i + 2] == '"'))
            {
                add (literal);
                joining = false;
            }
            else if (joining && code.compare (i, 2, "u8") == 0)
                ++i;
        }
        if (joining)
            add (literal);
    }

    static size_t skipQuoted (const std::string& code, size_t open, char quote)
    {
        for (size_t i = open + 1; i < code.size(); ++i)
        {
            if (code[i] == '\\')
                ++i;
            else if (code[i] == quote)
                return i;
        }
        return code.size();
    }

    static std::string unescape (const std::string& s)
    {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] != '\\' || i + 1 == s.size())
                out += s[i];
            else
                out += s[++i] == 'n' ? '\n' : s[i];
        }
        return out;
    }

    void add (const std::string& literal)
    {
        texts.insert (juce::String::fromUTF8 (literal.c_str()).trim().toStdString());
    }

    std::set<std::string> texts;
};

const SourceTexts& productTexts()
{
    static const SourceTexts texts;
    return texts;
}

// What only hosts show: the parameters' names.
bool isHostName (const std::string& text)
{
    for (const auto& p : parameterTable())
        if (p.name.toStdString() == text)
            return true;
    return false;
}

// The options a tool's own usage text names.
std::set<std::string> optionsOf (const char* tool, const juce::StringArray& args)
{
    std::set<std::string> options;
    const auto usage = runTool (tool, args).output.toStdString();
    const std::regex option ("--[a-z][a-z-]*");
    for (std::sregex_iterator it (usage.begin(), usage.end(), option), end; it != end; ++it)
        options.insert (it->str());
    return options;
}

//==============================================================================
// What a manual says, taken apart: its prose lines, code blocks, tables, headings and links.
struct Manual
{
    explicit Manual (const juce::String& fileName)
        : file (docsFolder.getChildFile (fileName))
    {
        bool inFence = false, inDiagram = false;
        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
        {
            const auto text = line.toStdString();
            if (line.trimStart().startsWith ("```"))
            {
                inFence = ! inFence;
                inDiagram = inFence && line.trim() == "```text";
                if (inDiagram)
                    diagrams.emplace_back();
            }
            else if (inFence)
            {
                codeLines.push_back (text);
                if (inDiagram)
                    diagrams.back().push_back (line);
            }
            else
            {
                proseLines.push_back (text);
                if (line.startsWith ("#"))
                    headings.push_back (text);
                if (line.startsWith ("|") && ! line.startsWith ("|---"))
                    tableRows.push_back (text);
            }
        }
    }

    // The first group of every match in the prose; code spans are searched only when asked for.
    std::vector<std::string> matches (const char* pattern, bool inCode = false) const
    {
        std::vector<std::string> found;
        const std::regex re (pattern), code ("`[^`]*`");
        for (const auto& line : proseLines)
        {
            const auto subject = inCode ? line : std::regex_replace (line, code, "``");
            for (std::sregex_iterator it (subject.begin(), subject.end(), re), end; it != end; ++it)
                found.push_back ((*it)[1].str());
        }
        return found;
    }

    std::vector<std::string> boldTexts() const { return matches (R"(\*\*([^*]+)\*\*)"); }
    std::vector<std::string> codeSpans() const { return matches ("`([^`]+)`", true); }
    std::vector<std::string> pictures() const { return matches (R"(\]\(([^) ]+\.png)\))"); }
    std::vector<std::string> anchors() const { return matches (R"(\]\(#([^)]+)\))"); }

    // The lines under a heading, up to the next heading of the same or a higher level.
    std::vector<std::string> section (const std::string& headingPart) const
    {
        std::vector<std::string> lines;
        size_t level = 0;
        for (const auto& line : proseLines)
        {
            const auto hashes = line.find_first_not_of ('#');
            const bool isHeading = ! line.empty() && line[0] == '#' && hashes != std::string::npos;
            if (level > 0 && isHeading && hashes <= level)
                break;
            if (level > 0)
                lines.push_back (line);
            else if (isHeading && line.find (headingPart) != std::string::npos)
                level = hashes;
        }
        return lines;
    }

    juce::File file;
    std::vector<std::string> proseLines, codeLines, headings, tableRows;
    std::vector<std::vector<juce::String>> diagrams; // the lines of each ```text block
};

// The anchor a heading gets on the project's web pages and in the HTML manual.
std::string anchorOf (const std::string& heading)
{
    auto text = juce::String::fromUTF8 (heading.c_str()).trimCharactersAtStart ("#").trim().toLowerCase();
    juce::String anchor;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        if (c > 127 || juce::CharacterFunctions::isLetterOrDigit (c) || c == '-' || c == '_') // accents stay
            anchor += juce::String::charToString (c);
        else if (c == ' ')
            anchor += "-";
    }
    return anchor.toStdString();
}

bool isParameterId (const std::string& word)
{
    return findParameterDefinition (juce::String (word)) != nullptr;
}

// "180 Hz", "−12 dB", "3.5 kHz" (and the Spanish decimal comma) as a plain number.
double quantity (const std::string& number, const std::string& unit)
{
    const auto text = juce::String::fromUTF8 (number.c_str())
                          .replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-")
                          .replace (",", ".");
    return text.getDoubleValue() * (unit == "kHz" ? 1000.0 : 1.0);
}

const char* const number = R"(((?:\xe2\x88\x92|-|\+)?\d+(?:[.,]\d+)?)\s*(kHz|Hz|dB|%)?)";

//==============================================================================
class ManualText : public ::testing::TestWithParam<const char*>
{
protected:
    Manual manual { GetParam() };
};

// Bold is for what the window shows; what only a host shows (a parameter's name) goes in
// double quotes, in the tables too.
TEST_P (ManualText, BoldTextsAreTextsOfTheWindow)
{
    ASSERT_TRUE (manual.file.existsAsFile());
    const auto bold = manual.boldTexts();
    EXPECT_GT (bold.size(), 100u) << "the manual names the controls in bold";
    for (const auto& text : bold)
    {
        if (isHostName (text) && ! productTexts().contains (text))
            ADD_FAILURE() << "\"" << text << "\" is what a host shows: write it in double quotes, not bold";
        else
            EXPECT_TRUE (productTexts().contains (text)) << "the window has no text \"" << text << "\"";
    }
}

TEST_P (ManualText, CodeNamesParametersAndOptionsThatExist)
{
    const auto render = optionsOf (TORVEL_RENDER_PATH, { "--help" });
    const auto snapshot = optionsOf (TORVEL_SNAPSHOT_PATH, {});
    ASSERT_TRUE (render.count ("--set") && snapshot.count ("--theme")) << "the tools list their options";
    auto either = render;
    either.insert (snapshot.begin(), snapshot.end());

    const std::regex option ("--[a-z][a-z-]*"), set (R"(--set\s+(\S+))");
    const std::regex assignment (R"(^([a-z_]+)=)"), word ("^[a-z]+(_[a-z]+)?$");
    // The options of the tool a command runs (of either, when it names none), and each --set as
    // torvel-render would parse it.
    const auto checkCommand = [&] (const std::string& command)
    {
        const auto& known = command.find ("torvel-snapshot") != std::string::npos ? snapshot
                            : command.find ("torvel-render") != std::string::npos ? render
                                                                                  : either;
        for (std::sregex_iterator it (command.begin(), command.end(), option), end; it != end; ++it)
            EXPECT_TRUE (known.count (it->str())) << "no option " << it->str() << " in: " << command;
        for (std::sregex_iterator it (command.begin(), command.end(), set), end; it != end; ++it)
        {
            juce::String error;
            EXPECT_TRUE (parseSetting (juce::String::fromUTF8 ((*it)[1].str().c_str()), error))
                << error << " in: " << command;
        }
    };

    for (const auto& span : manual.codeSpans())
    {
        std::smatch m;
        if (span.find ("--") != std::string::npos)
        {
            checkCommand (span);
        }
        else if (std::regex_search (span, m, assignment))
        {
            EXPECT_TRUE (isParameterId (m[1])) << "no parameter " << m[1];
        }
        else if (std::regex_match (span, word) && span != "torvel")
        {
            EXPECT_TRUE (isParameterId (span)) << "`" << span << "` names no parameter";
        }
    }
    for (const auto& line : manual.codeLines)
        if (line.find ("torvel-") != std::string::npos)
            checkCommand (line);
}

TEST_P (ManualText, TablesGiveEachParameterItsRangeAndDefault)
{
    const std::regex id ("`([a-z_]+)`");
    const std::regex range (std::string (R"(^\s*(?:de\s+)?)") + number + R"(\s+(?:to|a)\s+)" + number + R"(\s*$)");
    const std::regex leading (std::string (R"(^\s*)") + number);

    std::set<juce::String> checked;
    for (const auto& row : manual.tableRows)
    {
        std::vector<const ParameterDefinition*> parameters;
        for (std::sregex_iterator it (row.begin(), row.end(), id), end; it != end; ++it)
            if (auto* p = findParameterDefinition ((*it)[1].str()))
                parameters.push_back (p);
        if (parameters.empty())
            continue;

        const auto cells = juce::StringArray::fromTokens (juce::String::fromUTF8 (row.c_str()), "|", "");
        for (int c = 0; c < cells.size(); ++c)
        {
            const auto cell = cells[c].toStdString();
            std::smatch m;
            if (! std::regex_match (cell, m, range))
                continue;
            const auto low = quantity (m[1], m[2].matched ? m[2].str() : m[4].str());
            const auto high = quantity (m[3], m[4]);
            const auto defaultCell = cells[c + 1].toStdString();
            std::smatch d;
            ASSERT_TRUE (std::regex_search (defaultCell, d, leading)) << "no default after the range in: " << row;
            for (const auto* p : parameters)
            {
                SCOPED_TRACE (p->id);
                EXPECT_NEAR (low, p->minValue, 1e-3) << row;
                EXPECT_NEAR (high, p->maxValue, 1e-3) << row;
                EXPECT_NEAR (quantity (d[1], d[2]), p->defaultValue, 1e-3) << row;
                checked.insert (p->id);
            }
        }
    }
    for (const auto& p : parameterTable())
    {
        if (p.kind == ParameterKind::floating)
        {
            EXPECT_TRUE (checked.count (p.id)) << "no table gives the range and default of " << p.id;
        }
    }
}

TEST_P (ManualText, DescribesEveryParameter)
{
    std::set<std::string> named;
    for (const auto& span : manual.codeSpans())
        named.insert (span);
    for (const auto& p : parameterTable())
        EXPECT_TRUE (named.count (p.id.toStdString())) << "the manual does not describe " << p.id;
}

TEST_P (ManualText, PicturesAndSectionLinksExist)
{
    for (const auto& picture : manual.pictures())
        EXPECT_TRUE (docsFolder.getChildFile (picture).existsAsFile()) << "no picture " << picture;

    std::set<std::string> sections;
    for (const auto& heading : manual.headings)
        sections.insert (anchorOf (heading));
    for (const auto& anchor : manual.anchors())
        EXPECT_TRUE (sections.count (anchor)) << "no section #" << anchor;
}

// Every option a tool's --help names is explained in the manual, in both languages.
TEST_P (ManualText, ExplainsEveryOptionOfTorvelRender)
{
    const auto text = manual.file.loadFileAsString();
    const auto options = optionsOf (TORVEL_RENDER_PATH, { "--help" });
    ASSERT_GT (options.size(), 10u);
    for (const auto& option : options)
        EXPECT_TRUE (text.contains (option)) << "the manual does not explain torvel-render " << option;
}

// The CPU figures stand in one section, quoted from the command a user can run, with the
// processor, the instruction set its kernels used and the date; nowhere else quotes a share of
// a core.
TEST_P (ManualText, CpuFiguresComeFromTheBenchmarkCommand)
{
    const auto cpu = manual.section ("CPU");
    ASSERT_FALSE (cpu.empty()) << "no section on the CPU figures";
    std::string joined;
    for (const auto& line : cpu)
        joined += line + "\n";
    EXPECT_NE (joined.find ("torvel-render --benchmark"), std::string::npos) << "the figures name the command";
    EXPECT_TRUE (std::regex_search (joined, std::regex (R"(\b20\d\d-[01]\d-[0-3]\d\b)"))) << "the figures have a date";
    EXPECT_TRUE (std::regex_search (joined, std::regex ("AVX-512|AVX2|SSE2"))) << "the figures name the instruction set";
    EXPECT_TRUE (std::regex_search (joined, std::regex (R"((Intel|AMD|processor|procesador)[^\n]*\|?)")))
        << "the figures name the processor";

    const std::set<std::string> inSection (cpu.begin(), cpu.end());
    const std::regex share (R"((CPU|core|núcleo)[^\n]*\d+([.,]\d+)? ?%|\d+([.,]\d+)? ?% (of one core|de un núcleo))");
    for (const auto& line : manual.proseLines)
        if (! inSection.count (line))
        {
            EXPECT_FALSE (std::regex_search (line, share)) << "a CPU figure outside its section: " << line;
        }
}

// The link to the manual in the other language reads as the language, not as a file name.
TEST_P (ManualText, LinkToTheOtherLanguageReadsAsItsLanguage)
{
    const std::regex link (R"(\[([^\]]*)\]\((manual[^)]*\.md)\))");
    int links = 0;
    for (const auto& line : manual.proseLines)
        for (std::sregex_iterator it (line.begin(), line.end(), link), end; it != end; ++it, ++links)
        {
            const auto text = (*it)[1].str();
            EXPECT_EQ (text.find (".md"), std::string::npos) << "link text " << text;
            EXPECT_TRUE (text.find ("English") != std::string::npos || text.find ("español") != std::string::npos)
                << "link text " << text;
        }
    EXPECT_GE (links, 1) << "no link to the manual in the other language";
}

// The diagrams' boxes are closed: below every corner or branch that opens downwards, each line
// has the box's edge in the same column until the corner that closes it, so that no line of
// a box is one character too long or too short.
TEST_P (ManualText, DiagramBoxesLineUp)
{
    ASSERT_FALSE (manual.diagrams.empty());
    const juce::String opening = juce::String::fromUTF8 ("┌┐┬"), closing = juce::String::fromUTF8 ("└┘┴"),
                       edge = juce::String::fromUTF8 ("│├┤┼");
    for (const auto& diagram : manual.diagrams)
        for (size_t row = 0; row < diagram.size(); ++row)
            for (int column = 0; column < diagram[row].length(); ++column)
            {
                if (! opening.containsChar (diagram[row][column]))
                    continue;
                SCOPED_TRACE (diagram[row].toStdString());
                size_t below = row + 1;
                while (below < diagram.size() && edge.containsChar (diagram[below][column]))
                    ++below;
                ASSERT_LT (below, diagram.size()) << "the edge below column " << column << " never closes";
                EXPECT_TRUE (closing.containsChar (diagram[below][column]))
                    << "column " << column << " breaks at line " << below + 1 << " of the diagram: "
                    << diagram[below].toStdString();
            }
}

INSTANTIATE_TEST_SUITE_P (Manuals, ManualText, ::testing::Values ("manual.md", "manual.es.md"),
                          [] (const auto& test) { return std::string (test.index == 0 ? "English" : "Spanish"); });

// The Spanish manual follows the English one: the same sections in the same order, the same
// pictures (made in Spanish), the same tables.
TEST (ManualTranslation, SpanishFollowsEnglish)
{
    const Manual english ("manual.md"), spanish ("manual.es.md");
    const auto levels = [] (const Manual& m)
    {
        std::vector<size_t> result;
        for (const auto& h : m.headings)
            result.push_back (h.find (' '));
        return result;
    };
    EXPECT_EQ (levels (spanish), levels (english));

    auto pictures = spanish.pictures();
    for (auto& p : pictures)
        p = std::regex_replace (p, std::regex (R"(\.es\.png$)"), ".png");
    EXPECT_EQ (pictures, english.pictures());
    EXPECT_EQ (spanish.tableRows.size(), english.tableRows.size());
}

// Each program's manual page names every option its --help names (the page is made from the
// help, so this fails when the making breaks or a page is written by hand again).
TEST (ManualPages, NameEveryOptionOfTheirProgram)
{
    struct Page
    {
        const char* program;
        const char* page;
    };
    const Page pages[] = { { TORVEL_RENDER_PATH, "torvel-render.1" } };
    for (const auto& p : pages)
    {
        SCOPED_TRACE (p.page);
        const auto roff = juce::File (TORVEL_MAN_DIR).getChildFile (p.page).loadFileAsString().replace ("\\-", "-");
        ASSERT_TRUE (roff.contains (".SH OPTIONS")) << roff;
        const auto options = optionsOf (p.program, { "--help" });
        ASSERT_FALSE (options.empty());
        for (const auto& option : options)
            EXPECT_TRUE (roff.contains (juce::String (option) + "\\fR") || roff.contains (juce::String (option) + " "))
                << "the page lacks " << option;
    }
}

// The check itself catches what it is for: a renamed control, a made-up option or ID.
TEST (ManualCheck, RefusesWhatTheProductDoesNotHave)
{
    EXPECT_TRUE (productTexts().contains ("LEVEL MATCH"));
    EXPECT_TRUE (productTexts().contains ("Save preset..."));
    EXPECT_TRUE (productTexts().contains (u8"AÑADIR ↔ FUNDIR"));
    EXPECT_FALSE (productTexts().contains ("Grave Par/Impar")) << "a host's name, not the window's";
    EXPECT_TRUE (isHostName ("Grave Par/Impar"));
    EXPECT_TRUE (productTexts().contains ("Reset to default state")) << "the standalone program's frame";
    EXPECT_FALSE (productTexts().contains ("DRIVE"));
    EXPECT_FALSE (productTexts().contains ("Save preset as..."));
    EXPECT_FALSE (isParameterId ("lo_drive"));
    EXPECT_FALSE (optionsOf (TORVEL_RENDER_PATH, { "--help" }).count ("--preset-folder"));
    EXPECT_EQ (anchorOf ("### An honest A/B with LEVEL MATCH"), "an-honest-ab-with-level-match");
    EXPECT_EQ (anchorOf (u8"## Cómo fluye la señal"), u8"cómo-fluye-la-señal");
}
} // namespace
