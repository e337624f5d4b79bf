#include "app/headless_view.h"

namespace cb {

void HeadlessView::setStatusText(StatusPanel panel, const std::string& text) {
    if (panel != StatusPanel::Status || text == m_status) return;
    m_status = text;
    if (m_onStatus && !text.empty()) m_onStatus(text);
}

MessageBoxResult HeadlessView::showMessageBox(const MessageBoxRequest& request) {
    // Nobody answers: the last button (Cancel or No where there is one) is taken.
    m_lastMessage = request.text;
    return MessageBoxResult{request.buttons.back().answer, false};
}

}  // namespace cb
