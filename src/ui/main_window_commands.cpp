// The main window: commands from the program's table and the window's own, and the toolbar's
// arrangement.

#include "ui/main_window.h"

#include <QAction>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/window_layout.h"
#include "ui/button_rows.h"
#include "ui/filter_submission_window.h"
#include "ui/font_dialog.h"
#include "ui/icons.h"
#include "ui/karaoke_line_window.h"
#include "ui/lyrics_view.h"
#include "ui/main_window_parts.h"
#include "ui/options_dialog.h"
#include "ui/site_list_window.h"
#include "ui/standard_dialogs.h"
#include "ui/toolbar_customize_dialog.h"

namespace cb {

using namespace window_parts;

// Can be called with a null app: the lyrics view's host is still set, to null, and nothing else is
// wired. With an app, the filter-submission view, the table commands, the options opener and a new
// site list window are all connected to it.
void MainWindow::setApp(App* app) {
    m_app = app;
    m_text1->setHost(app);
    if (!app) return;
    app->setFilterSubmissionView(m_frmSubmit);
    connectTableCommands(app->commands());
    // The opener checks m_app when it runs, not when it is stored, so a later setApp(nullptr)
    // turns it into a no-op.
    app->setOptionsDialogOpener([this] {
        // The service's stop word ends the program instead of opening the dialog.
        if (!m_app || m_app->optionsFeature().stopWhenAsked()) return;
        // exec() returns only when the dialog closes, and the dialog lives on this stack frame.
        OptionsDialog dialog(*m_app, this);
        dialog.exec();
    });
    // Parented to this window, so Qt deletes it along with the window.
    auto* sites = new SiteListWindow(this);
    app->siteList().setView(sites);
    // The handler captures the app passed here rather than m_app, so it keeps calling that app.
    sites->setActionHandler([app](const std::string& mode, const std::string& entry) {
        app->siteList().DoAction(mode, entry);
    });
}

// Matches each command to a widget by its lowercased key, against the window's button, menu-entry
// and dropdown maps. A key with no match is skipped silently, which leaves its command
// unreachable.
void MainWindow::connectTableCommands(const CommandTable& table) {
    for (const Command& command : table.all()) {
        // Lowercasing makes the match case-insensitive, so "Lock" finds the "lock" button; the
        // maps' keys must be lowercase for this to work.
        const QString key = QString::fromStdString(command.key).toLower();
        QAction* action = nullptr;
        switch (command.place) {
            case CommandPlace::Button:
                // The main toolbar's map is tried first. Only when it has no such key does the
                // search fall back to the mini toolbar's children by object name, and those names
                // must then be lowercase too.
                action = m_buttons.value(key);
                // The mini toolbar's buttons.
                if (!action) action = m_toolbar2->findChild<QAction*>(key);
                break;
            case CommandPlace::MenuEntry:
                action = m_menuEntries.value(key);
                break;
            case CommandPlace::DropdownItem:
                action = m_dropdownItems.value(key);
                break;
            // A key command's key is the shortcut text itself, used in its original case, and it
            // gets a new QShortcut owned by the window instead of an action.
            case CommandPlace::Key: {
                auto* shortcut =
                    new QShortcut(QKeySequence(QString::fromStdString(command.key)), this);
                connect(shortcut, &QShortcut::activated, this, [run = command.run] { run(); });
                // Skips the action connection below, since no action was looked up for a key
                // command.
                continue;
            }
        }
        // The lambda holds its own copy of run, so the connection does not depend on the table
        // entry afterwards.
        if (action) connect(action, &QAction::triggered, this, [run = command.run] { run(); });
    }
}

// Wires the commands that act on this window's own widgets. The unfinished commands are disabled
// near the end, after their triggers exist, and the title-box submission is connected last.
void MainWindow::connectCommands() {
    // A null action is skipped, so a key missing from the maps just leaves that command
    // unconnected. Handlers taking a bool receive the action's checked state.
    auto onTrigger = [this](QAction* action, auto handler) {
        if (action) connect(action, &QAction::triggered, this, handler);
    };
    onTrigger(m_buttons.value(QStringLiteral("lock")), [this](bool pressed) {
        if (m_app) m_app->onLockClicked(pressed);
    });
    onTrigger(m_menuEntries.value(QStringLiteral("mnucopy")), [this] { m_text1->CopyText(); });
    onTrigger(m_menuEntries.value(QStringLiteral("mnupaste")), [this] { m_text1->PasteText(); });
    onTrigger(m_menuEntries.value(QStringLiteral("copypath")),
              [this] { m_text1->copyLyricsUrl(); });
    // The program's own commands come from its table (setApp); these act on the window.
    // The karaoke bar: the button and the menu entry stay in step.
    for (QAction* toggle : {m_buttons.value(QStringLiteral("karaokeline")),
                            m_menuEntries.value(QStringLiteral("skarline"))})
        onTrigger(toggle, [this](bool on) { m_karaokeLine->showKaraokeLine(on); });
    // Karaoke recording mode, the bar's alignment, and the karaoke list's keys and clicks.
    onTrigger(m_buttons.value(QStringLiteral("karaoke")), [this](bool pressed) {
        if (m_app) m_app->karaoke().toggleRecording(pressed);
    });
    // findChildren returns every action with this object name. The first one sends 0, and every
    // later one sends 2.
    const QList<QAction*> alignments = findChildren<QAction*>(QStringLiteral("mnu_kalig"));
    for (int i = 0; i < alignments.size(); ++i)
        onTrigger(alignments[i], [this, i] {
            if (m_app) m_app->karaoke().setLineAlignment(i == 0 ? 0 : 2);  // Left, Center
        });
    connect(m_lstKaraoke, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_app) m_app->karaoke().onRowClicked(m_lstKaraoke->row(item));
    });
    // A double click anywhere in the karaoke list toggles compact mode.
    connect(m_lstKaraoke, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_app) m_app->toggleCompactMode();
    });
    // The custom policy makes the list emit customContextMenuRequested, which shows the window's
    // popup menu at the cursor instead of a default menu.
    m_lstKaraoke->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lstKaraoke, &QWidget::customContextMenuRequested, this,
            [this] { m_mnuPopup->popup(QCursor::pos()); });
    // User drags and programmatic setValue both reach the app through this connection, which is
    // why setAdjusterValue blocks signals.
    connect(m_karaokeAdj, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_app) m_app->karaoke().onAdjusterChanged(value);
    });
    // An encoding entry's position among the same-named actions is the index passed to
    // chooseEncoding.
    const QList<QAction*> encodings = findChildren<QAction*>(QStringLiteral("mnuEncodingT"));
    for (int i = 0; i < encodings.size(); ++i)
        onTrigger(encodings[i], [this, i] {
            if (m_app) m_app->chooseEncoding(i);
        });
    // Ctrl+S: the title box, its text selected, for a typed search.
    auto* titleKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(titleKey, &QShortcut::activated, this, [this] {
        // Does nothing while the window is minimized or when the layout has hidden the title box,
        // so the key cannot focus an invisible field.
        if (isMinimized() || !m_txtSongtitle->isVisible()) return;
        m_txtSongtitle->setFocus(Qt::ShortcutFocusReason);
        m_txtSongtitle->selectAll();
    });
    // Ctrl+K: the best karaoke match, as the karaoke menu's first entry.
    auto* karaokeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    connect(karaokeKey, &QShortcut::activated, this, [this] {
        // The enabled check keeps the key from running the fetch while its menu entry is greyed
        // out.
        if (QAction* fetch = m_menuEntries.value(QStringLiteral("karfetch"));
            fetch && fetch->isEnabled())
            fetch->trigger();
    });
    // Runs after the triggers above are connected. It only disables actions, so their connections
    // stay in place.
    disableLaterCommands();
    // Shared by Return in the title box and by the Go button; both hand the box's text to the app.
    auto takeTitle = [this] {
        if (m_app) m_app->onSongTitleEntered(ss(m_txtSongtitle->text()));
    };
    connect(m_txtSongtitle, &QLineEdit::returnPressed, this, takeTitle);
    // Focus moves to the title box first, so after a click the caret is back in the box.
    connect(m_btnGo, &QToolButton::clicked, this, [this, takeTitle] {
        m_txtSongtitle->setFocus();
        takeTitle();
    });
}

