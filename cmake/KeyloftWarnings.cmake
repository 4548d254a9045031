# The compiler warnings of every Keyloft target, shared by the main build and the fuzz
# build (fuzz/CMakeLists.txt), so that both hold the code to the same rules.
#
# Warnings are errors in our own builds. A packager whose newer compiler warns about
# something new can still build a release with -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
# (or cmake --compile-no-warning-as-error), which keeps the warnings but not the failure.
include_guard(GLOBAL)

set(KEYLOFT_WARNING_FLAGS -Wall -Wextra -Wpedantic)

# A cache entry given on the command line wins over this default.
set(CMAKE_COMPILE_WARNING_AS_ERROR ON CACHE BOOL
    "Treat compiler warnings as errors in every target")

add_compile_options(${KEYLOFT_WARNING_FLAGS})
