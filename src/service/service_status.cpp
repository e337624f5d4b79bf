/*
 * Reads the service's status reply and picks the start message. ServiceStatus keeps the raw reply
 * and a prepared update notice, and its readers pull bracketed fields such as "fil[", "ver[",
 * "build[" and "msg[" out of that text. chooseStartMessage appends the stored notice, so
 * setUpdateNotice must run first for the notice to appear.
 */
#include "service/service_status.h"

#include <vector>

#include "base/numbers.h"
#include "base/strings.h"

namespace cb {

namespace {

// Day 0 is 30 December 1899; 1 January 1970 is day 25569.
constexpr int kUnixEpochDay = 25569;

std::string firstDigitOf(long long number) { return std::to_string(number).substr(0, 1); }

}  // namespace

int dayNumber(std::chrono::system_clock::time_point moment) {
    // floor counts whole days toward the past: one and a half days after the Unix epoch gives 1 +
    // 25569 = 25570, and one hour before it gives -1 + 25569 = 25568.
    const auto days = std::chrono::floor<std::chrono::days>(moment).time_since_epoch().count();
    return static_cast<int>(days) + kUnixEpochDay;
}

std::string programVersionCode(std::string_view versionText) {
    const std::size_t dot = versionText.find('.');
    const auto major = static_cast<long long>(leadingNumber(versionText.substr(0, dot)));
    const auto minor =
        dot == npos ? 0LL : static_cast<long long>(leadingNumber(versionText.substr(dot + 1)));
    // Only the first digit of each part counts: "1.08" gives minor 8 and "018", and "2" without a
    // dot gives "020".
    return "0" + firstDigitOf(major) + firstDigitOf(minor);
}

bool filterReplyAccepted(std::string_view reply) {
    return reply.size() > kFilterReplyMinimum && !containsNoCase(reply, "Error");
}

bool filtersOutdated(int localDay, int today, double filterDay) {
    return localDay <= today && localDay <= static_cast<long long>(filterDay);
}

bool ServiceStatus::answered() const {
    return !m_statusText.empty() && !containsNoCase(m_statusText, "Error");
}

double ServiceStatus::filterDay() const {
    return leadingNumber(Between(m_statusText, "fil[", "]"));
}

bool ServiceStatus::postingDisabled() const { return m_statusText.find("noposting") != npos; }

bool ServiceStatus::newerVersionOffered(std::string_view versionCode) const {
    const std::string offered = Between(m_statusText, "ver[", "]");
    return offered.size() >= 2 && !equalsNoCase(offered, versionCode);
}

std::string ServiceStatus::updateNoticeFor(long long build) const {
    if (findNoCase(m_statusText, "build[") == npos) return {};
    const std::string value = Between(m_statusText, "build[", "]");
    // With "build[57]", build 56 gets CR LF "Update 57 available", while build 57 or above gets an
    // empty string.
    if (!isNumericText(value) || leadingNumber(value) <= static_cast<double>(build)) return {};
    return "\r\nUpdate " + trimSpaces(value) + " available";
}

std::string ServiceStatus::messageField() const { return Between(m_statusText, "msg[", "]"); }

bool ServiceStatus::desist() const { return m_statusText.find("desist") != npos; }

StartMessage ServiceStatus::chooseStartMessage(Options& options, double random) const {
    ++options.MsgCount;
    const std::string oldMessage = options.StartMsg;
    std::string fromService = messageField();
    if (!fromService.empty()) options.StartMsg = fromService;

    std::vector<std::string> alternatives = split(options.StartMsg, "|");
    // A random of 0.7 over three alternatives gives 2.1, so pick is 2; the clamp keeps a random of
    // 1 on the last index.
    auto pick = static_cast<std::size_t>(random * static_cast<double>(alternatives.size()));
    if (pick >= alternatives.size()) pick = alternatives.size() - 1;
    std::string alternative = alternatives[pick];

    std::string link = Between(alternative, "{", "}");
    if (!equalsNoCase(options.StartMsg, oldMessage)) options.MsgCount = 0;
    // The braces come out of the text even when they held no link.
    alternative = replaceAll(alternative, "{" + link + "}", "");
    if (link.empty()) link = options.ServiceRoot + "cantabox/";

    StartMessage message;
    // The message is hidden only when there is no update notice and MsgCount has reached 4. The
    // count restarts at 0 above when the adopted message differs from the old one, ignoring case,
    // so a new message is shown again.
    message.show = !(m_updateNotice.empty() && options.MsgCount >= 4);
    message.text = alternative + m_updateNotice;
    message.link = link;
    return message;
}

}  // namespace cb
