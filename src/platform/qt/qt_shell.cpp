#include "platform/qt/qt_shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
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

void QtShell::setClipboardText(const std::string& text) {
    // A lookup runs without a desktop and has no clipboard.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

}  // namespace cb
