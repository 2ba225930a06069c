// ostrel_settings [--copy-of STORED] PROFILE [KEY VALUE]...: stores the module's settings (dialog
// name "ostrel") in a cadhost profile folder and checks that the three layer settings are there.
// Used by `ostrel export`, which seeds a temporary profile so that the user's stored settings stay
// as they are: with --copy-of, the profile's dialog data start as a copy of those stored in the
// folder STORED. Exit 0 when the layers are set, with the point, number and height layer on a
// line each on standard output; 3 with the missing keys on standard output; 2 on misuse, for
// stored settings that cannot be copied, and for a stored layer name or delimiter that the
// export cannot carry.
#include <acui/DialogData.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

bool HoldsLineBreak(const std::string& value)
{
    return value.find_first_of("\r\n") != std::string::npos;
}

// The dialog data stored in the folder, copied into the profile folder; none stored is no copy.
bool CopyStoredSettings(const char* stored, const char* profile)
{
    namespace fs = std::filesystem;
    acui::setProfileDir(stored);
    const std::string from = acui::dialogDataFile();
    acui::setProfileDir(profile);
    std::error_code error;
    const fs::file_status status = fs::status(from, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    std::string why;
    if (error)
        why = error.message();
    else if (!fs::is_regular_file(status))
        why = "not a regular file";
    else if (!fs::copy_file(from, acui::dialogDataFile(), fs::copy_options::overwrite_existing,
                            error))
        why = error.message();
    if (why.empty())
        return true;
    std::fprintf(stderr, "ostrel_settings: cannot copy the stored settings: %s: %s\n", from.c_str(),
                 why.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const char* storedFolder = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--copy-of") == 0) {
        storedFolder = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: ostrel_settings [--copy-of STORED] PROFILE [KEY VALUE]...\n");
        return 2;
    }
    if (storedFolder && !CopyStoredSettings(storedFolder, argv[1]))
        return 2;
    acui::setProfileDir(argv[1]);
    acui::DialogValues given;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!IsKnownKey(argv[i])) {
            std::fprintf(stderr, "ostrel_settings: unknown setting \"%s\"\n", argv[i]);
            return 2;
        }
        given[argv[i]] = argv[i + 1];
    }
    if (!given.empty()) {
        if (const std::string error = acui::storeDialogValues(kDialogName, given); !error.empty()) {
            std::fprintf(stderr, "ostrel_settings: cannot store the settings: %s\n", error.c_str());
            return 2;
        }
    }
    const acui::DialogDataRead stored = acui::readDialogValues(kDialogName);
    for (const std::string& warning : stored.warnings)
        std::fprintf(stderr, "ostrel_settings: warning: %s\n", warning.c_str());
    std::string missing;
    for (std::string_view key : {kKeys[1], kKeys[2], kKeys[3]}) {
        const auto value = stored.values.find(std::string(key));
        if (value != stored.values.end() && !value->second.empty())
            continue;
        if (!missing.empty())
            missing += ", ";
        missing += key;
    }
    if (!missing.empty()) {
        std::printf("%s\n", missing.c_str());
        return 3;
    }
    // The export's script carries each layer on a line of its own, and a delimiter that is empty
    // or a line break would run the values together or split the rows.
    for (std::string_view key : {kKeys[1], kKeys[2], kKeys[3]}) {
        if (HoldsLineBreak(stored.values.at(std::string(key)))) {
            std::fprintf(stderr,
                         "ostrel_settings: the stored %s setting: a layer name can be neither "
                         "empty nor hold a line break\n",
                         std::string(key).c_str());
            return 2;
        }
    }
    if (const auto delimiter = stored.values.find(std::string(kKeys[0]));
        delimiter != stored.values.end() &&
        (delimiter->second.empty() || HoldsLineBreak(delimiter->second))) {
        std::fprintf(stderr, "ostrel_settings: the stored Delimiter setting: a delimiter can be "
                             "neither empty nor hold a line break\n");
        return 2;
    }
    for (std::string_view key : {kKeys[1], kKeys[2], kKeys[3]})
        std::printf("%s\n", stored.values.at(std::string(key)).c_str());
    return 0;
}
