#pragma once
// What each call of the automation interface does: request objects and
// their registration, FindLyrics and the notices that follow it, the window
// and program commands, and the text commands. The program answers through
// AutomationHost; the notices leave through the AutomationBus it was
// published on.
//
// A call's answer is decided at once; what it then does runs after the
// answer has gone out (CallAnswer::then), since it may ask the user a
// question. While a question is open, calls that would start something are
// refused as busy, so the questions never pile up.

#include <optional>
#include <string>
#include <vector>

#include "control/automation_host.h"
#include "control/lyrics_requests.h"
#include "control/text_command.h"
#include "platform/automation_bus.h"

namespace cb {

// The longest artist or song name FindLyrics takes.
inline constexpr std::size_t kRequestNameCap = 1024;

class Automation final : public AutomationCalls {
public:
    explicit Automation(AutomationHost& host) : m_host(host) {}
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Offers the interface on `bus`; false when it could not be offered.
    bool publish(AutomationBus& bus);
    void withdraw();
    bool published() const { return m_bus != nullptr; }

    // AutomationCalls
    std::optional<RequestId> createRequest(const std::string& client) override;
    std::vector<RequestId> clientLeft(const std::string& client) override;
    std::optional<RequestProperties> properties(RequestId request) const override;
    void setArtistName(RequestId request, std::string name) override;
    void setSongName(RequestId request, std::string name) override;
    CallAnswer call(RequestId request, const RequestCall& call) override;
    CallAnswer execute(const std::string& command) override;

    // The song's road, to the client that asked last: a page download
    // started, the search ended, and the lyrics it ended with (without
    // footer, "" when none were found).
    void lyricsStatus(LyricsStatus status);
    void lyricsReceived(const std::string& lyrics, bool trustedSource);
    // To everyone: a song's lyrics once shown ("" when none were found), and
    // the line karaoke playback reached.
    void songShown(const std::string& artist, const std::string& song, const std::string& lyrics,
                   const std::string& source);
    void lineSung(const std::string& text, int index);

    const LyricsRequests& requests() const { return m_requests; }

private:
    CallAnswer findLyrics(RequestId id, const LyricsRequest& request, const std::string& caller);
    void handOverTitle(const TitleHandover& command);
    void handOverAccount(const AccountHandover& account);

    AutomationHost& m_host;
    AutomationBus* m_bus = nullptr;
    LyricsRequests m_requests;
};

}  // namespace cb
