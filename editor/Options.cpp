// Parses cadhost's command line into Options; every refusal names the argument.
#include "Options.h"

#include <dxf/Encoding.h>
#include <dxf/Reader.h>
#include <win32/System.h>

namespace cadhost {

// Turns the argument list into an Options value, or into an OptionError at the first argument that
// does not fit. parseOptions() walks the list once: split() separates a "--name=value" argument,
// takesValue() tells the options that need a value from the plain switches, and whatever is not an
// option becomes the drawing. Code page, thread count and Windows version are checked here by the
// libraries that use them, so a bad value is refused before a session starts. The usage and help
// texts are fixed strings that parsing does not consult.
const char* usageText()
{
    return "usage: cadhost [--batch] [--script FILE] [--report FILE] [--load MODULE]...\n"
           "               [--profile DIR] [--codepage NAME] [--threads N]\n"
           "               [--windows-version MAJOR.MINOR[,PLATFORM]] [DRAWING]\n";
}

// The usage lines are repeated from usageText() and the range "1 to 64" is written out, while the
// parser takes its limit from dxf::kMaxReadThreads. A new option or another limit must be carried
// into these texts by hand.
const char* helpText()
{
    return "usage: cadhost [--batch] [--script FILE] [--report FILE] [--load MODULE]...\n"
           "               [--profile DIR] [--codepage NAME] [--threads N]\n"
           "               [--windows-version MAJOR.MINOR[,PLATFORM]] [DRAWING]\n"
           "Opens a DXF drawing, loads modules and runs their commands, in a window or\n"
           "from a batch script.\n"
           "\n"
           "  --batch              no window: the script feeds the command line, the\n"
           "                       prompts and the dialogs (operator lines); the\n"
           "                       transcript goes to standard output\n"
           "  --script FILE        the batch input (default: standard input)\n"
           "  --report FILE        batch: write the run report (layers, files, tallies,\n"
           "                       expectations, status) to FILE\n"
           "  --load MODULE        load a module (repeatable); default ostrel.arx\n"
           "                       (beside cadhost, or installed)\n"
           "  --profile DIR        the folder of the dialog data and of Qt's own\n"
           "                       settings (default $XDG_CONFIG_HOME/cadhost)\n"
           "  --codepage NAME      read a drawing before AC1021 in this code page,\n"
           "                       whatever it declares ($DWGCODEPAGE names: ANSI_1252,\n"
           "                       ANSI_1251, ANSI_932)\n"
           "  --threads N          threads that read the ENTITIES section of an ASCII\n"
           "                       drawing (1 to 64; default: one per MiB of the drawing,\n"
           "                       at most the cores and 8); the drawing is the same for\n"
           "                       any number, binary drawings are read on one\n"
           "  --windows-version V  the version GetVersionExA reports:\n"
           "                       MAJOR.MINOR[,nt|windows|win32s]\n"
           "  -h, --help           this text\n"
           "A value may also follow its option after \"=\" (--script=FILE).\n"
           "\n"
           "Exit status: 0 the script ended; 1 a script line could not be applied or a\n"
           "command failed; 2 bad options, a script or drawing that cannot be read, or\n"
           "(batch) a module that cannot be loaded; 3 a command or a module crashed; 4 an\n"
           "@expect line did not hold.\n"
           "Example: cadhost --batch --script export.scr --report run.txt survey.dxf\n";
}

namespace {

// A long option's value follows it as the next argument or after "=" (--script=FILE).
struct Argument
{
    std::string name;
    std::optional<std::string> attached; // the value after "=", if the argument has one
};

Argument split(const std::string& arg)
{
    // The first "=" divides, so a value may contain more of them: "--script=a=b.scr" gives
    // "--script" and "a=b.scr". Without the leading "--" the argument stays whole, which keeps a
    // drawing called "a=b.dxf" in one piece.
    const std::size_t equals = arg.find('=');
    if (!arg.starts_with("--") || equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Each name here needs its own branch in parseOptions(). The last branch there takes whatever
// remains as --windows-version, so a name added only here would have its value checked as a
// Windows version.
bool takesValue(const std::string& name)
{
    return name == "--script" || name == "--load" || name == "--profile" ||
           name == "--windows-version" || name == "--codepage" || name == "--report" ||
           name == "--threads";
}

} // namespace

Result<Options, OptionError> parseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Argument argument = split(args[i]);
        const std::string& arg = argument.name;
        const std::optional<std::string>& attached = argument.attached;
        if (attached && (arg == "--batch" || arg == "--help"))
            return failure(OptionError{"option " + arg + " takes no value"});
        // Quotes the whole argument, value included, as the user typed it. The switches that exist
        // but take no value were answered just above with a message of their own.
        if (attached && !takesValue(arg))
            return failure(OptionError{"unknown option \"" + args[i] + "\""});
        if (attached && attached->empty())
            return failure(OptionError{"option " + arg + "= needs a value after \"=\""});
        // Call this once for each option, since taking the value from the next argument moves i
        // past it. With "--threads 4 a.dxf", i goes from 0 to 1 here and the loop goes on at 2.
        // The next argument is taken whatever it looks like, so "--script --batch" names a script
        // "--batch".
        auto value = [&]() -> std::optional<std::string> {
            if (attached)
                return attached;
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "-h" || arg == "--help") {
            // Parsing goes on after the flag is set, so a bad argument later in the line is still
            // an error.
            options.help = true;
        } else if (takesValue(arg)) {
            const auto v = value();
            if (!v)
                return failure(OptionError{"option " + arg + " needs a value"});
            if (arg == "--script") {
                options.script = *v;
            } else if (arg == "--load") {
                // Repeats add up in the order given; the other options with a value keep the last
                // one.
                options.modules.push_back(*v);
            } else if (arg == "--profile") {
                options.profileDir = *v;
            } else if (arg == "--report") {
                options.report = *v;
            } else if (arg == "--codepage") {
                if (!dxf::isKnownCodepage(*v))
                    return failure(OptionError{"--codepage \"" + *v +
                                                   "\" is not a code page this system " +
                                                   "converts; known: " + dxf::knownCodepageList(),
                                               false});
                options.codepage = *v;
            } else if (arg == "--threads") {
                options.threads = dxf::parseReadThreads(*v);
                if (!options.threads)
                    return failure(OptionError{"--threads \"" + *v +
                                                   "\" is not a number from 1 to " +
                                                   std::to_string(dxf::kMaxReadThreads),
                                               false});
            } else {
                // Only the form is checked and the text is stored; applyStartOptions() parses it
                // again when it sets the version.
                if (!win32::parseWindowsVersion(*v))
                    return failure(
                        OptionError{"--windows-version \"" + *v +
                                        "\" is not of the form MAJOR.MINOR[,nt|windows|win32s]",
                                    false});
                options.windowsVersion = *v;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            // A mistyped option is refused here instead of being opened as a drawing. A lone "-"
            // is too short for this test and counts as a drawing name.
            return failure(OptionError{"unknown option \"" + arg + "\""});
        } else {
            // After "--" the next argument is the drawing even if it starts with a dash. A "--" at
            // the very end names nothing and is accepted.
            if (arg == "--") {
                if (i + 1 >= args.size())
                    break;
                ++i;
            }
            if (options.drawing)
                return failure(OptionError{"more than one drawing given (\"" + *options.drawing +
                                           "\" and \"" + args[i] + "\")"});
            // args[i] is used, not arg: after "--" arg still holds the "--" itself. With "--
            // --old=1.dxf" i has moved to 1, and the name is stored whole, without being split at
            // "=".
            options.drawing = args[i];
        }
    }
    // What was not given keeps its default; an empty module list is what loadStartupModules()
    // takes as a request for ostrel.arx.
    return options;
}

} // namespace cadhost
