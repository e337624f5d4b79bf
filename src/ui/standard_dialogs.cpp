/*
 * Runs the program's standard dialogs with Qt: message boxes built from a request, text input,
 * colour choice and save-file choice, each of the last three giving `nullopt` when cancelled. A
 * message box is set up by tagging each button with its answer, run, then read back by mapping the
 * clicked button's tag to a `MessageAnswer`. Colours cross the interface as packed integers with
 * red in the low byte.
 */
#include "ui/standard_dialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace cb {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Retry and Ignore have no Qt role of their own and count as accepting buttons; the return after
// the switch covers values outside the enum.
QMessageBox::ButtonRole roleOf(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
        case MessageAnswer::Retry:
        case MessageAnswer::Ignore:
            return QMessageBox::AcceptRole;
        case MessageAnswer::Yes:
            return QMessageBox::YesRole;
        case MessageAnswer::No:
            return QMessageBox::NoRole;
        case MessageAnswer::Cancel:
        case MessageAnswer::Abort:
            return QMessageBox::RejectRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Name of the dynamic property holding each button's `MessageAnswer` as an int.
const char* const kAnswerProperty = "answer";

}  // namespace

// Packed as 0x00BBGGRR: 0x0000FF80 gives red 0x80, green 0xFF, blue 0.
QColor fromStoredColour(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The inverse packing; alpha is dropped, so the top byte is always zero.
std::uint32_t toStoredColour(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

void setUpMessageBox(QMessageBox& box, const MessageBoxRequest& request) {
    box.setWindowTitle(qs(request.title));
    box.setText(qs(request.text));
    box.setIcon(iconOf(request.icon));
    QAbstractButton* escape = nullptr;
    for (const MessageBoxButton& button : request.buttons) {
        QPushButton* added = box.addButton(qs(button.caption), roleOf(button.answer));
        added->setProperty(kAnswerProperty, static_cast<int>(button.answer));
        // Any Cancel takes Escape, even after a No; otherwise the first No does.
        if (button.answer == MessageAnswer::Cancel ||
            (!escape && button.answer == MessageAnswer::No))
            escape = added;
    }
    // The first button added becomes the default.
    if (!box.buttons().isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(box.buttons().first()));
    // A lone button, such as a single OK, is also what Escape presses.
    if (request.buttons.size() == 1) escape = box.buttons().first();
    if (escape) box.setEscapeButton(escape);
    // The box becomes the checkbox's parent, so Qt deletes it along with the box.
    if (!request.checkBoxText.empty())
        box.setCheckBox(new QCheckBox(qs(request.checkBoxText), &box));
}

MessageBoxResult messageBoxAnswer(const QMessageBox& box) {
    MessageBoxResult result;
    // When no button was clicked, `answer` keeps the value `MessageBoxResult` starts with.
    if (const QAbstractButton* clicked = box.clickedButton())
        result.answer = static_cast<MessageAnswer>(clicked->property(kAnswerProperty).toInt());
    result.ticked = box.checkBox() && box.checkBox()->isChecked();
    return result;
}

MessageBoxResult runMessageBox(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(parent);
    setUpMessageBox(box, request);
    box.exec();
    return messageBoxAnswer(box);
}

std::optional<std::string> runInputBox(QWidget* parent, const std::string& prompt,
                                       const std::string& title, const std::string& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, qs(title), qs(prompt), QLineEdit::Normal,
                                               qs(defaultText), &ok);
    // Cancel gives `nullopt`, which keeps it apart from an accepted empty text.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::uint32_t> runColourDialog(QWidget* parent,
                                             const std::array<std::uint32_t, 16>& custom) {
    // Only as many of the 16 stored colours as Qt has custom slots are copied.
    for (int i = 0; i < static_cast<int>(custom.size()) && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, fromStoredColour(custom[static_cast<std::size_t>(i)]));
    // An invalid colour means the dialog was cancelled.
    const QColor chosen = QColorDialog::getColor(Qt::black, parent);
    if (!chosen.isValid()) return std::nullopt;
    return toStoredColour(chosen);
}

// "Text files" with "*.txt;*.log" becomes "Text files (*.txt *.log)"; `simplified` trims and
// collapses the spaces.
QString qtFileFilter(const std::string& description, const std::string& patterns) {
    QString list = qs(patterns);
    list.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("%1 (%2)").arg(qs(description), list.simplified());
}

std::optional<std::string> runSaveDialog(QWidget* parent, const SaveFileRequest& request) {
    QStringList filters;
    for (const auto& [description, patterns] : request.filters)
        filters << qtFileFilter(description, patterns);
    QString selected;
    // `filterIndex` counts from 1: 2 preselects the second filter, while 0 or a value past the
    // list preselects none.
    const int index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) selected = filters[index];
    // An empty `initialDir` makes a `QDir` of the current directory, so the default name starts
    // there.
    const QString start = QDir(qs(request.initialDir)).filePath(qs(request.defaultName));
    // Qt's dialog asks before overwriting and only offers existing folders.
    const QString path = QFileDialog::getSaveFileName(
        parent, qs(request.title), start, filters.join(QStringLiteral(";;")), &selected);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace cb
