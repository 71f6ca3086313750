#pragma once

#include <string>

#include <QString>

namespace kyr5 {

// A text of the core (UTF-8) as the toolkit shows it.
inline QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace kyr5
