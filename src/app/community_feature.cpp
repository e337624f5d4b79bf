/*
 * Carries out the program's exchanges with the online service: the start-up status and filter
 * update, fetching, posting and voting on karaoke, the karaoke index, the login test, filter
 * reports, lyrics submission and publishing. Most requests go through send. send builds HTTP
 * options from the settings, keeps each fetch id in m_inFlight until its reply arrives, and hands
 * the reply to a member that reads it and reports by pop-up, spoken text or message box. Lyrics
 * submission and publishing use their own connections, m_submission and m_publishing, and
 * cancelAll stops both kinds. The status check can chain into a filter update before it runs the
 * caller's continuation.
 */
#include "app/community_feature.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "app/app.h"
#include "app/dialogs.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "base/url_codec.h"
#include "karaoke/karaoke_files.h"
#include "karaoke/karaoke_index.h"
#include "karaoke/karaoke_text.h"
#include "karaoke/kas_file.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "retrieve/page_processor.h"
#include "service/karaoke_exchange.h"
#include "service/lyrics_submission.h"
#include "service/service_requests.h"
#include "service/service_status.h"

namespace cb {

namespace {

// Start-up goes on without the service; the status may take this long.
constexpr int kStatusTimeoutSeconds = 2;
constexpr int kRequestTimeoutSeconds = 20;
constexpr std::size_t kStatusReplyCap = 64 * 1024;
// The filters list is the largest reply accepted, at 8 MiB; karaoke replies are capped at 1 MiB,
// and the status and short replies at 64 KiB.
constexpr std::size_t kFilterReplyCap = 8 * 1024 * 1024;
constexpr std::size_t kKaraokeReplyCap = 1024 * 1024;
constexpr std::size_t kShortReplyCap = 64 * 1024;
constexpr int kTextNothingToSubmit = 217;
constexpr int kTextReportReason = 155;
constexpr int kTextReportTitle = 156;
constexpr int kTextReportLoginRefused = 157;
constexpr int kTextReportThanks = 158;
constexpr int kTextReportNeedsLogin = 159;
constexpr const char* kDefaultReportReason = "no reason";
constexpr const char* kPostingKaraoke = "Posting karaoke to server";
constexpr const char* kServiceOffline = "The Cantabox service cannot be reached: working offline";
constexpr const char* kDownloadPage = "cantabox/download.php";
constexpr int kSubmissionTimeoutSeconds = 60;
constexpr const char* kSubmissionUnanswered =
    "The Cantabox service did not answer: the lyrics were not submitted";
constexpr const char* kSubmissionNotTaken =
    "The Cantabox service did not take the lyrics: please try again later";
constexpr const char* kSubmissionBusy = "The lyrics are still being submitted";
constexpr const char* kPublishingReceived = "received";
constexpr const char* kPublishingAddressBad = "The publishing address is not a web address: ";
constexpr const char* kProductPage = "cantabox/";

// Gives the day number of the file's last write time, converted from the file clock to the system
// clock, or nothing when the time cannot be read.
std::optional<int> fileDay(const std::string& path) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return dayNumber(std::chrono::file_clock::to_sys(written));
}

}  // namespace

std::optional<long long> CommunityFeature::lengthParameter() const {
    // The service picks among timings of different lengths by the player's length.
    const std::optional<std::int64_t> length = m_app.pollLoop().playerStatus().lengthSeconds;
    // When the player has no length, or a length of zero or less, the requests are made without
    // one.
    if (!length || *length <= 0) return std::nullopt;
    return static_cast<long long>(*length);
}

CommunityFeature::CommunityFeature(App& app, HttpClient& http, Clock& clock, Shell& shell)
    : m_app(app),
      m_http(http),
      m_clock(clock),
      m_shell(shell),
      m_submission(http),
      m_publishing(http) {}

