#pragma once

#include <QString>

// Where this build put the programs and where the sources are. Only test_paths.cpp knows the two
// folders, so no other test source depends on the checkout's path and the compiler cache can share them
// between build folders.
namespace vl::test {

QString binDir();     // the program folder, without a trailing "/"
QString sourceDir();  // the checkout, without a trailing "/"

}  // namespace vl::test
