#include "cli/CommandLine.h"

#include "cli/FileIo.h"
#include "cli/Options.h"
#include "cli/OutputForm.h"
#include "cli/Texts.h"

#include "configs/ConfigStore.h"
#include "configs/ReadyMade.h"
#include "engine/Guess.h"
#include "engine/Conversion.h"
#include "engine/Languages.h"
#include "profile/Profile.h"
#include "res/Version.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <string_view>

namespace
{
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kStandardInput = "-";

void Report(std::string_view subject, std::string_view message)
{
    std::fprintf(stderr, "snipmark-convert: %.*s: %.*s\n", static_cast<int>(subject.size()),
                 subject.data(), static_cast<int>(message.size()), message.data());
}

void ReportWriteError()
{
    Report(CCommandLine::Tr("standard output"),
           CCommandLine::Tr("write error: %1", {std::strerror(errno)}));
}

bool WriteOut(std::string_view data)
{
    if (WriteAll(STDOUT_FILENO, data))
        return true;
    ReportWriteError();
    return false;
}

// Closing reports a failure that an earlier write could not, such as a full disk over NFS.
bool CloseOutput()
{
    if (close(STDOUT_FILENO) == 0)
        return true;
    ReportWriteError();
    return false;
}

// Writes each piece as the converter hands it over; a write error, reported, ends the conversion.
class CStandardOutput : public COutputSink
{
public:
    struct WriteError
    {
    };

    void Write(std::string_view piece) override
    {
        if (!WriteOut(piece))
        {
            m_bFailed = true;
            throw WriteError();
        }
    }
    bool Failed() const { return m_bFailed; }

private:
    bool m_bFailed = false;
};

std::string DisplayName(std::string_view path)
{
    return path == kStandardInput ? CCommandLine::Tr("standard input") : std::string(path);
}

// The language a file's extension names, or -1 when it names none (standard input too).
int LanguageOfFile(std::string_view path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return -1;
    return FindLanguageOfExtension(path.substr(dot));
}

// The named configurations as the Properties dialog reads them, the ready-made ones where no
// store exists; damage and a store that cannot be read are reported, and fail.
StoreContents ReadNamedConfigurations()
{
    StoreContents contents = ReadStoreOrReadyMade(StoreLocations::Standard());
    if (contents.nError)
    {
        Report(contents.strPath, std::strerror(contents.nError));
        contents.bFailed = true;
    }
    else if (contents.bFailed)
        Report(contents.strPath,
               CCommandLine::Tr("damaged configuration store: only the configurations before "
                                "the damage could be read"));
    return contents;
}

// Takes the decorations and tab size of the configuration named name, found ignoring case.
bool TakeNamedConfiguration(const std::string& name, DecorationSet& decorations)
{
    const StoreContents contents = ReadNamedConfigurations();
    if (contents.bFailed)
        return false;
    const int index = FindConfiguration(contents.list, name);
    if (index < 0)
    {
        Report(contents.bReadyMade
                   ? CCommandLine::Tr("ready-made configurations (no %1 yet)", {kStoreFileName})
                   : contents.strPath,
               CCommandLine::Tr("no configuration named '%1'", {name}));
        return false;
    }
    decorations = contents.list[static_cast<size_t>(index)].set;
    return true;
}

// The one place where the decorations and the tab size of a run are chosen; false when the
// named configuration cannot be had or its tab size is one the Properties dialog refuses.
bool ChooseDecorations(const ConvertOptions& options, DecorationSet& decorations)
{
    decorations = DecorationSet::Defaults();
    std::string source; // where the tab size came from
    if (options.m_strConfigName)
    {
        if (!TakeNamedConfiguration(*options.m_strConfigName, decorations))
            return false;
        source = CCommandLine::Tr("configuration '%1'", {*options.m_strConfigName});
    }
    else if (!options.m_bDefaults)
    {
        std::string cfgName; // which named configuration: of no use here
        const std::unique_ptr<QSettings> profile = OpenProfile();
        ReadProfile(*profile, decorations, cfgName);
        source = profile->fileName().toStdString();
    }
    const int tabSize = decorations.m_nTabSize;
    if (options.m_nTabSize)
        decorations.m_nTabSize = *options.m_nTabSize;
    else if (tabSize < 0 || tabSize > kMaxTabSize)
    {
        // Only a stored configuration or the profile holds such a size: the dialog would refuse
        // it as well, and a huge one would exhaust memory.
        Report(source, CCommandLine::Tr("tab size %1 is outside 0 to %2; give --tab-size",
                                        {std::to_string(tabSize), std::to_string(kMaxTabSize)}));
        return false;
    }
    return true;
}

// Reads the file at path, or standard input for "-"; false when it cannot be read, reported.
bool Read(std::string_view path, CInputText& input)
{
    const bool standardInput = path == kStandardInput;
    const int fd =
        standardInput ? STDIN_FILENO : open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    const bool wasRead = fd >= 0 && input.Load(fd);
    const int readError = errno;
    if (fd >= 0 && !standardInput)
        close(fd);
    if (!wasRead)
        Report(DisplayName(path), std::strerror(readError));
    return wasRead;
}

class CFileConverter
{
public:
    CFileConverter(const ConvertOptions& options, const DecorationSet& decorations)
        : m_options(options), m_bPreformatted(options.m_bPreformatted ? 1 : 0),
          m_decorations(decorations),
          m_form{options.m_bInline, options.m_bPage, options.m_bPreformatted}
    {
    }

