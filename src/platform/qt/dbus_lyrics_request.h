/*
 * Exposes one client request as a QObject whose Q_PROPERTYs and public slots the generated adaptor
 * maps onto the request interface. Every accessor and slot defers to AutomationCalls for the
 * object's RequestId, so the object keeps no state beyond those two.
 */
#pragma once
// One client's request object, /org/cantabox/Cantabox/Requests/N: its
// properties and methods pass straight to the program's automation calls.

#include <QDBusContext>
#include <QObject>
#include <QString>

#include "platform/automation_bus.h"

namespace cb {

class DBusLyricsRequest final : public QObject, public QDBusContext {
    Q_OBJECT
    Q_PROPERTY(QString ArtistName READ artistName WRITE setArtistName)
    Q_PROPERTY(QString SongName READ songName WRITE setSongName)
    Q_PROPERTY(bool Registered READ registered)
public:
    // `calls` is held by reference and must outlive this object.
    DBusLyricsRequest(AutomationCalls& calls, RequestId id, QObject* parent);

    QString artistName() const;
    void setArtistName(const QString& name);
    QString songName() const;
    void setSongName(const QString& name);
    bool registered() const;

public Q_SLOTS:
    void HideWindow();
    void ShowWindowE();
    void MinimizeWindow();
    void RestoreWindow();
    void FindLyrics();
    void RegisterClient(const QString& id);
    void ExitApp();
    void GetNextResult();
    void SetTrayMode(bool toTray);

private:
    // id and toTray have defaults because most methods carry neither.
    void call(RequestMethod method, const QString& id = {}, bool toTray = false);

    AutomationCalls& m_calls;
    RequestId m_id;
};

}  // namespace cb
