#include "ui/main_window.h"

#include <QAction>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include <QSettings>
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
#include "ui/standard_dialogs.h"
#include "ui/toolbar_customize_dialog.h"

namespace cb {

using namespace window_parts;

namespace {

// Changing a window flag re-creates the native window, hidden; keep its place and visibility.
void changeWindowFlag(QWidget* window, Qt::WindowType flag, bool on) {
    if (window->windowFlags().testFlag(flag) == on) return;
    const bool visible = window->isVisible();
    const QRect place = window->geometry();
    window->setWindowFlag(flag, on);
    if (!visible) return;
    window->setGeometry(place);
    window->show();
}

QIcon applicationIcon() {
    QIcon icon = namedIcon(QStringLiteral("cantabox"));
    return icon.isNull() ? QIcon(QStringLiteral(":/cantabox.svg")) : icon;
}

// The "status" panel: a long text ends in "..." instead of being cut off, and
// the panel never widens the window.
class StatusTextLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!pixmap().isNull() || text().isEmpty()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QRect area = contentsRect().adjusted(margin(), 0, -margin(), 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, static_cast<int>(alignment()), shown);
    }
};

struct ButtonSpec {
    const char* key;
    const char* toolTip;
};

constexpr ButtonSpec kToolbar1[] = {
    {"next", "Try next result"},
    {"reload", "Reload lyrics"},
    {"stop", "Stop downloading"},
    {"lock", "Lock the lyrics"},
    {"print", "Prints current lyrics to default printer"},
    {"open", "Open in browser"},
    {"album", "Lyrics for whole album"},
    {"fulltext", "Fulltext internet lyrics search"},
    {"artist", "All songs by current artist"},
    {"blogger", "Post current lyrics"},
    {"karaoke", "Enter karaoke recording mode"},
    {"getkaraoke", "Search for karaoke file"},
    {"karaokeline", "Show karaoke bar"},
    {"milk", "Winamp's Milkdrop"},
    {"Properties", "Properties"},
    {"Help", "Help"},
};

struct ItemSpec {
    const char* key;
    const char* text;
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Cantabox"));
    setWindowIcon(applicationIcon());

    // The client area: every control is placed by the layout pass, so compact
    // mode's bars can float over the lyrics as they come and go.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setCentralWidget(central);
    buildMenus();
    buildToolbar(central);
    buildTitleRow(central);

    m_text1 = new LyricsView(central);
    m_text1->setPopupMenu(m_mnuPopup);
    m_text1->document()->setDocumentMargin(8);
    m_text1->viewport()->setMouseTracking(true);
    m_text1->viewport()->installEventFilter(this);

    m_frmKaraoke = new QFrame(central);
    m_frmKaraoke->setObjectName(QStringLiteral("frmKaraoke"));
    m_lstKaraoke = new QListWidget(m_frmKaraoke);
    m_lstKaraoke->setObjectName(QStringLiteral("lstKaraoke"));
    m_lstKaraoke->viewport()->setMouseTracking(true);
    m_lstKaraoke->viewport()->installEventFilter(this);
    m_lstKaraoke->installEventFilter(this);
    m_lblKarInstr = new QLabel(m_frmKaraoke);
    m_lblKarInstr->setObjectName(QStringLiteral("lblKarInstr"));
    m_lblKarInstr->setWordWrap(true);
    m_lblKarInstr->hide();
    m_frmKaraoke->hide();

    m_frmAdjuster = new QFrame(central);
    m_frmAdjuster->setObjectName(QStringLiteral("frmAdjuster"));
    auto* adjusterRow = new QHBoxLayout(m_frmAdjuster);
    adjusterRow->setContentsMargins(0, 0, 0, 0);
    m_karaokeAdj = new QScrollBar(Qt::Horizontal, m_frmAdjuster);
    m_karaokeAdj->setObjectName(QStringLiteral("KaraokeAdj"));
    // Ticks: -10 s to +10 s in steps of one second.
    m_karaokeAdj->setRange(-50, 50);
    m_karaokeAdj->setSingleStep(5);
    m_karaokeAdj->setPageStep(5);
    adjusterRow->addWidget(m_karaokeAdj);
    m_frmAdjuster->hide();

