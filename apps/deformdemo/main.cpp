// wrinklefree-deform-demo: shoot at deformable meshes (see DemoRun.h and --help).

#include <iostream>
#include <string>
#include <vector>

#include "DemoOptions.h"
#include "DemoRun.h"

// Parses the arguments after the program name into options and hands them to runDemo, whose result
// becomes the process's exit status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const deformdemo::DemoParse parsed = deformdemo::parseDemoOptions(args);
    // A parse error ends the program with status 2 before runDemo is called, so options from a
    // rejected command line are never used.
    if (!parsed.error.empty()) {
        std::cerr << "wrinklefree-deform-demo: " << parsed.error << "\n";
        return 2;
    }
    return deformdemo::runDemo(parsed.options, std::cout, std::cerr);
}
