#pragma once
// The site list window: lyrics sites to submit to, or songs to look up (the
// cache scans' results). Enter or a double click runs the entry's action;
// Esc closes the window.

#include <QWidget>
#include <functional>
#include <string>

#include "platform/site_list_view.h"

class QListWidget;

namespace cb {

class SiteListWindow final : public QWidget, public SiteListView {
    Q_OBJECT
public:
    // `mainWindow` places the list: its right edge at the main window's left edge.
    explicit SiteListWindow(QWidget* mainWindow);

    void showSiteList(const std::string& mode, const std::string& title,
                      const std::vector<std::string>& entries) override;
    // Told the window's mode and the chosen entry.
    void setActionHandler(std::function<void(const std::string&, const std::string&)> handler) {
        m_onAction = std::move(handler);
    }
    QListWidget* list() const { return m_lstSites; }
    const std::string& mode() const { return m_mode; }
    // Enter on the selected entry, as the window's key does.
    void runSelected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The main window's moves: the list stays at its left edge while it shows entries.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBesideMainWindow();

    QWidget* m_mainWindow;
    QListWidget* m_lstSites;
    std::string m_mode;
    std::function<void(const std::string&, const std::string&)> m_onAction;
};

}  // namespace cb
