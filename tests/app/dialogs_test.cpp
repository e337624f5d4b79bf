/*
 * Checks the dialog layer. buildMessageBox turns a style number's low bits into a row of buttons
 * and its 0x10–0x40 bits into an icon, and custom captions can rename single buttons. The
 * program's MsgBoxX, CustomMsgBox and InputBoxX show the box through the view and mark the program
 * modal only while it is open. CommonDialog starts with form defaults, passes its properties to
 * the view's font, colour and save requests, and copies an answer back only when one is given.
 */
#include "app/dialogs.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include "app/app_fixture.h"
#include "app/common_dialog.h"

namespace cb {
namespace {

using namespace test;

// The button captions in order, for comparing whole rows at once.
std::vector<std::string> captionsOf(const MessageBoxRequest& request) {
    std::vector<std::string> captions;
    for (const MessageBoxButton& button : request.buttons) captions.push_back(button.caption);
    return captions;
}

// captions and answers are the expected buttons, left to right.
struct StyleCase {
    const char* name;
    int style;
    std::vector<std::string> captions;
    std::vector<MessageAnswer> answers;
};

class StandardButtons : public testing::TestWithParam<StyleCase> {};

TEST_P(StandardButtons, FollowTheStyleBits) {
    const StyleCase& c = GetParam();
    // The title argument only names the box; it does not affect the buttons.
    MessageBoxRequest request = buildMessageBox("text", c.style, "Cantabox");
    EXPECT_EQ(captionsOf(request), c.captions);
    std::vector<MessageAnswer> answers;
    for (const MessageBoxButton& button : request.buttons) answers.push_back(button.answer);
    EXPECT_EQ(answers, c.answers);
}

using A = MessageAnswer;
// Styles 0 to 5 each give a fixed row. 7 includes the bits of 5, and 6 includes those of 4, so
// they show those rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardButtons,
    testing::Values(StyleCase{"ok", 0, {"OK"}, {A::Ok}},
                    StyleCase{"okCancel", 1, {"OK", "Cancel"}, {A::Ok, A::Cancel}},
                    StyleCase{"abortRetryIgnore",
                              2,
                              {"&Abort", "&Retry", "&Ignore"},
                              {A::Abort, A::Retry, A::Ignore}},
                    StyleCase{
                        "yesNoCancel", 3, {"&Yes", "&No", "Cancel"}, {A::Yes, A::No, A::Cancel}},
                    StyleCase{"yesNo", 4, {"&Yes", "&No"}, {A::Yes, A::No}},
                    StyleCase{"retryCancel", 5, {"&Retry", "Cancel"}, {A::Retry, A::Cancel}},
                    // The icon bits do not change the buttons.
                    StyleCase{"yesNoWithQuestionIcon", 4 | 0x20, {"&Yes", "&No"}, {A::Yes, A::No}},
                    StyleCase{"okWithInformationIcon", 0x40, {"OK"}, {A::Ok}},
                    // Undefined low bits fall to the first row whose bits they include.
                    StyleCase{"sevenIncludesFive", 7, {"&Retry", "Cancel"}, {A::Retry, A::Cancel}},
                    StyleCase{"sixIncludesFour", 6, {"&Yes", "&No"}, {A::Yes, A::No}}),
    CaseName());

// "Keep" replaces the first caption, the empty string leaves "&No", and the third caption is
// dropped because yes/no has only two buttons. The answer stays Yes whatever the caption says. An
// empty check-box text means no check box.
TEST(BuildMessageBox, CustomCaptionsReplaceOnlyTheirButton) {
    MessageBoxRequest request =
        buildMessageBox("Keep it?", 4 | 0x20, "Cantabox", {"Keep", "", "ignored"}, "");
    EXPECT_EQ(captionsOf(request), (std::vector<std::string>{"Keep", "&No"}));
    EXPECT_EQ(request.buttons[0].answer, MessageAnswer::Yes);
    EXPECT_EQ(request.icon, MessageIcon::Question);
    EXPECT_TRUE(request.checkBoxText.empty());
}

// 0x10 and 0x30 map to icons, but 0x50 is none of the four known icon values and shows no icon.
TEST(BuildMessageBox, IconBitsOutsideTheKnownFourShowNoIcon) {
    EXPECT_EQ(buildMessageBox("t", 0x10, "T").icon, MessageIcon::Critical);
    EXPECT_EQ(buildMessageBox("t", 0x30, "T").icon, MessageIcon::Exclamation);
    EXPECT_EQ(buildMessageBox("t", 0x50, "T").icon, MessageIcon::None);
}

// Dialog tests that need a running program rather than buildMessageBox alone.
struct DialogFrame : AppFixture {
    void SetUp() override { ASSERT_EQ(load(), App::LoadOutcome::Running); }
};

// modal() is sampled inside the view's message callback, so it is true only while the box is open.
// MsgBoxX returns the No answer as the number 7.
TEST_F(DialogFrame, MessageBoxStepsOffAlwaysOnTopAndIsModalWhileOpen) {
    app->options().AlwaysOnTop = true;
    app->OnTop(true);
    bool modalWhileOpen = false;
    view.onMessage = [&] { modalWhileOpen = app->modal(); };
    view.answers.push_back(MessageAnswer::No);
    view.calls.clear();
    // The fake records whether the window was on top when the box opened.
    EXPECT_EQ(app->MsgBoxX("Delete?", 4, "Cantabox"), 7);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"message"}));
    EXPECT_TRUE(view.onTop);
    EXPECT_FALSE(app->modal());
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_EQ(view.messageRequests.back().title, "Cantabox");
}

