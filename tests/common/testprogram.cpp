// main() of a test folder's program: runs the one test it is asked for. Each test is
// reached through a link named after it (build/tests/app/mainwindow_test), or by its
// name as the first argument (app_tests mainwindow_test -v2); the rest of the command
// line goes to Qt Test.

#include "testregistry.h"

#include <cstdio>
#include <string_view>

int main(int argc, char *argv[])
{
    using keyloft::test::findTest;
    std::string_view self = argc > 0 ? argv[0] : "";
    if (const auto slash = self.find_last_of('/'); slash != std::string_view::npos)
        self.remove_prefix(slash + 1);
    if (const auto entry = findTest(self))
        return entry(argc, argv);
    if (argc > 1) {
        if (const auto entry = findTest(argv[1]))
            return entry(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:\n", argc > 0 ? argv[0] : "");
    for (const auto &name : keyloft::test::testNames())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
