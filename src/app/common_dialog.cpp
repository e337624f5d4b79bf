/*
 * Wraps the view's font, colour and save-file dialogs. Each method fills a request from the public
 * properties, shows the dialog through m_view and copies the choice back; a cancel leaves the
 * properties as they were.
 */
#include "app/common_dialog.h"

#include <array>
#include <cmath>

#include "base/strings.h"

namespace cb {

bool CommonDialog::ShowFont() {
    FontRequest request;  // Arial, normal weight, 6 to 20 points, black
    request.charset = FontCharset;
    std::optional<FontChoice> choice = m_view.chooseFont(request);
    if (!choice) return false;
    FontName = choice->face;
    // The view reports size in tenths of a point, and lround rounds halves away from zero, so 115
    // becomes 11.5 and then 12 points.
    FontSize = static_cast<std::int16_t>(std::lround(choice->tenthsOfPoint / 10.0));
    FontColor = choice->colour;
    FontCharset = static_cast<std::uint8_t>(choice->charset);
    // The style flags follow what was chosen.
    FontBold = choice->weight >= 600;
    FontItalic = choice->italic;
    FontUnderline = choice->underline;
    FontStrikeThru = choice->strikeOut;
    return true;
}

std::optional<std::uint32_t> CommonDialog::ShowColor() {
    std::array<std::uint32_t, 16> custom;
    // The sixteen custom colour slots start white on every call, so custom colours picked in one
    // dialog are not offered in the next.
    custom.fill(0xFFFFFF);
    return m_view.chooseColour(custom);
}

std::string CommonDialog::ShowSave() {
    SaveFileRequest request;
    request.defaultName = DefaultFilename;
    request.initialDir = InitialDir;
    request.title = DialogTitle;
    request.filters = splitDialogFilter(Filter);
    request.filterIndex = FilterIndex;
    std::optional<std::string> path = m_view.chooseSaveFile(request);
    return path.value_or(std::string());
}

std::vector<std::pair<std::string, std::string>> splitDialogFilter(const std::string& filter) {
    std::vector<std::string> parts = split(filter, "|");
    std::vector<std::pair<std::string, std::string>> pairs;
    // Parts are read in pairs. A trailing description without patterns, and any pair whose
    // patterns are empty, are dropped, so "A|*.a|B" gives only (A, *.a).
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i + 1].empty()) pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

}  // namespace cb
