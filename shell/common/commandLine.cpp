/*
 * Reads the options left to right into a CommandLine and stops at the first unknown option or bad
 * port with a German message. A later mode option overrides an earlier one, and a repeated --port
 * keeps its last value.
 */
#include "common/commandLine.h"

#include <charconv>

namespace taktwerk {

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    bool portGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--serve") {
            commandLine.mode = ShellMode::Serve;
        } else if (argument == "--smoke-test") {
            commandLine.mode = ShellMode::SmokeTest;
        } else if (argument == "--port") {
            if (i + 1 >= arguments.size()) {
                return {std::nullopt, "--port braucht eine Portnummer"};
            }
            const std::string& value = arguments[++i];
            int port = -1;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The whole value must be a number from 0 to 65535: "80x" fails the end check, "-1"
            // fails the range check, and "+80" is refused by from_chars itself.
            if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                return {std::nullopt, "ungültige Portnummer: " + value};
            }
            commandLine.port = port;
            portGiven = true;
        } else {
            return {std::nullopt, "unbekannte Option: " + argument};
        }
    }
    // This check runs after the loop, so "--port 8080 --serve" is accepted in either order.
    if (portGiven && commandLine.mode != ShellMode::Serve) {
        return {std::nullopt, "--port gilt nur zusammen mit --serve"};
    }
    return {commandLine, {}};
}

} // namespace taktwerk
