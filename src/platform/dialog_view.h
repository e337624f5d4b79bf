#pragma once
// The standard dialogs the core asks through: message boxes, the input box,
// font, colour and save dialogs. Each blocks until the user answers (a modal
// question: see the top of app/app.h); a cancelled dialog gives no value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cb {

// Message box styles and answers carry the numbers callers pass and read:
// buttons in the low bits of the style, the icon in 0x10-0x40.
enum class MessageButtons {
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5
};
enum class MessageIcon {
    None = 0,
    Critical = 0x10,
    Question = 0x20,
    Exclamation = 0x30,
    Information = 0x40
};
enum class MessageAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxButton {
    std::string caption;  // "&" marks the access key
    MessageAnswer answer = MessageAnswer::Ok;
};

// A message box as the user sees it: buttons already captioned, in order.
struct MessageBoxRequest {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    std::vector<MessageBoxButton> buttons;
    std::string checkBoxText;  // empty: no check box
};

struct MessageBoxResult {
    MessageAnswer answer = MessageAnswer::Cancel;
    bool ticked = false;
};

// The font dialog's starting point and limits.
struct FontRequest {
    std::string face = "Arial";
    int weight = 400;
    int charset = 1;
    int minPoints = 6;
    int maxPoints = 20;
    std::uint32_t colour = 0;  // 0x00BBGGRR
};

struct FontChoice {
    std::string face;
    int tenthsOfPoint = 0;
    std::uint32_t colour = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 1;
};

struct SaveFileRequest {
    std::string defaultName;
    std::string initialDir;
    std::string title;
    // (description, patterns such as "*.txt;*.lrc"), in order.
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 1;  // 1-based
};

class DialogView {
public:
    virtual ~DialogView() = default;
    virtual MessageBoxResult showMessageBox(const MessageBoxRequest& request) = 0;
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontRequest& request) = 0;
    virtual std::optional<std::uint32_t> chooseColour(
        const std::array<std::uint32_t, 16>& customColours) = 0;
    virtual std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) = 0;
};

}  // namespace cb
