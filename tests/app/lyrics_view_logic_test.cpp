/*
 * Table-driven tests pin down the lyrics view's behaviour without a window: type-ahead search and
 * stepping between its matches, finding the word under the pointer, the word context menu, key
 * routing, paste, the text-change rule, drag kinds, and the line-end and letter helpers. Each
 * parameterised suite passes one case struct through a single call and compares every field of the
 * result, and test::CaseName names each instance after the case's name field. LyricsViewLogic is
 * the only one that keeps state between calls (the search buffer and the selected text), so its
 * tests build a fresh object and replay keys in order.
 */
#include "app/lyrics_view_logic.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "fake_lyrics_view_host.h"

namespace cb {

// Lets gtest print a Selection as {start, length} when an expectation fails. It sits in namespace
// cb beside Selection so argument-dependent lookup finds it.
void PrintTo(const Selection& selection, std::ostream* out) {
    *out << "{" << selection.start << ", " << selection.length << "}";
}

namespace {

// ---- Type-ahead search ----

struct TypeAheadCase {
    const char* name;
    const char* text;
    // The keys are fed one at a time into the same logic object, and only the result of the last
    // key is checked against the last* fields.
    std::u32string keys;
    // std::nullopt means the last key leaves the current selection alone.
    std::optional<Selection> lastSelection;  // what the last key selects
    int lastStatus;
    const char* lastParam;
    bool lastFlash;
    bool lastHandled;
    const char* buffer;  // after all keys
};

class LyricsViewTypeAhead : public testing::TestWithParam<TypeAheadCase> {};

TEST_P(LyricsViewTypeAhead, DrivesSelectionStatusAndFlash) {
    const TypeAheadCase& c = GetParam();
    LyricsViewLogic logic;
    TypeAheadResult last;
    // last keeps its default value if keys is empty; every case below has at least one key.
    for (char32_t key : c.keys) last = logic.typeAhead(key, c.text);
    EXPECT_EQ(last.handled, c.lastHandled);
    EXPECT_EQ(last.select, c.lastSelection);
    EXPECT_EQ(last.statusText, c.lastStatus);
    EXPECT_EQ(last.statusParam, c.lastParam);
    EXPECT_EQ(last.flash, c.lastFlash);
    EXPECT_EQ(logic.searchBuffer(), c.buffer);
}

INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewTypeAhead,
    testing::Values(TypeAheadCase{"typedLettersSelectTheirFirstMatch", "I said\r\nLove me", U"lo",
                                  Selection{8, 2}, 167, "lo", false, true, "lo"},
                    TypeAheadCase{"failingLetterKeepsThePreviousMatchAndFlashes",
                                  "I said\r\nLove me", U"lox", Selection{8, 2}, 168, "lox", true,
                                  true, "lo"},
                    TypeAheadCase{"upperCaseKeysSearchInLowerCase", "Hey LOVE", U"LO",
                                  Selection{4, 2}, 167, "lo", false, true, "lo"},
                    TypeAheadCase{"digitIsLeftToTheTextBox", "Love 1", U"l1", std::nullopt, 0, "",
                                  false, false, "l"},
                    TypeAheadCase{"punctuationIsLeftToTheTextBox", "a, b", U",", std::nullopt, 0,
                                  "", false, false, ""},
                    TypeAheadCase{"spaceBelongsToTheSearch", "la la", U"a l", Selection{1, 3}, 167,
                                  "a l", false, true, "a l"},
                    TypeAheadCase{"accentedLettersFoldAndCountAsOneCharacter", "Ça va, ÉCOLE",
                                  U"éc", Selection{7, 2}, 167, "éc", false, true, "éc"},
                    TypeAheadCase{"cyrillicLettersSearch", "Я помню ПРИВЕТ", U"пр", Selection{8, 2},
                                  167, "пр", false, true, "пр"},
                    TypeAheadCase{"greekLettersSearch", "ΑΓΑΠΗ μου", U"αγ", Selection{0, 2}, 167,
                                  "αγ", false, true, "αγ"},
                    TypeAheadCase{"firstLetterMissingLeavesSelectionAlone", "abc", U"z",
                                  std::nullopt, 168, "z", true, true, ""},
                    TypeAheadCase{"escapeEndsTheSearch", "Love", U"lo\x1B", Selection{1, 0}, 169,
                                  "", false, true, ""},
                    TypeAheadCase{"escapeInEmptyTextStaysAtZero", "", U"\x1B", Selection{0, 0}, 169,
                                  "", false, true, ""}),
    test::CaseName());

// The failed 'x' never entered the buffer, so 's' extends "lo" to "los". In "Love, lost" that
// matches at code point 6 with length 3.
TEST(LyricsViewTypeAheadBuffer, KeepsGoingAfterAFailedLetter) {
    LyricsViewLogic logic;
    logic.typeAhead(U'l', "Love, lost");
    logic.typeAhead(U'o', "Love, lost");
    logic.typeAhead(U'x', "Love, lost");
    const TypeAheadResult next = logic.typeAhead(U's', "Love, lost");
    EXPECT_EQ(next.select, (Selection{6, 3}));
    EXPECT_EQ(next.statusParam, "los");
}

// ---- Left/Right stepping between matches ----

struct StepCase {
    const char* name;
    const char* text;
    std::u32string search;
    Arrow arrow;
    std::size_t selectionStart;  // after the arrow moved the caret
    Selection expected;
};

class LyricsViewStep : public testing::TestWithParam<StepCase> {};

TEST_P(LyricsViewStep, SelectsTheNeighbouringMatch) {
    const StepCase& c = GetParam();
    LyricsViewLogic logic;
    // The search is typed first so stepToMatch has a buffer to look for. selectionStart is where
    // the arrow key already left the caret, and the result is the match to select next. For
    // example, Right from 3 in "la la la" gives the match at 3, and Right from 9, past the end,
    // gives the last match at 6.
    for (char32_t key : c.search) logic.typeAhead(key, c.text);
    EXPECT_EQ(logic.stepToMatch(c.arrow, c.text, c.selectionStart), c.expected);
}

// "la la la": matches at 0, 3 and 6; a match's caret sits at its end.
INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewStep,
    testing::Values(
        StepCase{"rightFindsTheNextMatch", "la la la", U"la", Arrow::Right, 3, {3, 2}},
        StepCase{"rightAfterTheLastLandsBackOnIt", "la la la", U"la", Arrow::Right, 9, {6, 2}},
        StepCase{"leftFindsThePreviousMatch", "la la la", U"la", Arrow::Left, 7, {3, 2}},
        StepCase{"leftBeforeTheFirstLandsBackOnIt", "la la la", U"la", Arrow::Left, 1, {0, 2}},
        StepCase{"rightSkipsAMatchRightAfterTheCurrentOne", "lala", U"la", Arrow::Right, 3, {0, 2}},
        StepCase{"caseIsIgnored", "la LA", U"la", Arrow::Right, 3, {3, 2}},
        StepCase{"countsCodePoints", "éa éa", U"éa", Arrow::Right, 3, {3, 2}},
        StepCase{"lineBreaksCountTwo", "la\r\nla", U"la", Arrow::Right, 3, {4, 2}},
        StepCase{"leftAtTheStartStaysInTheText", "la", U"la", Arrow::Left, 0, {0, 2}}),
    test::CaseName());

