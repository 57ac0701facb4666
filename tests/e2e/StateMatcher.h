// Compares a `state` object printed by the runner with an expected one written by hand: the
// expected object names only what a test is about, and lists can be checked for what they hold
// in order ("$includes") or must not hold ("$excludes").
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

class StateMatcher {
public:
    // Every difference, each as "<path>: <what>" (path like "board.codes[12]"); empty when the
    // actual value matches.
    //   object   every key of the expected object is present in the actual one and matches
    //   array    the same length, element by element
    //   {"$includes": [a, b]}   the actual array holds elements matching a, then b, in that order
    //   {"$excludes": [a, b]}   the actual array holds no element matching a or b
    //   (both rules may be given in one object)
    //   number   equal within 1e-6; strings, booleans and null exactly
    static std::vector<std::string> differences(const nlohmann::json& expected, const nlohmann::json& actual,
                                                const std::string& path = "");
    static bool matches(const nlohmann::json& expected, const nlohmann::json& actual) {
        return differences(expected, actual).empty();
    }
};

}  // namespace e2e
