#include "host/terminal/terminal_kept_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

TEST(TerminalKeptLines, WrapAtBlanks) {
    struct Case {
        const char* text;
        int columns;
        Rows rows;
    };
    const Case cases[] = {
        {"keys come from here", 40, {"keys come from here"}},
        // Exactly as wide as the row: no break.
        {"keys come", 9, {"keys come"}},
        // The blank at the break is dropped, and nothing is lost.
        {"keys come from here", 10, {"keys come", "from here"}},
        {"keys come from here", 8, {"keys", "come", "from", "here"}},
        // A word longer than a row is broken where the row ends.
        {"flashing", 3, {"fla", "shi", "ng"}},
        {"", 10, {}},
        {"anything", 0, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << '"' << entry.text << "\" in " << entry.columns);
        EXPECT_EQ(host::wrapAtBlanks(entry.text, entry.columns), entry.rows);
    }
}

TEST(TerminalKeptLines, TakeTheBottomRowsUpToAThird) {
    const host::KeptLines kept({"first line", "second line here"});
    EXPECT_EQ(kept.rowsOn({40, 24}), (Rows{"first line", "second line here"}));
    EXPECT_EQ(kept.screenAbove({40, 24}), (host::TerminalSize{40, 22}));
    // Narrow: three rows, all within a third of 12.
    EXPECT_EQ(kept.rowsOn({11, 12}), (Rows{"first line", "second line", "here"}));
    EXPECT_EQ(kept.screenAbove({11, 12}), (host::TerminalSize{11, 9}));
    // Low: the first lines first, the screen keeping two thirds.
    EXPECT_EQ(kept.rowsOn({11, 6}), (Rows{"first line", "second line"}));
    EXPECT_EQ(kept.rowsOn({40, 2}), Rows{});
    EXPECT_EQ(kept.screenAbove({40, 2}), (host::TerminalSize{40, 2}));
    EXPECT_EQ(host::KeptLines().screenAbove({80, 24}), (host::TerminalSize{80, 24}));
}

TEST(TerminalKeptLines, WrittenOnTheirRowsWithTheCursorKept) {
    const host::KeptLines kept({"one", "two"});
    EXPECT_EQ(kept.bytesOn({20, 10}),
              "\x1b"
              "7"
              "\x1b[9;1H\x1b[0m\x1b[2Kone"
              "\x1b[10;1H\x1b[0m\x1b[2Ktwo"
              "\x1b"
              "8");
    EXPECT_EQ(host::KeptLines().bytesOn({20, 10}), "");
    EXPECT_EQ(kept.bytesOn({20, 2}), "");
}

}  // namespace
