// The what-if's CPU time per job: each job is planned, then its what-if is computed, timed on the
// thread's CPU clock. Prints the median, the 99th percentile and the largest time, and the job that
// took it. The jobs are the lines of a JSON Lines file on standard input, or with --property N random
// jobs, tiny and huge values included; --check and --property also check every answer by planning the
// values between the job's and it (tests/whatif/what_if_property.h) and print what fails.
//     what_if_bench [--check] sulcam|planor < jobs.jsonl
//     what_if_bench --property N sulcam|planor
#include "facing_program.h"
#include "grooving_program.h"
#include "job.h"
#include "what_if.h"

#include "../tests/whatif/what_if_property.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Run {
    const torn::ProgramInfo &program;
    bool check;
    std::vector<std::pair<double, int>> times = {}; // ms, job number
    torn::whatif::property::Report report = {};
    int jobs = 0;

    void job(const torn::JobTexts &texts, int number)
    {
        ++jobs;
        const torn::PlanRecord record = torn::planJob(program, texts);
        if (record.outcome != torn::Outcome::plan && record.outcome != torn::Outcome::diagnostic)
            return;
        const double start = cpuMs();
        const torn::whatif::Answers answers = torn::whatif::whatIf(program, texts, record);
        times.emplace_back(cpuMs() - start, number);
        if (!check)
            return;
        const std::size_t before = report.faults.size();
        torn::whatif::property::Checker(program, texts, record).check(answers, report);
        if (report.faults.size() > before) { // the job, to plan it again
            std::string fields;
            for (const auto &[field, text] : texts.fields)
                fields += " " + field + "=" + text;
            report.faults.push_back("  job " + std::to_string(number) + ":" + fields +
                                    (texts.clamping.empty() ? "" : " clamping=" + texts.clamping));
        }
    }

    int print()
    {
        if (times.empty()) {
            std::fprintf(stderr, "what_if_bench: cap feina amb pla o diagnòstic.\n");
            return 1;
        }
        std::sort(times.begin(), times.end());
        const auto at = [&](double q) { return times[std::size_t(q * double(times.size() - 1))].first; };
        std::printf("  %s: what-if of %zu of %d jobs, CPU per job: median %.2f ms, 99th percentile %.2f ms, "
                    "largest %.2f ms (job %d)\n",
                    program.name, times.size(), jobs, at(0.5), at(0.99), times.back().first, times.back().second);
        if (!check)
            return 0;
        std::printf("    %d suggestions checked, %zu faults, %d intervals under 1 %% stepped over\n",
                    report.suggestions, report.faults.size(), report.narrow);
        for (std::size_t i = 0; i < report.faults.size() && i < 40; ++i)
            std::printf("    %s\n", report.faults[i].c_str());
        return report.faults.empty() ? 0 : 1;
    }
};

std::optional<const torn::ProgramInfo *> programNamed(const std::string &name)
{
    if (name == "sulcam")
        return &torn::grooving::program();
    if (name == "planor")
        return &torn::facing::program();
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool property = args.size() == 3 && args[0] == "--property" && std::atoi(args[1].c_str()) > 0;
    const bool check = property || (args.size() == 2 && args[0] == "--check");
    const auto program = args.empty() ? std::nullopt : programNamed(args.back());
    if (!program || (args.size() != 1 && !check)) {
        std::fprintf(stderr, "Ús: what_if_bench [--check] sulcam|planor < feines.jsonl, o "
                             "what_if_bench --property N sulcam|planor\n");
        return 2;
    }
    Run run{**program, check};
    if (property) {
        std::mt19937 rng(2026);
        for (int i = 1, n = std::atoi(args[1].c_str()); i <= n; ++i)
            run.job(torn::whatif::property::randomJob(**program, rng), i);
        return run.print();
    }
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        const torn::jobs::ReadResult read = torn::jobs::readJob(QByteArray::fromStdString(line), **program);
        if (read.job)
            run.job(torn::jobs::toTexts(*read.job), number);
    }
    return run.print();
}
