#pragma once
// What the service answers, apart from HTTP itself: one request in, one reply
// out. Every address the program uses, the published lyrics pages, the search
// paths and the lyrics API live here; the HTTP server only carries them.
//
// The karaoke index, the status file and the filter file are kept ready in
// memory and rebuilt only when what they are made of changes: after this
// node's own writes, and when refresh() sees that the admin command or
// another node changed the database.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/form_fields.h"
#include "server/karaoke_index.h"
#include "server/passwords.h"
#include "server/storage.h"

namespace cb {

struct ServiceRequest {
    std::string method;   // "GET", "HEAD" or "POST"
    std::string rawPath;  // as sent, before "?"
    std::string query;    // as sent, after "?"
    std::string body;     // a form body, as sent
    std::string remoteAddress;
    std::string ifNoneMatch;
};

struct ServiceReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    // Large bodies kept in memory (the karaoke index) go out without a copy.
    std::shared_ptr<const std::string> sharedBody;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ServiceSettings {
    // Where the service is reached from outside, ending in "/": the published
    // pages' addresses and the service's own site filter are made of it.
    std::string publicRoot = "http://127.0.0.1:8642/";
    HashCost hashCost = HashCost::Interactive;
};

// The shared account of every fresh installation: its password is public by
// design, so it may fetch but not submit lyrics, reports or unchecked karaoke.
inline constexpr std::string_view kAnonymousLogin = "anonymous";
inline constexpr std::string_view kDefaultAnonymousPassword = "lyricist";

class CommunityService {
public:
    CommunityService(Storage& storage, ServiceSettings settings);
    ~CommunityService();
    CommunityService(const CommunityService&) = delete;
    CommunityService& operator=(const CommunityService&) = delete;

    // Creates the anonymous account and the voter secret when missing, and
    // loads the index, settings and filters. False with the reason in `error`.
    bool start(std::string& error);
    // The public address once the port is known (a server on port 0).
    void setPublicRoot(std::string publicRoot);

    ServiceReply handle(const ServiceRequest& request);

    // Picks up changes made elsewhere; cheap when there are none.
    void refresh();
    // Calls refresh() every `seconds` on a thread of its own until destroyed.
    void refreshEvery(int seconds);

private:
    enum class Login { Good, Wrong, Blocked };
    struct LoginCheck {
        Login result = Login::Wrong;
        Account account;
    };
    using Handler = ServiceReply (CommunityService::*)(const ServiceRequest&, const FormFields&);

    LoginCheck checkLogin(std::string_view login, std::string_view password);
    static bool isAnonymous(const Account& account);
    bool postingOff() const;
    std::string setting(std::string_view name) const;
    std::string publicRoot() const;
    void rebuildPublishedFiles();

    ServiceReply status(const ServiceRequest&, const FormFields&);
    ServiceReply filterFile(const ServiceRequest&, const FormFields&);
    ServiceReply karaokeIndexFile(const ServiceRequest&, const FormFields&);
    ServiceReply fetchKaraoke(const ServiceRequest&, const FormFields&);
    ServiceReply postKaraoke(const ServiceRequest&, const FormFields&);
    ServiceReply voteKaraoke(const ServiceRequest&, const FormFields&);
    ServiceReply reportFailedFilter(const ServiceRequest&, const FormFields&);
    ServiceReply proposeFilter(const ServiceRequest&, const FormFields&);
    ServiceReply testLogin(const ServiceRequest&, const FormFields&);
    ServiceReply addLyrics(const ServiceRequest&, const FormFields&);

    ServiceReply homePage(const ServiceRequest&, const FormFields&);
    ServiceReply karaokePage(const ServiceRequest&, const FormFields&);
    ServiceReply checkNewPage(const ServiceRequest&, const FormFields&);
    ServiceReply translatePage(const ServiceRequest&, const FormFields&);
    ServiceReply albumPage(const ServiceRequest&, const FormFields&);
    ServiceReply faq(const ServiceRequest&, const FormFields&);
    ServiceReply registration(const ServiceRequest&, const FormFields&);
    ServiceReply translationCentre(const ServiceRequest&, const FormFields&);
    ServiceReply downloadPage(const ServiceRequest&, const FormFields&);
    ServiceReply forumPage(const ServiceRequest&, const FormFields&);
    ServiceReply humanSearch(const ServiceRequest&, const FormFields&);
    ServiceReply myLyrics(const ServiceRequest&, const FormFields&);

    ServiceReply engineSearch(const ServiceRequest&, const FormFields&);
    ServiceReply luckySearch(const ServiceRequest&, const FormFields&);
    ServiceReply albumSearch(const ServiceRequest&, const FormFields&);
    ServiceReply resultRedirect(const ServiceRequest&, const FormFields&);

    ServiceReply apiGet(const ServiceRequest&, const FormFields&);
    ServiceReply apiSearch(const ServiceRequest&, const FormFields&);

    ServiceReply publishedLyrics(std::int64_t id);
    ServiceReply karaokeLrc(std::int64_t id);
    ServiceReply apiGetById(std::int64_t id);
    ServiceReply artistSongs(std::string_view rest);
    ServiceReply myLyricsOf(std::string_view login, std::string_view password);
    ServiceReply prefixRoute(const ServiceRequest& request, const FormFields& fields);

    std::optional<std::string> bestSyncedLyrics(const LyricsEntry& lyrics,
                                                std::optional<long long> duration,
                                                long long& karaokeSeconds);

    Storage& m_storage;
    PasswordHasher m_hasher;
    KaraokeIndex m_index;

    mutable std::mutex m_stateMutex;  // guards what follows, held briefly
    ServiceSettings m_settings;
    std::map<std::string, std::string> m_values;  // the service settings
    std::shared_ptr<const std::string> m_statusText;
    std::shared_ptr<const std::string> m_filterFile;  // null: no filters
    std::int64_t m_indexRevision = 0;
    std::map<std::string, std::int64_t> m_counters;
    bool m_hasLyrics = false;

    std::mutex m_refreshMutex;  // one refresh at a time

    std::mutex m_timerMutex;
    std::condition_variable m_timerWake;
    bool m_stopping = false;
    std::thread m_refresher;
};

}  // namespace cb
