/*
 * Declares the program's main Qt window, which derives from QMainWindow and from five view
 * interfaces (main window, lyrics text, karaoke list, dialogs and tray), so the core can drive the
 * on-screen controls through those interfaces rather than through Qt types. The core is attached
 * with setApp and receives the window through views(). The window holds pointers to its controls
 * and keeps string-keyed maps through which the core and tests reach status panels, toolbar
 * buttons, dropdown items and menu entries. Private fields also keep the last layout result and
 * flags for the window's modes.
 */
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include "app/command_table.h"
#include "app/window_layout.h"
#include "platform/view.h"

// Forward declarations are enough here because the header only stores and returns pointers to
// these Qt classes, so including it does not pull in their full definitions.
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollBar;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;

namespace cb {

// These project classes are also known here only by pointer, so their definitions are needed only
// where their members are used.
class App;
class ButtonRows;
class KaraokeLineWindow;
class FilterSubmissionWindow;
class LyricsView;

// frmMain: a thin view over the core. It lays out the controls, shows what
// the core asks, and forwards the user's actions.
class MainWindow final : public QMainWindow,
                         public MainWindowView,
                         public LyricsTextView,
                         public KaraokeListView,
                         public DialogView,
                         public TrayView {
    Q_OBJECT
public:
    // With the default null parent, Qt treats the widget as a top-level window.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Until this is called, m_app stays null.
    void setApp(App* app);
    // This window and its karaoke line window, as the core receives them.
    Views views();

    // Controls by their design names, for the composition root and tests.
    QToolBar* toolbar1() const { return m_toolbar1; }
    // Holds the wrapped rows of toolbar1; toolbarWidget returns either this or toolbar1, depending
    // on whether the toolbar wraps.
    ButtonRows* toolbarRows() const { return m_toolbarRows; }
    QToolBar* toolbar2() const { return m_toolbar2; }
    QLineEdit* txtSongtitle() const { return m_txtSongtitle; }
    QComboBox* cmbQuickPick() const { return m_cmbQuickPick; }
    LyricsView* text1() const { return m_text1; }
    QFrame* splash() const { return m_splash; }
    QLabel* lblSplash() const { return m_lblSplash; }
    QLabel* lblLink() const { return m_lblLink; }
    // Looks the key up exactly as given, so the lookup is case-sensitive, unlike the three action
    // lookups below. An unknown key yields nullptr, because QMap::value returns a
    // default-constructed value on a miss.
    QLabel* statusPanel(const QString& key) const { return m_panels.value(key); }
    QLabel* panel(StatusPanel which) const;
    // Lowercases the name before the lookup, so entries are found only if they were stored under
    // lowercase keys; "File" and "file" then reach the same action, and a miss yields nullptr.
    QAction* menuEntry(const QString& name) const { return m_menuEntries.value(name.toLower()); }
    // Lowercases the key the same way as menuEntry, so the maps must be filled with lowercase
    // keys.
    QAction* toolbarButton(const QString& key) const { return m_buttons.value(key.toLower()); }
    QAction* dropdownItem(const QString& key) const { return m_dropdownItems.value(key.toLower()); }
    QMenu* popupMenu() const { return m_mnuPopup; }
    QMenu* reportMenu() const { return m_mnuReport; }
    QMenu* karaokeMenu() const { return m_mnuKaraoke; }
    QStatusBar* statusBarControl() const { return m_statusBar; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QToolButton* btnGo() const { return m_btnGo; }
    KaraokeLineWindow* karaokeLine() const { return m_karaokeLine; }
    FilterSubmissionWindow* filterSubmission() const { return m_frmSubmit; }

    // The screen's twips per pixel, for converting the core's twips.
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

    // View
    void setStatusText(StatusPanel which, const std::string& text) override;
    void setStatusToolTip(StatusPanel which, const std::string& text) override;
    void setStatusPicture(StatusPanel which, const std::string& picture) override;
    void showPopup(const std::string& text, const std::string& link,
                   const PopupStyle& style) override;
    void hidePopup() override;
    void setPopupLinkCaption(const std::string& caption) override;
    void setButtonToolTip(const std::string& key, const std::string& text) override;
    void setDropdownItemText(const std::string& key, const std::string& text) override;
    void setMenuCaption(const std::string& entry, const std::string& text) override;
    void setMenuVisible(const std::string& entry, bool visible) override;
    void setMenuEnabled(const std::string& entry, bool enabled) override;
    void setMenuChecked(const std::string& entry, bool checked) override;
    void setButtonEnabled(const std::string& key, bool enabled) override;
    void addToolbarButton(const std::string& key, const std::string& image,
                          const std::string& toolTipAndTag) override;
    void setInterfaceCharset(int charset) override;
    void setDisplayCharset(int charset, bool rightToLeft) override;
    void setEncodingMenuIndex(int index) override;
    MessageBoxResult showMessageBox(const MessageBoxRequest& request) override;
    // The optional return tells "no value" apart from an empty string the user entered, which a
    // plain std::string could not.
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<FontChoice> chooseFont(const FontRequest& request) override;
    // Takes exactly sixteen custom colours as packed 32-bit values; an empty optional means no
    // colour came back.
    std::optional<std::uint32_t> chooseColour(
        const std::array<std::uint32_t, 16>& customColours) override;
    // As with inputBox, an empty optional means no file name was returned.
    std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override;
    WindowState windowState() const override;
    bool isForeground() const override;
    void showWindow() override;
    void hideWindow() override;
    void minimizeWindow() override;
    void restoreWindow() override;
    void bringToFront() override;
    void postCloseRequest() override;
    bool trayAvailable() const override;
    void setTrayIcon(bool on) override;
    void showTrayMenu() override;
    void setAlwaysOnTop(bool on) override;
    void setCompact(bool on) override;
    void layoutWindow() override;
    // Adds (true) or removes the caption and sizing frame.
    void ShowTitleBar(bool show);
    void focusSongTitleIfVisible() override;
    void setLyricsDropEnabled(bool enabled) override;
    void setMessageHooks(bool installed) override;
    void setKeywordList(const std::vector<std::string>& keywords) override;
    void setWrapToolbar(bool wrap) override;
    void setKeywordListOnMain(bool shown) override;
    void setMiniToolbarEnabled(bool enabled) override;
    void applyAppearance(const Appearance& appearance) override;
    Appearance appearance() const override;
    void setWindowRect(const WindowRect& rect) override;
    WindowRect windowRect() const override;
    void setKaraokeLines(const std::vector<std::string>& lines) override;
    void showKaraokePanel(bool shown) override;
    void selectKaraokeRow(int row, int topRow) override;
    int karaokeRow() const override;
    void focusKaraokeList() override;
    void setRecordingMode(bool on) override;
    void showAdjuster(bool shown) override;
    void setAdjusterValue(int value) override;
    QListWidget* lstKaraoke() const { return m_lstKaraoke; }
    QScrollBar* karaokeAdj() const { return m_karaokeAdj; }
    void applyDisplayFonts() override;
    void setLyricsText(const std::string& text) override;
    std::string lyricsText() const override;
    void setLyricsReadOnly(bool readOnly) override;
    void selectLyrics(std::size_t start, std::size_t length) override;
    void setSongTitle(const std::string& title) override;
    std::string songTitle() const override;
    void setButtonChecked(const std::string& key, bool checked) override;
    void setButtonImage(const std::string& key, const std::string& image) override;
    void setProgress(int value) override;
    void setWindowEnabled(bool enabled) override;
    void setBarsVisible(bool visible) override;
    void setToolbarLayout(const std::vector<std::string>& keys) override;
    std::vector<std::string> toolbarLayout() const override;
    void customizeToolbar() override;
    void showReportMenu() override;
    // Toolbar1's buttons in design order, and those the toolbar shows, in order.
    QList<QAction*> designButtons() const;
    QList<QAction*> shownButtons() const;
    void closeOtherWindows() override;
    void endProgram() override;

protected:
    // These are Qt event overrides. For eventFilter, returning true stops the event from reaching
    // the watched object, and returning false lets it pass on.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each build step takes the parent widget that the controls it creates are placed into.
    void buildToolbar(QWidget* client);
    void buildTitleRow(QWidget* central);
    void buildMenus();
    void buildStatusBar();
    void connectCommands();
    // The actions of the program's command table, by place and key.
    void connectTableCommands(const CommandTable& table);
    // Takes plain C strings for the name and caption, so entries can be declared from string
    // literals.
    QAction* addMenuEntry(QMenu* menu, const char* name, const char* caption);
    QAction* addButton(const char* key, const char* toolTip, const QIcon& icon);
    void placeSplash();
    void applyDesignLook();
    void setToolbarButtons(const QList<QAction*>& shown);
    void decorateToolButtons();
    // Toolbar1, or its wrapped rows when the toolbar wraps, and its height in pixels.
    QWidget* toolbarWidget() const;
    int toolbarHeight() const;
    void disableLaterCommands();

    // Starts null; setApp is the only member shown that takes an App pointer.
    App* m_app = nullptr;
    // Every control pointer starts null, so an accessor called before the control is created
    // returns nullptr rather than an indeterminate pointer.
    QToolBar* m_toolbar1 = nullptr;
    QToolBar* m_toolbar2 = nullptr;
    ButtonRows* m_toolbarRows = nullptr;
    QLineEdit* m_txtSongtitle = nullptr;
    QToolButton* m_btnGo = nullptr;
    QComboBox* m_cmbQuickPick = nullptr;
    LyricsView* m_text1 = nullptr;
    QFrame* m_frmKaraoke = nullptr;
    QListWidget* m_lstKaraoke = nullptr;
    QLabel* m_lblKarInstr = nullptr;
    QFrame* m_splash = nullptr;
    QLabel* m_lblSplash = nullptr;
    QLabel* m_lblLink = nullptr;
    QFrame* m_frmAdjuster = nullptr;
    QScrollBar* m_karaokeAdj = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QMenu* m_mnuPopup = nullptr;
    QMenu* m_mnuReport = nullptr;
    QMenu* m_mnuKaraoke = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    KaraokeLineWindow* m_karaokeLine = nullptr;
    FilterSubmissionWindow* m_frmSubmit = nullptr;
    // These maps back the lookups above. m_buttons, m_dropdownItems and m_menuEntries are read
    // with lowercased keys, while m_panels is read with the key as given. A missing key yields
    // nullptr.
    QMap<QString, QLabel*> m_panels;
    QMap<QString, QAction*> m_buttons;
    QMap<QString, QAction*> m_dropdownItems;
    QMap<QString, QAction*> m_menuEntries;
    QStringList m_designButtonOrder;
    // Has the type declared in app/window_layout.h and is default-constructed until it is
    // assigned.
    LayoutResult m_lastLayout;
    // An empty optional, rather than an empty QString, marks that no status text is saved, because
    // an empty status text is itself a valid value to restore.
    std::optional<QString> m_hoverSaved;  // the status text under the hover help
    // Each mode flag starts false, so a new window begins outside compact, recording,
    // wrapped-toolbar and ending states until the matching member changes it.
    bool m_inLayout = false;
    bool m_compact = false;
    bool m_recording = false;
    bool m_adjusterShown = false;
    bool m_keywordOnMain = false;
    bool m_miniToolbarEnabled = false;
    bool m_wrapToolbar = false;
    bool m_ending = false;
};

}  // namespace cb
