#include "app/headless_view.h"

namespace cb {

void HeadlessView::setStatusText(const std::string& panel, const std::string& text) {
    if (panel != "status" || text == m_status) return;
    m_status = text;
    if (m_onStatus && !text.empty()) m_onStatus(text);
}

MessageAnswer HeadlessView::messageBox(const std::string& text, MessageButtons buttons, MessageIcon) {
    m_lastMessage = text;
    switch (buttons) {
        case MessageButtons::Ok: return MessageAnswer::Ok;
        case MessageButtons::OkCancel: return MessageAnswer::Cancel;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}

}  // namespace cb
