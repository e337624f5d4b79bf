/*
 * Lists the cache's files once and then reads them in slices for one of two scans: a full-text
 * search over lyrics files, or a pass over karaoke files that lists the unposted ones and rewrites
 * those whose address lacks its ";". The constructor takes the file list from listCacheFiles.
 * step() calls visit() once per file and moves m_next on until the list ends or the results pass
 * kScanResultLimit. The free functions hold the decisions made for each file, and resultList()
 * joins the collected entry names.
 */
#include "cache/cache_scan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"

namespace cb {

namespace {

namespace fs = std::filesystem;

// A directory error ends the listing quietly with what was found so far, and entries whose type
// cannot be read are skipped. Names are sorted within this one folder before the folder prefix is
// added.
void addFilesOf(const fs::path& folder, std::string_view extension, std::vector<std::string>& out) {
    const std::string suffix = "." + std::string(extension);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // The length test leaves out a file named only ".txt". The suffix match ignores case, so
        // "A.TXT" counts.
        if (name.size() > suffix.size() && endsWithNoCase(name, suffix))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::string prefix = folder.string();
    // Sub-folder paths from directory_iterator have no trailing "/", while the root already ends
    // in one: "/c/A" becomes "/c/A/", and "/c/" stays as it is.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (const std::string& name : names) out.push_back(prefix + name);
}

}  // namespace

std::vector<std::string> listCacheFiles(const std::string& root, bool singleDir,
                                        std::string_view extension) {
    std::vector<std::string> files;
    if (singleDir) {
        addFilesOf(root, extension, files);
        return files;
    }
    // In the letter-folder layout only files one level down are read; files lying directly in the
    // root are not listed.
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) addFilesOf(folder, extension, files);
    return files;
}

// For example, "/c/A/Abba - Don_t.txt" gives "Abba - Don't". Only the last dot is cut, so
// "a.b.txt" gives "a.b".
std::string scanEntryName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != npos) name = name.substr(0, dot);
    std::string entry(name);
    std::replace(entry.begin(), entry.end(), '_', '\'');
    return entry;
}

// "a  b" splits into "a", "", "b", and the empty word is dropped. With no words at all,
// cacheTextMatches accepts every file.
std::vector<std::string> searchWords(std::string_view answer) {
    std::vector<std::string> words;
    for (std::string& word : split(answer, " "))
        if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Only the first "downloaded from" marks where the footer starts.
bool cacheTextMatches(std::string_view text, const std::vector<std::string>& words) {
    const std::size_t footer = findNoCase(text, "downloaded from");
    const std::string_view searchable = footer == npos ? text : text.substr(0, footer);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& word) { return containsNoCase(searchable, word); });
}

KaraokeScanVerdict judgeKaraokeFile(std::string_view bytes) {
    KaraokeScanVerdict verdict;
    const bool unposted =
        bytes.find(";;") != npos || (split(bytes, ";").size() == 3 && bytes.find("\r\n;") != npos);
    const bool hasAddress = containsNoCase(bytes, "http://");
    verdict.listed = unposted || !hasAddress;
    if (hasAddress && !containsNoCase(bytes, ";http://")) {
        verdict.repair = true;
        verdict.repaired = replaceAllNoCase(bytes, "http://", ";http://");
    }
    return verdict;
}

CacheScan::CacheScan(Kind kind, const std::string& root, bool singleDir,
                     std::vector<std::string> words)
    : m_kind(kind),
      m_words(std::move(words)),
      m_files(listCacheFiles(root, singleDir, kind == Kind::Search ? "txt" : "kas")) {
    // An empty list finishes the scan at once, so step() never indexes m_files.
    m_done = m_files.empty();
}

bool CacheScan::step(std::size_t maxFiles) {
    for (std::size_t read = 0; !m_done && read < maxFiles; ++read) {
        visit(m_files[m_next]);
        ++m_next;
        // The test is ">", so the scan stops once the 51st entry is found. Any later call returns
        // true without reading.
        m_done = m_next >= m_files.size() || m_results.size() > kScanResultLimit;
    }
    return m_done;
}

void CacheScan::visit(const std::string& path) {
    std::string bytes;
    // Unreadable files are passed over.
    if (!readFile(path, bytes, kWholeFileCap)) return;
    if (m_kind == Kind::Search) {
        // The search matches decoded UTF-8 text; the karaoke judgement below works on the raw
        // bytes.
        if (cacheTextMatches(decodeCacheText(bytes), m_words))
            m_results.push_back(scanEntryName(path));
        return;
    }
    const KaraokeScanVerdict verdict = judgeKaraokeFile(bytes);
    // Only a successful write counts as repaired. Listing happens whether or not the write worked.
    if (verdict.repair && putPhile(path, verdict.repaired)) ++m_repaired;
    if (verdict.listed) m_results.push_back(scanEntryName(path));
}

// No results give an empty string.
std::string CacheScan::resultList() const {
    std::string list;
    for (const std::string& entry : m_results) {
        if (!list.empty()) list += '|';
        list += entry;
    }
    return list;
}

}  // namespace cb
