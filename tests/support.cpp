// Helpers shared by the tests.
#include "support.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// Builds the inputs and reads back the outputs that the tests share. Slots start out free in
// `slot_at`, which `repeat_weekly` calls again for each copy, and CSV text goes through `lines_of`
// before `csv_rows` cuts it into fields. A `scripted_draws` keeps its place in a counter, and a
// `scratch_dir` owns its directory from constructor to destructor.
date at(int hour, int day, int month, int year) { return date{hour, day, month, year}; }

creneau slot_at(date d, int length) {
    creneau slot = free_creneau();
    slot.date = d;
    slot.length = length;
    return slot;
}

colleur examiner(const std::string& name, topic mat, const std::vector<date>& disp) {
    colleur guy{};
    str_copy(name.c_str(), static_cast<int>(name.size()), guy.name);
    guy.namelen = static_cast<int>(name.size());
    guy.mat = mat;
    guy.disp = disp;
    guy.n_disp = static_cast<int>(disp.size());
    return guy;
}

std::string numbered(const std::string& prefix, int n) {
    std::string name = prefix;
    name += std::to_string(n);
    return name;
}

bool is_free(const creneau& slot) {
    return slot.group == 0 && slot.mat == NOTHING && std::string(slot.name) == "none";
}

// Compares with the last start kept only, so equal starts must be adjacent: A, A, B, A gives A, B,
// A.
std::vector<date> starts_of(const std::vector<creneau>& edt) {
    std::vector<date> starts;
    for (const creneau& slot : edt) {
        if (starts.empty() || !is_equal_date(starts.back(), slot.date)) starts.push_back(slot.date);
    }
    return starts;
}

std::vector<creneau> repeat_weekly(const std::vector<creneau>& week, int n_weeks) {
    std::vector<creneau> edt;
    for (int w = 0; w < n_weeks; ++w) {
        for (const creneau& slot : week) {
            // Only start and length are carried over; the group, examiner and subject of the given
            // week are dropped.
            edt.push_back(slot_at(increment_date(slot.date, 7 * w), slot.length));
        }
    }
    return edt;
}

scripted_draws::scripted_draws(std::vector<int> script, int after)
    : script_(std::move(script)), after_(after) {}

int scripted_draws::draw() {
    // The counter also rises past the script, so `count()` gives the total of draws: script {4, 1}
    // with `after` 0 draws 4, 1, 0, 0.
    const size_t next = static_cast<size_t>(count_++);
    return next < script_.size() ? script_[next] : after_;
}

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rota_test_XXXXXX").string();
    // mkdtemp writes the final name over the X's in `pattern` itself, so `dir_` can be set only
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    dir_ = pattern;
}

scratch_dir::~scratch_dir() {
    // With an error code, remove_all reports a failed deletion instead of throwing; an exception
    // leaving the destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string scratch_dir::path(const std::string& name) const { return (dir_ / name).string(); }

std::string scratch_dir::write(const std::string& name, const std::string& content) const {
    const std::string file = path(name);
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string test_name_of(const char* words) {
    std::string name;
    for (const char* c = words; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = lines_of(csv);
    // Starts at 1 to pass over the header. An empty last field is lost: "8,1," gives two fields.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string>& fields = rows.emplace_back();
        std::istringstream in(lines[i]);
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    }
    return rows;
}

bool names_place(const std::string& message, const std::string& path, const std::string& where) {
    if (message.rfind(path + where, 0) == 0) return true;
    // A line may be followed by the column: "path:12:7: ".
    if (where.size() < 3 || where.back() != ' ') return false;
    // For `where` ":12: " this ends in ":12:", and in "t.csv:12:7: bad" the text from there to the
    // next ": " must be digits only, here 7.
    const std::string line = path + where.substr(0, where.size() - 1);
    if (message.rfind(line, 0) != 0) return false;
    const size_t colon = message.find(": ", line.size());
    return colon != std::string::npos && colon > line.size() &&
           message.find_first_not_of("0123456789", line.size()) == colon;
}
