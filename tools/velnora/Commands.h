#pragma once

// The `velnora` command's subcommands. Each takes its arguments (after the subcommand's name) and returns
// the exit status: 0 on success, 1 on bad input (a file missing or not parsing), 2 on bad usage. Errors go
// to `err`, results to `out`.

#include <ostream>
#include <string>
#include <vector>

namespace Velnora::Tools {

int runVelnora(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int venueCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int replayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int simulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Velnora::Tools