// A non-null body makes the request a form-encoded POST, and a null one a GET. timeoutSeconds and
// maxLength override the settings' values for this request only.
FetchId CommunityFeature::send(const std::string& address, const std::string* body,
                               int timeoutSeconds, std::size_t maxLength, FetchDone done) {
    HttpOptions options = httpOptionsFrom(m_app.options(), "Cantabox/" + m_version.text);
    options.timeoutSeconds = timeoutSeconds;
    options.maxLength = maxLength;
    m_app.verbose("service: " + address);
    // The id is known only once the call returns; the completion never runs before.
    auto id = std::make_shared<FetchId>(0);
    // The lambda shares id, so it reads the value assigned after post or get returns; it removes
    // that id from m_inFlight before done runs.
    auto finished = [this, id, done = std::move(done)](std::string reply) {
        m_inFlight.erase(*id);
        done(std::move(reply));
    };
    *id = body ? m_http.post(address, *body, "application/x-www-form-urlencoded", options,
                             std::move(finished))
               : m_http.get(address, options, std::move(finished));
    // The id is recorded for cancelAll, and the completion erases it again.
    m_inFlight.insert(*id);
    return *id;
}

void CommunityFeature::cancelAll() {
    // Every fetch still recorded is cancelled and the set is emptied. The submission and
    // publishing connections do not go through send, so they are closed separately.
    for (FetchId id : m_inFlight) m_http.cancel(id);
    m_inFlight.clear();
    m_submission.Disconnect();
    m_publishing.Disconnect();
}

void CommunityFeature::reportError(const std::string& text, const std::string& link) {
    // "e" is the pop-up kind used for every error here; thanks pop-ups use "i".
    m_app.PopUp(text, link, "e");
}

void CommunityFeature::sayOffline() {
    // The offline notice is said at most once for the life of this object.
    if (m_offlineSaid) return;
    m_offlineSaid = true;
    m_app.Say(kServiceOffline);
}

// ---- Status and filters ---------------------------------------------------------------

void CommunityFeature::CheckServiceStatus(std::function<void()> afterStatus) {
    // The continuation is kept until finishStatus runs, which happens after the status reply and
    // any filter update it triggers.
    m_afterStatus = std::move(afterStatus);
    const std::string body = statusBody(m_clock.random());
    send(statusAddress(m_app.options().ServiceRoot), &body, kStatusTimeoutSeconds, kStatusReplyCap,
         [this](const std::string& reply) { statusArrived(reply); });
}

void CommunityFeature::statusArrived(const std::string& reply) {
    // Any reply, empty or not, ends the start-up splash.
    m_app.KillSplash();
    ServiceStatus& status = m_app.serviceStatus();
    status.setStatusText(reply);
    // Posting is disabled only when an answered status says so; publishing copies submission's
    // flag.
    m_submission.setPostingDisabled(status.answered() && status.postingDisabled());
    m_publishing.setPostingDisabled(m_submission.postingDisabled());
    if (!status.answered()) {
        // An error page or nothing: no field of it is read, not even "desist".
        status.setStatusText("");
        // Only an empty reply counts as offline; a non-empty reply that is not a status passes
        // without any notice.
        m_offline = reply.empty();
        if (m_offline) sayOffline();
        finishStatus();
        return;
    }
    const std::string filters = m_app.programFolder() + "/filters.txt";
    // A missing filters.txt is reported and given day kMissingFiltersDay, so the comparison below
    // can still ask for an update.
    std::optional<int> localDay = fileDay(filters);
    if (!localDay) {
        m_app.PopUp(kFiltersMissingNotice, "", "e");
        localDay = kMissingFiltersDay;
    }
    // filtersOutdated weighs the local file's day, today and the service's filter day; when it
    // returns true, the update runs first and finishStatus runs after it.
    if (filtersOutdated(*localDay, dayNumber(m_clock.now()), status.filterDay())) {
        UpdateFilters([this] { finishStatus(); });
        return;
    }
    finishStatus();
}

void CommunityFeature::finishStatus() {
    ServiceStatus& status = m_app.serviceStatus();
    if (status.answered()) {
        // A newer version is asked about with a Yes/No box, and only Yes opens the download page
        // under ServiceRoot.
        if (status.newerVersionOffered(programVersionCode(m_version.text)) &&
            m_app.MsgBoxX(m_app.LangText(kTextNewVersionQuestion),
                          messageStyle(MessageButtons::YesNo, MessageIcon::Question)) ==
                static_cast<int>(MessageAnswer::Yes))
            m_shell.openUrl(m_app.options().ServiceRoot + kDownloadPage);
        status.setUpdateNotice(status.updateNoticeFor(m_version.build));
    }
    // m_afterStatus is emptied before the call, so the continuation runs once and may set a new
    // one.
    if (auto after = std::exchange(m_afterStatus, {})) after();
    // The flag is set after the continuation, for an answered and an unanswered status alike.
    m_statusChecked = true;
}

