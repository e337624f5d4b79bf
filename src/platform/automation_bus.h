#pragma once
// The automation interface other programs of the user's session reach: the
// adapter on the desktop bus hands their calls in through AutomationCalls,
// and the program's notices go out through AutomationBus.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cb {

// A client's request object; its number ends the object's bus path.
using RequestId = std::uint64_t;

// How a call ends for its caller.
enum class CallError {
    None,
    InvalidCall,     // FindLyrics before RegisterClient, or without an artist or a song
    UnknownClient,   // RegisterClient with another identifier
    InvalidArgs,     // text that is too long, not UTF-8, or no command at all
    LimitsExceeded,  // a client that holds as many request objects as it may
    NoMoreResults,   // GetNextResult while the "next" command is disabled
    Busy,            // the program waits for the user's answer to a question
    UnknownObject,   // the request object is gone
};

struct CallAnswer {
    CallError error = CallError::None;
    std::string message;  // why, in words for the author of the calling program
    // What the call goes on to do. It runs once the answer has gone out,
    // since it may ask the user a question and so wait for a long time.
    std::function<void()> then;
};

// The methods of a request object, in the order the interface lists them.
enum class RequestMethod {
    HideWindow,
    ShowWindowE,
    MinimizeWindow,
    RestoreWindow,
    FindLyrics,
    RegisterClient,
    ExitApp,
    GetNextResult,
    SetTrayMode,
};

struct RequestCall {
    RequestMethod method = RequestMethod::FindLyrics;
    std::string caller;   // the calling client's unique bus name
    std::string id;       // RegisterClient's client identifier
    bool toTray = false;  // SetTrayMode's argument
};

struct RequestProperties {
    std::string artistName;
    std::string songName;
    bool registered = false;
};

class AutomationCalls {
public:
    virtual ~AutomationCalls() = default;
    // `client` (its unique bus name) asks for a request object of its own;
    // nullopt when it, or all clients together, hold as many as they may.
    virtual std::optional<RequestId> createRequest(const std::string& client) = 0;
    // The client left the bus: its request objects go. Returns them.
    virtual std::vector<RequestId> clientLeft(const std::string& client) = 0;
    virtual std::optional<RequestProperties> properties(RequestId request) const = 0;
    virtual void setArtistName(RequestId request, std::string name) = 0;
    virtual void setSongName(RequestId request, std::string name) = 0;
    virtual CallAnswer call(RequestId request, const RequestCall& call) = 0;
    // A text command: a song title, a karaoke or an account handed over.
    virtual CallAnswer execute(const std::string& command) = 0;
};

class AutomationBus {
public:
    virtual ~AutomationBus() = default;
    // Offers the program's objects under its well-known name; false when
    // there is no bus or another copy holds the name.
    virtual bool publish(AutomationCalls& calls) = 0;
    // Takes the objects back: no call reaches the program after it.
    virtual void withdraw() = 0;
    // To the one client that asked last (`client`, through its request object).
    virtual void sendLyricsStatus(const std::string& client, RequestId request, int status) = 0;
    virtual void sendLyricsReceived(const std::string& client, RequestId request,
                                    const std::string& text, bool trustedSource) = 0;
    // To everyone listening: the sung line, and each song's lyrics once shown.
    virtual void sendLineChanged(const std::string& text, int index) = 0;
    virtual void sendLyricsChanged(const std::string& artist, const std::string& song,
                                   const std::string& text, const std::string& source) = 0;
};

}  // namespace cb
