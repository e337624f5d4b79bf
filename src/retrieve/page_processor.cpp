/*
 * Turns downloaded page bytes or cached text into the lyrics that are shown and stored.
 * processLastPageFrom() decodes the kept bytes by their charset. process() then rejects pages
 * holding redirect phrases, cuts out the lyrics with a site filter, converts the HTML to text
 * through html2text2, tidies blank lines, and shows or saves the result. save() and finish() pass
 * the text to the host's cache, display, automation, export and batch steps. The kept page bytes
 * or legacy cache bytes are tagged with a song serial, so mend() can read the same source again
 * with another encoding; meanwhile m_mending stops rejection and link following from moving the
 * search on. Lyricsness() scores how much a text looks like lyrics.
 */
#include "retrieve/page_processor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/remove_blocks.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "retrieve/page_decoding.h"

namespace cb {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBlankLine = "\r\n\r\n";
// A filter cut needs more visible characters than this once links, scripts
// and tags are gone; less is a cut of the page's frame, not of lyrics.
constexpr std::size_t kMinCutText = 20;
// More links than this make a link list: kept whole, the conversion may follow one.
constexpr std::size_t kLinkListLinks = 30;
// Fewer visible characters than this among the first kVisibleWindow: an empty page.
constexpr std::size_t kMinVisible = 6;
constexpr std::size_t kVisibleWindow = 100;
// Texts this long may hold a whole album: the view opens at the song.
constexpr std::size_t kLongText = 4001;
constexpr std::size_t kSongSelectFrom = 20;

// Matches do not overlap: "\r\n\r\n\r\n" holds one kBlankLine, not two.
std::size_t countOf(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(what); pos != npos; pos = text.find(what, pos + what.size()))
        ++count;
    return count;
}

std::size_t countOfNoCase(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t pos = findNoCase(text, what); pos != npos;
         pos = findNoCase(text, what, pos + what.size()))
        ++count;
    return count;
}

// Characters with a code of 33 or more among the first `window` code points.
std::size_t visibleCharacters(std::string_view text, std::size_t window) {
    std::size_t visible = 0;
    std::size_t seen = 0;
    for (std::size_t pos = 0; pos < text.size() && seen < window; ++seen) {
        const Utf8Step step = decodeUtf8At(text, pos);
        if (step.codePoint >= 33) ++visible;
        pos += step.length;
    }
    return visible;
}

bool onSite(std::string_view address, std::string_view domain) {
    // An empty domain setting matches no address.
    return !domain.empty() && containsNoCase(address, domain);
}

}  // namespace

PageProcessor::PageProcessor(RetrievalHost& host, LyricsSearch& search)
    : m_host(host), m_search(search) {}

void PageProcessor::ProcessPage(const DownloadedPage& page) {
    m_lastPage = page;
    processLastPageFrom(page.address);
}

// Processes the kept bytes again, naming the search's request address as their source.
void PageProcessor::ProcessLastPage() { processLastPageFrom(m_search.requestAddress()); }

void PageProcessor::processLastPageFrom(const std::string& address) {
    // The serial ties the kept bytes to this song for canMend(). m_lastPageShown becomes true only
    // if process() gets as far as showing or saving text.
    m_lastPageSong = m_host.songState().serial;
    m_lastPageShown = false;
    // Clearing the cache bytes makes mend() read the page bytes rather than an older cache entry.
    m_cacheBytes.clear();
    const DecodedPage decoded = decodePage(m_lastPage.bytes, m_lastPage.contentType);
    m_host.lyricsDecodedFrom(encodingMenuIndex(decoded.encoding));
    m_lastPage.address = address;
    process(address, decoded.text);
}

void PageProcessor::ProcessCachedPage(const std::string& text, const std::string& legacyBytes) {
    m_lastPageShown = false;
    m_cacheBytes = legacyBytes;
    m_cacheBytesSong = m_host.songState().serial;
    // Only legacy bytes have a charset to report; with none kept, no encoding is reported.
    m_host.lyricsDecodedFrom(legacyBytes.empty() ? std::nullopt
                                                 : std::optional<int>(DetectCharset(legacyBytes)));
    m_host.showCachedLyrics(text);
    // Calls finish() without display, because showCachedLyrics() has already shown the text.
    finish(text, false);
}

