// The cache search as the user runs it in the real window: the words asked
// in the input box, the cache read in slices from the event loop, the results
// in the site list beside the main window, and Enter on an entry taking that
// song up; Esc closes the list.
#include <gtest/gtest.h>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "base/files.h"
#include "base/filters_codec.h"
#include "base/lyrics_file.h"
#include "qt_wait.h"
#include "real_window.h"
#include "ui/site_list_window.h"

namespace cb {
namespace {

TEST_F(RealWindow, CacheSearchResultsTakeTheChosenSongUp) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    http.answerStartUpStatus();
    for (int i = 0; i < 500; ++i)
        putPhile(app.cache().SongFileName(SongKey{"Filler", "Song " + std::to_string(i)}, "txt"),
                 buildCachedLyrics("la la la", "http://lyrics.example/f", "example"));
    putPhile(app.cache().SongFileName(SongKey{"Abba", "Waterloo"}, "txt"),
             buildCachedLyrics("My my, at Waterloo Napoleon did surrender",
                               "http://lyrics.example/w", "example"));

    modals.next([](QWidget* open) {
        auto* input = qobject_cast<QInputDialog*>(open);
        ASSERT_NE(input, nullptr);
        input->setTextValue(QStringLiteral("napoleon waterloo"));
        input->accept();
    });
    window.move(600, 100);
    QAction* search = window.dropdownItem(QStringLiteral("cachesearch"));
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->isEnabled());
    search->trigger();

    auto* sites = window.findChild<SiteListWindow*>(QStringLiteral("frmSites"));
    ASSERT_NE(sites, nullptr);
    ASSERT_SOON(sites->isVisible(), 10000);
    ASSERT_EQ(sites->list()->count(), 1);
    EXPECT_EQ(sites->list()->item(0)->text(), QStringLiteral("Abba - Waterloo"));
    EXPECT_EQ(sites->mode(), "song");
    EXPECT_LE(sites->frameGeometry().right(), window.frameGeometry().left());

    QTest::keyClick(sites->list(), Qt::Key_Return);
    EXPECT_EQ(window.songTitle(), "Abba - Waterloo");
    ASSERT_SOON_EQ(app.pollLoop().state().song, std::string("Waterloo"), 5000);

    QTest::keyClick(sites->list(), Qt::Key_Escape);
    EXPECT_FALSE(sites->isVisible());
}

TEST_F(RealWindow, AnEmptySiteListDoesNothingOnEnter) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    auto* sites = window.findChild<SiteListWindow*>(QStringLiteral("frmSites"));
    ASSERT_NE(sites, nullptr);
    app.siteList().show("song", "Results", "| |  ||");
    EXPECT_EQ(sites->list()->count(), 0);
    const std::string before = window.songTitle();
    QTest::keyClick(sites->list(), Qt::Key_Return);
    EXPECT_EQ(window.songTitle(), before);
    app.siteList().show("song", "Results", " Abba - Waterloo |Queen - Bicycle|");
    ASSERT_EQ(sites->list()->count(), 2);
    EXPECT_EQ(sites->list()->currentRow(), 0);
}

// Submit mode: the sites of the loaded filters once each, "www." left out; the
// chosen site gets the shown lyrics without their footer on the clipboard and
// the search engine's lucky search for its submission page.
TEST_F(RealWindow, SubmitModeCopiesTheLyricsAndLooksUpTheChosenSite) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    const std::optional<std::string> filters = scrambleFilters(
        {"www.alpha.test", "<b>", "</b>", "beta.test", "<i>", "</i>", "alpha.test", "<p>", "</p>"});
    ASSERT_TRUE(filters);
    home.write("filters.txt", *filters);
    app.reloadFilters();
    app.setLyricsTextOnly(
        buildCachedLyrics("First line\r\nSecond line", "http://alpha.test/song", "alpha"));

    QAction* submit = window.dropdownItem(QStringLiteral("submit"));
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(submit->isEnabled());
    submit->trigger();
    auto* sites = window.findChild<SiteListWindow*>(QStringLiteral("frmSites"));
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(sites->isVisible());
    EXPECT_EQ(sites->mode(), "submit");
    ASSERT_EQ(sites->list()->count(), 2);
    EXPECT_EQ(sites->list()->item(0)->text(), QStringLiteral("alpha.test"));
    EXPECT_EQ(sites->list()->item(1)->text(), QStringLiteral("beta.test"));

    sites->list()->setCurrentRow(1);
    QTest::keyClick(sites->list(), Qt::Key_Return);
    EXPECT_EQ(shell.clipboard, "First line\r\nSecond line");
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened.back(),
              app.options().SearchEngine +
                  "search?hl=en&lr=&ie=ISO-8859-1&safe=off&q=submit%7Cadd+site%3Abeta.test"
                  "&btnI=I%27m+Feeling+Lucky&lr=");
}

}  // namespace
}  // namespace cb
