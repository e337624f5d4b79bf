#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace cb {

bool QtShell::openUrl(const std::string& address) {
    const QString text = QString::fromStdString(address);
    // Plain paths open in their default program; everything else is an address.
    QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::TolerantMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtShell::startProgram(const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    return QProcess::startDetached(QString::fromStdString(program), list);
}

}  // namespace cb
