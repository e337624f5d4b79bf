/*
 * Serves the automation interface: clients create request objects, set an artist and a song, and
 * call methods on them. call() and execute() check the state at once and return a CallAnswer that
 * carries the host action as a function for the caller to run. While the host waits for the user
 * to answer a question, most calls are refused as busy. The last client to call FindLyrics becomes
 * the listener for lyricsStatus and lyricsReceived, while songShown and lineSung go to the bus
 * whenever one is published.
 */
#include "control/automation.h"

#include "base/strings.h"

namespace cb {

namespace {

CallAnswer busy() {
    return {CallError::Busy,
            "Cantabox is waiting for the user to answer a question; try again afterwards",
            {}};
}

// No error and no message, only the action to run.
CallAnswer accepted(std::function<void()> then) { return {CallError::None, {}, std::move(then)}; }

// Lines end in CR LF inside the program; a Linux client expects line feeds.
std::string withLineFeeds(const std::string& text) { return replaceAll(text, "\r\n", "\n"); }

// Lengths are counted in bytes, and the length check comes first. Bytes below 0x20 include tab, CR
// and LF, so a name with a line break is refused.
std::optional<std::string> nameProblem(const char* property, const std::string& name) {
    if (name.size() > kRequestNameCap)
        return std::string(property) + " is " + std::to_string(name.size()) +
               " bytes long; at most " + std::to_string(kRequestNameCap) + " are taken";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return std::string(property) + " holds control characters";
    return std::nullopt;
}

}  // namespace

bool Automation::publish(AutomationBus& bus) {
    if (!bus.publish(*this)) return false;
    // m_bus is set only after the bus accepted the object, so a failed publish leaves every later
    // send silent.
    m_bus = &bus;
    return true;
}

void Automation::withdraw() {
    if (m_bus) m_bus->withdraw();
    // Clearing m_bus stops all later sends, even while a listener is still recorded.
    m_bus = nullptr;
}

std::optional<RequestId> Automation::createRequest(const std::string& client) {
    return m_requests.create(client);
}

std::vector<RequestId> Automation::clientLeft(const std::string& client) {
    return m_requests.removeClient(client);
}

std::optional<RequestProperties> Automation::properties(RequestId request) const {
    const LyricsRequest* found = m_requests.find(request);
    // An unknown or removed request id gives nothing.
    if (!found) return std::nullopt;
    return RequestProperties{found->artistName, found->songName, found->registered};
}

void Automation::setArtistName(RequestId request, std::string name) {
    // Unknown ids are ignored without any answer.
    if (LyricsRequest* found = m_requests.find(request)) found->artistName = std::move(name);
}

void Automation::setSongName(RequestId request, std::string name) {
    if (LyricsRequest* found = m_requests.find(request)) found->songName = std::move(name);
}

CallAnswer Automation::call(RequestId id, const RequestCall& call) {
    LyricsRequest* request = m_requests.find(id);
    // The id is checked before any method, so every method of a vanished request fails the same
    // way.
    if (!request) return {CallError::UnknownObject, "the request object is gone", {}};
    switch (call.method) {
        // The window methods are accepted even while the host is waiting for an answer.
        case RequestMethod::HideWindow:
            return accepted([this] { m_host.hideWindow(); });
        case RequestMethod::ShowWindowE:
            return accepted([this] { m_host.showWindow(); });
        case RequestMethod::MinimizeWindow:
            return accepted([this] { m_host.minimizeWindow(); });
        case RequestMethod::RestoreWindow:
            return accepted([this] { m_host.restoreWindow(); });
        case RequestMethod::FindLyrics:
            return findLyrics(id, *request, call.caller);
        case RequestMethod::RegisterClient:
            // The flag is set again on each call, so a wrong identifier unregisters a request that
            // was registered before.
            request->registered = isClientId(call.id, m_host.clientId());
            if (!request->registered)
                return {CallError::UnknownClient,
                        "this is not the client identifier Cantabox accepts (it is compared "
                        "exactly, case included)",
                        {}};
            return {};
        case RequestMethod::ExitApp:
            if (m_host.waitingForAnswer()) return busy();
            return accepted([this] { m_host.requestClose(); });
        case RequestMethod::GetNextResult:
            if (m_host.waitingForAnswer()) return busy();
            if (!m_host.nextResultAvailable())
                return {CallError::NoMoreResults, "there is no further result for this song", {}};
            return accepted([this] { m_host.nextResult(); });
        case RequestMethod::SetTrayMode:
            // toTray is copied into the action, because the call object may be gone by the time
            // the action runs.
            return accepted([this, toTray = call.toTray] { m_host.setTrayMode(toTray); });
    }
    // This is reached only for a method value that none of the cases names.
    return {CallError::UnknownObject, "no such method", {}};
}

// The order matters: first busy, then the name checks, then the listener is set, and only then the
// missing steps are reported. A client with an invalid call therefore still becomes the listener.
CallAnswer Automation::findLyrics(RequestId id, const LyricsRequest& request,
                                  const std::string& caller) {
    if (m_host.waitingForAnswer()) return busy();
    for (const auto& problem :
         {nameProblem("ArtistName", request.artistName), nameProblem("SongName", request.songName)})
        if (problem) return {CallError::InvalidArgs, *problem, {}};
    // Whatever follows, this client now hears how searches end.
    m_requests.setListener(RequestListener{caller, id});
    std::string why;
    if (!request.registered)
        why = "call RegisterClient with the client identifier first";
    else if (request.artistName.empty())
        why = "set ArtistName first";
    else if (request.songName.empty())
        why = "set SongName first";
    if (!why.empty())
        return {CallError::InvalidCall, "invalid call: " + why,
                [this] { m_host.showInvalidCall(); }};
    return accepted(
        [this, title = request.artistName + " - " + request.songName] { m_host.findTitle(title); });
}

CallAnswer Automation::execute(const std::string& command) {
    if (m_host.waitingForAnswer()) return busy();
    TextCommand parsed = parseTextCommand(command);
    if (const auto* problem = std::get_if<CommandProblem>(&parsed))
        return {CallError::InvalidArgs, problem->reason, {}};
    if (const auto* account = std::get_if<AccountHandover>(&parsed))
        return accepted([this, account = *account] { handOverAccount(account); });
    const TitleHandover& handover = std::get<TitleHandover>(parsed);
    const bool hasTitle = handover.title && !trimSpaces(*handover.title).empty();
    // The command is refused when it has no non-blank title and is either title-only or its
    // karaoke text is not recognised.
    if (!hasTitle && (handover.titleOnly || !m_host.isKaraokeText(handover.karaokeText)))
        return {CallError::InvalidArgs,
                "not a command Cantabox knows: hand over \";Artist - Song;\", a karaoke text, or "
                "an account as \"register:login=...&password=...&\"",
                {}};
    return accepted([this, handover] { handOverTitle(handover); });
}

void Automation::handOverTitle(const TitleHandover& command) {
    // Clearing the box first means a title-only command always takes its non-blank title.
    // Otherwise a title is taken only into an empty box.
    if (command.titleOnly) m_host.setSongTitleBox("");
    bool titleTaken = false;
    if (command.title && !trimSpaces(*command.title).empty() &&
        trimSpaces(m_host.songTitleBox()).empty()) {
        m_host.takeHandedTitle(*command.title);
        titleTaken = true;
    }
    // importKaraoke is told whether the handed title was taken.
    if (!command.titleOnly) m_host.importKaraoke(command.karaokeText, titleTaken);
    m_host.bringToFront();
}

void Automation::handOverAccount(const AccountHandover& account) {
    // A page may offer any account: one already stored is replaced only when
    // the user agrees, and none is stored without one.
    if (m_host.accountStored() && m_host.confirmAccountReplacement())
        m_host.storeAccount(account.login, account.password);
    // The posting account is shown whether or not anything was stored.
    m_host.showPostingAccount(account.login);
}

void Automation::lyricsStatus(LyricsStatus status) {
    const std::optional<RequestListener>& listener = m_requests.listener();
    // Both a published bus and a listener are needed; the status goes out as its integer value.
    if (!m_bus || !listener) return;
    m_bus->sendLyricsStatus(listener->client, listener->request, static_cast<int>(status));
}

void Automation::lyricsReceived(const std::string& lyrics, bool trustedSource) {
    const std::optional<RequestListener>& listener = m_requests.listener();
    if (!m_bus || !listener) return;
    m_bus->sendLyricsReceived(listener->client, listener->request, withLineFeeds(lyrics),
                              trustedSource);
}

void Automation::songShown(const std::string& artist, const std::string& song,
                           const std::string& lyrics, const std::string& source) {
    // This broadcast is not tied to any listener or request.
    if (m_bus) m_bus->sendLyricsChanged(artist, song, withLineFeeds(lyrics), source);
}

void Automation::lineSung(const std::string& text, int index) {
    if (m_bus) m_bus->sendLineChanged(text, index);
}

}  // namespace cb
