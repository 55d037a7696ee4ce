/*
 * Feeds raw terminal bytes to a TerminalInput and checks what comes out on two paths: feed returns
 * key strokes at once, while recognised replies are held until takeReplies. Bytes that end in the
 * middle of a sequence leave the input waiting, and the next feed continues from there. timeOut
 * settles such a remainder: a lone Esc becomes a key, a longer beginning is dropped. The table
 * tests run whole sequences, the later ones split them across calls or let them time out.
 */
#include "host/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using host::ExtendedKey;
using host::KeyStroke;
using Strokes = std::vector<KeyStroke>;

// Views the characters as unsigned bytes without copying them. The tests pass string literals,
// whose length is taken up to the first NUL, so a NUL byte cannot be tested this way.
Strokes fed(host::TerminalInput& input, std::string_view bytes) {
    return input.feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Only for codes that characterKey has a key for, because the result is dereferenced at once.
KeyStroke character(std::uint8_t code) {
    return *host::characterKey(code);
}

KeyStroke extended(ExtendedKey key, host::Modifiers modifiers = {}) {
    return host::extendedKey(key, modifiers);
}

TEST(TerminalInput, SequencesAndCharacters) {
    struct Case {
        std::string_view bytes;
        Strokes strokes;
    };
    // In the sequences with modifiers, the number after the semicolon is one more than the sum of
    // shift 1, alt 2 and ctrl 4. So 1;5A is ctrl with up, 3;2~ is shift with delete, and 1;3P is
    // alt with F1.
    const Case cases[] = {
        {"sC", {character('s'), character('C')}},
        {"\x03\r\x7f\t", {character(3), character('\r'), character(0x7F), character('\t')}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D",
         {extended(ExtendedKey::up), extended(ExtendedKey::down), extended(ExtendedKey::right),
          extended(ExtendedKey::left)}},
        {"\x1bOA\x1bOH\x1bOF",
         {extended(ExtendedKey::up), extended(ExtendedKey::home), extended(ExtendedKey::end)}},
        {"\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
         {extended(ExtendedKey::f1), extended(ExtendedKey::f4), extended(ExtendedKey::f5),
          extended(ExtendedKey::f10), extended(ExtendedKey::f11), extended(ExtendedKey::f12)}},
        {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
         {extended(ExtendedKey::home), extended(ExtendedKey::insert), extended(ExtendedKey::del),
          extended(ExtendedKey::end), extended(ExtendedKey::pageUp),
          extended(ExtendedKey::pageDown), extended(ExtendedKey::home),
          extended(ExtendedKey::end)}},
        {"\x1b[[A\x1b[[E", {extended(ExtendedKey::f1), extended(ExtendedKey::f5)}},
        {"\x1b[1;5A\x1b[3;2~\x1b[1;3P",
         {extended(ExtendedKey::up, {.ctrl = true}), extended(ExtendedKey::del, {.shift = true}),
          extended(ExtendedKey::f1, {.alt = true})}},
        {"\x1bs", {KeyStroke{character('s').makeCode, host::KeyBlock::main, {.alt = true}}}},
        // Unknown sequences and characters outside ASCII give nothing, and nothing after them
        // is lost.
        {"\x1b[99~\x1b[200~x\x1bOZ\xc3\xa9y", {character('x'), character('y')}},
        // A sequence broken off by a control code: the code counts by itself.
        {"\x1b[1\r", {character('\r')}},
        {"\x1b\x1b[A", {character(0x1B), extended(ExtendedKey::up)}},
    };
    for (const Case& entry : cases) {
        // Printed with control bytes escaped, so that a failure names its entry without sending
        // the sequence itself to the terminal that shows the message.
        SCOPED_TRACE(testing::PrintToString(std::string(entry.bytes)));
        // A new input for each entry, since an unfinished sequence would otherwise run on into the
        // next entry's bytes.
        host::TerminalInput input;
        EXPECT_EQ(fed(input, entry.bytes), entry.strokes);
        // Each entry ends with nothing pending, including those whose last sequence is unknown or
        // was broken off, so no timeout is needed to get the keys.
        EXPECT_FALSE(input.waiting());
    }
}

TEST(TerminalInput, RepliesAreSwallowedAndKept) {
    using host::TerminalReply;
    using Replies = std::vector<TerminalReply>;
    struct Case {
        std::string_view bytes;
        Strokes strokes;
        Replies replies;
    };
    const Case cases[] = {
        {"\x1b[0n", {}, {TerminalReply::status}},
        {"\x1b[3n", {}, {TerminalReply::status}},
        // The palette entry's colour, ended by ST or by BEL, and the status report after it.
        {"\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b[0n",
         {},
         {TerminalReply::paletteEntry, TerminalReply::status}},
        {"\x1b]4;0;rgb:00/00/00\x07", {}, {TerminalReply::paletteEntry}},
        // Other reports and control strings: swallowed, kept nowhere, their letters no keys.
        {"\x1b]11;rgb:ffff/ffff/ffff\x07\x1b]10;rgb:0/0/0\x1b\\", {}, {}},
        {"\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\", {}, {}},
        {"\x1b[?62;22c\x1b[?2026;2$y\x1b[>1;10;0c\x1b[?1u", {}, {}},
        // Keys on either side of a reply are kept, in their order.
        {"c\x1b[0nr", {character('c'), character('r')}, {TerminalReply::status}},
        {"s\x1b]4;0;rgb:1/2/3\x07\x1b[A",
         {character('s'), extended(ExtendedKey::up)},
         {TerminalReply::paletteEntry}},
        // Esc just before a reply is a key: a second Esc cannot begin the first one's sequence.
        {"\x1b\x1b[0n", {character(0x1B)}, {TerminalReply::status}},
        // An Esc inside a control string that is not ST breaks it off and begins a sequence.
        {"\x1b]4;0;rgb\x1b[B", {extended(ExtendedKey::down)}, {}},
        // CAN breaks a string off; what follows is typed.
        {"\x1b]4;0\x18x", {character('x')}, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(entry.bytes)));
        host::TerminalInput input;
        EXPECT_EQ(fed(input, entry.bytes), entry.strokes);
        EXPECT_EQ(input.takeReplies(), entry.replies);
        EXPECT_FALSE(input.waiting());
        // Taking the replies also empties the list, so a second call finds none.
        EXPECT_EQ(input.takeReplies(), Replies{});
    }
}

TEST(TerminalInput, ReplySplitAcrossReadsIsOneReply) {
    host::TerminalInput input;
    EXPECT_EQ(fed(input, "\x1b]4;0;rgb:0000/"), Strokes{});
    EXPECT_TRUE(input.waiting());
    // The cut falls inside the two-byte ST (Esc, backslash). The Esc must be held back here,
    // neither given as a key nor taken as the end of the string.
    EXPECT_EQ(fed(input, "0000/0000\x1b"), Strokes{});
    // The backslash completes the first reply, and the same read already begins the status report
    // that the next one ends.
    EXPECT_EQ(fed(input, "\\\x1b[0"), Strokes{});
    EXPECT_EQ(fed(input, "n"), Strokes{});
    EXPECT_EQ(input.takeReplies(),
              (std::vector{host::TerminalReply::paletteEntry, host::TerminalReply::status}));
}

TEST(TerminalInput, UnfinishedControlStringIsDroppedAtTheTimeout) {
    host::TerminalInput input;
    EXPECT_EQ(fed(input, "\x1b]4;0;rgb:00"), Strokes{});
    EXPECT_EQ(input.timeOut(), Strokes{});
    // The letter c is also a hexadecimal digit, so it would pass for more of the colour if the
    // string were still open. That it arrives as a key shows that the timeout closed the string.
    EXPECT_EQ(fed(input, "c"), Strokes{character('c')});
    EXPECT_EQ(input.takeReplies(), std::vector<host::TerminalReply>{});
}

TEST(TerminalInput, LoneEscIsAKeyOnlyAfterTheTimeout) {
    host::TerminalInput input;
    // An Esc by itself may be the key or the start of a sequence, so feed gives nothing until
    // timeOut decides.
    EXPECT_EQ(fed(input, "\x1b"), Strokes{});
    EXPECT_TRUE(input.waiting());
    EXPECT_EQ(input.timeOut(), Strokes{character(0x1B)});
    EXPECT_FALSE(input.waiting());
    // The Esc was handed over by the first timeout and must not be given twice.
    EXPECT_EQ(input.timeOut(), Strokes{});
}

TEST(TerminalInput, SequenceSplitAcrossReadsIsOneKey) {
    host::TerminalInput input;
    EXPECT_EQ(fed(input, "\x1b["), Strokes{});
    EXPECT_EQ(fed(input, "6"), Strokes{});
    EXPECT_EQ(fed(input, "~"), Strokes{extended(ExtendedKey::pageDown)});
}

TEST(TerminalInput, UnfinishedSequenceIsDroppedAtTheTimeout) {
    host::TerminalInput input;
    EXPECT_EQ(fed(input, "\x1b[1;"), Strokes{});
    EXPECT_TRUE(input.waiting());
    EXPECT_EQ(input.timeOut(), Strokes{});
    // Had the timeout left the sequence open, this A would be its final byte and vanish into a
    // cursor key instead of being typed.
    EXPECT_EQ(fed(input, "A"), Strokes{character('A')});
}

}  // namespace