TEST(LyricsViewStepWithoutSearch, DoesNothing) {
    LyricsViewLogic logic;
    // With no search typed there is nothing to step to, so no selection comes back.
    EXPECT_EQ(logic.stepToMatch(Arrow::Right, "la la", 1), std::nullopt);
}

// ---- Words under the pointer ----

struct BreakerCase {
    const char* name;
    const char* character;
    bool inWord;
};

class LyricsViewIsntBreaker : public testing::TestWithParam<BreakerCase> {};

TEST_P(LyricsViewIsntBreaker, TellsWordCharacters) {
    EXPECT_EQ(IsntBreaker(GetParam().character), GetParam().inWord);
}

// The cases show that letters, accented and Cyrillic letters, the apostrophe, the hyphen and '{'
// count as word characters. Digits, space, CR, '@', '[', '_' and '`' do not. An empty string also
// counts as a word character.
INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewIsntBreaker,
    testing::Values(BreakerCase{"apostrophe", "'", true}, BreakerCase{"hyphen", "-", true},
                    BreakerCase{"capitalA", "A", true}, BreakerCase{"smallZ", "z", true},
                    BreakerCase{"atSign", "@", false}, BreakerCase{"openBracket", "[", false},
                    BreakerCase{"underscore", "_", false}, BreakerCase{"backtick", "`", false},
                    BreakerCase{"openBrace", "{", true}, BreakerCase{"digit", "7", false},
                    BreakerCase{"space", " ", false}, BreakerCase{"carriageReturn", "\r", false},
                    BreakerCase{"accentedLetter", "é", true},
                    BreakerCase{"cyrillicLetter", "ж", true}, BreakerCase{"empty", "", true}),
    test::CaseName());

