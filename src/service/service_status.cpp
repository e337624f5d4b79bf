#include "service/service_status.h"

#include <vector>

#include "base/strings.h"

namespace cb {

std::string ServiceStatus::messageField() const { return Between(m_statusText, "msg[", "]"); }

bool ServiceStatus::desist() const { return m_statusText.find("desist") != npos; }

StartMessage ServiceStatus::chooseStartMessage(Options& options, double random) const {
    ++options.MsgCount;
    const std::string oldMessage = options.StartMsg;
    std::string fromService = messageField();
    if (!fromService.empty()) options.StartMsg = fromService;

    std::vector<std::string> alternatives = split(options.StartMsg, "|");
    auto pick = static_cast<std::size_t>(random * static_cast<double>(alternatives.size()));
    if (pick >= alternatives.size()) pick = alternatives.size() - 1;
    std::string alternative = alternatives[pick];

    std::string link = Between(alternative, "{", "}");
    if (!equalsNoCase(options.StartMsg, oldMessage)) options.MsgCount = 0;
    // The braces come out of the text even when they held no link.
    alternative = replaceAll(alternative, "{" + link + "}", "");
    if (link.empty()) link = options.ServiceRoot + "cantabox/";

    StartMessage message;
    message.show = !(m_updateNotice.empty() && options.MsgCount >= 4);
    message.text = alternative + m_updateNotice;
    message.link = link;
    return message;
}

}  // namespace cb