    int Run()
    {
        if (!WriteOut(m_form.Start(m_options.m_files)))
            return kFailure;
        bool allConverted = true;
        for (const std::string& path : m_options.m_files)
        {
            const Outcome outcome = ConvertFile(path);
            if (outcome == Stopped)
                return kFailure;
            allConverted = allConverted && outcome == Converted;
        }
        if (!WriteOut(m_form.End()) || !CloseOutput())
            return kFailure;
        return allConverted ? kSuccess : kFailure;
    }

private:
    enum Outcome
    {
        Converted,
        Skipped, // reported; the other files are still converted
        Stopped, // the output cannot be written: nothing more can be done
    };

    Outcome ConvertFile(std::string_view path)
    {
        try
        {
            CInputText input;
            if (!Read(path, input))
                return Skipped;
            const int index = LanguageFor(path, input.Text());
            const ScannedText& scanned = input.Scanned();
            WarnOfNoText(path, input.Text(), scanned, index);
            if (index < 0) // no code, or a guessed language that has no converter
                return WriteOut(input.Text()) ? Converted : Stopped;
            CConverter* converter = ConverterFor(index);
            if (!converter)
                return Stopped;
            if (m_form.bInline)
                return ConvertWhole(path, converter, scanned);
            CStandardOutput output;
            const Conversion::Outcome outcome = ConvertTextTo(
                converter, m_bPreformatted, m_decorations, scanned, !m_options.m_bBare, output);
            if (output.Failed())
                return Stopped;
            return Reported(path, outcome, *converter);
        }
        catch (const std::bad_alloc&)
        {
            Report(DisplayName(path), CCommandLine::Tr("out of memory"));
            return Skipped;
        }
    }

    // The index into g_languages: --lang's, else the extension's, else the guess's (as for
    // --lang auto); -1 when the guess finds no code.
    int LanguageFor(std::string_view path, std::string_view text) const
    {
        const int named = m_options.m_bAuto ? -1
                          : m_options.m_nLanguage >= 0 ? m_options.m_nLanguage
                                                        : LanguageOfFile(path);
        return named >= 0 ? named : FindLanguage(GuessLanguage(text).strLanguage);
    }

    // Null when the keyword file named on the command line cannot be read.
    CConverter* ConverterFor(int index)
    {
        std::unique_ptr<CConverter>& converter = m_converters.at(static_cast<size_t>(index));
        if (converter)
            return converter.get();
        if (!m_options.m_strKeywordFile)
        {
            converter = CreateConverter(index, &m_bPreformatted, &m_decorations);
            return converter.get();
        }
        const Language& language = g_languages[static_cast<size_t>(index)];
        converter = CreateBareConverter(index, &m_bPreformatted, &m_decorations);
        if (converter->LoadKeywordsFrom(*m_options.m_strKeywordFile, language.nCaseSensitive))
            return converter.get();
        Report(*m_options.m_strKeywordFile,
               CCommandLine::Tr("cannot read keyword file: %1", {std::strerror(errno)}));
        converter.reset();
        return nullptr;
    }

    // The converter stops at the first NUL, as it does for the clipboard's text; a file that is
    // no text is converted only when a language is named, and passes unchanged under a guess.
    static void WarnOfNoText(std::string_view path, std::string_view text, const ScannedText& scanned, int index)
    {
        if (index >= 0 && scanned.bCutAtNul)
            Report(DisplayName(path), CCommandLine::Tr("warning: NUL byte at offset %1; the text "
                                                       "is converted up to it",
                                                       {std::to_string(scanned.text.size())}));
        else if (HoldsNoText(text))
            Report(DisplayName(path),
                   index >= 0 ? CCommandLine::Tr("warning: the file is no text; it is converted all the same")
                              : CCommandLine::Tr("warning: the file is no text; it passes unchanged"));
    }