struct WordCase {
    const char* name;
    const char* text;
    std::size_t index;
    const char* word;
};

class LyricsViewWord : public testing::TestWithParam<WordCase> {};

TEST_P(LyricsViewWord, CollectsTheWordAroundTheCharacter) {
    EXPECT_EQ(wordAround(GetParam().text, GetParam().index), GetParam().word);
}

// The index is in code points: in "schöne Grüße", index 9 is 'ü', which gives "Grüße". In "take A1
// home", index 6 (the digit) still gives "A", while index 7 (the space) gives nothing. An index
// past the end yields the last word.
INSTANTIATE_TEST_SUITE_P(LyricsView, LyricsViewWord,
                         testing::Values(WordCase{"apostropheAndHyphenJoin", "we don't-stop now", 6,
                                                  "don't-stop"},
                                         WordCase{"digitEndsTheWord", "take A1 home", 6, "A"},
                                         WordCase{"atTheWordStart", "take A1 home", 5, "A"},
                                         WordCase{"afterTheDigitNothing", "take A1 home", 7, ""},
                                         WordCase{"lineBreaksEndWords", "one\r\ntwo", 5, "two"},
                                         WordCase{"indexInCodePoints", "schöne Grüße", 9, "Grüße"},
                                         WordCase{"pastTheEnd", "end", 10, "end"}),
                         test::CaseName());

// ---- The context menu ----

struct WordMenuCase {
    const char* name;
    const char* word;
    const char* selection;
    const char* selectedText;
    bool explain;
    const char* caption;
};

class LyricsViewWordMenu : public testing::TestWithParam<WordMenuCase> {};

TEST_P(LyricsViewWordMenu, DecidesSelectedTextAndExplain) {
    const WordMenuCase& c = GetParam();
    LyricsViewLogic logic;
    // ShowWordMenu returns the menu and also stores the chosen text in the logic, which
    // SelectedText() then reads back.
    const WordMenu menu = logic.ShowWordMenu(c.word, c.selection);
    EXPECT_EQ(menu.SelectedText, c.selectedText);
    EXPECT_EQ(logic.SelectedText(), c.selectedText);
    EXPECT_EQ(menu.showExplain, c.explain);
    if (c.explain) {
        EXPECT_EQ(menu.explainParam, c.caption);
    }
}

// A non-empty selection wins over the clicked word. Explain is offered only when the text has at
// most two parts split on single spaces, so "you  me" with two spaces makes three parts and gets
// none. The caption keeps the first 15 code points, so "Supercalifragilistic" becomes
// "Supercalifragil".
INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewWordMenu,
    testing::Values(WordMenuCase{"clickedWord", "Love", "", "Love", true, "Love"},
                    WordMenuCase{"selectionWinsOverTheWord", "Love", "my heart", "my heart", true,
                                 "my heart"},
                    WordMenuCase{"selectionWhenNoWord", "", "heart", "heart", true, "heart"},
                    WordMenuCase{"threeSelectedWordsHaveNoExplain", "Love", "you and me",
                                 "you and me", false, ""},
                    WordMenuCase{"doubleSpaceMakesThreeParts", "", "you  me", "you  me", false, ""},
                    WordMenuCase{"nothingAtAll", "", "", "", false, ""},
                    WordMenuCase{"captionTakesFifteenCharacters", "Supercalifragilistic", "",
                                 "Supercalifragilistic", true, "Supercalifragil"},
                    WordMenuCase{"captionCutsAtCodePoints", "ÄÖÜäöüÄÖÜäöüÄÖÜäöü", "",
                                 "ÄÖÜäöüÄÖÜäöüÄÖÜäöü", true, "ÄÖÜäöüÄÖÜäöüÄÖÜ"}),
    test::CaseName());

