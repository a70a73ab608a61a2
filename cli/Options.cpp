/*
 * Turns the argument list into a ConvertOptions and supplies the usage line and the help text.
 * ParseOptions walks the arguments once, left to right: an option that TakesValue knows goes to
 * ApplyValue, any other to ApplyFlag, and what is no option is collected as a file. The first
 * error ends the walk with a translated message, which RunCommandLine prints before it returns the
 * usage status. Where two options set the same field, the later one wins.
 */
#include "cli/Options.h"

#include "cli/Texts.h"

#include "engine/Languages.h"
#include "engine/DecorationSet.h"

#include <charconv>
#include <string_view>

// Only marked for translation here; RunCommandLine passes it through Tr where it is printed.
const char* const kUsageLine =
    QT_TRANSLATE_NOOP("CCommandLine", "Usage: snipmark-convert [OPTION]... [FILE]...\n");

namespace
{
// The columns a UTF-8 text takes: one a character.
size_t Width(std::string_view text)
{
    size_t width = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é", the bytes C3 A9,
    // gives 1.
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// The words of text in lines of at most 79 characters, each line after the first indented as the
// help's option texts are.
std::string WrapHelpText(const std::string& text)
{
    constexpr size_t kIndent = 19;
    constexpr size_t kWidth = 79;
    std::string wrapped;
    // The first line begins after the option's name, which already fills these 19 columns in
    // HelpText.
    size_t column = kIndent;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view word(text.data() + start, end - start);
        // A word carries its trailing space, which may fall in column 80 because a break replaces
        // it: at column 72 "guessed " reaches 80 and stays, at 73 it moves to the next line.
        if (column + Width(word) > kWidth + 1)
        {
            // Overwrites the space that ended the previous word, so one must have been written:
            // the first word may take at most 61 columns.
            wrapped.back() = '\n';
            wrapped.append(kIndent, ' ');
            column = kIndent;
        }
        wrapped += word;
        column += Width(word);
        start = end;
    }
    return wrapped;
}
} // namespace

std::string HelpText()
{
    // The text for --lang is translated and given its language names before it is wrapped, as its
    // length is known only then. The other lines are broken by hand.
    return CCommandLine::Tr(
        "Converts each FILE to syntax-highlighted HTML on standard output.\n"
        "With no FILE, or when FILE is -, standard input is read.\n"
        "The decorations and the tab size are those of the desktop application's settings\n"
        "profile ($XDG_CONFIG_HOME/Snipmark/Snipmark.ini), so both convert alike.\n"
        "\n"
        "  --lang LANG      %1\n"
        "  --guess          print 'FILE: LANG' for each FILE, LANG guessed from its text\n"
        "                   (text: no code; binary: no text at all)\n"
        "  --no-pre         \"Preformatted text\" off: spaces as &nbsp;, line breaks as <BR>\n"
        "  --tab-size N     a tab becomes N spaces, 0 to %2 (default: the profile's)\n"
        "  --bare           no <PRE> ... </PRE> around each text\n"
        "  --inline         the styles written into the tags, in a monospace block, as Rich paste\n"
        "                   puts them on the clipboard: colours without a stylesheet\n"
        "  --page           a complete HTML5 page around the texts, the stylesheet embedded\n"
        "  --keywords FILE  read the keywords from FILE instead of the language's keyword file\n"
        "  --defaults       ignore the settings profile: the built-in decorations, tab size 4\n"
        "  --config NAME    the decorations and tab size of the named configuration NAME, as\n"
        "                   saved in the Properties dialog (the name matched ignoring case)\n"
        "  --list-configs   list the names of the named configurations and exit\n"
        "  --list-languages list the languages, one a line: the name --lang takes, its other\n"
        "                   names, the name menus show and the extensions; then exit\n"
        "  --help           show this help and exit\n"
        "  --version        show the version and exit\n"
        "\n"
        "Exit status: 0 on success, 1 when a file, the keyword file or the named configuration\n"
        "could not be read or the output not written, 2 on a usage error.\n",
        {WrapHelpText(CCommandLine::Tr("the language, one of %1, or auto: guessed from each text, "
                                       "which passes unchanged when it is no code; without it "
                                       "the file's extension decides, and standard input and "
                                       "unknown extensions are guessed as with auto",
                                       {LanguageNames()})),
         std::to_string(kMaxTabSize)});
}

