// The pieces of the report's record: the SHA-256 that names each file read, and the diff of a
// file the start changed, with its line numbers and the unchanged lines around each change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/report/LineDiff.h"
#include "host/report/Sha256.h"

namespace {

using startscreen::host::DiffLine;
using startscreen::host::LineDiff;
using startscreen::host::Sha256Hex;

TEST(Sha256, KnownDigests) {
  // The published test vectors, across the padding's one and two last blocks.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1'000'000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A diff as one text: a mark and both line numbers for each line, "~" for lines left out.
std::string Shown(const std::vector<DiffLine>& diff) {
  std::string out;
  for (const DiffLine& d : diff) {
    switch (d.kind) {
      case DiffLine::Kind::Gap: out += "~\n"; continue;
      case DiffLine::Kind::Kept: out += ' '; break;
      case DiffLine::Kind::Removed: out += '-'; break;
      case DiffLine::Kind::Added: out += '+'; break;
    }
    out += std::to_string(d.before) + "/" + std::to_string(d.after) + " " + std::string(d.text) + "\n";
  }
  return out;
}

TEST(LineDiff, ShowsEachChangeWithTheLinesAroundIt) {
  struct Case {
    const char* name;
    std::string before, after;
    const char* shown;
  };
  const Case cases[] = {
      {"the same", "a\r\nb\r\n", "a\r\nb\r\n", ""},
      {"other line ends only", "a\r\nb\r\n", "a\nb\n", ""},
      {"a value changed", "[P]\r\nA=1\r\nB=0\r\nC=1\r\nD=1\r\nE=1\r\n", "[P]\r\nA=1\r\nB=1\r\nC=1\r\nD=1\r\nE=1\r\n",
       " 1/1 [P]\n 2/2 A=1\n-3/0 B=0\n+0/3 B=1\n 4/4 C=1\n 5/5 D=1\n~\n"},
      {"entries added at the end", "[G]\r\n", "[G]\r\nX=1\r\nY=2\r\n", " 1/1 [G]\n+0/2 X=1\n+0/3 Y=2\n"},
      {"a line taken out at the start", "x\ny\nz\nw\n", "y\nz\nw\n", "-1/0 x\n 2/1 y\n 3/2 z\n~\n"},
      {"two changes far apart", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "0\n2\n3\n4\n5\n6\n7\n8\n0\n",
       "-1/0 1\n+0/1 0\n 2/2 2\n 3/3 3\n~\n 7/7 7\n 8/8 8\n-9/0 9\n+0/9 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(LineDiff(c.before, c.after)), c.shown);
  }
}

TEST(LineDiff, AChangeTooLargeToSearchIsShownAsTakenOutAndPutIn) {
  std::string before, after;
  for (int i = 0; i < 3000; ++i) {
    before += "a" + std::to_string(i) + "\n";
    after += "b" + std::to_string(i) + "\n";
  }
  const std::vector<DiffLine> diff = LineDiff(before, after);
  ASSERT_EQ(diff.size(), 6000u);
  EXPECT_EQ(diff.front().kind, DiffLine::Kind::Removed);
  EXPECT_EQ(diff.back().kind, DiffLine::Kind::Added);
  EXPECT_EQ(diff.back().after, 3000);
}

TEST(LineDiff, BinaryFilesAreThoseWithAZeroByte) {
  EXPECT_TRUE(startscreen::host::IsBinary(std::string("GIF89a\0\1", 8)));
  EXPECT_FALSE(startscreen::host::IsBinary("[General]\r\nStartTime=09:05:04\r\n"));
}

}  // namespace