// ---- Key routing ----

struct RouteCase {
    const char* name;
    char32_t code;
    const char* clipboard;
    bool active;
    bool readOnly;
    bool recording;
    KeyRoute route;
};

class LyricsViewKeyRoute : public testing::TestWithParam<RouteCase> {};

TEST_P(LyricsViewKeyRoute, FollowsTheKeyOrder) {
    const RouteCase& c = GetParam();
    // The arguments after the key are the clipboard text, whether the view is active, whether it
    // is read-only, and whether karaoke is being recorded.
    EXPECT_EQ(routeKeyPress(c.code, c.clipboard, c.active, c.readOnly, c.recording), c.route);
}

// Ctrl+A selects all only in an active view, and Ctrl+C copies even when read-only. Ctrl+V imports
// karaoke only in an active view whose clipboard starts with "KARAOKE:"; plain "karaoke" text
// pastes as usual. An inactive read-only view sends even Ctrl+V to type-ahead. A letter goes to
// type-ahead only in an active read-only view that is not recording.
INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewKeyRoute,
    testing::Values(
        RouteCase{"ctrlASelectsAll", kKeyCtrlA, "", true, true, false, KeyRoute::SelectAll},
        RouteCase{"ctrlAInactiveDoesNot", kKeyCtrlA, "", false, false, false, KeyRoute::Default},
        RouteCase{"ctrlCCopiesEvenReadOnly", kKeyCtrlC, "", true, true, false, KeyRoute::Copy},
        RouteCase{"ctrlVWithKaraokeClipboardImports", kKeyCtrlV, "KARAOKE:\r\n[00:01]la", true,
                  false, false, KeyRoute::KaraokePaste},
        RouteCase{"ctrlVWithPlainClipboardPastes", kKeyCtrlV, "karaoke", true, false, false,
                  KeyRoute::Default},
        RouteCase{"ctrlVInactiveIsNoImport", kKeyCtrlV, "karaoke:x", false, true, false,
                  KeyRoute::TypeAhead},
        RouteCase{"letterInReadOnlyViewSearches", U'a', "", true, true, false, KeyRoute::TypeAhead},
        RouteCase{"letterWhileRecordingKaraoke", U'a', "", true, true, true, KeyRoute::Default},
        RouteCase{"letterInEditableViewTypes", U'a', "karaoke:", true, false, false,
                  KeyRoute::Default}),
    test::CaseName());

// ---- Paste ----

struct PasteCase {
    const char* name;
    const char* text;
    Selection selection;
    const char* clipboard;
    const char* result;
    std::size_t caret;
};

class LyricsViewPaste : public testing::TestWithParam<PasteCase> {};

TEST_P(LyricsViewPaste, ReplacesTheSelection) {
    const PasteCase& c = GetParam();
    // The clipboard's line ends become CRLF before insertion, and the returned caret sits after
    // the inserted text, counted in code points.
    const PasteResult pasted = PasteText(c.text, c.selection, c.clipboard);
    EXPECT_EQ(pasted.text, c.result);
    EXPECT_EQ(pasted.caret, c.caret);
}

// Worked example: "x\ny" pasted at 1 in "ab" becomes "\r\n"-separated, giving "ax\r\nyb" with the
// caret at 1 + 4 = 5. A selection starting past the end, {5, 3} in "ab", just appends, giving
// "abc" with the caret at 3.
INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewPaste,
    testing::Values(PasteCase{"insertsAtTheCaret", "ab", {1, 0}, "X", "aXb", 2},
                    PasteCase{"replacesTheSelection", "abcd", {1, 2}, "XY", "aXYd", 3},
                    PasteCase{"lineEndsBecomeCrLf", "ab", {1, 0}, "x\ny", "ax\r\nyb", 5},
                    PasteCase{"countsCodePoints", "äö", {1, 0}, "ü", "äüö", 2},
                    PasteCase{"emptyClipboardDeletesTheSelection", "abc", {0, 2}, "", "c", 0},
                    PasteCase{"selectionPastTheEndAppends", "ab", {5, 3}, "c", "abc", 3}),
    test::CaseName());

