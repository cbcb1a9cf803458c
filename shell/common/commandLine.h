// The command line of taktwerk:
//   taktwerk                      the desktop window
//   taktwerk --serve [--port N]   browser mode on 127.0.0.1 (N = 0 or absent: a free port)
//   taktwerk --smoke-test         opens the window, loads the page, runs one action
//                                 through the page and closes the window again (exit 0
//                                 when all of it worked); for the desktop smoke test
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace taktwerk {

enum class ShellMode { Desktop, Serve, SmokeTest };

struct CommandLine {
    ShellMode mode = ShellMode::Desktop;
    int port = 0;
};

struct CommandLineResult {
    std::optional<CommandLine> commandLine;
    std::string error; // German, when commandLine is empty
};

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments);

} // namespace taktwerk