    m_progressBar = new QProgressBar(central);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);

    // The pop-up strip floats over the top of the lyrics view.
    m_splash = new QFrame(central);
    m_splash->setObjectName(QStringLiteral("Splash"));
    m_splash->setFrameShape(QFrame::Box);
    m_splash->setAutoFillBackground(true);
    auto* splashRow = new QHBoxLayout(m_splash);
    splashRow->setContentsMargins(6, 3, 6, 3);
    m_lblSplash = new QLabel(QStringLiteral("Welcome to Cantabox"), m_splash);
    m_lblSplash->setObjectName(QStringLiteral("lblSplash"));
    m_lblSplash->setWordWrap(true);
    m_lblSplash->installEventFilter(this);
    m_lblLink = new QLabel(QStringLiteral("learn more"), m_splash);
    m_lblLink->setObjectName(QStringLiteral("lblLink"));
    m_lblLink->setCursor(Qt::PointingHandCursor);
    m_lblLink->installEventFilter(this);
    splashRow->addWidget(m_lblSplash, 1);
    splashRow->addWidget(m_lblLink);
    m_splash->hide();

    m_toolbar2 = new QToolBar(central);
    m_toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar2->setIconSize(QSize(12, 12));
    m_toolbar2->setContentsMargins(0, 0, 0, 0);
    m_toolbar2->addAction(namedIcon(QStringLiteral("postone")), QStringLiteral("postone"))
        ->setObjectName(QStringLiteral("postone"));
    m_toolbar2->addAction(namedIcon(QStringLiteral("mylyrics")), QStringLiteral("mylyrics"))
        ->setObjectName(QStringLiteral("mylyrics"));
    m_toolbar2->hide();

    buildStatusBar();
    applyDesignLook();

    m_karaokeLine = new KaraokeLineWindow(this);
    m_frmSubmit = new FilterSubmissionWindow(this);
    m_karaokeLine->hide();
    // The bar's toolbar button and menu entry follow it, however it was shown or hidden.
    connect(m_karaokeLine, &KaraokeLineWindow::shownChanged, this, [this](bool shown) {
        for (QAction* toggle : {m_buttons.value(QStringLiteral("karaokeline")),
                                m_menuEntries.value(QStringLiteral("skarline"))})
            if (toggle) toggle->setChecked(shown);
    });
    connect(m_karaokeLine, &KaraokeLineWindow::alertClicked, this,
            [this] { m_mnuKaraoke->popup(QCursor::pos()); });
    connectCommands();

    resize(420, 560);
    // Places the controls and sets the minimum size before the window is first shown.
    layoutWindow();
}

MainWindow::~MainWindow() = default;

void MainWindow::applyDesignLook() {
    // Readable at a glance beside a player: the desktop's face a little larger,
    // dark text on a warm paper white. The settings file overrides each part.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(std::max<qreal>(11, font.pointSizeF()));
    for (QWidget* target : {static_cast<QWidget*>(m_text1), static_cast<QWidget*>(m_lstKaraoke)}) {
        target->setFont(font);
        QPalette palette = target->palette();
        palette.setColor(QPalette::Text, QColor(0x20, 0x21, 0x24));
        palette.setColor(QPalette::Base, QColor(0xFF, 0xFD, 0xF7));
        target->setPalette(palette);
    }
}

Views MainWindow::views() { return Views{*this, *this, *m_karaokeLine, *this, *this, *this}; }

double MainWindow::twipsPerPixelX() const {
    const QScreen* s = screen();
    return s ? 1440.0 / s->logicalDotsPerInchX() : 15.0;
}

double MainWindow::twipsPerPixelY() const {
    const QScreen* s = screen();
    return s ? 1440.0 / s->logicalDotsPerInchY() : 15.0;
}

QAction* MainWindow::addButton(const char* key, const char* toolTip, const QIcon& icon) {
    auto* action = new QAction(icon, QString::fromLatin1(toolTip), this);
    action->setObjectName(QString::fromLatin1(key));
    action->setToolTip(QString::fromLatin1(toolTip));
    m_toolbar1->addAction(action);
    m_buttons.insert(QString::fromLatin1(key).toLower(), action);
    m_designButtonOrder << QString::fromLatin1(key);
    return action;
}

