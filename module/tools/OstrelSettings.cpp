// ostrel_settings PROFILE [KEY VALUE]...: stores the module's settings (dialog name "ostrel") in a
// cadhost profile folder and checks that the three layer settings are there. Used by
// `./ostrel export`, which seeds a temporary profile so that the user's stored settings stay as
// they are. Exit 0 when the layers are set; 3 with the missing keys on standard output; 2 on
// misuse.
#include <acui/DialogData.h>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kDialogName = "ostrel";
constexpr std::string_view kKeys[] = {"Delimiter", "LayerPoint", "LayerNumber", "LayerHeight"};

bool IsKnownKey(std::string_view key)
{
    for (std::string_view known : kKeys) {
        if (key == known)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: ostrel_settings PROFILE [KEY VALUE]...\n");
        return 2;
    }
    acui::setProfileDir(argv[1]);
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!IsKnownKey(argv[i])) {
            std::fprintf(stderr, "ostrel_settings: unknown setting \"%s\"\n", argv[i]);
            return 2;
        }
        if (!acui::writeDialogData(kDialogName, argv[i], argv[i + 1])) {
            std::fprintf(stderr, "ostrel_settings: cannot store %s in %s\n", argv[i],
                         acui::dialogDataFile().c_str());
            return 2;
        }
    }
    std::string missing;
    for (std::string_view key : {kKeys[1], kKeys[2], kKeys[3]}) {
        const auto value = acui::readDialogData(kDialogName, key);
        if (value && !value->empty())
            continue;
        if (!missing.empty())
            missing += ", ";
        missing += key;
    }
    if (missing.empty())
        return 0;
    std::printf("%s\n", missing.c_str());
    return 3;
}
