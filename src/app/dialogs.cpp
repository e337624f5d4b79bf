/*
 * Maps a style integer to a message-box request: standardButtons picks the buttons from the
 * style's low bits through an ordered table, and buildMessageBox adds the icon bits, text, title,
 * positional caption overrides and the check-box text.
 */
#include "app/dialogs.h"

namespace cb {

std::vector<MessageBoxButton> standardButtons(int style) {
    using A = MessageAnswer;
    struct Row {
        int bits;
        std::vector<MessageBoxButton> buttons;
    };
    // The first row whose bits the style includes wins.
    static const Row kRows[] = {
        {5, {{"&Retry", A::Retry}, {"Cancel", A::Cancel}}},
        {4, {{"&Yes", A::Yes}, {"&No", A::No}}},
        {3, {{"&Yes", A::Yes}, {"&No", A::No}, {"Cancel", A::Cancel}}},
        {2, {{"&Abort", A::Abort}, {"&Retry", A::Retry}, {"&Ignore", A::Ignore}}},
        {1, {{"OK", A::Ok}, {"Cancel", A::Cancel}}},
    };
    // Rows are tried in order, so combined bit sets must come before their parts. For example,
    // style 3 fails 5 and 4, then matches 3 (Yes, No, Cancel); style 7 already matches 5; style 0
    // matches no row and gets OK alone.
    for (const Row& row : kRows)
        if ((style & row.bits) == row.bits) return row.buttons;
    return {{"OK", A::Ok}};
}

MessageBoxRequest buildMessageBox(const std::string& text, int style, const std::string& title,
                                  const std::array<std::string, 3>& captions,
                                  const std::string& checkBoxText) {
    MessageBoxRequest request;
    request.text = text;
    request.title = title;
    const int icon = style & 0x70;
    // Only masked values up to 0x40 are cast to an icon; anything above gives no icon.
    request.icon = icon <= 0x40 ? static_cast<MessageIcon>(icon) : MessageIcon::None;
    request.buttons = standardButtons(style);
    for (std::size_t i = 0; i < request.buttons.size() && i < captions.size(); ++i)
        if (!captions[i].empty()) request.buttons[i].caption = captions[i];
    request.checkBoxText = checkBoxText;
    return request;
}

}  // namespace cb