void CommunityFeature::UpdateFilters(std::function<void()> then) {
    // The continuation runs once the reply arrives, whether or not the reply was accepted or
    // written.
    m_afterFilters = std::move(then);
    m_app.PopUp(m_app.LangText(kTextUpdatingFilters), "", "d");
    send(filtersAddress(m_app.options().ServiceRoot, m_clock.random()), nullptr,
         kRequestTimeoutSeconds, kFilterReplyCap,
         [this](const std::string& reply) { filtersArrived(reply); });
}

void CommunityFeature::filtersArrived(const std::string& reply) {
    m_app.KillSplash();
    // A rejected reply leaves filters.txt untouched and gives no message.
    if (filterReplyAccepted(reply)) {
        const std::string path = m_app.programFolder() + "/filters.txt";
        // The reply is saved with CRLF appended, and the filters are reloaded only when the write
        // succeeds.
        if (writeFileAtomically(path, reply + "\r\n")) {
            m_app.Say(kFiltersUpdated);
            m_app.reloadFilters();
        } else {
            m_app.Say(std::string(kCacheWriteFailed) + path);
        }
    }
    if (auto after = std::exchange(m_afterFilters, {})) after();
}

// ---- Karaoke ---------------------------------------------------------------------------

void CommunityFeature::fetchKaraoke() {
    const SongState& song = m_app.pollLoop().state();
    // The request needs both artist and song; without them the no-karaoke error is shown and
    // nothing is sent.
    if (song.artist.empty() || song.song.empty()) {
        reportError(m_app.LangText(kTextNoKaraokeFound));
        return;
    }
    m_app.Say(m_app.LangText(kTextFetchingKaraoke));
    const KaraokeSong request{song.artist, song.song, lengthParameter()};
    send(karaokeFetchAddress(m_app.options().ServiceRoot, request), nullptr, kRequestTimeoutSeconds,
         kKaraokeReplyCap,
         [this, serial = song.serial](const std::string& reply) { karaokeArrived(serial, reply); });
}

void CommunityFeature::karaokeArrived(std::uint64_t songSerial, const std::string& reply) {
    // Another song's karaoke must never be written under this one's name.
    if (m_app.pollLoop().state().serial != songSerial) return;
    // A reply without "karaoke:" is reported as none found. A reply that has it but fails
    // karaokeFetchReplyUsable is dropped without a message.
    if (reply.find("karaoke:") == npos) {
        reportError(m_app.LangText(kTextNoKaraokeFound));
        return;
    }
    if (karaokeFetchReplyUsable(reply)) m_app.KarImport(reply, true);
}

void CommunityFeature::submitKaraoke() {
    const KaraokePlayer& player = m_app.karaoke().player();
    const std::string& path = player.songFiles().karaoke;
    // Only a timing made here goes out: one from the service has its author.
    if (path.empty() || !fileExists(path) || !player.fields().author.empty()) {
        m_app.MsgBoxX(m_app.LangText(kTextNothingToSubmit),
                      messageStyle(MessageButtons::Ok, MessageIcon::Information));
        return;
    }
    const KaraokeFileRead file = loadKaraokeFile(path);
    const SongState& song = m_app.pollLoop().state();
    // The current song's serial goes with the post so the list can be reloaded after the reply.
    postKaraoke(false, file.text, PostTarget{path, song.artist, song.song, song.serial});
}

void CommunityFeature::postPlayedKaraoke(const std::string& karaokeFile, const std::string& path,
                                         const std::string& artist, const std::string& song) {
    // A serial of 0 ties the post to no shown song, so postArrived never reloads the list for it.
    postKaraoke(true, karaokeFile, PostTarget{path, artist, song, 0});
}

