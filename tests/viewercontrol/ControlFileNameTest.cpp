// Where a control on a page looks for the file it is told to play.

#include <gtest/gtest.h>

#include <string>

#include "viewer/control/ControlFileName.h"

namespace merivo {
namespace {

struct TFileNameCase {
  const char* PageURL;
  std::string Name;
  const char* Expected;
};

TEST(ControlFileName, ResolvesAgainstThePagesFolder) {
  const TFileNameCase cases[] = {
      {"file:///srv/My%20Files/page.htm", "loop.mvo", "/srv/My Files/loop.mvo"},
      {"FILE:///srv/My%20Files/page.htm", "sub/loop.mvo", "/srv/My Files/sub/loop.mvo"},
      {"file:///srv/My%20Files/page.htm", "/data/loop.mvo", "/data/loop.mvo"},
      // Every escape is decoded, not only the blank.
      {"file:///srv/Kurs%20%231%2b2/%C3%9Cbung.htm", "loop.mvo", "/srv/Kurs #1+2/loop.mvo"},
      // A broken escape stays as written; a query is not part of the file.
      {"file:///srv/100%/page.htm?x=1", "loop.mvo", "/srv/100%/loop.mvo"},
      {"file:///srv/a%zzb/page.htm#top", "loop.mvo", "/srv/a%zzb/loop.mvo"},
      // An escaped 0 character names no file: the name stays as given.
      {"file:///srv/a%00b/page.htm", "loop.mvo", "loop.mvo"},
      // Pages not loaded from a file, and none.
      {"https://example.org/course/page.htm", "loop.mvo", "loop.mvo"},
      {"file://server/share/page.htm", "loop.mvo", "loop.mvo"},
      {"", "loop.mvo", "loop.mvo"},
      // The trailing 0 character of a counted string goes.
      {"", std::string("loop.mvo\0", 9), "loop.mvo"},
      {"file:///srv/page.htm", std::string("loop.mvo\0", 9), "/srv/loop.mvo"},
      {"file:///srv/page.htm", "", ""},
  };
  for (const TFileNameCase& c : cases)
    EXPECT_EQ(ResolveControlFileName(c.Name, c.PageURL), c.Expected) << c.PageURL << " + " << c.Name;
}

}  // namespace
}  // namespace merivo