void MainWindow::buildToolbar(QWidget* client) {
    m_toolbar1 = new QToolBar(QStringLiteral("Toolbar1"), client);
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar1->setMovable(false);
    m_toolbar1->setAutoFillBackground(true);
    m_toolbar1->setIconSize(QSize(18, 18));
    m_toolbarRows = new ButtonRows(client);
    m_toolbarRows->hide();
    for (const ButtonSpec& spec : kToolbar1)
        addButton(spec.key, spec.toolTip, namedIcon(QString::fromLatin1(spec.key)));
    // The lyrics start unlocked.
    m_buttons.value(QStringLiteral("lock"))->setIcon(namedIcon(QStringLiteral("unlock")));
    for (const char* key : {"lock", "karaoke", "karaokeline"})
        m_buttons.value(QString::fromLatin1(key))->setCheckable(true);

    auto addDropdown = [this](const char* buttonKey, std::initializer_list<ItemSpec> items) {
        auto* menu = new QMenu(this);
        for (const ItemSpec& item : items) {
            if (!item.key) {
                menu->addSection(QString::fromUtf8(item.text));
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setObjectName(QString::fromLatin1(item.key));
            m_dropdownItems.insert(QString::fromLatin1(item.key).toLower(), action);
        }
        QAction* button = m_buttons.value(QString::fromLatin1(buttonKey).toLower());
        button->setMenu(menu);
    };
    addDropdown("open", {{nullptr, "\u00BB\u00BB additional searches \u00AB\u00AB"},
                         {"google", "Google query"},
                         {"Filter", "Translate lyrics"},
                         {"fulltext", "Full text search"},
                         {"amazon", "Album profile"},
                         {"olga", "Chords Search"},
                         {"cover", "Album cover"},
                         {"full", "Full album lyrics ..."},
                         {"songfacts", "SongMeanings"},
                         {"posters", "Posters ..."},
                         {"allmusic", "AllMusic Guide"},
                         {"submit", "Submit lyrics"},
                         {nullptr, "\u00BB\u00BB Tarnwick \u00AB\u00AB"},
                         {"Tarnwick", "Cantabox Homepage"},
                         {"Bug", "Report a bug"}});
    addDropdown("fulltext", {{"internetsearch", "Fulltext internet search"},
                             {"cachesearch", "Fulltext cache search"}});
    addDropdown("getkaraoke", {{"fetchkar", "Fetch karaoke"},
                               {"delkar", "Delete karaoke"},
                               {"subkar", "Submit karaoke"},
                               {"listkar", "List unsubmitted karaoke files"},
                               {"karinstructions", "Karaoke creating instructions"}});
    decorateToolButtons();
    // A right click on the toolbar offers its customisation.
    for (QWidget* bar : {static_cast<QWidget*>(m_toolbar1), static_cast<QWidget*>(m_toolbarRows)}) {
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this, [this] {
            if (m_app) m_app->onToolbarRightClicked();
        });
    }
}

void MainWindow::buildTitleRow(QWidget* central) {
    m_txtSongtitle = new QLineEdit(central);
    m_txtSongtitle->setObjectName(QStringLiteral("txtSongtitle"));
    m_btnGo = new QToolButton(central);
    m_btnGo->setObjectName(QStringLiteral("btnGo"));
    m_btnGo->setIcon(namedIcon(QStringLiteral("go")));
    m_btnGo->setToolTip(QStringLiteral("Go"));
    m_cmbQuickPick = new QComboBox(central);
    m_cmbQuickPick->setObjectName(QStringLiteral("cmbQuickPick"));
    m_cmbQuickPick->hide();
}

QAction* MainWindow::addMenuEntry(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    m_menuEntries.insert(QString::fromLatin1(name).toLower(), action);
    return action;
}

