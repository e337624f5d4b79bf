#pragma once
// The standard dialogs behind the View: message box with captioned buttons
// and an optional check box, input box, colour and save dialogs.

#include <QColor>
#include <QString>

#include "platform/view.h"

class QMessageBox;
class QWidget;

namespace cb {

// Builds the box without showing it; the answer comes from `messageBoxAnswer`.
void setUpMessageBox(QMessageBox& box, const MessageBoxRequest& request);
MessageBoxResult messageBoxAnswer(const QMessageBox& box);

MessageBoxResult runMessageBox(QWidget* parent, const MessageBoxRequest& request);
std::optional<std::string> runInputBox(QWidget* parent, const std::string& prompt,
                                       const std::string& title, const std::string& defaultText);
std::optional<std::uint32_t> runColourDialog(QWidget* parent,
                                             const std::array<std::uint32_t, 16>& custom);
std::optional<std::string> runSaveDialog(QWidget* parent, const SaveFileRequest& request);
// "Text (*.txt)" + "*.txt;*.lrc" as Qt's "Text (*.txt) (*.txt *.lrc)" filter.
QString qtFileFilter(const std::string& description, const std::string& patterns);

// 0x00BBGGRR, the stored colour form, and back.
QColor fromStoredColour(std::uint32_t value);
std::uint32_t toStoredColour(const QColor& colour);

}  // namespace cb
