// The radiometric-correction library's coefficient jobs, started by the
// test host as an outside program starts them, each writing its table onto
// the output. The host prints the job's log; its status is 1 when the job
// produced nothing.
#include "OutputPathCases.h"
#include "RcAcquisitions.h"

namespace outputpath {

namespace {

// A file of the acquisitions copied into the test's folder, so that its
// links there reach it.
std::string Copied(const std::string& from, const std::string& folder, const std::string& name)
{
    const std::string copy = folder + "/" + name;
    if (!std::filesystem::exists(copy))
        std::filesystem::copy_file(from + name, copy);
    return copy;
}

Outcome Host(std::vector<std::string> args)
{
    args.insert(args.begin(), RC_HOST);
    Outcome o;
    o.texts = talvtest::RunProgram(args, &o.status);
    return o;
}

}  // namespace

std::vector<Writer> OutputPathTest::ProcToolWriters()
{
    const std::string acquisitions = rctest::Acquisitions();
    EXPECT_FALSE(acquisitions.empty()) << "the acquisitions could not be made";
    const std::string from = acquisitions + "/";
    // The gain job reads the aging job's table, the likeliest file to be
    // named as its output.
    const auto aging = [this, from] { return Copied(from, Dir().string(), "aging.bin"); };
    const auto solarTM = [this, from] { return Copied(from, Dir().string(), "solar1.l0c.tm"); };
    return {
        {.name = "in-orbit gain job",
         .unattended = true,
         .run =
             [from, aging](const std::string& o) {
                 return Host({"gain", from + "solar1.l0c", from + "solar_late.l0c", from + "solar1.l0c.tm",
                              from + "solar_late.l0c.tm", aging(), o});
             },
         .input = aging},
        {.name = "diffuser aging job",
         .unattended = true,
         .run =
             [from, solarTM](const std::string& o) {
                 return Host({"aging", from + "solar1.l0c", from + "solar2.l0c", from + "damd1.l0c",
                              from + "damd2.l0c", solarTM(), from + "solar2.l0c.tm", from + "damd1.l0c.tm",
                              from + "damd2.l0c.tm", o});
             },
         .input = solarTM},
    };
}

}  // namespace outputpath