bool PageProcessor::canMend() const {
    const std::uint64_t song = m_host.songState().serial;
    // Example: after a song change the serial differs and both branches are false, so the Encoding
    // menu cannot rewrite another song's lyrics.
    return (m_lastPageShown && m_lastPageSong == song && !m_lastPage.bytes.empty()) ||
           (!m_cacheBytes.empty() && m_cacheBytesSong == song);
}

void PageProcessor::mend(int menuIndex) {
    if (!canMend()) return;
    // Stays set for the whole rerun, so reject(), link following and StopDownload() leave the
    // search where it is.
    m_mending = true;
    if (m_lastPageShown) {
        process(m_lastPage.address, decodePageAs(m_lastPage.bytes, menuIndex).text);
    } else {
        // An index outside the table falls back to kWesternIndex.
        const int index = menuIndex >= 0 && menuIndex < kEncodingCount ? menuIndex : kWesternIndex;
        // The file then holds UTF-8; the kept bytes can still be read again.
        save(decodeText(m_cacheBytes, kEncodingTable[static_cast<std::size_t>(index)].codePage));
    }
    m_mending = false;
}

void PageProcessor::acceptWholeLyrics(const std::string& cachedText,
                                      const std::string& filterName) {
    // No page stands behind these lyrics: the Encoding menu has nothing to read again.
    m_lastPage = DownloadedPage{};
    m_lastPageSong = m_host.songState().serial;
    m_lastPageShown = false;
    m_cacheBytes.clear();
    m_host.lyricsDecodedFrom(std::nullopt);
    m_filterName = filterName;
    showCleanedPanel(cachedText);
    if (!m_saveFlag) {
        m_host.Say(m_host.LangText(kTextLyricsShown));
        // Only on this unsaved path is the footer stripped before finish().
        finish(stripFooter(cachedText), true);
        return;
    }
    save(cachedText);
}

void PageProcessor::reject() {
    if (!m_mending) m_search.moveToNextCandidate();
}

void PageProcessor::showCleanedPanel(std::string_view text) {
    // Example: a text holding "* [name] filter used" puts name in the panel; without such a line
    // the panel is cleared.
    if (text.find("] filter used") == npos)
        m_host.lyricsCleaned("");
    else
        m_host.lyricsCleaned(Between(Between(text, "* [", "used", true, true), "[", "]"));
}