    // The inline styles are set on the whole result: it is converted whole, then written.
    Outcome ConvertWhole(std::string_view path, CConverter* converter, const ScannedText& text)
    {
        const Conversion conversion =
            ConvertText(converter, m_bPreformatted, m_decorations, text, !m_options.m_bBare);
        const Outcome outcome = Reported(path, conversion.outcome, *converter);
        if (outcome != Converted)
            return outcome;
        return WriteOut(m_form.Text(conversion.strResult)) ? Converted : Stopped;
    }

    // Reports a failed conversion, and a text converted without highlighting.
    static Outcome Reported(std::string_view path, Conversion::Outcome outcome, const CConverter& converter)
    {
        if (outcome != Conversion::Converted)
        {
            Report(DisplayName(path), FailureText(outcome));
            return Skipped;
        }
        if (!converter.WasHighlighted())
            Report(DisplayName(path), CCommandLine::Tr("warning: too large or too complex to highlight; "
                                                       "converted without highlighting"));
        return Converted;
    }

    static std::string FailureText(Conversion::Outcome outcome)
    {
        switch (outcome)
        {
        case Conversion::OutOfMemory:
            return CCommandLine::Tr("out of memory");
        case Conversion::TabsTooWide:
            return CCommandLine::Tr("its tabs would grow too wide at this tab size");
        default:
            return CCommandLine::Tr("the conversion failed");
        }
    }

    const ConvertOptions& m_options;
    int m_bPreformatted;
    DecorationSet m_decorations;
    std::vector<std::unique_ptr<CConverter>> m_converters{g_languages.size()};
    OutputForm m_form;
};

int WriteAndClose(std::string_view text)
{
    return WriteOut(text) && CloseOutput() ? kSuccess : kFailure;
}

// One line a file, "FILE: LANG", LANG guessed from the file's text.
int GuessFiles(const std::vector<std::string>& files)
{
    bool allRead = true;
    for (const std::string& path : files)
    {
        CInputText input;
        if (!Read(path, input))
        {
            allRead = false;
            continue;
        }
        const LanguageGuess guess = GuessLanguage(input.Text());
        if (!WriteOut(path + ": " + std::string(guess.strLanguage) + "\n"))
            return kFailure;
    }
    return CloseOutput() && allRead ? kSuccess : kFailure;
}

// The names one a line, in the order of the dialog's list; where they came from on standard error.
int ListConfigurations()
{
    const StoreContents contents = ReadNamedConfigurations();
    if (contents.bReadyMade)
        std::fputs(CCommandLine::Tr("snipmark-convert: no configuration store %1 yet: these are "
                                    "the ready-made configurations\n",
                                    {kStoreFileName})
                       .c_str(),
                   stderr);
    else if (!contents.bFailed)
        std::fputs(CCommandLine::Tr("snipmark-convert: configurations of %1\n", {contents.strPath})
                       .c_str(),
                   stderr);
    std::string names;
    for (const NamedConfiguration& entry : contents.list)
        names += entry.strName + "\n";
    const int written = WriteAndClose(names);
    return contents.bFailed ? kFailure : written;
}

// "-" for an empty column of --list-languages.
std::string Column(const char* text)
{
    return *text ? text : "-";
}

// One line a language, its columns separated by tabs: the name, the other names, the name a
// menu shows, the extensions.
int ListLanguages()
{
    std::string lines;
    for (const Language& language : g_languages)
        lines += std::string(language.pszName) + "\t" + Column(language.pszAliases) + "\t" +
                 language.pszDisplayName + "\t" + Column(language.pszExtensions) + "\n";
    return WriteAndClose(lines);
}
} // namespace

int RunCommandLine(int argc, char** argv)
{
    // A closed pipe is reported as a write error rather than ending the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    // The C library's error texts in the user's language, as ours; the grammars' scanners then
    // class characters as in the desktop program, whose Qt does the same.
    std::setlocale(LC_ALL, "");
    ConvertOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "snipmark-convert: %s\n%s%s", error.c_str(),
                     CCommandLine::Tr(kUsageLine).c_str(),
                     CCommandLine::Tr("Try 'snipmark-convert --help' for more.\n").c_str());
        return kUsageError;
    }
    switch (options.m_action)
    {
    case ConvertOptions::Help:
        return WriteAndClose(CCommandLine::Tr(kUsageLine) + HelpText());
    case ConvertOptions::Version:
        return WriteAndClose("snipmark-convert (Snipmark) " SNIPMARK_FILE_VERSION "\n");
    case ConvertOptions::ListConfigs:
        return ListConfigurations();
    case ConvertOptions::ListLanguages:
        return ListLanguages();
    case ConvertOptions::Guess:
        return GuessFiles(options.m_files);
    case ConvertOptions::Convert:
        break;
    }
    DecorationSet decorations;
    if (!ChooseDecorations(options, decorations))
        return kFailure;
    return CFileConverter(options, decorations).Run();
}