// ticked reports the ticked check box only when a check-box text was given. With an empty text,
// ticked stays false even though the fake ticks.
TEST_F(DialogFrame, CustomMessageBoxReportsTheCheckBoxOnlyWhenItHasOne) {
    view.tickCheckBox = true;
    MessageBoxResult withBox =
        app->CustomMsgBox("Update now?", 4, "Cantabox", "Update", "", "", "Don't ask again");
    EXPECT_TRUE(withBox.ticked);
    EXPECT_EQ(withBox.answer, MessageAnswer::Yes);
    EXPECT_EQ(view.messageRequests.back().checkBoxText, "Don't ask again");
    EXPECT_EQ(captionsOf(view.messageRequests.back()), (std::vector<std::string>{"Update", "&No"}));

    MessageBoxResult withoutBox = app->CustomMsgBox("Update now?", 4, "Cantabox", "", "", "", "");
    EXPECT_FALSE(withoutBox.ticked);
    EXPECT_TRUE(view.messageRequests.back().checkBoxText.empty());
}

// A reset inputAnswer makes the fake cancel, and a cancelled input box gives an empty string.
TEST_F(DialogFrame, InputBoxGivesTheTextOrEmptyWhenCancelled) {
    view.inputAnswer = "Artist - Song";
    EXPECT_EQ(app->InputBoxX("Title?", "Cantabox", "x"), "Artist - Song");
    view.inputAnswer.reset();
    EXPECT_EQ(app->InputBoxX("Title?", "Cantabox", "x"), "");
    EXPECT_FALSE(app->modal());
}

// A new dialog holds these defaults before any property is set.
TEST(CommonDialog, StartsAsPlacedOnAForm) {
    FakeView view;
    CommonDialog dialog(view);
    EXPECT_EQ(dialog.FontName, "Tahoma");
    EXPECT_EQ(dialog.FontSize, 8);
    EXPECT_EQ(dialog.FontCharset, 1);
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_FALSE(dialog.CancelError);
}

