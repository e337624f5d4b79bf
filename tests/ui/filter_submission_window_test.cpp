// The filter submission window as the user handles it: what is typed, pressed,
// scrolled and clicked reaches the core, what the core fills in does not
// count as the user's edit, and line ends and characters are counted as the
// core counts them.
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "qt_wait.h"
#include "real_window.h"
#include "ui/filter_submission_window.h"

namespace cb {
namespace {

struct RecordedEvents : FilterSubmissionEvents {
    std::vector<std::string> seen;
    std::vector<std::size_t> clicks;
    void onAddressEntered() override { seen.emplace_back("address"); }
    void onTest() override { seen.emplace_back("test"); }
    void onPost() override { seen.emplace_back("post"); }
    void onStringsEdited() override { seen.emplace_back("edited"); }
    void onFilterScrolled(int index) override { seen.push_back("scroll " + std::to_string(index)); }
    void onCleanedClicked(std::size_t position) override {
        seen.emplace_back("click");
        clicks.push_back(position);
    }
    void onClosed() override { seen.emplace_back("closed"); }
};

template <typename T>
T* control(QWidget& window, const char* name) {
    return window.findChild<T*>(QLatin1String(name));
}

TEST(FilterSubmissionWindow, TellsTheCoreWhatTheUserDoes) {
    QWidget owner;
    FilterSubmissionWindow window(&owner);
    RecordedEvents events;
    window.openSubmission(events);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.submissionOpen());
    EXPECT_EQ(window.windowModality(), Qt::WindowModal);

    // Filled in by the core: no edit of the user's.
    window.setStartString("<div id=\"a\">");
    window.setEndString("</div>");
    window.setFilterScroll(3, 0);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(window.startString(), "<div id=\"a\">");

    control<QLineEdit>(window, "txtStart")->setFocus();
    QTest::keyClicks(control<QLineEdit>(window, "txtStart"), QStringLiteral("x"));
    control<QScrollBar>(window, "HScroll1")->setValue(2);
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "Command2"), Qt::LeftButton);
    window.setPageAddress("example.org");
    QTest::keyClick(control<QLineEdit>(window, "txtUrl"), Qt::Key_Return);
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"edited", "scroll 2", "test", "post", "address"}));
    EXPECT_EQ(window.startString(), "<div id=\"a\">x");
    EXPECT_EQ(control<QPushButton>(window, "Command1")->text(), QStringLiteral("Test"));
    EXPECT_EQ(control<QPushButton>(window, "Command2")->text(), QStringLiteral("POST"));

    // The core's CR LF comes back as it went; a click counts each line end as two.
    window.setCleaned("Alpha line\r\nBravo \xC3\xA9 line");
    EXPECT_EQ(window.cleaned(), "Alpha line\r\nBravo \xC3\xA9 line");
    QPlainTextEdit* cleaned = control<QPlainTextEdit>(window, "txtCleaned");
    QTextCursor cursor = cleaned->textCursor();
    cursor.setPosition(13);  // after "Alpha line", the line end and "Br"
    cleaned->setTextCursor(cursor);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, {});
    QCoreApplication::sendEvent(cleaned->viewport(), &release);
    ASSERT_EQ(events.clicks.size(), 1U);
    EXPECT_EQ(events.clicks[0], 14U);

    // The core selects in characters: "é" is one, as in the core.
    window.setSource("\xC3\xA9<i>words</i>");
    window.selectSource(1, 12);
    EXPECT_EQ(control<QPlainTextEdit>(window, "txtSource")->textCursor().selectedText(),
              QStringLiteral("<i>words</i>"));

    window.setErrors("Start string not found");
    EXPECT_EQ(window.errors(), "Start string not found");
    window.setLabel("first\r\n only html TAGS. If lyrics are complete, click POST.");
    EXPECT_EQ(control<QLabel>(window, "Label1")->text(),
              QStringLiteral("first\n only html TAGS. If lyrics are complete, click POST."));

    // Closed by the user: the core hears it once, and nothing after.
    window.close();
    EXPECT_EQ(events.seen.back(), "closed");
    EXPECT_FALSE(window.submissionOpen());
    const std::size_t seen = events.seen.size();
    window.closeSubmission();
    EXPECT_EQ(events.seen.size(), seen);
}

TEST_F(RealWindow, CleanUpSuggestionOpensTheSubmissionWindowOverTheMainWindow) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    http.answerStartUpStatus();
    app.setLyricsTextOnly(
        "Words\r\n----------------\r\n* Downloaded from: http://lyrics.example.org/a.html\r\n"
        "* No filter used");
    modals.next([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().startsWith(QStringLiteral("Before you start")));
        message->accept();
    });
    QAction* cleanup = window.menuEntry(QStringLiteral("mnucleanup"));
    ASSERT_TRUE(cleanup->isEnabled());
    cleanup->trigger();
    FilterSubmissionWindow* form = window.filterSubmission();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->pageAddress(), "http://lyrics.example.org/a.html");
    EXPECT_EQ(control<QPlainTextEdit>(*form, "txtSource")->toPlainText(),
              QStringLiteral("Loading ... please wait"));
    EXPECT_NE(control<QPlainTextEdit>(*form, "txtInstructions")
                  ->toPlainText()
                  .indexOf(QStringLiteral("This is the form for submitting new filters")),
              -1);
    // The mini toolbar's buttons and the posting entries are the program's commands now.
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("blogger"))->isEnabled());
    // "postit" shows only with SaveCurrent 2, but is no longer greyed as to come.
    EXPECT_FALSE(window.menuEntry(QStringLiteral("postit"))->property("unavailable").toBool());
    app.unload();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace cb
