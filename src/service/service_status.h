#pragma once
// What the service's status file said at start-up, and the start message.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "settings/options.h"

namespace cb {

// Language texts of the status check and the filter update.
inline constexpr int kTextContactingService = 171;
inline constexpr int kTextUpdatingFilters = 172;
inline constexpr int kTextNewVersionQuestion = 173;
inline constexpr const char* kFiltersMissingNotice =
    "Error: filters file not present in main directory!";
inline constexpr const char* kFiltersUpdated = "Filters updated";
// A filter file of this many bytes or fewer is an error page, never a filter list.
inline constexpr std::size_t kFilterReplyMinimum = 5000;
// The local filters' date when there is no filter file: 1 January 2002.
inline constexpr int kMissingFiltersDay = 37257;

// Days since 30 December 1899 (the day numbers of the status file) of a moment.
int dayNumber(std::chrono::system_clock::time_point moment);

// "0", the first digit of the major version and the first digit of the
// minor one as a number: "1.08" gives "018".
std::string programVersionCode(std::string_view versionText);

// A downloaded filter file replaces the old one only when it has no "Error"
// (any case) and more than kFilterReplyMinimum bytes.
bool filterReplyAccepted(std::string_view reply);

// The filters are downloaded again when the local file's day is neither after
// today nor after the status file's filter day.
bool filtersOutdated(int localDay, int today, double filterDay);

struct StartMessage {
    std::string text;  // the chosen alternative without its "{link}", plus any update notice
    std::string link;
    bool show = false;
};

class ServiceStatus {
public:
    // The whole status reply; empty when the service gave none.
    void setStatusText(std::string text) { m_statusText = std::move(text); }
    const std::string& statusText() const { return m_statusText; }
    void setUpdateNotice(std::string notice) { m_updateNotice = std::move(notice); }
    const std::string& updateNotice() const { return m_updateNotice; }

    // An answer worth reading: not empty, no "Error" in any case.
    bool answered() const;
    // The "msg[" field of the status text.
    std::string messageField() const;
    // The "fil[" field's leading number (0 when none): the newest filters' day.
    double filterDay() const;
    // The status text holds "noposting": posting to the service is off.
    bool postingDisabled() const;
    // The "ver[" field names a version other than `versionCode`; a value
    // shorter than two characters names none.
    bool newerVersionOffered(std::string_view versionCode) const;
    // CR LF "Update N available" when "build[" is a number above `build`, else "".
    std::string updateNoticeFor(long long build) const;
    // The stop check: the status text holds "desist" in exactly that case.
    bool desist() const;

    // Counts MsgCount, adopts a message from the service, picks one alternative
    // with `random` in [0, 1) and decides whether it is shown.
    StartMessage chooseStartMessage(Options& options, double random) const;

private:
    std::string m_statusText;
    std::string m_updateNotice;
};

}  // namespace cb
