/*
 * Loads the state manifest once into cached lists and tells a file's container from its first
 * bytes. readManifest checks the header row, splits each line on tabs, parses the marker and block
 * cells as numbers and confirms each listed file opens, throwing with path and line on any fault.
 * allRealStates caches that result and realStates filters archives out of it.
 */
#include "tests/support/RealStates.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brindlemoor::testing {
namespace {

constexpr const char* kColumns = "file\temulator\tlayers\tmarker\tblock\tdescription";

// getline yields no part after a trailing separator, so one is added: "a\tb\t" gives three parts;
// an empty text gives none.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::size_t number(const std::string& text, const std::string& where) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        // Base 0 takes decimal, 0x-led hex or 0-led octal, e.g. "0x99D3"; the parse must reach the
        // text's end, so "12abc" fails, and a parse exception joins the same error.
        value = std::stoull(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (text.empty() || used != text.size()) {
        throw std::runtime_error(where + ": \"" + text + "\" is no number");
    }
    return static_cast<std::size_t>(value);
}

Container containerNamed(const std::string& layer) {
    if (layer == "gzip") return Container::Gzip;
    if (layer == "rzip") return Container::Rzip;
    if (layer == "bsnes-state-file") return Container::BsnesStateFile;
    if (layer == "bsnes-archive") return Container::BsnesArchive;
    if (layer == "mesen") return Container::Mesen;
    // Any other name, an empty one included, gives Plain.
    return Container::Plain;
}

std::vector<RealState> readManifest() {
    const std::string path = realStatePath("manifest.tsv");
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<RealState> states;
    std::string line;
    bool header = true;
    // Counting every line read, skipped ones too, keeps the reported number equal to the file's
    // line number.
    for (int number_ = 1; std::getline(in, line); ++number_) {
        // Blank and '#' lines are skipped before the header as well, so the header is the first
        // other line.
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number_);
        if (header) {
            if (line != kColumns)
                throw std::runtime_error(where + ": the columns must be " + kColumns);
            header = false;
            continue;
        }
        const std::vector<std::string> cells = split(line, '\t');
        if (cells.size() != 6) throw std::runtime_error(where + ": not 6 columns");
        RealState state;
        state.file = cells[0];
        state.emulator = cells[1];
        state.layers = split(cells[2], '>');
        state.marker = static_cast<int>(number(cells[3], where));
        state.block = number(cells[4], where);
        state.description = cells[5];
        // Opening the file proves it exists and is readable; its content is not checked.
        if (!std::ifstream(realStatePath(state.file))) {
            throw std::runtime_error(where + ": no file " + state.file);
        }
        states.push_back(std::move(state));
    }
    if (states.empty()) throw std::runtime_error(path + " lists no state");
    return states;
}

}  // namespace

Container containerOf(std::span<const std::uint8_t> file) {
    // Tried in this order; bytes matching none of the signatures give Plain.
    if (file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B) return Container::Gzip;
    if (file.size() >= 8 && std::memcmp(file.data(), "#RZIPv\x01#", 8) == 0) return Container::Rzip;
    if (file.size() >= 4 && std::memcmp(file.data(), "\0\0\x22\x5A", 4) == 0) {
        return Container::BsnesStateFile;
    }
    if (file.size() >= 4 && std::memcmp(file.data(), "PK\x03\x04", 4) == 0) {
        return Container::BsnesArchive;
    }
    if (file.size() >= 3 && std::memcmp(file.data(), "MSS", 3) == 0) return Container::Mesen;
    return Container::Plain;
}

const char* containerName(Container container) {
    switch (container) {
        case Container::Gzip:
            return "gzip";
        case Container::Rzip:
            return "RZIP";
        case Container::BsnesStateFile:
            return "bsnes state file";
        case Container::BsnesArchive:
            return "bsnes state archive";
        case Container::Mesen:
            return "Mesen";
        case Container::Plain:
            break;
    }
    return "plain";
}

Container RealState::container() const {
    return containerNamed(layers.empty() ? std::string() : layers.front());
}

const std::vector<RealState>& allRealStates() {
    // Built on the first call only; if readManifest throws, it stays unbuilt and the next call
    // reads again.
    static const std::vector<RealState> states = readManifest();
    return states;
}

const std::vector<RealState>& realStates() {
    static const std::vector<RealState> states = [] {
        std::vector<RealState> single;
        for (const RealState& state : allRealStates()) {
            // Archives are recognised by their first layer name, not by the file's bytes.
            if (state.container() != Container::BsnesArchive) single.push_back(state);
        }
        return single;
    }();
    return states;
}

std::string identifierOf(const std::string& file) {
    std::string name = file;
    for (char& c : name) {
        // The cast keeps bytes above 127 from reaching isalnum as negative values; "a.b-c" gives
        // "a_b_c".
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    }
    return name;
}

std::string realStatePath(const std::string& file) {
    return std::string(BRINDLEMOOR_STATES_DIR) + "/" + file;
}

}  // namespace brindlemoor::testing