// Unavailable commands are listed by key together with the feature they wait for; keys missing
// from the maps are ignored.
void MainWindow::disableLaterCommands() {
    // Commands whose features are not part of the program yet: shown, greyed
    // out, and their tool tip says what they wait for.
    struct Later {
        const char* key;
        const char* feature;
    };
    // Each key is lowercased before lookup, like every other key in this window.
    static const Later kButtons[] = {{"artist", "the search by artist"}};
    static const Later kDropdownItems[] = {{"fulltext", "the full-text search"},
                                           {"internetsearch", "the full-text search"}};
    auto markUnavailable = [](QAction* action, const char* feature) {
        if (!action) return;
        // The action is marked with properties as well as disabled, so its state and its note can
        // be read back from the action later.
        action->setProperty(kUnavailable, true);
        action->setProperty(kUnavailableReason, laterFeatureNote(feature));
        action->setEnabled(false);
        // A button's tool tip gets its caption in front when the language is applied.
        action->setToolTip(laterFeatureNote(feature));
    };
    for (const Later& later : kButtons)
        markUnavailable(m_buttons.value(QString::fromLatin1(later.key).toLower()), later.feature);
    for (const Later& later : kDropdownItems)
        markUnavailable(m_dropdownItems.value(QString::fromLatin1(later.key).toLower()),
                        later.feature);
    // Menus hide tool tips by default. Turning them on for every menu makes the note show on the
    // greyed dropdown items.
    for (QMenu* menu : findChildren<QMenu*>()) menu->setToolTipsVisible(true);
}