// ---- Text change rule ----

TEST(LyricsViewTextChange, EditableViewStartsTheSaveTimerForTheCurrentSong) {
    test::FakeLyricsViewHost host;
    host.songTitle = "Nena - 99 Luftballons";
    // The first argument is the read-only flag. An editable view starts the save timer once and
    // records the host's current song title as edited.
    applyTextChange(false, host);
    EXPECT_EQ(host.saveTimerStarts, 1);
    EXPECT_EQ(host.editedSongs, std::vector<std::string>{"Nena - 99 Luftballons"});
}

TEST(LyricsViewTextChange, ReadOnlyViewDoesNothing) {
    test::FakeLyricsViewHost host;
    applyTextChange(true, host);
    EXPECT_EQ(host.saveTimerStarts, 0);
    EXPECT_TRUE(host.editedSongs.empty());
}

// ---- Window drag ----

struct DragCase {
    const char* name;
    int x;
    int y;
    DragKind kind;
};

class LyricsViewDragKind : public testing::TestWithParam<DragCase> {};

TEST_P(LyricsViewDragKind, FollowsTheBorderAllowance) {
    // With a 200 × 100 window the border band is 5 pixels wide. x = 195 resizes the width while
    // 194 still moves the window, y = 95 resizes the height, and the corner does both.
    EXPECT_EQ(dragKindAt(GetParam().x, GetParam().y, 200, 100), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewDragKind,
    testing::Values(DragCase{"middleMoves", 100, 50, DragKind::Move},
                    DragCase{"justOutsideTheRightBorderMoves", 194, 50, DragKind::Move},
                    DragCase{"rightBorderResizesWidth", 195, 50, DragKind::ResizeWidth},
                    DragCase{"bottomBorderResizesHeight", 100, 95, DragKind::ResizeHeight},
                    DragCase{"cornerResizesBoth", 199, 99, DragKind::ResizeBoth}),
    test::CaseName());

TEST(LyricsViewDragSize, StaysAboveTwiceTheAllowance) {
    // The limit is twice the 5-pixel band: a size of 10 is refused and 11 is allowed.
    EXPECT_FALSE(dragSizeAllowed(10));
    EXPECT_TRUE(dragSizeAllowed(11));
}

// ---- Line ends ----

TEST(LyricsViewLineEnds, EveryBreakBecomesCrLf) {
    // Lone CR, lone LF and CRLF each become a single CRLF, so the trailing "\n\n" gives two line
    // ends.
    EXPECT_EQ(toCrLf("a\nb\r\nc\rd\n\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

// The letter set spans Latin, Latin Extended, Greek and Cyrillic capitals and small letters,
// including 'ẞ'. Digits, space, punctuation, '×', '÷', '€' and Escape are rejected. lowerLetter
// lowers capitals outside ASCII as well.
TEST(LyricsViewLetters, TakesAlphabeticLettersOnly) {
    for (char32_t letter : std::u32string(U"azAZàÿĀžΆωЁяẞ"))
        EXPECT_TRUE(isSearchLetter(letter)) << static_cast<std::uint32_t>(letter);
    for (char32_t other : std::u32string(U"09 ,.!?×÷¿«€\x1B"))
        EXPECT_FALSE(isSearchLetter(other)) << static_cast<std::uint32_t>(other);
    EXPECT_EQ(lowerLetter(U'Ł'), U'ł');
    EXPECT_EQ(lowerLetter(U'Ÿ'), U'ÿ');
    EXPECT_EQ(lowerLetter(U'Ώ'), U'ώ');
    EXPECT_EQ(lowerLetter(U'Ї'), U'ї');
}

}  // namespace
}  // namespace cb