void CommunityFeature::postKaraoke(bool checked, const std::string& karaokeFile,
                                   const PostTarget& target) {
    const KaraokeFields fields = splitKaraokeFields(karaokeFile);
    // A length that cannot be read counts as 0 and ends the post without a message.
    const long long length = karaokeLengthSeconds(fields.length).value_or(0);
    if (length <= 0) return;
    const std::string& root = m_app.options().ServiceRoot;
    // A checked post must cover the song's length; otherwise an error is shown with the coverage
    // help link, and nothing is sent.
    if (checked && !karaokeCoversSong(fields.records, length)) {
        reportError(m_app.LangText(kTextPostNotCovering), root + kKaraokeCoverageHelp);
        return;
    }
    m_app.Say(kPostingKaraoke);
    const Options& options = m_app.options();
    KaraokePost post;
    post.checked = checked;
    post.artist = target.artist;
    post.song = target.song;
    post.records = fields.records;
    post.lengthSeconds = length;
    post.login = options.Login;
    post.password = options.Password;
    post.source = fields.source;
    const std::string body = karaokePostBody(post);
    send(karaokePostAddress(root), &body, kRequestTimeoutSeconds, kShortReplyCap,
         [this, karaokeFile, target](const std::string& reply) {
             postArrived(karaokeFile, target, reply);
         });
}

void CommunityFeature::postArrived(const std::string& karaokeFile, const PostTarget& target,
                                   const std::string& reply) {
    const KaraokePostReply outcome = readKaraokePostReply(reply);
    // NotAllowed shows both an error pop-up and a message box; Failed shows only the pop-up.
    if (outcome == KaraokePostReply::NotAllowed) {
        const std::string text = m_app.LangText(kTextPostNotAllowed);
        reportError(text);
        m_app.MsgBoxX(text, messageStyle(MessageButtons::Ok, MessageIcon::Exclamation));
        return;
    }
    if (outcome == KaraokePostReply::Failed) {
        reportError(m_app.LangText(kTextPostFailed));
        return;
    }
    // Every outcome other than NotAllowed and Failed goes on to save the settings and rewrite the
    // file; only Posted shows thanks.
    if (outcome == KaraokePostReply::Posted) m_app.PopUp(m_app.LangText(kTextPostThanks), "", "i");
    m_app.SaveOptions();
    const KaraokeFields fields = splitKaraokeFields(karaokeFile);
    const std::string login = m_app.options().Login;
    // The file is rewritten with the current login as its author, so submitKaraoke treats it as
    // authored once the player reads it again.
    if (!target.path.empty())
        writeKaraokeFile(target.path,
                         authoredKaraokeFile(fields.records, fields.length, login, fields.source));
    if (target.artist.empty() || target.song.empty())
        reportError(m_app.LangText(kTextPostedWithoutName));
    // The file on disk changed; the list follows only while its song is shown.
    if (target.songSerial != 0 && target.songSerial == m_app.pollLoop().state().serial)
        m_app.karaoke().reload();
}

void CommunityFeature::vote(bool good) {
    // The vote names the loaded karaoke's records and the current lyrics source.
    const std::string& records = m_app.karaoke().player().fields().records;
    const std::string source = m_app.lyricsSource();
    send(karaokeVoteAddress(m_app.options().ServiceRoot, records, good, source), nullptr,
         kRequestTimeoutSeconds, kShortReplyCap, [this](const std::string& reply) {
             switch (readKaraokeVoteReply(reply)) {
                 case KaraokeVoteReply::Double:
                     reportError(m_app.LangText(kTextAlreadyVoted));
                     break;
                 case KaraokeVoteReply::Thanks:
                     m_app.PopUp(m_app.LangText(kTextVoteThanks), "", "i");
                     break;
                 case KaraokeVoteReply::Failed:
                     reportError(m_app.LangText(kTextVoteFailed));
                     break;
             }
         });
}

void CommunityFeature::updateKaraokeIndex(std::function<void()> then) {
    send(karaokeIndexAddress(m_app.options().ServiceRoot), nullptr, kRequestTimeoutSeconds,
         kIndexFileCap, [this, then = std::move(then)](const std::string& reply) {
             indexArrived(reply);
             if (then) then();
         });
}

