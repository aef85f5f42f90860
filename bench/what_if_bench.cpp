// The what-if's CPU time per job: each job of a JSON Lines file on standard input is planned, then its
// what-if is computed, timed on the thread's CPU clock. Prints the median, the 99th percentile and the
// largest time, and the job that took it.
//     what_if_bench sulcam|planor < jobs.jsonl
#include "facing_program.h"
#include "grooving_program.h"
#include "job.h"
#include "what_if.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || (std::string(argv[1]) != "sulcam" && std::string(argv[1]) != "planor")) {
        std::fprintf(stderr, "Ús: what_if_bench sulcam|planor < feines.jsonl\n");
        return 2;
    }
    const torn::ProgramInfo &program =
        std::string(argv[1]) == "sulcam" ? torn::grooving::program() : torn::facing::program();
    std::vector<std::pair<double, int>> times; // ms, line
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        const torn::jobs::ReadResult read = torn::jobs::readJob(QByteArray::fromStdString(line), program);
        if (!read.job)
            continue;
        const torn::JobTexts texts = torn::jobs::toTexts(*read.job);
        const torn::PlanRecord record = torn::planJob(program, texts);
        if (record.outcome != torn::Outcome::plan && record.outcome != torn::Outcome::diagnostic)
            continue;
        const double start = cpuMs();
        const torn::whatif::Answers answers = torn::whatif::whatIf(program, texts, record);
        times.emplace_back(cpuMs() - start, number);
        if (answers.savePass.size() > 1000) // keeps the call from being optimised away
            return 1;
    }
    if (times.empty()) {
        std::fprintf(stderr, "what_if_bench: cap feina amb pla o diagnòstic a l'entrada.\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::size_t(q * double(times.size() - 1))].first; };
    std::printf("  %s: what-if of %zu jobs, CPU per job: median %.2f ms, 99th percentile %.2f ms, "
                "largest %.2f ms (line %d)\n",
                argv[1], times.size(), at(0.5), at(0.99), times.back().first, times.back().second);
    return 0;
}
