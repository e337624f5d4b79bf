/*
 * Measures the HTML-to-text path and its parts on built lyrics pages: the whole conversion
 * (replacePREs, then html2text2) at two sizes, the tokenizer alone, and RemoveBlocks and specchars
 * on inputs that grow by ten. Each pair of sizes differs tenfold, so linear cost shows as about
 * tenfold time. All inputs are built before the timed loop, so only the call under test is
 * measured. Two cases feed input that is never closed (tags and quotes, and references without
 * ';') to show whether the code rescans from each start mark.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "base/remove_blocks.h"
#include "retrieve/entities.h"
#include "retrieve/html_to_text.h"
#include "retrieve/html_tokenizer.h"

namespace {

// A lyrics page as sites serve them: head with style and script, navigation
// tables full of links, comments, advertising, the lyrics with breaks and
// entities, a sidebar of other songs and a footer. `sidebarSongs` sets the size:
// about 150 KB at 760 songs.
std::string lyricsPage(int sidebarSongs) {
    // The head carries a style block and a script whose string holds a '<div' tag, so markup-like
    // text turns up inside a script.
    std::string page =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>\n"
        "<title>The Quiet Harbour - Paper Lanterns Lyrics</title>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<style type=\"text/css\">\nbody { font: 12px Verdana; }\n.nav a { color: #336; }\n"
        "td.side { width: 180px; }\n</style>\n"
        "<script type=\"text/javascript\">\nvar slot = { id: 'top', w: 468, h: 60 };\n"
        "if (slot.w < 500) { document.write('<div class=\"ad\"></div>'); }\n</script>\n"
        "</head>\n<body bgcolor=#FFFFFF>\n<!-- navigation -->\n<table class=nav><tr>";
    // One cell per letter: subtracting 32 turns ASCII 'a' into 'A', so the row has 26 links
    // labelled A to Z.
    for (char letter = 'a'; letter <= 'z'; ++letter)
        page += std::string("<td><a href=\"/artists/") + letter + ".html\">" +
                static_cast<char>(letter - 32) + "</a></td>";
    page += "</tr></table>\n<table><tr><td class=side valign=top>\n";
    // Each entry adds a comment, a link with a quoted title and several named entities, about 200
    // bytes. At 760 entries the sidebar is most of the page.
    for (int i = 0; i < sidebarSongs; ++i) {
        std::string n = std::to_string(i);
        page += "<!-- sidebar entry " + n + " -->\n<a href=\"/lyrics/quiet_harbour/song_" + n +
                ".html\" title=\"Song &quot;" + n + "&quot;\">Harbour Song " + n +
                "</a> &middot; <font size=1>caf&eacute; version &amp; demo&nbsp;" + n +
                "</font><br>\n";
        // Entries 0, 50, …, 750 also get an ad script and a paragraph, which is 16 of them at 760
        // songs.
        if (i % 50 == 0)
            page += "<script>google_ad_client = { client: 'pub-" + n +
                    "', format: '120x600' };</script>\n<p>Advertisement &raquo;</p>\n";
    }
    page +=
        "</td><td valign=top>\n<h1>The Quiet Harbour &ndash; Paper Lanterns</h1>\n"
        "<!-- start of lyrics -->\n<div class=lyrics>\n";
    // Six identical verses that mix the three break spellings <br>, <br /> and <BR> with a decimal
    // and a named character reference.
    for (int verse = 0; verse < 6; ++verse)
        page +=
            "Paper lanterns on the water,<br>\ndrifting where the river bends,<br />\n"
            "every light a little promise<BR>\nthat the evening never ends &#8212; don&#39;t "
            "you know,<br>\n<br>\n";
    // A <pre> block with plain newlines follows the lyrics, giving replacePREs something to act
    // on.
    page +=
        "<pre>\nHold the line and hold the harbour\nhold the song we used to know\n</pre>\n"
        "</div>\n<!-- end of lyrics -->\n</td></tr></table>\n"
        "<p>Copyright &copy; 2004 Lyric Archive &middot; <a "
        "href=\"/privacy.html\">Privacy</a></p>\n"
        "</body></html>\n";
    return page;
}

// Sidebar entries that bring lyricsPage to about 150 KB. The conversion benchmark multiplies this
// by its argument, so Arg(10) builds about 1.5 MB.
constexpr int kSongsFor150KB = 760;

// replacePREs then html2text2, as page processing runs them. The 1.5 MB page
// should cost at most about ten times the 150 KB one.
void BM_Html2TextLyricsPage(benchmark::State& state) {
    const std::string page = lyricsPage(static_cast<int>(state.range(0)) * kSongsFor150KB);
    const cb::PageContext context{"http://lyrics.example/lyrics/quiet_harbour/paper.html",
                                  "Paper Lanterns", 0};
    for (auto _ : state) {
        // A fresh FollowState each round, so every conversion starts from the same state and not
        // from one left by the last round.
        cb::FollowState follow;
        benchmark::DoNotOptimize(cb::html2text2(cb::replacePREs(page), context, follow));
    }
    // Reports the real page size, so each argument's time can be read against its kilobytes.
    state.counters["page_KB"] = static_cast<double>(page.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_Html2TextLyricsPage)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_HtmlTokenizerLyricsPage(benchmark::State& state) {
    // Tokenizer alone on the 150 KB page. Handing the token count to DoNotOptimize keeps the loop
    // from being dropped.
    const std::string page = lyricsPage(kSongsFor150KB);
    for (auto _ : state) {
        cb::HtmlTokenizer tokens(page);
        cb::HtmlToken token;
        std::size_t count = 0;
        while (tokens.next(token)) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_HtmlTokenizerLyricsPage)->Unit(benchmark::kMillisecond);

// A page where no quote and no tag is ever closed: read once, not once per "<".
void BM_HtmlTokenizerUnclosedTags(benchmark::State& state) {
    std::string page;
    // Each repeat opens a tag and a quote that never close. 100,000 repeats should then cost about
    // ten times 10,000 if the input is read once.
    for (int i = 0; i < state.range(0); ++i) page += "<a title=\"x <b ";
    for (auto _ : state) {
        cb::HtmlTokenizer tokens(page);
        cb::HtmlToken token;
        while (tokens.next(token)) benchmark::DoNotOptimize(token.source.size());
    }
}
BENCHMARK(BM_HtmlTokenizerUnclosedTags)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Comments in a lyrics page: 50,000 should cost about ten times 5,000.
void BM_RemoveBlocksPageComments(benchmark::State& state) {
    std::string page;
    // Each line holds one comment with a tag inside it, so a page of N lines has N blocks to
    // remove.
    for (int i = 0; i < state.range(0); ++i)
        page += "Lyrics line " + std::to_string(i) + "<br>\n<!-- tracker " + std::to_string(i) +
                " <img src=t.gif> -->\n";
    for (auto _ : state) benchmark::DoNotOptimize(cb::RemoveBlocks(page, "<!--", "-->"));
}
BENCHMARK(BM_RemoveBlocksPageComments)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Entities of every kind: 200,000 should cost about ten times 20,000.
void BM_SpeccharsEntities(benchmark::State& state) {
    // Ten kinds: named, decimal, hex, and the double-escaped '&amp;amp;'.
    static constexpr const char* kEntities[] = {"&amp;",  "&eacute;", "&#8217;", "&nbsp;",
                                                "&#x41;", "&quot;",   "&lt;",    "&amp;amp;",
                                                "&#233;", "&copy;"};
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += "caf";
        // i % 10 walks the ten entities in turn, so each appears range/10 times, for example 2,000
        // times at 20,000.
        text += kEntities[i % 10];
        text += ' ';
    }
    for (auto _ : state) benchmark::DoNotOptimize(cb::specchars(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SpeccharsEntities)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// References that never end: each "&#" looks for its ";" only once.
void BM_SpeccharsUnfinishedReferences(benchmark::State& state) {
    std::string text;
    // Each repeat holds a decimal and a hex reference with no ';' before the next space.
    for (int i = 0; i < state.range(0); ++i) text += "&#12 &#x ";
    for (auto _ : state) benchmark::DoNotOptimize(cb::specchars(text));
}
BENCHMARK(BM_SpeccharsUnfinishedReferences)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