void CommunityFeature::testLogin(const std::string& login, const std::string& password,
                                 std::function<void(const std::string&)> done) {
    // Login and password are URL-encoded into a form body, and the reply goes to done without
    // being read here.
    const std::string body =
        "login=" + URLEncode(login, true) + "&password=" + URLEncode(password, true);
    send(m_app.options().ServiceRoot + "cantabox/testlogin.php", &body, kRequestTimeoutSeconds,
         kShortReplyCap, [done = std::move(done)](const std::string& reply) { done(reply); });
}

void CommunityFeature::indexArrived(const std::string& reply) {
    // A reply that is not accepted is reported, and the old index file stays.
    if (!indexReplyAccepted(reply)) {
        reportError(m_app.LangText(kTextIndexUpdateFailed));
        return;
    }
    const std::string path = m_app.programFolder() + "/" + kIndexFileName;
    if (!replaceKaraokeIndex(path, reply)) {
        m_app.Say(std::string(kCacheWriteFailed) + path);
        return;
    }
    // The index is reloaded only after its file was replaced.
    m_app.karaoke().loadIndex();
}

void CommunityFeature::reportFailedFilter() {
    const std::string reason =
        m_app.InputBoxX(m_app.LangText(kTextReportReason),
                        "Cantabox - " + m_app.LangText(kTextReportTitle), kDefaultReportReason);
    // An empty reason ends the report; the prompt starts out filled with kDefaultReportReason.
    if (reason.empty()) return;
    const Options& options = m_app.options();
    // The login "anonymous", in any case, cannot report. The check comes after the prompt, so the
    // reason is asked for first.
    if (equalsNoCase(options.Login, "anonymous")) {
        reportError(m_app.LangText(kTextReportNeedsLogin));
        return;
    }
    const std::string& lyrics = m_app.lyricsText();
    FilterReport report;
    // The filter name comes from between "* [" and "]" in the lyrics, and the source from after
    // "Downloaded from: " up to CRLF.
    report.filter = Between(lyrics, "* [", "]");
    report.source = Between(lyrics, "Downloaded from: ", "\r\n");
    report.login = options.Login;
    report.password = options.Password;
    report.reason = reason;
    const std::string body = filterReportBody(report);
    send(filterReportAddress(options.ServiceRoot), &body, kRequestTimeoutSeconds, kShortReplyCap,
         [this](const std::string& reply) {
             switch (readFilterReportReply(reply)) {
                 case FilterReportReply::WrongLogin:
                     reportError(m_app.LangText(kTextReportLoginRefused));
                     break;
                 case FilterReportReply::Reported:
                     m_app.PopUp(m_app.LangText(kTextReportThanks), "", "i");
                     break;
                 case FilterReportReply::Failed:
                     reportError(m_app.LangText(kTextVoteFailed));
                     break;
             }
         });
}

void CommunityFeature::openKaraokePage() {
    const SongState& song = m_app.pollLoop().state();
    // Like fetchKaraoke, the page needs both artist and song; the player's length is added when it
    // is known.
    if (song.artist.empty() || song.song.empty()) {
        m_app.MsgBoxX(m_app.LangText(kTextNoSongForPage),
                      messageStyle(MessageButtons::Ok, MessageIcon::Information));
        return;
    }
    const KaraokeSong request{song.artist, song.song, lengthParameter()};
    m_shell.openUrl(karaokePageAddress(m_app.options().ServiceRoot, request));
}

// ---- Lyrics submission and publishing ---------------------------------------------------

