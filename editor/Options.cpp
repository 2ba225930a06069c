// Parses cadhost's command line into Options; every refusal names the argument.
#include "Options.h"

#include <charconv>
#include <string_view>

namespace cadhost {

namespace {

std::optional<unsigned> parseUnsigned(std::string_view text)
{
    unsigned value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::pair<unsigned, unsigned>> parseVersion(std::string_view text)
{
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const auto major = parseUnsigned(text.substr(0, dot));
    const auto minor = parseUnsigned(text.substr(dot + 1));
    if (!major || !minor)
        return std::nullopt;
    return std::pair{*major, *minor};
}

} // namespace

const char *usageText()
{
    return "usage: cadhost [--batch] [--script FILE] [--load MODULE]... [--profile DIR]\n"
           "               [--windows-version MAJOR.MINOR] [DRAWING]\n";
}

std::variant<Options, OptionError> parseOptions(const std::vector<std::string> &args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--script" || arg == "--load" || arg == "--profile"
                   || arg == "--windows-version") {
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
                options.windowsVersion = parseVersion(*v);
                if (!options.windowsVersion)
                    return OptionError{"--windows-version \"" + *v
                                       + "\" is not of the form MAJOR.MINOR"};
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
                return OptionError{"more than one drawing given (\"" + *options.drawing
                                   + "\" and \"" + args[i] + "\")"};
            options.drawing = args[i];
        }
    }
    return options;
}

} // namespace cadhost