void MainWindow::buildMenus() {
    m_mnuPopup = new QMenu(this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    QMenu* p = m_mnuPopup;
    addMenuEntry(p, "explain", "Explain")->setVisible(false);
    addMenuEntry(p, "mnunext", "Try next result [F5]");
    addMenuEntry(p, "mnureload", "Reload lyrics");
    addMenuEntry(p, "postit", "Post current lyrics");
    addMenuEntry(p, "mnuclean", "Clear these lyrics");
    addMenuEntry(p, "cacheinfo", "Cache info");
    addMenuEntry(p, "mnuExport", "Export");
    addMenuEntry(p, "mnuSaveTag", "Save lyrics into mp3")->setVisible(false);
    p->addSeparator();
    addMenuEntry(p, "compact", "Compact mode")->setCheckable(true);
    addMenuEntry(p, "mnuedit", "Edit mode");
    addMenuEntry(p, "ontopm", "Always on top")->setCheckable(true);
    addMenuEntry(p, "skarline", "Show karaoke bar")->setCheckable(true);
    QMenu* alignment = p->addMenu(QStringLiteral("Karaoke bar alignment"));
    m_menuEntries.insert(QStringLiteral("mnu_kalignment"), alignment->menuAction());
    alignment->addAction(QStringLiteral("Left"))->setObjectName(QStringLiteral("mnu_kalig"));
    alignment->addAction(QStringLiteral("Center"))->setObjectName(QStringLiteral("mnu_kalig"));
    addMenuEntry(p, "scrolling", "Karaoke scrolling")->setCheckable(true);
    addMenuEntry(p, "mnuMilkDrop", "Run MilkDrop");
    p->addSeparator();
    QMenu* encoding = p->addMenu(QStringLiteral("Encoding"));
    m_menuEntries.insert(QStringLiteral("mnuencoding"), encoding->menuAction());
    for (const char* name :
         {"Western", "Central European", "Hebrew", "Cyrillic", "Greek", "Arabic", "Turkish"}) {
        QAction* entry = encoding->addAction(QString::fromLatin1(name));
        entry->setObjectName(QStringLiteral("mnuEncodingT"));
        entry->setCheckable(true);
    }
    p->addSeparator();
    addMenuEntry(p, "mnucopy", "Copy");
    addMenuEntry(p, "mnupaste", "Paste");
    p->addSeparator();
    QMenu* searches = p->addMenu(QStringLiteral("Additional searches"));
    m_menuEntries.insert(QStringLiteral("adds"), searches->menuAction());
    addMenuEntry(searches, "getkaraoke", "Karaoke search");
    addMenuEntry(searches, "full", "Album lyrics search");
    addMenuEntry(searches, "AMG", "Allmusic Guide search");
    addMenuEntry(searches, "cover", "Cover search");
    addMenuEntry(searches, "mnuChords", "Chords search");
    addMenuEntry(searches, "mnuposter", "Poster search");
    p->addSeparator();
    addMenuEntry(p, "mnupreferences", "Preferences");
    addMenuEntry(p, "mnuexit", "Exit");

    m_mnuReport = new QMenu(this);
    m_mnuReport->setObjectName(QStringLiteral("mnuReport"));
    addMenuEntry(m_mnuReport, "mFailed", "Report failed filter");
    addMenuEntry(m_mnuReport, "mCantfind", "Why it didn't find anything?")->setVisible(false);
    addMenuEntry(m_mnuReport, "mWrongLyrics", "Wrong lyrics")->setVisible(false);
    QMenu* voting = m_mnuReport->addMenu(QStringLiteral("Karaoke quality"));
    m_menuEntries.insert(QStringLiteral("ivoting"), voting->menuAction());
    addMenuEntry(voting, "kGood", "This karaoke is GOOD");
    addMenuEntry(voting, "kBad", "This karaoke is BAD");
    m_mnuReport->addSeparator();
    addMenuEntry(m_mnuReport, "statusbarhelp", "Statusbar help");
    addMenuEntry(m_mnuReport, "copypath", "Copy lyrics URL to clipboard");
    addMenuEntry(m_mnuReport, "updateindex", "Update karaoke index")->setVisible(false);
    addMenuEntry(m_mnuReport, "mnucleanup", "Submit lyrics clean-up suggestion");

    m_mnuKaraoke = new QMenu(this);
    m_mnuKaraoke->setObjectName(QStringLiteral("mnuKaraoke"));
    addMenuEntry(m_mnuKaraoke, "karfetch", "Get best match directly");
    addMenuEntry(m_mnuKaraoke, "apipublish", "Publish timings to the lyrics API");
    addMenuEntry(m_mnuKaraoke, "karlist", "Go to karaoke list");
}

void MainWindow::buildStatusBar() {
    struct PanelSpec {
        const char* key;
        const char* toolTip;
    };
    static constexpr PanelSpec kPanels[] = {
        {"status", ""},
        {"karavailable", "Karaoke info"},
        {"connection", "Connection status"},
        {"player", "Player"},
        {"fromcache", ""},
        {"cleaned", "Filter used"},
    };
    m_statusBar = new QStatusBar(centralWidget());
    m_statusBar->setAutoFillBackground(true);
    QStatusBar* bar = m_statusBar;
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    for (const PanelSpec& spec : kPanels) {
        QLabel* panel =
            std::strcmp(spec.key, "status") == 0 ? new StatusTextLabel(bar) : new QLabel(bar);
        const QString key = QString::fromLatin1(spec.key);
        panel->setObjectName(key);
        panel->setToolTip(QString::fromLatin1(spec.toolTip));
        panel->installEventFilter(this);
        if (key == QLatin1String("status")) {
            panel->setText(QStringLiteral("Cantabox"));
            bar->addWidget(panel, 1);
        } else {
            panel->setFixedWidth(22);
            panel->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(panel);
        }
        m_panels.insert(key, panel);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Recording: the key is released once the list's selection has moved.
    if (event->type() == QEvent::KeyRelease && watched == m_lstKaraoke && m_app) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up)
            m_app->karaoke().onListKey(key == Qt::Key_Down, m_lstKaraoke->currentRow());
    }
    if (event->type() == QEvent::MouseMove &&
        (watched == m_text1->viewport() || watched == m_lstKaraoke->viewport())) {
        auto* source = static_cast<QWidget*>(watched);
        const QPoint inClient =
            source->mapTo(centralWidget(), static_cast<QMouseEvent*>(event)->position().toPoint());
        const double tx = twipsPerPixelX();
        const double ty = twipsPerPixelY();
        if (m_miniToolbarEnabled && m_lastLayout.column) {
            const int buttons = static_cast<int>(m_toolbar2->actions().size());
            const bool over = overMiniToolbar(inClient.x() * tx, inClient.y() * ty,
                                              m_lastLayout.column->toolbar2, buttons);
            m_toolbar2->setVisible(over);
            if (over) m_toolbar2->raise();
        }
        // Twips, from the top of the view, against the bars' edges.
        if (watched == m_text1->viewport() && m_app) {
            const int y = inClient.y() - m_text1->y();
            m_app->onLyricsPointerMoved(
                y * ty, toolbarHeight() * ty,
                (m_text1->height() - m_statusBar->sizeHint().height()) * ty);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && m_app) {
        if (watched == m_lblLink) {
            m_app->onPopupLinkClicked();
            return true;
        }
        if (watched == m_lblSplash) {
            m_app->KillSplash();
            return true;
        }
        if (auto* panel = qobject_cast<QLabel*>(watched);
            panel && m_panels.value(panel->objectName()) == panel) {
            m_app->onStatusPanelClicked(ss(panel->objectName()),
                                        ss(panel->property("picture").toString()),
                                        ss(panel->text()));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && m_app) {
        if (auto* panel = qobject_cast<QLabel*>(watched);
            panel && m_panels.value(panel->objectName()) == panel) {
            m_app->onStatusPanelDoubleClicked(ss(panel->objectName()));
            return true;
        }
    }
    // Hover help: the button's tool tip in the status panel while the pointer is on it.
    if (auto* button = qobject_cast<QToolButton*>(watched);
        button && (button->parent() == m_toolbar1 || button->parent() == m_toolbarRows)) {
        QLabel* status = m_panels.value(QStringLiteral("status"));
        if (event->type() == QEvent::Enter && button->defaultAction()) {
            if (!m_hoverSaved) m_hoverSaved = status->text();
            status->setText(button->defaultAction()->toolTip());
        } else if (event->type() == QEvent::Leave && m_hoverSaved) {
            status->setText(*m_hoverSaved);
            m_hoverSaved.reset();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setButtonToolTip(const std::string& key, const std::string& text) {
    if (QAction* a = m_buttons.value(qs(key).toLower())) {
        const QString note = a->property(kUnavailableReason).toString();
        a->setToolTip(note.isEmpty() ? qs(text) : qs(text) + QLatin1Char('\n') + note);
    } else if (key == "mylyrics" || key == "postone")
        if (QAction* mini = m_toolbar2->findChild<QAction*>(qs(key))) mini->setToolTip(qs(text));
}

void MainWindow::setDropdownItemText(const std::string& key, const std::string& text) {
    if (QAction* a = m_dropdownItems.value(qs(key).toLower())) a->setText(qs(text));
}

void MainWindow::setMenuCaption(const std::string& entry, const std::string& text) {
    if (QAction* a = m_menuEntries.value(qs(entry).toLower())) a->setText(qs(text));
}

void MainWindow::setMenuVisible(const std::string& entry, bool visible) {
    if (QAction* a = m_menuEntries.value(qs(entry).toLower())) a->setVisible(visible);
}

void MainWindow::setMenuEnabled(const std::string& entry, bool enabled) {
    QAction* a = m_menuEntries.value(qs(entry).toLower());
    if (!a) a = m_dropdownItems.value(qs(entry).toLower());
    if (a) a->setEnabled(enabled && !a->property(kUnavailable).toBool());
}

void MainWindow::setMenuChecked(const std::string& entry, bool checked) {
    if (QAction* a = m_menuEntries.value(qs(entry).toLower())) a->setChecked(checked);
}

void MainWindow::setButtonEnabled(const std::string& key, bool enabled) {
    if (QAction* a = m_buttons.value(qs(key).toLower()))
        a->setEnabled(enabled && !a->property(kUnavailable).toBool());
}

void MainWindow::addToolbarButton(const std::string& key, const std::string& image,
                                  const std::string& toolTipAndTag) {
    if (m_buttons.contains(qs(key).toLower())) return;
    auto* action = new QAction(namedIcon(qs(image)), qs(toolTipAndTag), this);
    action->setObjectName(qs(key));
    action->setToolTip(qs(toolTipAndTag));
    action->setData(qs(toolTipAndTag));
    m_toolbar1->addAction(action);
    m_buttons.insert(qs(key).toLower(), action);
    m_designButtonOrder << qs(key);
    decorateToolButtons();
}

void MainWindow::setInterfaceCharset(int) {
    // Qt renders every script from Unicode fonts; a character set needs no font change.
}

void MainWindow::setDisplayCharset(int, bool rightToLeft) {
    // The text is Unicode already: the character set only decides the
    // reading direction (Hebrew and Arabic read right to left).
    QTextOption option = m_text1->document()->defaultTextOption();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m_text1->document()->setDefaultTextOption(option);
    m_text1->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void MainWindow::setEncodingMenuIndex(int index) {
    const QList<QAction*> entries = findChildren<QAction*>(QStringLiteral("mnuEncodingT"));
    for (int i = 0; i < entries.size(); ++i) entries[i]->setChecked(i == index);
}

MessageBoxResult MainWindow::showMessageBox(const MessageBoxRequest& request) {
    return runMessageBox(this, request);
}

std::optional<std::string> MainWindow::inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
    return runInputBox(this, prompt, title, defaultText);
}

std::optional<FontChoice> MainWindow::chooseFont(const FontRequest& request) {
    return runFontDialog(this, request);
}

std::optional<std::uint32_t> MainWindow::chooseColour(
    const std::array<std::uint32_t, 16>& customColours) {
    return runColourDialog(this, customColours);
}

std::optional<std::string> MainWindow::chooseSaveFile(const SaveFileRequest& request) {
    return runSaveDialog(this, request);
}

WindowState MainWindow::windowState() const {
    const Qt::WindowStates state = QMainWindow::windowState();
    if (state & Qt::WindowMinimized) return WindowState::Minimized;
    if (state & Qt::WindowMaximized) return WindowState::Maximized;
    return WindowState::Normal;
}

bool MainWindow::isForeground() const { return isActiveWindow() && isVisible() && !isMinimized(); }

void MainWindow::showWindow() { show(); }

void MainWindow::hideWindow() { hide(); }

void MainWindow::minimizeWindow() { showMinimized(); }

void MainWindow::restoreWindow() {
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::bringToFront() {
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void MainWindow::postCloseRequest() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool MainWindow::trayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void MainWindow::setTrayIcon(bool on) {
    if (!on) {
        if (m_tray) m_tray->hide();
        return;
    }
    if (!trayAvailable()) return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setToolTip(QStringLiteral("Cantabox"));
        connect(m_tray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (!m_app) return;
                    if (reason == QSystemTrayIcon::Context)
                        m_app->onTrayClicked(App::TrayClick::Right);
                    else if (reason == QSystemTrayIcon::DoubleClick)
                        m_app->onTrayClicked(App::TrayClick::Double);
                    else if (reason == QSystemTrayIcon::Trigger)
                        m_app->onTrayClicked(App::TrayClick::Left);
                });
    }
    m_tray->show();
}

void MainWindow::showTrayMenu() { m_mnuPopup->popup(QCursor::pos()); }

void MainWindow::setAlwaysOnTop(bool on) {
    changeWindowFlag(this, Qt::WindowStaysOnTopHint, on);
    // The karaoke line window stays on top in any case, where it is.
    changeWindowFlag(m_karaokeLine, Qt::WindowStaysOnTopHint, true);
}

void MainWindow::setCompact(bool on) {
    m_compact = on;
    ShowTitleBar(!on);
    layoutWindow();
}

void MainWindow::ShowTitleBar(bool show) { changeWindowFlag(this, Qt::FramelessWindowHint, !show); }

void MainWindow::setLyricsText(const std::string& text) { m_text1->setLyricsText(text); }

std::string MainWindow::lyricsText() const { return m_text1->lyricsText(); }

void MainWindow::setLyricsReadOnly(bool readOnly) { m_text1->setReadOnly(readOnly); }

void MainWindow::selectLyrics(std::size_t start, std::size_t length) {
    m_text1->selectLyrics(Selection{start, length});
}

void MainWindow::setSongTitle(const std::string& title) { m_txtSongtitle->setText(qs(title)); }

std::string MainWindow::songTitle() const { return ss(m_txtSongtitle->text()); }

void MainWindow::setButtonChecked(const std::string& key, bool checked) {
    if (QAction* a = m_buttons.value(qs(key).toLower())) a->setChecked(checked);
}

void MainWindow::setButtonImage(const std::string& key, const std::string& image) {
    if (QAction* a = m_buttons.value(qs(key).toLower())) a->setIcon(namedIcon(qs(image)));
}

void MainWindow::setProgress(int value) { m_progressBar->setValue(value); }

void MainWindow::setWindowEnabled(bool enabled) { setEnabled(enabled); }

void MainWindow::setBarsVisible(bool visible) {
    toolbarWidget()->setVisible(visible);
    m_statusBar->setVisible(visible);
    if (!visible) m_toolbar2->hide();
}

void MainWindow::showReportMenu() { m_mnuReport->exec(QCursor::pos()); }

void MainWindow::closeOtherWindows() {
    m_karaokeLine->close();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible() && widget->isWindow()) widget->close();
}

void MainWindow::endProgram() {
    m_ending = true;
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_ending || !m_app) {
        event->accept();
        return;
    }
    // A spontaneous close comes from the user's close box or system menu.
    if (!m_app->queryUnload(event->spontaneous())) {
        event->ignore();
        return;
    }
    m_app->unload();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_app) m_app->onWindowStateChanged();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutWindow();
}

}  // namespace cb
