#pragma once

#include <string>

#include "Files/Validation/ValidationCase.h"

namespace kyr5::cli {

// Writes the validation report as a PDF (built with the Qt programs only); raises ECliError
// when it cannot.
void WriteValidationPdf(const TValidationCases& Cases, const std::string& Output,
                        const std::string& Language, const std::string& Templates);

} // namespace kyr5::cli
