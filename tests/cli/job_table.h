#pragma once
// One table of jobs for the command line and the windows: every result screen, a diagnostic of each
// kind the table reaches, a message, and a part held at both ends. Each line is a job object as
// standard input gives it to `--plan -`.
#include "worked_example.h"

#include <string>
#include <vector>

namespace torn::testing {

struct TableJob {
    const char *tag;
    std::string line;
};

inline std::string jobLine(const char *program, const std::string &extra, const char *clamping = nullptr)
{
    // The restrictions of the worked example, each unless `extra` gives that field: a job holds a key once.
    std::string line = std::string(R"({"program": ")") + program + R"(", "version": 1, "fields": {)";
    for (const auto &[field, text] : groovingWorkedRestrictions()) {
        const std::string key = '"' + field + "\":";
        if (extra.find(key) == std::string::npos)
            line += key + " \"" + text + "\", ";
    }
    line += extra + "}";
    if (clamping)
        line += std::string(R"(, "clamping": ")") + clamping + "\"";
    return line + "}";
}

inline std::vector<TableJob> groovingTable()
{
    const char *const p = "sulcam";
    return {
        {"worked example", jobLine(p, R"("x23": "1000")")},
        {"one entry of the tool", jobLine(p, R"("x23": "1000", "x22": "3")")},
        {"shallow groove", jobLine(p, R"("x23": "1000", "x21": "2")")},
        {"stiff finish: rescil41", jobLine(p, R"("x23": "1000", "x18": "0,01")")},
        {"deep groove, several first passes", jobLine(p, R"("x23": "1000", "x21": "25")")},
        {"held at both ends", jobLine(p, R"("x23": "1000", "x21": "25")", "doble")},
        {"q1a: feeds that cannot meet", jobLine(p, R"("x23": "1000", "x4": "0,6")")},
        {"Q1d: depths that cannot meet", jobLine(p, R"("x23": "1000", "x6": "12")")},
        {"message: hardness", jobLine(p, R"("x23": "1000", "x14": "abc")")},
        {"message: no inertia", jobLine(p, R"("x21": "4")")},
    };
}

inline std::vector<TableJob> facingTable()
{
    const char *const p = "planor";
    return {
        {"worked example", jobLine(p, R"("x21": "1000", "x20": "10")")},
        {"single pass", jobLine(p, R"("x21": "1000", "x20": "0,3")")},
        {"thin part", jobLine(p, R"("x21": "1000", "x20": "2")")},
        {"stiff finish: rescil41", jobLine(p, R"("x21": "1000", "x20": "10", "x18": "0,01")")},
        {"thick part, several first passes", jobLine(p, R"("x21": "1000", "x20": "25")")},
        {"q1a: feeds that cannot meet", jobLine(p, R"("x21": "1000", "x20": "10", "x4": "0,6")")},
        {"Q1d: depths that cannot meet", jobLine(p, R"("x21": "1000", "x20": "10", "x6": "12")")},
        {"message: no thickness", jobLine(p, R"("x21": "1000")")},
    };
}

} // namespace torn::testing
