// Runs the built cadhost as a separate process with a script and collects what it wrote.
#pragma once

#include <ProcessRun.h>
#include <string>
#include <vector>

// A fresh folder for one test's files, under the build's test folder.
std::string testFolder(const std::string& name);
// Writes `text` to `path` as it is.
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

// Runs `cadhost --batch --script <folder>/script.scr args...` with the script text.
testsupport::ProcessResult runCadhost(const std::string& folder, const std::string& script,
                                      const std::vector<std::string>& args);

// Where the test modules were built.
std::string testModule(const std::string& file);

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Checks that a transcript holds the lines of part; shows the whole transcript when it does not.
#define EXPECT_CONTAINS(text, part) EXPECT_TRUE(contains(text, part)) << "in:\n" << (text)