void PageProcessor::process(const std::string& address, std::string page) {
    const Options& options = m_host.options();
    const SongState& song = m_host.songState();
    // The filter name is set again only if a cut below is accepted.
    m_filterName.clear();
    showCleanedPanel(page);

    const bool specialSite = onSite(address, options.SpecialLyricsSite);
    // That site closes its lyrics block only after a comment; make it end first.
    if (specialSite) page = replaceAllNoCase(page, "<PRE>\n<!--", "</PRE>\r\n<!--");

    // Empty phrases, such as one left by a trailing ';', are skipped; any other phrase found
    // anywhere in the page sends the search to its next candidate.
    for (const std::string& phrase : split(options.RedirectStrings, ";")) {
        if (!phrase.empty() && page.find(phrase) != npos) {
            reject();
            return;
        }
    }

    // Tabs are removed before replacePREs sees the page.
    page = replacePREs(replaceAll(page, "\t", ""));
    m_host.filterCutAvailable();

    bool usable = false;
    if (const std::string cut = m_host.siteFilters().cut(address, page); !cut.empty()) {
        const std::string name = siteFilterName(address);
        m_host.Say(name + " filter used");
        const std::string bare = RemoveBlocks(
            RemoveBlocks(RemoveBlocks(cut, "<a ", "</a>"), "<script", "</script>"), "<", ">");
        // Example: a cut whose text, once links, scripts and tags are gone, is "Home | Contact"
        // has 14 code points and is not used, so the whole page goes on.
        if (codePointCount(bare) > kMinCutText) {
            page = "<html><body>" + cut + "</body></html>";
            m_filterName = name;
            ++m_filteredPages;
            usable = true;
        }
    }
    if (!usable) {
        m_host.Say(Between(address, ".", "/") + " filter error ...");
        // Without a usable cut, a page with more than 30 links goes on whole. Otherwise
        // AllowUnknown sets the follow counter to its maximum and goes on; failing that, a result
        // page longer than 10 characters moves to the next candidate, and if none of these apply
        // the download is stopped.
        if (countOfNoCase(page, "<a ") > kLinkListLinks) {
            // A link list: the conversion may follow the song's link.
        } else if (options.AllowUnknown) {
            m_search.follow().counter = m_search.follow().maximum;
        } else if (m_search.resultPage().size() > 10) {
            reject();
            return;
        } else {
            if (!m_mending) m_host.StopDownload("Error");
            return;
        }
    }

    m_host.Say(m_host.LangText(kTextConverting));
    std::string text;
    if (containsNoCase(page, "was ignored because we limit") ||
        containsNoCase(page, "- did not match any")) {
        // The search engine's own no-results page: the song has no lyrics.
        m_host.Say(m_host.LangText(kTextQueueUsedUp));
        m_host.lyricsCleaned("");
        ++m_notFoundPages;
        m_host.setLyricsViewText("");
        m_lastPage = DownloadedPage{};
        m_host.automationStatus(3);
        m_host.automationLyrics("", false);
        BatchNext("");
        // With empty text, save() only finishes, so no cache entry is written.
        save(text);
        return;
    }

    m_host.clearTransferFlag();
    PageHooks hooks;
    // html2text2 calls this when it decides to follow a link on the page.
    hooks.follow = [this](const std::string& link, std::uint16_t followCount) {
        // Mending reads the page the lyrics came from; it never leaves it.
        if (m_mending) return;
        m_search.setRetry(true);
        m_host.Say(m_host.LangText(kTextFollowing, std::to_string(followCount)));
        m_host.StartDownload(link);
    };
    PageText converted = html2text2(page, PageContext{address, song.song, options.FilterDigits},
                                    m_search.follow(), hooks);
    // NotFound moves to the next search result. Redirected means the follow hook has started a
    // download, and that page is processed when it arrives.
    if (converted.verdict == PageVerdict::NotFound) {
        if (!m_mending) m_search.NextResult();
        return;
    }
    if (converted.verdict == PageVerdict::Redirected) return;
    text = std::move(converted.text);

    // Example: a converted text of just "OK" has 2 visible characters and is rejected.
    if (visibleCharacters(text, kVisibleWindow) < kMinVisible) {
        reject();
        return;
    }

    if (specialSite) {
        // That site's text has a header and a footer block around the lyrics.
        if (const std::size_t first = text.find(kBlankLine); first != npos)
            text.erase(0, first + 4);
        if (const std::size_t last = text.rfind(kBlankLine); last != npos) text.erase(last);
    }

    // Later passes shrink what earlier ones leave: six CRLFs become four, then three, then two.
    text = replaceAll(text, "\r\n\r\n\r\n\r\n", kBlankLine);
    text = replaceAll(text, "\r\n\r\n\r\n", kBlankLine);
    text = replaceAll(text, "\r\n\r\n\r\n", kBlankLine);

    const auto firstVisible = std::find_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 33; });
    text.erase(text.begin(), firstVisible);

    // Pages that put a blank line after every line would show the lyrics double spaced.
    if (const std::size_t lineEnds = countOf(text, kCrLf); lineEnds > 0) {
        const std::size_t blankLines = countOf(text, kBlankLine);
        if (static_cast<double>(blankLines) / (static_cast<double>(lineEnds) / 2) > 0.8)
            text = replaceAll(text, kBlankLine, kCrLf);
    }

    m_lastPageShown = true;
    if (!m_saveFlag) {
        m_host.Say(m_host.LangText(kTextLyricsShown));
        finish(text, true);
        return;
    }

    // The footer is built only for text that is saved.
    text = buildCachedLyrics(text, address, m_filterName);
    // The help notice is about a new unfiltered download that will be kept.
    if (m_filterName.empty() && !m_mending && !m_host.lyricsLocked()) {
        if (m_host.random() < 0.1) {
            m_host.PopUp(m_host.LangText(kTextUnfilteredHelp),
                         options.ServiceRoot +
                             "cantabox/faq/faq.php?display=faq&faqnr=14&catnr=2&prog=1&lang=en",
                         "i");
        } else if (m_host.random() < 0.3) {
            m_host.PopUp(m_host.LangText(kTextUnfilteredHelpShort),
                         options.ServiceRoot + "cantabox/faq/faq1.php?faqnr=14", "i");
        }
    }
    save(text);
}

