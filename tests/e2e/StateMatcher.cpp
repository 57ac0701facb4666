// The matching rules of expected states.
#include "tests/e2e/StateMatcher.h"

#include <cmath>

namespace e2e {
namespace {

// Walks an expected JSON value and an actual one side by side and gathers a line of text for each
// mismatch, led by its path. differences calls itself for object members and list items,
// lengthening the path at each step, and reaches list rules through matches, which calls back into
// differences. The list rules are tried first because they are objects themselves and would
// otherwise be compared key by key. shortText caps the quoted values at 160 characters to keep
// reports readable.
std::string shortText(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 160) text = text.substr(0, 157) + "...";
    return text;
}

std::string at(const std::string& path) { return path.empty() ? "(top)" : path; }

}  // namespace

std::vector<std::string> StateMatcher::differences(const nlohmann::json& expected, const nlohmann::json& actual,
                                                   const std::string& path) {
    std::vector<std::string> out;
    auto add = [&out](std::vector<std::string> more) { out.insert(out.end(), more.begin(), more.end()); };

    // An object is a list rule only if it holds nothing but the rule keys. {"$includes": [...],
    // "x": 1} has size 2 against a count of 1, so it is compared as a plain object. The empty
    // object must be ruled out by hand, since its 0 keys would equal a count of 0.
    const bool listRule =
        expected.is_object() && !expected.empty() &&
        expected.size() == (expected.contains("$includes") ? 1u : 0u) + (expected.contains("$excludes") ? 1u : 0u);
    if (listRule) {
        if (!actual.is_array()) {
            out.push_back(at(path) + ": expected a list, found " + shortText(actual));
            return out;
        }
        if (expected.contains("$includes")) {
            // Each search starts just past the last hit. For [a, c] in [a, b, c], a is found at 0,
            // from becomes 1, c is found at 2 and from becomes 3. One element can therefore not
            // serve two expected items: [a, a] needs two matching elements.
            std::size_t from = 0;
            for (const nlohmann::json& item : expected["$includes"]) {
                std::size_t found = actual.size();
                for (std::size_t i = from; i < actual.size(); ++i) {
                    if (matches(item, actual[i])) {
                        found = i;
                        break;
                    }
                }
                if (found == actual.size()) {
                    out.push_back(at(path) + ": no " + shortText(item) +
                                  (from > 0 ? " after the items found before it" : "") + " in " + shortText(actual));
                    // Once an item is missing there is no position to search on from, so the later
                    // items are not reported.
                    break;
                }
                from = found + 1;
            }
        }
        if (expected.contains("$excludes")) {
            for (const nlohmann::json& item : expected["$excludes"]) {
                // There is no break here: each forbidden element gets its own line with its index.
                for (std::size_t i = 0; i < actual.size(); ++i) {
                    if (matches(item, actual[i])) {
                        out.push_back(at(path) + "[" + std::to_string(i) + "]: holds " + shortText(item) +
                                      ", which must not be there");
                    }
                }
            }
        }
        return out;
    }

    if (expected.is_object()) {
        if (!actual.is_object()) {
            out.push_back(at(path) + ": expected an object, found " + shortText(actual));
            return out;
        }
        // Only expected keys are visited, so extra keys in the actual object never count. The json
        // type keeps its keys sorted, and the differences come out in that order.
        for (const auto& [key, value] : expected.items()) {
            const std::string where = path.empty() ? key : path + "." + key;
            if (!actual.contains(key)) {
                out.push_back(where + ": missing");
                continue;
            }
            add(differences(value, actual[key], where));
        }
        return out;
    }
    if (expected.is_array()) {
        if (!actual.is_array()) {
            out.push_back(at(path) + ": expected a list, found " + shortText(actual));
            return out;
        }
        // Different lengths give one line for the whole list. Comparing item by item would run
        // past the end or bury the cause under shifted values.
        if (expected.size() != actual.size()) {
            out.push_back(at(path) + ": expected " + std::to_string(expected.size()) + " items, found " +
                          std::to_string(actual.size()) + ": " + shortText(actual));
            return out;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            add(differences(expected[i], actual[i], path + "[" + std::to_string(i) + "]"));
        }
        return out;
    }
    if (expected.is_number()) {
        // Both sides are compared as doubles, so 5 matches 5.0, and a gap of exactly 1e-6 or less
        // passes.
        if (!actual.is_number() || std::fabs(expected.get<double>() - actual.get<double>()) > 1e-6) {
            out.push_back(at(path) + ": expected " + shortText(expected) + ", found " + shortText(actual));
        }
        return out;
    }
    if (expected != actual)
        out.push_back(at(path) + ": expected " + shortText(expected) + ", found " + shortText(actual));
    return out;
}

}  // namespace e2e