// Returns the full set of buttons in design order, skipping design keys that have no button.
QList<QAction*> MainWindow::designButtons() const {
    QList<QAction*> actions;
    for (const QString& key : m_designButtonOrder)
        if (QAction* a = m_buttons.value(key.toLower())) actions << a;
    return actions;
}

// Counts only visible actions that are the very button registered under their object name. Hidden
// buttons, separators and foreign actions are left out, and the order is the toolbar's.
QList<QAction*> MainWindow::shownButtons() const {
    QList<QAction*> actions;
    for (QAction* a : m_toolbar1->actions())
        if (a->isVisible() && m_buttons.value(a->objectName().toLower()) == a) actions << a;
    return actions;
}

// Rebuilds the toolbar from scratch: the chosen buttons first, in the given order, then every
// other design button, hidden. Example: design order a, b, c with shown {c, a} gives the toolbar
// c, a, b with b hidden, and shownButtons() then returns c, a.
void MainWindow::setToolbarButtons(const QList<QAction*>& shown) {
    for (QAction* a : m_toolbar1->actions()) m_toolbar1->removeAction(a);
    for (QAction* a : shown) {
        a->setVisible(true);
        m_toolbar1->addAction(a);
    }
    // Hidden buttons stay on the toolbar so their commands keep working.
    for (QAction* a : designButtons())
        if (!shown.contains(a)) {
            a->setVisible(false);
            m_toolbar1->addAction(a);
        }
    // Decoration comes before layout because the wrapped rows, rebuilt during decoration, set the
    // toolbar height that layoutWindow measures.
    decorateToolButtons();
    layoutWindow();
}

void MainWindow::decorateToolButtons() {
    QList<QToolButton*> buttons;
    for (QAction* a : m_toolbar1->actions()) {
        // Actions that have no tool button widget are skipped.
        auto* button = qobject_cast<QToolButton*>(m_toolbar1->widgetForAction(a));
        if (!button) continue;
        // An action with a menu gets a split button: a click runs the action, and the arrow opens
        // the menu.
        if (a->menu()) button->setPopupMode(QToolButton::MenuButtonPopup);
        buttons << button;
    }
    // The wrapped rows carry the same buttons, in the same order.
    if (m_wrapToolbar) m_toolbarRows->setActions(shownButtons(), m_toolbar1->iconSize());
    buttons << m_toolbarRows->buttons();
    for (QToolButton* button : buttons) {
        // Removing before installing keeps a button that is decorated on every pass from getting
        // this window's filter more than once.
        button->removeEventFilter(this);
        button->installEventFilter(this);
    }
}

// Keys are matched case-insensitively, and unknown keys and repeats are dropped. Example: {"Lock",
// "lock", "none"} shows only the lock button, while a list with no known key leaves the toolbar as
// it is.
void MainWindow::setToolbarLayout(const std::vector<std::string>& keys) {
    QList<QAction*> shown;
    for (const std::string& key : keys)
        if (QAction* a = m_buttons.value(qs(key).toLower()); a && !shown.contains(a)) shown << a;
    // An arrangement that names no button of ours is not one.
    if (shown.isEmpty()) return;
    setToolbarButtons(shown);
}

std::vector<std::string> MainWindow::toolbarLayout() const {
    std::vector<std::string> keys;
    // The keys are the actions' object names as stored, not lowercased, in toolbar order.
    for (QAction* a : shownButtons()) keys.push_back(a->objectName().toStdString());
    return keys;
}

// Cancelling, or accepting the same buttons in the same order, changes nothing and does not notify
// the app.
void MainWindow::customizeToolbar() {
    ToolbarCustomizeDialog dialog(designButtons(), shownButtons(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QList<QAction*> chosen = dialog.chosen();
    if (chosen == shownButtons()) return;
    setToolbarButtons(chosen);
    if (m_app) m_app->onToolbarChanged();
}

}  // namespace cb
