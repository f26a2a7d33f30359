// velnora-synthetic: writes the demonstration's inputs (the standard test venue in service as a venue
// directory and a generated walk through it as phone recordings, ground truth and a simulator path).

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/velnora/DemoFiles.h"

// Exits with 0 on success or after the help text, 1 when writing the files fails and 2 when the
// command line is wrong. Options are handled from left to right, so a repeated one overrides the
// earlier value.
int main(int argc, char** argv) {
    std::string directory;
    Velnora::Tools::DemoWalk walk = Velnora::Tools::DemoWalk::Long;
    uint64_t seed = 7;
    bool capturePackage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout
                << "usage: velnora-synthetic --out DIR [--short | --sparse] [--seed N] [--capture]\n"
                   "Writes DIR/venue/, sensors.csv, radio.csv, truth.csv and path.csv: the standard test\n"
                   "venue in service and a walk through it (about 5 minutes, or 1 with --short); with\n"
                   "--capture also capture.pb, the walk as a phone's data-capture package. --sparse\n"
                   "writes instead a museum whose scans hear few access points and a five-minute walk\n"
                   "through it with one coarse fix at the start.\n";
            return 0;
        } else if (arg == "--out" && i + 1 < argc) {
            // Steps over the value so that the loop does not take it for an option. An `--out` at
            // the very end has no value, fails the condition above and is reported as an unknown
            // option.
            directory = argv[++i];
        } else if (arg == "--capture") {
            capturePackage = true;
        } else if (arg == "--short") {
            walk = Velnora::Tools::DemoWalk::Short;
        } else if (arg == "--sparse") {
            // Shares one variable with --short, so whichever of the two comes last decides the
            // walk.
            walk = Velnora::Tools::DemoWalk::Sparse;
        } else if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            // strtoull stops at the first character it cannot use: "12x" leaves `end` at the x and
            // is refused, while "12" leaves it at the terminator.
            if (end == nullptr || *end != '\0') {
                std::cerr << "velnora-synthetic: --seed needs a whole number\n";
                return 2;
            }
        } else {
            std::cerr << "velnora-synthetic: unknown option '" << arg
                      << "'\nTry 'velnora-synthetic --help'.\n";
            return 2;
        }
    }
    if (directory.empty()) {
        std::cerr << "velnora-synthetic: --out DIR is needed\n";
        return 2;
    }
    std::string error;
    if (!Velnora::Tools::writeDemoFiles(directory, walk, seed, error, capturePackage)) {
        std::cerr << "velnora-synthetic: " << error << "\n";
        return 1;
    }
    return 0;
}
