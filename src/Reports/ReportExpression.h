#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kyr5 {

// Answers a variable of an expression: its text, or nothing when the name is unknown
// (the expression then shows nothing in its place).
using TVariableResolver = std::function<std::optional<std::string>(const std::string& name)>;

// Replaces every "[name]" of Text by its value; "[[" and "]]" give literal brackets and an
// unclosed "[" is kept as it stands.
std::string ExpandExpression(const std::string& Text, const TVariableResolver& Resolve);

// A value set on a template is a report expression: a text in single quotes ('' for a
// quote inside) is that text; anything else is taken as it stands.
std::string ExpressionValue(const std::string& Value);
// Text as an expression value: in single quotes, inner quotes doubled.
std::string QuotedValue(const std::string& Text);

} // namespace kyr5
