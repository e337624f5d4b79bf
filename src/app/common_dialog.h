#pragma once
// The font, colour and save-file dialogs with the properties their callers
// set before and read after. The dialogs themselves come from the View.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_view.h"

namespace cb {

class CommonDialog {
public:
    // Kept with the form.
    bool CancelError = false;  // stored only: a cancel never raises an error
    std::string DefaultFilename;
    std::string DialogTitle;
    std::string InitialDir;
    std::string Filter;  // "Text (*.txt)|*.txt|All files|*.*"
    std::int16_t FilterIndex = 1;
    bool MultiSelect = false;
    // Set by the font dialog.
    std::string FontName = "Tahoma";
    std::int16_t FontSize = 8;
    std::uint32_t FontColor = 0;  // 0x00BBGGRR
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikeThru = false;
    std::uint8_t FontCharset = 1;

    explicit CommonDialog(DialogView& view) : m_view(view) {}

    // True when the user chose a font; Cancel leaves every property as it was.
    bool ShowFont();
    // The chosen colour, or nothing when cancelled.
    std::optional<std::uint32_t> ShowColor();
    // The chosen path, or empty when cancelled.
    std::string ShowSave();

private:
    DialogView& m_view;
};

// "Text (*.txt)|*.txt|All|*.*" as (description, patterns) pairs; a
// description without patterns is left out.
std::vector<std::pair<std::string, std::string>> splitDialogFilter(const std::string& filter);

}  // namespace cb