void PageProcessor::save(const std::string& text) {
    // The engine's "no results" page leaves no text: writing it would wipe
    // lyrics already in the cache (a stale entry being checked again).
    if (text.empty()) {
        m_host.Say(m_host.LangText(kTextLyricsShown));
        finish(text, true);
        return;
    }
    // A locked entry is not written; its own text is shown instead, and the
    // status line says why, after the display path has reported the source.
    const SavedLyrics write = m_host.saveLyrics(text);
    if (write.locked) {
        finish(write.text, true);
        m_host.Say(m_host.LangText(kTextLocked));
        return;
    }
    m_host.Say(m_host.LangText(kTextLyricsShown));
    finish(write.text, true);
    // The write failure is shown after finish(), so that status text is not overwritten.
    if (write.failed) m_host.Say(std::string(kCacheWriteFailed) + write.path);
}

void PageProcessor::finish(const std::string& text, bool display) {
    const Options& options = m_host.options();
    const SongState& song = m_host.songState();
    // Automation and player tagging get the text without its source footer, while the filter flag
    // is judged on the full text.
    const std::string body = stripFooter(text);
    m_host.automationStatus(3);
    m_host.automationLyrics(body, text.find("] filter used") != npos);
    if (options.AutoTagITunes && !containsNoCase(text, kNoFilterLine)) m_host.tagPlayerLyrics(body);
    m_host.refreshCacheState();
    if (display) {
        std::string shown = text;
        // For a locked entry, its own text, when there is one, is what the view shows.
        if (m_host.lyricsLocked()) {
            if (std::string locked = m_host.lockedLyricsText(); !locked.empty())
                shown = std::move(locked);
        }
        m_host.setLyricsText(shown);
        m_host.showLyrics(shown);
        // Example: in a 5,000-code-point album text with the title at byte 300, the title is
        // selected. The byte offset is turned into a code point count for the selection, and a
        // title within the first 20 bytes is left unselected.
        if (codePointCount(shown) >= kLongText && !song.song.empty()) {
            const std::size_t at = findNoCase(shown, song.song);
            if (at != npos && at >= kSongSelectFrom)
                m_host.selectLyrics(codePointCount(std::string_view(shown).substr(0, at)),
                                    codePointCount(song.song));
        }
    }
    if (options.SaveCurrent == 1) m_host.exportCurrentLyrics();
    m_host.karaokeLookup();
    BatchNext(text);
}

