/*
 * Shows a floating tool window listing string entries beside the main window and runs an action on
 * the one chosen. The constructor watches the main window through an event filter, so the list
 * follows it while it has entries. `showSiteList` stores the mode, refills and shows the list,
 * then places it; `runSelected` passes that mode and the current entry's text to the handler given
 * by `setActionHandler`.
 */
#include "ui/site_list_window.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace cb {

// `Qt::Tool` with the main window as Qt parent keeps the list a separate tool window that Qt
// deletes along with the main window.
SiteListWindow::SiteListWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), m_mainWindow(mainWindow), m_lstSites(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmSites"));
    m_lstSites->setObjectName(QStringLiteral("lstSites"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lstSites);
    resize(260, 320);
    connect(m_lstSites, &QListWidget::itemActivated, this, [this] { runSelected(); });
    // The filter is what lets `eventFilter` see the main window's moves; with no main window the
    // list is never placed.
    if (m_mainWindow) m_mainWindow->installEventFilter(this);
}

void SiteListWindow::placeBesideMainWindow() {
    if (!m_mainWindow) return;
    const QRect frame = m_mainWindow->frameGeometry();
    // With the main frame's left at 500 and this frame 280 wide, the list goes to x 220 at the
    // same top, so its right edge meets the main window's left edge.
    move(frame.left() - frameGeometry().width(), frame.top());
}

bool SiteListWindow::eventFilter(QObject* watched, QEvent* event) {
    // An empty or hidden list is left where it is, and the event always goes on to the base
    // filter.
    if (watched == m_mainWindow && event->type() == QEvent::Move && isVisible() &&
        m_lstSites->count() > 0)
        placeBesideMainWindow();
    return QWidget::eventFilter(watched, event);
}

void SiteListWindow::showSiteList(const std::string& mode, const std::string& title,
                                  const std::vector<std::string>& entries) {
    m_mode = mode;
    setWindowTitle(QString::fromStdString(title));
    m_lstSites->clear();
    for (const std::string& entry : entries) m_lstSites->addItem(QString::fromStdString(entry));
    // Selecting the first row lets Enter act at once; with no entries there is no current item, so
    // `runSelected` does nothing.
    if (m_lstSites->count() > 0) m_lstSites->setCurrentRow(0);
    show();
    // Placed once shown: only then does the frame count in its width.
    placeBesideMainWindow();
    raise();
    activateWindow();
    m_lstSites->setFocus();
}

void SiteListWindow::runSelected() {
    const QListWidgetItem* item = m_lstSites->currentItem();
    if (!item || !m_onAction) return;
    m_onAction(m_mode, item->text().toStdString());
}

void SiteListWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runSelected();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace cb
