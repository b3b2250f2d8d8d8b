#pragma once
// Parameterised tests named after their cases: each case type has a PrintTo
// that says what the case is, and this generator makes a test name of it
// (letters, digits and underscores), so that the names stay the same from
// build to build and say which case failed.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace merivo::test_support {

struct TPrintedCaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& Info) const {
    std::string name;
    for (const char c : ::testing::PrintToString(Info.param)) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        name += c;
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? std::to_string(Info.index) : name;
  }
};

}  // namespace merivo::test_support
