#pragma once

#include <QWidget>

#include "platform/filter_submission_view.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace cb {

// frmSubmit: a site filter proposed by the user. The page's HTML (txtSource),
// the start and end strings (txtStart, txtEnd) with the site's existing
// filters under HScroll1, Test (Command1) and POST (Command2), the cleaned
// result (txtCleaned) below Label1, the errors (txtErrors), the instructions
// (txtInstructions) and the author (txtAuthor). It blocks the main window
// while it is open (window-modal) without a nested event loop; the logic is
// the core's FilterSubmission.
class FilterSubmissionWindow final : public QWidget, public FilterSubmissionView {
    Q_OBJECT
public:
    explicit FilterSubmissionWindow(QWidget* owner);

    void openSubmission(FilterSubmissionEvents& events) override;
    void closeSubmission() override;
    bool submissionOpen() const override { return m_events != nullptr; }
    void setInstructions(const std::string& text) override;
    void setPageAddress(const std::string& address) override;
    std::string pageAddress() const override;
    void setSource(const std::string& html) override;
    void selectSource(std::size_t start, std::size_t length) override;
    void setStartString(const std::string& text) override;
    std::string startString() const override;
    void setEndString(const std::string& text) override;
    std::string endString() const override;
    void setCleaned(const std::string& text) override;
    std::string cleaned() const override;
    void setErrors(const std::string& text) override;
    std::string errors() const override;
    void setAuthor(const std::string& login) override;
    void setLabel(const std::string& text) override;
    void setFilterScroll(int count, int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FilterSubmissionEvents* m_events = nullptr;
    // Set while the core fills the strings in, so that only the user's edits count.
    bool m_filling = false;
    QLineEdit* m_txtUrl;
    QPlainTextEdit* m_txtSource;
    QLineEdit* m_txtStart;
    QLineEdit* m_txtEnd;
    QScrollBar* m_hScroll1;
    QPushButton* m_command1;
    QPushButton* m_command2;
    QLabel* m_label1;
    QPlainTextEdit* m_txtCleaned;
    QPlainTextEdit* m_txtErrors;
    QPlainTextEdit* m_txtInstructions;
    QLineEdit* m_txtAuthor;
};

}  // namespace cb