// The font request starts on Arial at weight 400, not on the dialog's Tahoma. It takes only the
// charset, 204, from the properties and limits sizes to 6–20 points. Cancelling leaves FontName
// and FontSize as they were.
TEST(CommonDialog, FontDialogStartsOnArialAndCancelChangesNothing) {
    FakeView view;
    CommonDialog dialog(view);
    dialog.FontCharset = 204;
    EXPECT_FALSE(dialog.ShowFont());
    EXPECT_EQ(view.fontRequest.face, "Arial");
    EXPECT_EQ(view.fontRequest.weight, 400);
    EXPECT_EQ(view.fontRequest.charset, 204);
    EXPECT_EQ(view.fontRequest.minPoints, 6);
    EXPECT_EQ(view.fontRequest.maxPoints, 20);
    EXPECT_EQ(view.fontRequest.colour, 0u);
    EXPECT_EQ(dialog.FontName, "Tahoma");
    EXPECT_EQ(dialog.FontSize, 8);
}

// Sizes come in tenths of a point and round half up: 125 gives 13 and 124 gives 12. Weights 600
// and 700 count as bold and 400 does not. FontBold starts opposite to the expected value so the
// test sees that it is written.
TEST(CommonDialog, FontChoiceFillsTheProperties) {
    struct Case {
        int tenths;
        int weight;
        bool italic;
        std::int16_t size;
        bool bold;
    };
    for (const Case& c : {Case{125, 700, true, 13, true}, Case{124, 400, false, 12, false},
                          Case{200, 600, false, 20, true}}) {
        FakeView view;
        CommonDialog dialog(view);
        dialog.FontBold = !c.bold;
        view.fontAnswer =
            FontChoice{"DejaVu Serif", c.tenths, 0x0000FF, c.weight, c.italic, true, false, 186};
        ASSERT_TRUE(dialog.ShowFont());
        EXPECT_EQ(dialog.FontName, "DejaVu Serif");
        EXPECT_EQ(dialog.FontSize, c.size) << c.tenths;
        EXPECT_EQ(dialog.FontColor, 0x0000FFu);
        EXPECT_EQ(dialog.FontCharset, 186);
        EXPECT_EQ(dialog.FontBold, c.bold) << c.weight;
        EXPECT_EQ(dialog.FontItalic, c.italic);
        EXPECT_TRUE(dialog.FontUnderline);
        EXPECT_FALSE(dialog.FontStrikeThru);
    }
}

// Every custom colour offered is white. A cancelled colour dialog gives no value rather than a
// colour.
TEST(CommonDialog, ColourDialogOffersWhiteCustomColoursAndCancelGivesNothing) {
    FakeView view;
    CommonDialog dialog(view);
    EXPECT_FALSE(dialog.ShowColor().has_value());
    for (std::uint32_t colour : view.customColours) EXPECT_EQ(colour, 0xFFFFFFu);
    view.colourAnswer = 0x336699u;
    EXPECT_EQ(dialog.ShowColor(), std::optional<std::uint32_t>(0x336699u));
}

// The filter string alternates descriptions and patterns split by '|'. A pair whose pattern is
// empty, like "Nameless", is left out of the request.
TEST(CommonDialog, SaveDialogPassesItsPropertiesAndCancelGivesEmpty) {
    FakeView view;
    CommonDialog dialog(view);
    dialog.DefaultFilename = "Artist - Song.lrc";
    dialog.InitialDir = "/home/me/music";
    dialog.DialogTitle = "Export";
    dialog.Filter = "LRC files (*.lrc)|*.lrc|Text files|*.txt;*.text|Nameless|";
    dialog.FilterIndex = 2;
    EXPECT_EQ(dialog.ShowSave(), "");
    EXPECT_EQ(view.saveRequest.defaultName, "Artist - Song.lrc");
    EXPECT_EQ(view.saveRequest.initialDir, "/home/me/music");
    EXPECT_EQ(view.saveRequest.title, "Export");
    EXPECT_EQ(view.saveRequest.filterIndex, 2);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(view.saveRequest.filters,
              (Pairs{{"LRC files (*.lrc)", "*.lrc"}, {"Text files", "*.txt;*.text"}}));
    view.saveAnswer = "/home/me/music/Artist - Song.lrc";
    EXPECT_EQ(dialog.ShowSave(), "/home/me/music/Artist - Song.lrc");
}

}  // namespace
}  // namespace cb
