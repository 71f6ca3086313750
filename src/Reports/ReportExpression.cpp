/*
 * Turns template expressions into text: ExpandExpression substitutes bracketed variables through a
 * resolver, while QuotedValue applies single-quote quoting and ExpressionValue removes it, so
 * QuotedValue("it's") gives 'it''s' and ExpressionValue turns that back into it's.
 */
#include "Reports/ReportExpression.h"

namespace kyr5 {

std::string ExpandExpression(const std::string& Text, const TVariableResolver& Resolve) {
    std::string out;
    out.reserve(Text.size());
    std::size_t i = 0;
    while (i < Text.size()) {
        const char c = Text[i];
        // Checked before the '[' case, so "[[x]" gives the literal "[x]"; a lone ']' is copied as
        // it stands.
        if ((c == '[' || c == ']') && i + 1 < Text.size() && Text[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c != '[') {
            out += c;
            ++i;
            continue;
        }
        const std::size_t close = Text.find(']', i + 1);
        if (close == std::string::npos) {
            out.append(Text, i, std::string::npos);
            break;
        }
        // Everything up to the first ']' is the name, so "[a[b]" asks for "a[b"; an unknown name
        // adds nothing.
        const std::optional<std::string> value = Resolve(Text.substr(i + 1, close - i - 1));
        if (value)
            out += *value;
        i = close + 1;
    }
    return out;
}

std::string ExpressionValue(const std::string& Value) {
    if (Value.size() < 2 || Value.front() != '\'' || Value.back() != '\'')
        return Value;
    std::string out;
    for (std::size_t i = 1; i + 1 < Value.size(); ++i) {
        out += Value[i];
        // A doubled inner quote yields one quote; a single inner quote is kept as it stands.
        if (Value[i] == '\'' && i + 2 < Value.size() && Value[i + 1] == '\'')
            ++i;
    }
    return out;
}

std::string QuotedValue(const std::string& Text) {
    std::string out = "'";
    for (const char c : Text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace kyr5