void CommunityFeature::PostSong() {
    const SongState& song = m_app.pollLoop().state();
    const std::string text = submissionText(m_app.lyricsText());
    // Short or incomplete lyrics are refused before the disabled check, so the user is told even
    // while posting is off.
    if (!submissionAllowed(song.artist, song.song, text)) {
        reportError(m_app.LangText(kTextSubmissionTooShort));
        return;
    }
    // Posting is switched off by the service: nothing is sent, nothing said.
    if (m_submission.postingDisabled()) return;
    if (m_submission.busy()) {
        m_app.Say(kSubmissionBusy);
        return;
    }
    const Options& options = m_app.options();
    LyricsSubmission submission;
    submission.artist = song.artist;
    submission.song = song.song;
    submission.lyrics = text;
    submission.login = options.Login;
    submission.password = options.Password;
    submission.score = Lyricsness(text, song.artist, song.song);
    // The service may live below a path of its host.
    const std::string host = hostOfAddress(options.ServiceRoot);
    // The path is the part of ServiceRoot after its host, joined with kLyricsSubmissionPath
    // without its first character.
    const std::string path = options.ServiceRoot.substr(host.size()) + (kLyricsSubmissionPath + 1);
    // A failed connect ends here with the unanswered message, and nothing is sent.
    if (!m_submission.Connect(host, httpOptionsFrom(options, "Cantabox/" + m_version.text))) {
        m_app.Say(kSubmissionUnanswered);
        return;
    }
    m_app.Say(m_app.LangText(kTextSubmittingLyrics));
    m_app.verbose("service: " + host + path);
    const bool sent =
        m_submission.PostRequest(lyricsSubmissionBody(submission), path, kSubmissionTimeoutSeconds,
                                 [this](const std::string& reply) {
                                     // The connection is closed before the reply is read.
                                     m_submission.Disconnect();
                                     submissionArrived(reply);
                                 });
    // When the request cannot be started, no reply will come to close the connection, so it is
    // closed here.
    if (!sent) m_submission.Disconnect();
}

void CommunityFeature::submissionArrived(const std::string& reply) {
    const SubmissionReply read = readSubmissionReply(reply);
    switch (read.kind) {
        case SubmissionReplyKind::Reason:
            reportError(read.reason);
            break;
        case SubmissionReplyKind::Anonymous:
            reportError(m_app.LangText(kTextSubmissionAnonymous),
                        m_app.options().ServiceRoot + kRegistrationPage);
            break;
        case SubmissionReplyKind::Inserted:
            m_app.PopUp(m_app.LangText(kTextSubmissionThanks), "", "i");
            break;
        case SubmissionReplyKind::Unknown:
            // The lyrics stay in the cache; the user may send them again.
            m_app.Say(reply.empty() ? kSubmissionUnanswered : kSubmissionNotTaken);
            break;
    }
}

void CommunityFeature::publishCurrentLyrics() {
    const Options& options = m_app.options();
    const SongState& song = m_app.pollLoop().state();
    const PublishedLyrics lyrics = publishedLyrics(m_app.lyricsText());
    const std::string title = publishingSongTitle(song.artist, song.song);
    // Posting to PostURL and writing to WriteFile are independent, and either, both or neither may
    // take place.
    if (!options.PostURL.empty()) {
        const PublishingPost post =
            publishingPost(options.PostURL, title, lyrics, options.ServiceRoot + kProductPage);
        if (!m_publishing.Connect(post.host,
                                  httpOptionsFrom(options, "Cantabox/" + m_version.text))) {
            m_app.Say(kPublishingAddressBad + options.PostURL);
        } else {
            m_app.verbose("publish: " + post.host + post.path);
            // One song's publishing at a time: the next song's replaces it.
            const bool sent = m_publishing.PostRequest(
                post.body, post.path, kSubmissionTimeoutSeconds, [this](const std::string& reply) {
                    m_publishing.Disconnect();
                    if (!reply.empty()) m_app.SayTemp(kPublishingReceived);
                });
            if (!sent) m_publishing.Disconnect();
        }
    }
    if (!options.WriteFile.empty()) {
        // The file's present text goes to publishedFile, which builds the new content from it
        // together with this title and lyrics.
        const std::string existing = decodeCacheText(getPhile(options.WriteFile));
        if (!writeFileAtomically(options.WriteFile, publishedFile(existing, title, lyrics.text)))
            m_app.Say(std::string(kCacheWriteFailed) + options.WriteFile);
    }
}

void CommunityFeature::openMyLyrics() {
    // The page asks for the password itself: an address is kept in the
    // browser's history and the service's logs.
    m_shell.openUrl(m_app.options().ServiceRoot + "mylyrics/" + formValue(m_app.options().Login));
}

void CommunityFeature::proposeFilter(const std::string& address, FetchDone done) {
    // The address is fetched with a GET under the short-reply cap, and the reply goes straight to
    // the caller's done.
    send(address, nullptr, kRequestTimeoutSeconds, kShortReplyCap, std::move(done));
}

}  // namespace cb
