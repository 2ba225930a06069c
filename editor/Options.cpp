// Parses cadhost's command line into Options; every refusal names the argument.
#include "Options.h"

#include <win32/System.h>

namespace cadhost {

const char* usageText()
{
    return "usage: cadhost [--batch] [--script FILE] [--load MODULE]... [--profile DIR]\n"
           "               [--windows-version MAJOR.MINOR[,PLATFORM]] [DRAWING]\n";
}

std::variant<Options, OptionError> parseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--script" || arg == "--load" || arg == "--profile" ||
                   arg == "--windows-version") {
            const auto v = value();
            if (!v)
                return OptionError{"option " + arg + " needs a value"};
            if (arg == "--script") {
                options.script = *v;
            } else if (arg == "--load") {
                options.modules.push_back(*v);
            } else if (arg == "--profile") {
                options.profileDir = *v;
            } else {
                if (!win32::parseWindowsVersion(*v))
                    return OptionError{"--windows-version \"" + *v +
                                       "\" is not of the form MAJOR.MINOR[,nt|windows|win32s]"};
                options.windowsVersion = *v;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return OptionError{"unknown option \"" + arg + "\""};
        } else {
            if (arg == "--") {
                if (i + 1 >= args.size())
                    break;
                ++i;
            }
            if (options.drawing)
                return OptionError{"more than one drawing given (\"" + *options.drawing +
                                   "\" and \"" + args[i] + "\")"};
            options.drawing = args[i];
        }
    }
    return options;
}

} // namespace cadhost
