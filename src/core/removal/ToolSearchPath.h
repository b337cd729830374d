#pragma once
// The search path of the commands the application starts: its own tools (the resources folder, where
// the disk tool's stand-in lives) first, then the process's PATH. Only the commands started through
// here see it; the process's own PATH, and so every other program, is left alone.
#include <optional>
#include <string>

namespace mm {

std::string toolSearchPath();
// `program` looked up on that path; one with a '/' is taken as it is. nullopt when it is nowhere.
std::optional<std::string> findTool(const std::string& program);

}  // namespace mm
