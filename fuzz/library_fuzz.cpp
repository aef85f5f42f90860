// The library reader against arbitrary bytes: it must refuse with a sentence or hand out a library
// that is written and read back unchanged, whose entries then reach both programs' fields without
// a fault.
#include "facing_program.h"
#include "grooving_program.h"
#include "library.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Aborting makes the fuzzer keep the input as a crash; as it never returns, code after a failed
// check can rely on what was checked.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "library_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const torn::library::ReadResult r = torn::library::readLibrary(bytes);
    if (!r.library) {
        // A refusal is a valid outcome, but only with a non-empty error that ends in a full stop.
        if (r.error.isEmpty() || !r.error.endsWith(QLatin1Char('.')))
            fail("a refusal without its sentence");
        return 0;
    }
    if (!r.error.isEmpty())
        fail("a library and an error at once");
    const QByteArray written = torn::library::writeLibrary(*r.library);
    const torn::library::ReadResult again = torn::library::readLibrary(written);
    // The loop below walks only the first library's entries, so an extra entry in the second would
    // show only in this size comparison.
    if (!again.library || again.library->entries.size() != r.library->entries.size())
        fail("written and read back, the library changed");
    for (const torn::library::Entry &e : r.library->entries) {
        // Matching by id leaves order unchecked; the byte comparison after the loop covers
        // whatever order the writer puts out.
        const torn::library::Entry *back = again.library->find(e.id);
        if (!back || !(*back == e))
            fail("written and read back, an entry changed");
    }
    if (torn::library::writeLibrary(*again.library) != written)
        fail("the same library written twice differs");
    for (const torn::ProgramInfo *program : {&torn::grooving::program(), &torn::facing::program()})
        for (const torn::library::Entry &e : r.library->entries) {
            // Only emptiness is compared: an entry with stale fields must set at least one field
            // of that program, not necessarily the same one.
            const std::map<QString, QString> none;
            if (!torn::library::staleFields(e, *program, none).isEmpty() && torn::library::fieldTexts(e, *program).empty())
                fail("a stale field the entry does not set");
        }
    return 0;
}
