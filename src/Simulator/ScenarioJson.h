#pragma once

#include <filesystem>
#include <string>

#include "Simulator/Scenario.h"

namespace kyr5 {

// Scenarios as JSON: every key is optional (missing keys keep their defaults), unknown keys
// and out-of-range values are errors, so a typing mistake in a scenario file is reported
// instead of silently simulating something else.
bool ParseScenario(const std::string& text, TScenario& scenario, std::string& error);
bool LoadScenarioFile(const std::filesystem::path& path, TScenario& scenario, std::string& error);
std::string ScenarioToJson(const TScenario& scenario);
// Range checks of a scenario built in code or read from a file; "" when it is usable.
std::string ValidateScenario(const TScenario& scenario);

} // namespace kyr5
