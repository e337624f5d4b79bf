#pragma once
// A real player for tests, where the machine has one: mpv with its MPRIS
// plug-in, playing tone files that carry an artist and a title.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cmath>
#include <numbers>

namespace cb::test {

inline QString mprisPlugin() {
    for (const char* path : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so",
                             "/usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
    }
    return {};
}

inline void appendLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An INFO text field: id, size, text with its NUL, padded to an even size.
inline void appendInfoField(QByteArray& out, const char* id, const QByteArray& text) {
    QByteArray value = text + '\0';
    if (value.size() % 2) value.append('\0');
    out.append(id, 4);
    appendLe(out, static_cast<quint32>(value.size()), 4);
    out.append(value);
}

// A mono 16-bit sine tone with artist and title in a LIST INFO chunk.
inline QByteArray toneWav(int seconds, const QByteArray& artist, const QByteArray& title) {
    constexpr quint32 kRate = 22050;
    QByteArray samples;
    for (quint32 i = 0; i < kRate * static_cast<quint32>(seconds); ++i) {
        const double value = 8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate);
        appendLe(samples, static_cast<quint16>(static_cast<qint16>(value)), 2);
    }
    QByteArray info("INFO", 4);
    appendInfoField(info, "IART", artist);
    appendInfoField(info, "INAM", title);

    QByteArray body("WAVE", 4);
    body.append("fmt ", 4);
    appendLe(body, 16, 4);
    appendLe(body, 1, 2);          // PCM
    appendLe(body, 1, 2);          // mono
    appendLe(body, kRate, 4);      // samples per second
    appendLe(body, kRate * 2, 4);  // bytes per second
    appendLe(body, 2, 2);          // block align
    appendLe(body, 16, 2);         // bits per sample
    body.append("LIST", 4);
    appendLe(body, static_cast<quint32>(info.size()), 4);
    body.append(info);
    body.append("data", 4);
    appendLe(body, static_cast<quint32>(samples.size()), 4);
    body.append(samples);

    QByteArray wav("RIFF", 4);
    appendLe(wav, static_cast<quint32>(body.size()), 4);
    return wav + body;
}

// A session bus of the test's own, so no other test's player is seen.
class PrivateBus {
public:
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) m_daemon.kill();
    }
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

inline void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace cb::test
