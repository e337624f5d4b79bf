/*
 * Forwards each property and method of one client's request object to the program's
 * AutomationCalls, under the object's RequestId. Property reads go through properties(), which may
 * come back empty once the program no longer knows the request. Every method is packed into a
 * RequestCall and answered on the bus with answerCall, so the program's CallAnswer decides both
 * the reply and what happens after it.
 */
#include "platform/qt/dbus_lyrics_request.h"

#include <QDBusMessage>

#include "platform/qt/dbus_call_answer.h"

namespace cb {

DBusLyricsRequest::DBusLyricsRequest(AutomationCalls& calls, RequestId id, QObject* parent)
    : QObject(parent), m_calls(calls), m_id(id) {}

QString DBusLyricsRequest::artistName() const {
    // An empty result reads as an empty string instead of failing the property read.
    const auto properties = m_calls.properties(m_id);
    return properties ? QString::fromStdString(properties->artistName) : QString();
}

void DBusLyricsRequest::setArtistName(const QString& name) {
    m_calls.setArtistName(m_id, name.toStdString());
}

QString DBusLyricsRequest::songName() const {
    const auto properties = m_calls.properties(m_id);
    return properties ? QString::fromStdString(properties->songName) : QString();
}

void DBusLyricsRequest::setSongName(const QString& name) {
    m_calls.setSongName(m_id, name.toStdString());
}

// No properties counts as not registered.
bool DBusLyricsRequest::registered() const {
    const auto properties = m_calls.properties(m_id);
    return properties && properties->registered;
}

void DBusLyricsRequest::HideWindow() { call(RequestMethod::HideWindow); }
void DBusLyricsRequest::ShowWindowE() { call(RequestMethod::ShowWindowE); }
void DBusLyricsRequest::MinimizeWindow() { call(RequestMethod::MinimizeWindow); }
void DBusLyricsRequest::RestoreWindow() { call(RequestMethod::RestoreWindow); }
void DBusLyricsRequest::FindLyrics() { call(RequestMethod::FindLyrics); }
void DBusLyricsRequest::RegisterClient(const QString& id) {
    call(RequestMethod::RegisterClient, id);
}
void DBusLyricsRequest::ExitApp() { call(RequestMethod::ExitApp); }
void DBusLyricsRequest::GetNextResult() { call(RequestMethod::GetNextResult); }
// Only RegisterClient fills the id and only SetTrayMode sets toTray; every other method leaves
// both at their defaults.
void DBusLyricsRequest::SetTrayMode(bool toTray) { call(RequestMethod::SetTrayMode, {}, toTray); }

void DBusLyricsRequest::call(RequestMethod method, const QString& id, bool toTray) {
    RequestCall request;
    request.method = method;
    // The caller is the sender's unique bus name; when the slot is invoked other than from the bus
    // there is no message, and the caller stays empty.
    request.caller = calledFromDBus() ? message().service().toStdString() : std::string();
    request.id = id.toStdString();
    request.toTray = toTray;
    // This object is passed as the QDBusContext so answerCall can reply to the message now being
    // handled.
    answerCall(*this, m_calls.call(m_id, request));
}

}  // namespace cb