void PageProcessor::BatchNext(const std::string& text) {
    std::string& list = m_host.batchList();
    if (list.empty()) return;
    const std::string& title = m_host.songState().currentTitle;
    // The batch list holds titles each ended by '|'. The current title and the '|' after it are
    // removed, so "A|B|" with title "A" leaves "B|".
    if (const std::size_t at = title.empty() ? npos : findNoCase(list, title); at != npos) {
        std::size_t length = title.size();
        if (at + length < list.size() && list[at + length] == '|') ++length;
        list.erase(at, length);
        std::string copy =
            replaceAllNoCase(text, "Downloaded from:", "Cantabox downloaded these lyrics from:");
        if (const std::string line = Between(copy, "* [", "used", true); !line.empty())
            copy.erase(findNoCase(copy, line), line.size());
        // Empty texts and unfiltered downloads are not written to the batch file.
        if (!text.empty() && !containsNoCase(text, "no filter used"))
            m_host.appendBatchFile("*********\r\n" + title + "\r\n*********\r\n\r\n" + copy +
                                   "\r\n\r\n");
        // The number of '|' left is the number of titles still to fetch.
        m_host.Say(m_host.LangText(kTextBatchTitlesLeft, std::to_string(countOf(list, "|"))));
    }
    // When fewer than 5 code points remain after a removal, the batch ends and the file is closed.
    if (codePointCount(list) < 5) {
        list.clear();
        m_host.closeBatchFile();
        m_host.setSongTitleField("");
        m_host.Say("Batch download finished");
        if (m_host.messageBox(m_host.LangText(kTextBatchOpenFile), MessageButtons::OkCancel,
                              MessageIcon::Question) == MessageAnswer::Ok)
            m_host.openInEditor(m_host.programFolder() + "/lyrics.txt");
    }
}

std::string stripFooter(std::string_view text) {
    const std::string marker = std::string(kFooterSeparator) + std::string(kSourcePrefix);
    const std::size_t at = findNoCase(text, marker);
    // A text that begins with the footer is returned whole rather than emptied.
    if (at == npos || at == 0) return std::string(text);
    return std::string(text.substr(0, at));
}

std::int16_t Lyricsness(std::string_view text, std::string_view artist, std::string_view song) {
    // The added leading space is part of the length measured below.
    const std::string t = " " + stripFooter(text);
    double score = 100;

    const double lines = static_cast<double>(countOf(t, kCrLf) + 1);
    const double paragraphs = static_cast<double>(countOf(t, kBlankLine) + 1);
    // The penalty is at most 10 and is greatest when paragraphs are a quarter of the lines: 20
    // lines in 5 paragraphs give x = 1 and −10, while 20 lines in 2 paragraphs give x = 0.4 and
    // −4.
    double x = (paragraphs / lines) / 0.25;
    if (x > 1) x = 1 / x;
    score -= 10 * x;

    const std::vector<std::string> pieces = split(t, kCrLf);
    const std::size_t n = pieces.size() - 1;
    // A text with fewer than three lines loses 70.
    if (n < 2) {
        score -= 70;
    } else {
        // The average line length in code points takes two away for each line break. The sample
        // standard deviation of piece lengths around that average costs 0.6 per unit.
        const double length = static_cast<double>(codePointCount(t));
        // Rounds half to even, as the score always did.
        const double average =
            std::nearbyint((length - 2.0 * static_cast<double>(n)) / static_cast<double>(n));
        double sum = 0;
        for (const std::string& piece : pieces) {
            const double d = static_cast<double>(codePointCount(piece)) - average;
            sum += d * d;
        }
        score -= 0.6 * std::sqrt(sum / static_cast<double>(n - 1));
    }

    if (containsNoCase(t, "lyrics")) {
        score -= 10;
        const std::size_t credit = codePointCount(Between(t, "thank", "lyrics"));
        // If the text between "thank" and "lyrics" is shorter than 8 or longer than 49 code
        // points, 10 more is lost, 20 in all.
        if (credit < 8 || credit > 49) score -= 10;
    }
    if (!artist.empty() && containsNoCase(t, artist)) {
        score -= 10;
        // The song title counts only when the artist was also found.
        if (!song.empty() && containsNoCase(t, song)) score -= 10;
    }
    // The score is rounded half to even and clamped to the int16 range before the cast.
    score = std::clamp(std::nearbyint(score),
                       static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                       static_cast<double>(std::numeric_limits<std::int16_t>::max()));
    return static_cast<std::int16_t>(score);
}

}  // namespace cb
