#include "testregistry.h"

#include <map>

namespace keyloft::test {

namespace {

// Built on first use: the tests register themselves from static initialisers of other
// translation units, in no fixed order.
std::map<std::string, TestMain, std::less<>> &registry()
{
    static std::map<std::string, TestMain, std::less<>> tests;
    return tests;
}

} // namespace

bool registerTest(const char *sourceFile, TestMain entry)
{
    std::string_view name(sourceFile);
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name.remove_suffix(name.size() - dot);
    registry().emplace(std::string(name), entry);
    return true;
}

TestMain findTest(std::string_view name)
{
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

std::vector<std::string> testNames()
{
    std::vector<std::string> names;
    for (const auto &[name, entry] : registry())
        names.push_back(name);
    return names;
}

} // namespace keyloft::test
