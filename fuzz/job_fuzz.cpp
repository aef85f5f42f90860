// The job reader against arbitrary bytes, as either program reads them: it must refuse with a
// sentence or hand out a job that is written and read back unchanged, and that the calculation
// then plans like any typed job, never crashing.
#include "facing_program.h"
#include "grooving_program.h"
#include "job.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "job_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const torn::ProgramInfo *program : {&torn::grooving::program(), &torn::facing::program()}) {
        const torn::jobs::ReadResult r = torn::jobs::readJob(bytes, *program);
        if (!r.job) {
            if (r.error.isEmpty() || !r.error.endsWith(QLatin1Char('.')))
                fail("a refusal without its sentence");
            continue;
        }
        if (!r.error.isEmpty())
            fail("a job and an error at once");
        const torn::jobs::Job &job = *r.job;
        const torn::jobs::ReadResult again = torn::jobs::readJob(torn::jobs::writeJob(job), *program);
        if (!again.job || again.job->fields != job.fields || again.job->clamping != job.clamping ||
            again.job->dialogs != job.dialogs || again.job->program != job.program ||
            again.job->library != job.library)
            fail("written and read back, the job changed");
        torn::planJob(*program, torn::jobs::toTexts(job));
    }
    return 0;
}
