// Store vectors between the Linux and the Windows build: `write` leaves the files
// of a user's data in a folder, `check` opens another build's files the way the
// program does and compares the record it unlocks with the expected one.
//
// Usage: storeVectors write FOLDER | storeVectors check FOLDER
// Exit code 0 when everything passed, 1 on a failure (named on stderr), 2 on
// wrong usage.
#include "checkVectors.h"
#include "writeVectors.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    std::string_view command = argc == 3 ? argv[1] : "";
    if (command == "write") {
        std::string failure = taktwerk::vectors::writeVectors(argv[2]);
        if (!failure.empty()) {
            std::fprintf(stderr, "storeVectors write: %s\n", failure.c_str());
            return 1;
        }
        std::printf("storeVectors write: written to %s\n", argv[2]);
        return 0;
    }
    if (command == "check") {
        std::vector<std::string> failures = taktwerk::vectors::checkVectors(argv[2]);
        for (const std::string& failure : failures) {
            std::fprintf(stderr, "storeVectors check: FAILED %s\n", failure.c_str());
        }
        if (!failures.empty()) {
            return 1;
        }
        std::printf("storeVectors check: all checks passed for %s\n", argv[2]);
        return 0;
    }
    std::fprintf(stderr, "usage: storeVectors write FOLDER | storeVectors check FOLDER\n");
    return 2;
}
