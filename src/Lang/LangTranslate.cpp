// Translation of a window or frame from its section of the active language file.
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <spdlog/spdlog.h>

#include "Common/Format.h"
#include "Common/Log.h"
#include "Lang/Lang.h"

namespace kyr5 {

namespace {

// A section key "component.property[.index]".
struct TComponentKey {
    std::string Component;
    std::string Property; // lower case
    int Index = 0;
};

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Splits at every "."; the index counts only when there are exactly three parts and the
// third is a number. Empty when the component or the property is empty.
std::optional<TComponentKey> ParseComponentKey(std::string_view key) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        parts.push_back(key.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
        return std::nullopt;
    }
    TComponentKey parsed{std::string(parts[0]), Lower(std::string(parts[1])), 0};
    if (parts.size() == 3) {
        const auto index = ParseInt(parts[2]);
        if (index && *index >= std::numeric_limits<int>::min() &&
            *index <= std::numeric_limits<int>::max()) {
            parsed.Index = static_cast<int>(*index);
        }
    }
    return parsed;
}

// Applies one entry. remembered keeps, per item list, the item that was selected when its
// entry 0 cleared the list, so that the rebuilt list selects it again.
void Apply(TTranslatableComponent& target, const TComponentKey& key, const std::string& text,
           std::map<TTranslatableComponent*, int>& remembered) {
    if (key.Property == "caption") {
        target.SetCaption(text);
    } else if (key.Property == "hint") {
        target.SetHint(text);
    } else if (key.Property == "title") {
        target.SetTitle(text);
    } else if (key.Property == "items" && target.HasItems()) {
        if (key.Index == 0) {
            remembered[&target] = target.ItemIndex();
            target.ClearItems();
        }
        target.AddItem(text);
        const auto it = remembered.find(&target);
        if (it != remembered.end() && it->second >= 0 && it->second == key.Index) {
            target.SelectItem(key.Index);
        }
    }
}

} // namespace

void TLang::Translate(TTranslatable& frame) const {
    const std::string frameName = frame.Name();
    std::vector<TIniEntry> entries;
    {
        std::shared_lock lock(FLock);
        if (FLangId.ID().empty() || !FFile) {
            return;
        }
        entries = FFile->Entries(frameName);
    }
    std::set<std::string> seen;
    std::map<TTranslatableComponent*, int> remembered;
    std::string current;
    try {
        for (const TIniEntry& entry : entries) {
            current = entry.Key;
            // A key given twice keeps its first text, as in the "Strings" section.
            if (!seen.insert(Lower(entry.Key)).second) {
                continue;
            }
            const auto key = ParseComponentKey(entry.Key);
            if (!key) {
                continue;
            }
            TTranslatableComponent* target =
                SameText(key->Component, frameName) ? &frame : frame.FindComponent(key->Component);
            if (target != nullptr) {
                Apply(*target, *key, entry.Value, remembered);
            }
        }
    } catch (const std::exception& e) {
        // What was applied stays; the rest of this frame keeps its current texts.
        Log().warn("Translation of {} stopped at {}: {}", frameName, current, e.what());
    } catch (...) {
        Log().warn("Translation of {} stopped at {}", frameName, current);
    }
}

} // namespace kyr5
