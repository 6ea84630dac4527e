#pragma once

#include <QString>

namespace vl::test {

// A path the build gives the tests at run time (a program it built, a file of the sources): the
// line "NAME=path" of the file "<this test program>.paths" beside it, or the environment variable
// NAME, which wins. No compile line carries it, so that another clone reuses the cached objects.
QString builtPath(const char* name);

} // namespace vl::test
