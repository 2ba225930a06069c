// ostrel.arx exports only its two entry points.
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

TEST(ModuleExports, OnlyTheEntryPoints)
{
    const std::string command = "nm -D --defined-only '" OSTREL_BIN_DIR "/ostrel.arx'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        // Absolute symbols that the linker adds are no exports of the code.
        if (!name.empty() && type != "A")
            symbols.insert(name);
    }
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(symbols, (std::set<std::string>{"acrxEntryPoint", "acrxGetApiVersion"}));
}