namespace
{
bool ParseTabSize(std::string_view text, std::optional<int>& tabSize)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "8x" leaves a rest, an empty text or an overflow
    // sets error, and "-1" parses but is below 0. On failure tabSize keeps its old value.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kMaxTabSize)
        return false;
    tabSize = value;
    return true;
}

// Applies one option that takes a value; false with error set when the value is not valid.
bool ApplyValue(std::string_view name, std::string_view value, ConvertOptions& options,
                std::string& error)
{
    if (name == "--lang")
    {
        // Both fields are set each time, so that a language named after an earlier "--lang auto"
        // switches the guessing off again.
        options.m_bAuto = value == "auto";
        options.m_nLanguage = FindLanguage(value);
        if (options.m_nLanguage < 0 && !options.m_bAuto)
            error = CCommandLine::Tr("unknown language '%1' (use %2 or auto)",
                                     {value, LanguageNames()});
    }
    else if (name == "--tab-size")
    {
        if (!ParseTabSize(value, options.m_nTabSize))
            error = CCommandLine::Tr("invalid tab size '%1' (use 0 to %2)",
                                     {value, std::to_string(kMaxTabSize)});
    }
    else if (name == "--config")
        options.m_strConfigName = value;
    else
        options.m_strKeywordFile = value;
    // Only the failing branches write error, so the caller must pass it in empty.
    return error.empty();
}

// Keep in step with ApplyValue: its last branch takes any name it does not test for as --keywords.
bool TakesValue(std::string_view name)
{
    return name == "--lang" || name == "--tab-size" || name == "--keywords" || name == "--config";
}

// Applies one option without a value; false when there is no such option.
bool ApplyFlag(std::string_view name, ConvertOptions& options)
{
    // The actions share one field: "--help --version" shows the version. Parsing goes on after
    // them, so a later bad option is still a usage error.
    if (name == "--no-pre")
        options.m_bPreformatted = false;
    else if (name == "--bare")
        options.m_bBare = true;
    else if (name == "--inline")
        options.m_bInline = true;
    else if (name == "--page")
        options.m_bPage = true;
    else if (name == "--defaults")
        options.m_bDefaults = true;
    else if (name == "--help")
        options.m_action = ConvertOptions::Help;
    else if (name == "--version")
        options.m_action = ConvertOptions::Version;
    else if (name == "--list-configs")
        options.m_action = ConvertOptions::ListConfigs;
    else if (name == "--list-languages")
        options.m_action = ConvertOptions::ListLanguages;
    else if (name == "--guess")
        options.m_action = ConvertOptions::Guess;
    else
        return false;
    return true;
}
} // namespace

bool ParseOptions(int argc, char** argv, ConvertOptions& options, std::string& error)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        // A lone "-" is a file, standard input; after "--" even "-x" is one.
        if (optionsEnded || arg == "-" || !arg.starts_with("-"))
        {
            options.m_files.emplace_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        // "--name=value" or "--name value"
        const size_t equals = arg.find('=');
        // Without "=" the name is the whole argument, as substr accepts npos for the length.
        const std::string_view name = arg.substr(0, equals);
        if (TakesValue(name))
        {
            // Must precede the ++i below, which would otherwise read the null pointer at
            // argv[argc].
            if (equals == std::string_view::npos && i + 1 == argc)
            {
                error = CCommandLine::Tr("option '%1' needs a value", {name});
                return false;
            }
            // The next argument is taken whatever it looks like: "--config --bare" asks for a
            // configuration named "--bare". Only the first "=" splits, so "--config=a=b" gives
            // "a=b".
            const std::string_view value = equals == std::string_view::npos
                                               ? std::string_view(argv[++i])
                                               : arg.substr(equals + 1);
            if (!ApplyValue(name, value, options, error))
                return false;
        }
        else if (equals != std::string_view::npos || !ApplyFlag(name, options))
        {
            // Reached for "--bare=1" too, since a flag takes no value.
            error = CCommandLine::Tr("unknown option '%1'", {arg});
            return false;
        }
    }
    // With this, converting and guessing find at least one entry and need no case of their own for
    // standard input.
    if (options.m_files.empty())
        options.m_files.emplace_back("-");
    return true;
}
