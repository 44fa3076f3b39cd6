// What the rota_tool tests share: where the programs and fixtures are, a
// scratch folder per test, and running a program to read its output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline const std::string source_dir = ROTA_SOURCE_DIR;
inline const std::string check_data = source_dir + "/tests/check_data/";
inline const std::string rota_tool = std::string(ROTA_BINARY_DIR) + "/rota_tool";

// A fresh folder for the running test, emptied first; what a test leaves
// there stays until the test runs again, to be looked at.
inline std::filesystem::path scratch_dir() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rota_tool_test-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Single quotes for the shell.
inline std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct command_result {
    int status;       // exit status, or -1 when the command did not end normally
    std::string out;  // what it printed on standard output
};

// Runs a shell command line; its standard error goes where the line sends it.
inline command_result run_command(const std::string& command) {
    command_result result{-1, ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}
