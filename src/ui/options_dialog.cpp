/*
 * A preferences dialog that edits an OptionsForm. Three tables tie each check box, text box and
 * list to its object name, its caption and a member pointer into OptionsForm. The tab builders
 * create widgets from those tables, and form(), fill() and updateEnabling() find the same widgets
 * again by name. Construction builds the five tabs and connects the enabling logic, then loads the
 * current settings with fill() and the labels with applyLanguageTexts(). OK and Apply pass form()
 * to the feature and refill from what it stored, while the asynchronous buttons guard their
 * callbacks with QPointer so a closed dialog is not touched.
 */
#include "ui/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/app.h"
#include "base/files.h"
#include "ui/font_dialog.h"
#include "ui/main_window_parts.h"
#include "ui/standard_dialogs.h"

namespace cb {

using window_parts::qs;
using window_parts::ss;

namespace {

// The check boxes: design name, caption, the setting they edit.
struct CheckBoxControl {
    const char* name;
    const char* caption;
    // A member pointer: form() and fill() read and write this bool of the form through it.
    bool OptionsForm::*value;
};
// Every name here must be created by one of the tab builders, because form() and fill() use each
// lookup without a null check.
constexpr CheckBoxControl kCheckBoxes[] = {
    {"chkShowWithPlayer", "Show with player", &OptionsForm::ShowWithPlayer},
    {"chkAOTop", "Always on top", &OptionsForm::AlwaysOnTop},
    {"chkMinToTray", "Tray mode", &OptionsForm::MinimizeToTray},
    {"chkMinimize", "Minimize on close", &OptionsForm::MinimizeOnClose},
    {"chkWrap", "Wrap toolbar", &OptionsForm::WrapToolbar},
    {"chkKwdMain", "Show in main window", &OptionsForm::KeywordOnMain},
    {"chkUnk", "Allow unknown sites", &OptionsForm::AllowUnknown},
    {"chkLyricsApi", "Ask the lyrics API first", &OptionsForm::UseLyricsApi},
    {"chkBrackets", "Remove bracketed text", &OptionsForm::RemoveBrackets},
    {"chkAutoSave", "Automatically save under original song name after change",
     &OptionsForm::AutoReSave},
    {"chkRecheck", "Re-check wrong lyrics after a week", &OptionsForm::ReCheck},
    {"chkUseProxy", "Use proxy", &OptionsForm::UseProxy},
    {"chkKBarAvailable", "Karaoke bar when available", &OptionsForm::KBarAvailable},
    {"chkKarAlerts", "Karaoke pop-up alert", &OptionsForm::KarAlerts},
    {"chkLRC", "Save as LRC", &OptionsForm::SaveLRC},
    {"chkAutoItunes", "Add Lyrics tags in iTunes", &OptionsForm::AutoTagITunes},
    {"chkEncoding", "Auto-detect charset", &OptionsForm::AutoCharset},
    {"chkMilk", "Push to Milkdrop", &OptionsForm::MilkDrop},
    {"chkWinamp", "Start with Winamp", &OptionsForm::StartWithWinamp},
    {"chkFeedback", "Anonymous statistics", &OptionsForm::Feedback},
};

// The text boxes: design name, the label's name and caption, the setting.
struct TextControl {
    const char* name;
    const char* label;
    const char* caption;
    // The setting is a string, and form() copies the box's text into it as typed.
    std::string OptionsForm::*value;
};
// Boxes whose names start with txtProxy, plus txtPostUrl and txtFile, are switched on and off by
// updateEnabling; the rest are always enabled.
constexpr TextControl kTextBoxes[] = {
    {"KeywordsBox", "lblExcluded", "Excluded keywords", &OptionsForm::Ignored},
    {"CachePathBox", "lblCachePath", "Cache path", &OptionsForm::CachePath},
    {"txtProxyServer", "lblProxyServer", "Server:", &OptionsForm::ProxyServer},
    {"txtProxyPort", "lblProxyPort", "Port:", &OptionsForm::ProxyPort},
    {"txtProxyUserName", "lblProxyUserName", "Username:", &OptionsForm::ProxyUserName},
    {"txtProxyPassword", "lblProxyPassword", "Password:", &OptionsForm::ProxyPassword},
    {"txtLogin", "lblLogin", "Login:", &OptionsForm::Login},
    {"txtPass", "lblPass", "Password:", &OptionsForm::Password},
    {"txtPostUrl", "lblPost", "To URL:", &OptionsForm::PostURL},
    {"txtFile", "lblWrite", "To File", &OptionsForm::WriteFile},
};

// The lists: design name, the label's name and caption, entries, the setting.
struct ListControl {
    const char* name;
    const char* label;
    const char* caption;
    // The entries' order defines the setting: the stored value is the chosen entry's index, so
    // reordering entries changes what stored numbers mean.
    std::initializer_list<const char*> entries;
    // form() stores 0 or more here, even when no entry is chosen.
    int OptionsForm::*value;
};
const ListControl kLists[] = {
    {"ComboNumbers",
     "lblNumbers",
     "Numbers in titles",
     {"Don't filter numbers", "Filter stand-alone numbers", "Filter all numbers!"},
     &OptionsForm::FilterDigits},
    {"cmbCacheStyle",
     "lblCacheOrg",
     "Cache organization:",
     {"By first letter", "Single directory!"},
     &OptionsForm::cacheStyle},
    {"chkSave",
     "lblSave",
     "Save current lyrics",
     {"Don't save", "Save automatically", "On button press!"},
     &OptionsForm::SaveCurrent},
};

// These are offered only when the stored keyword list is empty.
const char* const kDefaultKeywords[] = {"lyrics", "letras", "paroles", "songtexte"};

// Searches the whole tree under parent by object name and returns null when nothing matches, so
// names must be unique within the dialog.
template <typename T>
T* named(const QObject* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

// The tabs are added in the same order as the keys array below, which names the pages by position.
OptionsDialog::OptionsDialog(App& app, QWidget* parent)
    : QDialog(parent), m_app(app), m_feature(app.optionsFeature()) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->addTab(buildGeneralTab(), QStringLiteral("&General"));
    m_tabs->addTab(buildCacheTab(), QStringLiteral("&Cache"));
    m_tabs->addTab(buildKaraokeTab(), QStringLiteral("&Karaoke"));
    m_tabs->addTab(buildAdvancedTab(), QStringLiteral("A&dvanced"));
    m_tabs->addTab(buildAboutTab(), QStringLiteral("A&bout"));
    // One name per tab. A new tab needs a key here, since the loop indexes this array by tab
    // position.
    const char* const keys[] = {"Prefs", "Stats", "karaoke", "other", "About"};
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setObjectName(QString::fromLatin1(keys[i]));
    layout->addWidget(m_tabs);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("reorganiseProgress"));
    m_progress->setVisible(false);
    layout->addWidget(m_progress);

    auto* bottom = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">Help</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    // The help page follows whichever tab is in front when the link is clicked.
    connect(help, &QLabel::linkActivated, this,
            [this] { m_feature.openServicePath(helpLinkPath(m_tabs->currentIndex())); });
    bottom->addWidget(help);
    m_buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    m_buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("cmdApply"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &OptionsDialog::onOk);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &OptionsDialog::onApply);
    // Cancel rejects without applying; OK and Apply both go through apply().
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(m_buttons, 1);
    layout->addLayout(bottom);

    // Ctrl+Tab anywhere in the dialog: the next tab, from the last to the first.
    auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // A window shortcut is active while any widget in this dialog has focus.
    nextTab->setContext(Qt::WindowShortcut);
    connect(nextTab, &QShortcut::activated, this,
            [this] { m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count()); });

    // Connected before fill(), so loading the settings also runs updateEnabling as boxes change;
    // fill() calls it once more at the end either way.
    for (const CheckBoxControl& control : kCheckBoxes)
        if (auto* box = named<QCheckBox>(this, control.name))
            connect(box, &QCheckBox::toggled, this, &OptionsDialog::updateEnabling);
    // m_chkSave is the save list built on the advanced tab. Its choice decides whether the posting
    // fields are enabled.
    connect(m_chkSave, &QComboBox::currentIndexChanged, this, &OptionsDialog::updateEnabling);

    fill(m_feature.currentForm());
    applyLanguageTexts();
    // The dialog is at least 520 by 440, and larger if its content needs it.
    resize(sizeHint().expandedTo(QSize(520, 440)));
}

QPushButton* OptionsDialog::button(const char* name) const {
    return named<QPushButton>(this, name);
}

// The label is created without a parent and is adopted by whichever layout receives it.
// servicePath is copied into the handler.
QLabel* OptionsDialog::link(const char* name, const QString& caption,
                            const std::string& servicePath) {
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, this,
            [this, servicePath] { m_feature.openServicePath(servicePath); });
    return label;
}

namespace {

// Returns null for a name not found in kCheckBoxes.
QCheckBox* checkBox(QWidget* parent, const char* name) {
    for (const CheckBoxControl& control : kCheckBoxes)
        if (std::string_view(control.name) == name) {
            auto* box = new QCheckBox(QString::fromUtf8(control.caption), parent);
            box->setObjectName(QString::fromLatin1(control.name));
            return box;
        }
    return nullptr;
}

// The text box and its label, added to a form layout; `trailing` (a browse
// button) goes beside the box.
QLineEdit* textBox(QFormLayout* form, QWidget* parent, const char* name,
                   QWidget* trailing = nullptr) {
    // Returns null for a name not found in kTextBoxes. The label takes its name from the table so
    // updateEnabling can grey it along with its box.
    for (const TextControl& control : kTextBoxes)
        if (std::string_view(control.name) == name) {
            auto* label = new QLabel(QString::fromUtf8(control.caption), parent);
            label->setObjectName(QString::fromLatin1(control.label));
            auto* box = new QLineEdit(parent);
            box->setObjectName(QString::fromLatin1(control.name));
            label->setBuddy(box);
            if (trailing) {
                auto* row = new QHBoxLayout;
                row->addWidget(box, 1);
                row->addWidget(trailing);
                form->addRow(label, row);
            } else {
                form->addRow(label, box);
            }
            return box;
        }
    return nullptr;
}

// A button at the start of its own row, at its natural width.
void buttonRow(QFormLayout* form, QWidget* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    // An empty label puts the button in the field column, and the stretch keeps it from widening.
    form->addRow(QString(), row);
}

QComboBox* listBox(QFormLayout* form, QWidget* parent, const char* name) {
    for (const ListControl& control : kLists)
        if (std::string_view(control.name) == name) {
            auto* label = new QLabel(QString::fromUtf8(control.caption), parent);
            label->setObjectName(QString::fromLatin1(control.label));
            auto* box = new QComboBox(parent);
            box->setObjectName(QString::fromLatin1(control.name));
            // Entries are added in table order, so an entry's position is the value stored for it.
            for (const char* entry : control.entries) box->addItem(QString::fromUtf8(entry));
            label->setBuddy(box);
            form->addRow(label, box);
            return box;
        }
    return nullptr;
}

QGroupBox* group(const char* name, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* pushButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Not an auto-default button, so focusing it does not make Enter press it instead of the
    // dialog's default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QWidget* OptionsDialog::buildGeneralTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* appearance = group("frmAppearance", QStringLiteral("Appearance"), page);
    auto* grid = new QGridLayout(appearance);
    const char* const flags[] = {"chkShowWithPlayer", "chkAOTop", "chkMinToTray", "chkMinimize",
                                 "chkWrap"};
    // Two boxes per row: index i goes to row i / 2, column i % 2. The fifth box (i = 4) therefore
    // sits alone at row 2, column 0, just above the font row.
    for (int i = 0; i < 5; ++i) grid->addWidget(checkBox(appearance, flags[i]), i / 2, i % 2);
    auto* font = pushButton("cmdFont", QStringLiteral("&Font..."), appearance);
    auto* back = pushButton("cmdBack", QStringLiteral("&Background..."), appearance);
    connect(font, &QPushButton::clicked, this, &OptionsDialog::onChooseFont);
    connect(back, &QPushButton::clicked, this, &OptionsDialog::onChooseBackground);
    m_lblFont = new QLabel(QStringLiteral("Select lyrics font"), appearance);
    m_lblFont->setObjectName(QStringLiteral("lblFont"));
    m_sampleText = new QLabel(QStringLiteral("Lyrics sample"), appearance);
    m_sampleText->setObjectName(QStringLiteral("TextTmp"));
    // Auto-fill makes the label paint the Window colour that showSample sets as the background.
    m_sampleText->setAutoFillBackground(true);
    m_sampleText->setMargin(4);
    grid->addWidget(font, 3, 0);
    grid->addWidget(m_lblFont, 3, 1);
    grid->addWidget(back, 4, 0);
    grid->addWidget(m_sampleText, 4, 1);
    auto* lblLang = new QLabel(QStringLiteral("&Language"), appearance);
    lblLang->setObjectName(QStringLiteral("lblLang"));
    auto* cmbLang = new QComboBox(appearance);
    cmbLang->setObjectName(QStringLiteral("cmbLang"));
    for (const std::string& name : m_app.languages()) cmbLang->addItem(qs(name));
    lblLang->setBuddy(cmbLang);
    grid->addWidget(lblLang, 5, 0);
    auto* langRow = new QHBoxLayout;
    langRow->addWidget(cmbLang, 1);
    langRow->addWidget(link("lblTrans", QStringLiteral("Get translations"), kTranslationsPath));
    grid->addLayout(langRow, 5, 1);
    layout->addWidget(appearance);

    auto* searching = group("frmSearching", QStringLiteral("Searching"), page);
    auto* searchForm = new QFormLayout(searching);
    m_keywordBox = new QComboBox(searching);
    m_keywordBox->setObjectName(QStringLiteral("Combo2"));
    // Editable with NoInsert: typed text stays the current text without becoming an entry. form()
    // reads the entries and the current text separately.
    m_keywordBox->setEditable(true);
    m_keywordBox->setInsertPolicy(QComboBox::NoInsert);
    auto* lblKeyword = new QLabel(QStringLiteral("Lyrics &keyword"), searching);
    lblKeyword->setBuddy(m_keywordBox);
    searchForm->addRow(lblKeyword, m_keywordBox);
    searchForm->addRow(checkBox(searching, "chkKwdMain"));
    searchForm->addRow(checkBox(searching, "chkUnk"));
    searchForm->addRow(checkBox(searching, "chkLyricsApi"));
    layout->addWidget(searching);

    auto* parsing = group("frmParsing", QStringLiteral("Song title parsing"), page);
    auto* parseForm = new QFormLayout(parsing);
    parseForm->addRow(checkBox(parsing, "chkBrackets"));
    textBox(parseForm, parsing, "KeywordsBox");
    listBox(parseForm, parsing, "ComboNumbers");
    layout->addWidget(parsing);
    layout->addStretch(1);
    return page;
}

QWidget* OptionsDialog::buildCacheTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* cache = group("frmCache", QStringLiteral("Cache"), page);
    auto* form = new QFormLayout(cache);
    auto* browse = pushButton("CacheDir", QStringLiteral("B&rowse..."), cache);
    connect(browse, &QPushButton::clicked, this, &OptionsDialog::onChooseCacheFolder);
    // The browse button sits beside the cache path box.
    textBox(form, cache, "CachePathBox", browse);
    listBox(form, cache, "cmbCacheStyle");
    form->addRow(checkBox(cache, "chkAutoSave"));
    form->addRow(checkBox(cache, "chkRecheck"));
    auto* clear = pushButton("ClearCache", QStringLiteral("C&lear cache"), cache);
    connect(clear, &QPushButton::clicked, this, &OptionsDialog::onClearCache);
    buttonRow(form, clear);
    layout->addWidget(cache);

    auto* proxy = group("frmProxy", QStringLiteral("Proxy"), page);
    auto* proxyForm = new QFormLayout(proxy);
    proxyForm->addRow(checkBox(proxy, "chkUseProxy"));
    for (const char* name :
         {"txtProxyServer", "txtProxyPort", "txtProxyUserName", "txtProxyPassword"})
        textBox(proxyForm, proxy, name);
    // Found under the proxy group, where textBox has just created it.
    named<QLineEdit>(proxy, "txtProxyPassword")->setEchoMode(QLineEdit::Password);
    layout->addWidget(proxy);
    layout->addStretch(1);
    return page;
}

QWidget* OptionsDialog::buildKaraokeTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (const char* name : {"chkKBarAvailable", "chkKarAlerts", "chkLRC"})
        layout->addWidget(checkBox(page, name));

    auto* index = group("frmKasUpdate", QStringLiteral("Karaoke index"), page);
    auto* indexRow = new QHBoxLayout(index);
    auto* update = pushButton("btnKasUpdate", QStringLiteral("Update index"), index);
    connect(update, &QPushButton::clicked, this, &OptionsDialog::onUpdateKaraokeIndex);
    m_lblKasUpdate = new QLabel(index);
    m_lblKasUpdate->setObjectName(QStringLiteral("lblKasupdate"));
    indexRow->addWidget(update);
    indexRow->addWidget(m_lblKasUpdate, 1);
    layout->addWidget(index);

    auto* posting = group("frmKaraoke", QStringLiteral("Karaoke posting"), page);
    auto* form = new QFormLayout(posting);
    auto* instructions = new QLabel(
        QStringLiteral("Karaoke timings you post carry your account's name. Register first:"),
        posting);
    instructions->setObjectName(QStringLiteral("lblKaraokeIns"));
    instructions->setWordWrap(true);
    form->addRow(instructions);
    form->addRow(link("lblRegister", QStringLiteral("Register"), kRegisterPath));
    auto* enter =
        new QLabel(QStringLiteral("Then enter your login name and password here:"), posting);
    enter->setObjectName(QStringLiteral("lblEnterLogin"));
    form->addRow(enter);
    textBox(form, posting, "txtLogin");
    // textBox returns the box it creates, so the password box is masked here.
    textBox(form, posting, "txtPass")->setEchoMode(QLineEdit::Password);
    auto* test = pushButton("cmdTest", QStringLiteral("&Test"), posting);
    connect(test, &QPushButton::clicked, this, &OptionsDialog::onTestLogin);
    buttonRow(form, test);
    layout->addWidget(posting);
    layout->addStretch(1);
    return page;
}

QWidget* OptionsDialog::buildAdvancedTab() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* extras = group("frmExtra", QStringLiteral("Extras"), page);
    auto* extrasRow = new QHBoxLayout(extras);
    auto* other = pushButton("cmdExtras", QStringLiteral("Other options"), extras);
    other->setToolTip(QStringLiteral("Opens settings.txt in your text editor and closes Cantabox"));
    // Leaves the dialog by rejecting, so nothing typed in it is applied.
    connect(other, &QPushButton::clicked, this, [this] {
        m_feature.editSettingsFile();
        reject();
    });
    extrasRow->addWidget(other);
    extrasRow->addStretch(1);
    layout->addWidget(extras, 0, 0);

    auto* updates = group("frmUpdates", QStringLiteral("Updates"), page);
    auto* updatesGrid = new QGridLayout(updates);
    auto* filter = pushButton("cmdFilter", QStringLiteral("&Update"), updates);
    connect(filter, &QPushButton::clicked, this, &OptionsDialog::onUpdateFilters);
    m_lblFiltersUpdate = new QLabel(updates);
    m_lblFiltersUpdate->setObjectName(QStringLiteral("lblFiltersUpdate"));
    auto* check = pushButton("cmdCheckDev", QStringLiteral("Check &new"), updates);
    connect(check, &QPushButton::clicked, this, [this] { m_feature.checkForNewVersion(); });
    m_lblDevelopment = new QLabel(updates);
    m_lblDevelopment->setObjectName(QStringLiteral("lblDevelopment"));
    updatesGrid->addWidget(filter, 0, 0);
    updatesGrid->addWidget(m_lblFiltersUpdate, 0, 1);
    updatesGrid->addWidget(check, 1, 0);
    updatesGrid->addWidget(m_lblDevelopment, 1, 1);
    updatesGrid->setColumnStretch(1, 1);
    layout->addWidget(updates, 0, 1);

    auto* otherSettings = group("frmOther", QStringLiteral("Other settings"), page);
    auto* otherLayout = new QGridLayout(otherSettings);
    otherLayout->addWidget(checkBox(otherSettings, "chkAutoItunes"), 0, 0);
    otherLayout->addWidget(checkBox(otherSettings, "chkEncoding"), 1, 0);
    otherLayout->addWidget(checkBox(otherSettings, "chkMilk"), 2, 0);
    otherLayout->addWidget(checkBox(otherSettings, "chkWinamp"), 3, 0);
    auto* winamp = pushButton("btmWinamp", QStringLiteral("?"), otherSettings);
    winamp->setToolTip(QStringLiteral("About starting with Winamp"));
    // Capped at twice the width of three question marks, which keeps the button small beside its
    // check box.
    winamp->setMaximumWidth(winamp->fontMetrics().horizontalAdvance(QStringLiteral("???")) * 2);
    connect(winamp, &QPushButton::clicked, this,
            [this] { m_app.MsgBoxX(m_app.LangText(kTextPlayerPlugin), 64); });
    otherLayout->addWidget(winamp, 3, 1);
    otherLayout->addWidget(checkBox(otherSettings, "chkFeedback"), 4, 0);
    auto* defaults =
        pushButton("btnDefault", QStringLiteral("Set to default settings"), otherSettings);
    // Resets through the app, then rejects, so the values still in the dialog are not applied on
    // top of the defaults.
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_app.resetToDefaults();
        reject();
    });
    otherLayout->addWidget(defaults, 5, 0);
    layout->addWidget(otherSettings, 1, 0);

    auto* posting = group("frmPosting", QStringLiteral("Lyrics posting"), page);
    auto* form = new QFormLayout(posting);
    // The advanced tab's save list is kept as a member for updateEnabling.
    m_chkSave = listBox(form, posting, "chkSave");
    textBox(form, posting, "txtPostUrl");
    auto* write = pushButton("cmdWrite", QStringLiteral("Bro&wse..."), posting);
    connect(write, &QPushButton::clicked, this, &OptionsDialog::onChooseWriteFile);
    textBox(form, posting, "txtFile", write);
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">Help</a>"), posting);
    help->setObjectName(QStringLiteral("lblHelp5"));
    connect(help, &QLabel::linkActivated, this,
            [this] { m_feature.openServicePath(helpLinkPath(kHelpLinkCount - 1)); });
    form->addRow(help);
    layout->addWidget(posting, 1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* OptionsDialog::buildAboutTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_lblAbout = new QLabel(page);
    m_lblAbout->setObjectName(QStringLiteral("lblAbout"));
    QFont big = m_lblAbout->font();
    // 1.4 times the default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_lblAbout->setFont(big);
    layout->addWidget(m_lblAbout);
    m_txtCredits = new QPlainTextEdit(page);
    m_txtCredits->setObjectName(QStringLiteral("txtCredits"));
    m_txtCredits->setReadOnly(true);
    layout->addWidget(m_txtCredits, 1);
    layout->addWidget(link("lblHomepage", QStringLiteral("Cantabox home page"), kHomePagePath));
    return page;
}

// Refreshes the labels that come from the feature and the app. The index button's text is reset
// only while it is enabled, so an update in progress keeps its updating text.
void OptionsDialog::applyLanguageTexts() {
    if (auto* update = button("btnKasUpdate"); update && update->isEnabled())
        update->setText(qs(m_app.LangText(kTextIndexUpdated)));
    m_lblKasUpdate->setText(qs(m_feature.karaokeIndexLabel()));
    m_lblFiltersUpdate->setText(qs(m_feature.filtersLabel()));
    m_lblDevelopment->setText(qs(m_feature.developmentLabel()));
    m_lblAbout->setText(qs(m_feature.aboutLabel()));
    // CRLF line ends in the credits become plain newlines.
    m_txtCredits->setPlainText(
        qs(m_feature.creditsText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The index label is refreshed on every show, after the base class has shown the dialog.
void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_lblKasUpdate->setText(qs(m_feature.karaokeIndexLabel()));
}

// Proxy text boxes follow the proxy check box, the two posting fields and their browse button
// follow the save list, and every other text box stays enabled. Each label is greyed together with
// its box.
void OptionsDialog::updateEnabling() {
    const bool proxy = proxyFieldsEnabled(named<QCheckBox>(this, "chkUseProxy")->isChecked());
    const bool posting = postingFieldsEnabled(m_chkSave->currentIndex());
    for (const TextControl& control : kTextBoxes) {
        const std::string_view name = control.name;
        bool enabled = true;
        if (name.starts_with("txtProxy")) enabled = proxy;
        if (name == "txtPostUrl" || name == "txtFile") enabled = posting;
        named<QLineEdit>(this, control.name)->setEnabled(enabled);
        named<QLabel>(this, control.label)->setEnabled(enabled);
    }
    button("cmdWrite")->setEnabled(posting);
}

// Follows the same rule as the main window's appearance: only present fields change, and a size of
// zero or less is ignored. A label uses the WindowText and Window roles rather than Text and Base.
void OptionsDialog::showSample() {
    QFont font = m_sampleText->font();
    if (m_sample.fontName) font.setFamily(qs(*m_sample.fontName));
    if (m_sample.fontSize && *m_sample.fontSize > 0) font.setPointSizeF(*m_sample.fontSize);
    m_sampleText->setFont(font);
    QPalette palette = m_sampleText->palette();
    if (m_sample.fontColor)
        palette.setColor(QPalette::WindowText,
                         fromStoredColour(static_cast<std::uint32_t>(*m_sample.fontColor)));
    if (m_sample.background)
        palette.setColor(QPalette::Window,
                         fromStoredColour(static_cast<std::uint32_t>(*m_sample.background)));
    m_sampleText->setPalette(palette);
    // Shows the resulting font, such as "Serif, 12 pt", even when the sample left the family or
    // size untouched.
    m_lblFont->setText(QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSizeF()));
}

// Builds a form from the controls alone; any OptionsForm fields not set here keep their default
// values.
OptionsForm OptionsDialog::form() const {
    OptionsForm f;
    const OptionsDialog* self = this;
    for (const CheckBoxControl& control : kCheckBoxes)
        f.*control.value = named<QCheckBox>(self, control.name)->isChecked();
    for (const TextControl& control : kTextBoxes)
        f.*control.value = ss(named<QLineEdit>(self, control.name)->text());
    for (const ListControl& control : kLists)
        f.*control.value = std::max(0, named<QComboBox>(self, control.name)->currentIndex());
    f.sample = m_sample;
    // The language is stored by its shown text, not by its index.
    f.Language = ss(named<QComboBox>(self, "cmbLang")->currentText());
    for (int i = 0; i < m_keywordBox->count(); ++i)
        f.keywords.push_back(ss(m_keywordBox->itemText(i)));
    f.keyword = ss(m_keywordBox->currentText());
    return f;
}

void OptionsDialog::fill(const OptionsForm& f) {
    for (const CheckBoxControl& control : kCheckBoxes)
        named<QCheckBox>(this, control.name)->setChecked(f.*control.value);
    for (const TextControl& control : kTextBoxes)
        named<QLineEdit>(this, control.name)->setText(qs(f.*control.value));
    for (const ListControl& control : kLists)
        named<QComboBox>(this, control.name)->setCurrentIndex(f.*control.value);
    m_sample = f.sample;
    showSample();
    auto* languages = named<QComboBox>(this, "cmbLang");
    // Case-insensitive exact match, so "english" finds "English". A language not in the list is
    // appended and selected, so a stored name is never lost.
    int language = languages->findText(qs(f.Language), Qt::MatchFixedString);
    if (language < 0) {
        languages->addItem(qs(f.Language));
        language = languages->count() - 1;
    }
    languages->setCurrentIndex(language);
    m_keywordBox->clear();
    // An empty list offers the usual keywords.
    if (f.keywords.empty())
        for (const char* keyword : kDefaultKeywords)
            m_keywordBox->addItem(QString::fromLatin1(keyword));
    // With a non-empty stored list, only the stored keywords appear.
    for (const std::string& keyword : f.keywords) m_keywordBox->addItem(qs(keyword));
    // On an editable box this sets the edit text even when the keyword is not among the entries.
    m_keywordBox->setCurrentText(qs(f.keyword));
    updateEnabling();
}

// Returns false when the feature's ApplySettings reports that it did not run, and both callers
// then close the dialog.
bool OptionsDialog::apply() {
    const OptionsForm before = form();
    m_progress->setValue(0);
    bool busy = false;
    // The callback may run any number of times, or never. busy records whether the wait cursor and
    // progress bar were shown, so they are undone only in that case.
    const bool running = m_feature.ApplySettings(before, [this, &busy](int done, int total) {
        // Painted at once: the moves run without returning to the event loop.
        if (!busy) {
            busy = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_progress->setVisible(true);
        }
        // The range is set on every call, using the total the feature passes in.
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        m_progress->repaint();
    });
    m_progress->setVisible(false);
    if (busy) QApplication::restoreOverrideCursor();
    if (!running) return false;
    // What was stored: the port's digits, the anonymous login, the keyword order.
    fill(m_feature.currentForm());
    applyLanguageTexts();
    return true;
}

// Closes either way: accepted after a successful apply, rejected otherwise.
void OptionsDialog::onOk() {
    if (apply())
        accept();
    else
        reject();
}

// Stays open after a successful apply, while a failed one closes the dialog.
void OptionsDialog::onApply() {
    if (!apply()) reject();
}

void OptionsDialog::onChooseCacheFolder() {
    auto* path = named<QLineEdit>(this, "CachePathBox");
    const QString folder = QFileDialog::getExistingDirectory(
        this, qs(m_app.LangText(kTextCacheFolderTitle)), path->text());
    // An empty result means the chooser was cancelled, and the path keeps its old text.
    if (folder.isEmpty()) return;
    // A trailing slash is added when missing, so "/music/cache" becomes "/music/cache/".
    path->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

void OptionsDialog::onClearCache() {
    if (!m_feature.confirmClearCache()) return;
    // The wait cursor covers the synchronous clear. The confirmation comes first, so a refusal
    // leaves everything untouched.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_feature.clearCacheFolder();
    QApplication::restoreOverrideCursor();
}

void OptionsDialog::onTestLogin() {
    // Disabled until the feature calls back. The QPointer makes the callback do nothing if the
    // button is gone by then.
    QPointer<QPushButton> test = button("cmdTest");
    test->setEnabled(false);
    m_feature.testLogin(ss(named<QLineEdit>(this, "txtLogin")->text()),
                        ss(named<QLineEdit>(this, "txtPass")->text()), [test] {
                            if (test) test->setEnabled(true);
                        });
}

void OptionsDialog::onUpdateKaraokeIndex() {
    QPointer<QPushButton> update = button("btnKasUpdate");
    // The age of the index file is shown in the button's text while the update runs.
    const int age = Oldness(m_app.programFolder() + "/kl.dbx");
    update->setText(qs(m_app.LangText(kTextIndexUpdating, std::to_string(age))));
    update->setEnabled(false);
    QPointer<OptionsDialog> self(this);
    // The callback checks both the dialog and the button, since either may be destroyed before the
    // update finishes.
    m_app.community().updateKaraokeIndex([self, update] {
        if (!self || !update) return;
        update->setText(qs(self->m_app.LangText(kTextIndexUpdated)));
        update->setEnabled(true);
        self->m_lblKasUpdate->setText(qs(self->m_feature.karaokeIndexLabel()));
    });
}

void OptionsDialog::onUpdateFilters() {
    QPointer<OptionsDialog> self(this);
    // Refreshes the labels once the filters are updated, but only if the dialog still exists.
    m_app.community().UpdateFilters([self] {
        if (self) self->applyLanguageTexts();
    });
}

void OptionsDialog::onChooseFont() {
    FontRequest request;
    // Without a stored face, the request keeps its own default; a missing colour is sent as 0.
    request.face = m_sample.fontName.value_or(request.face);
    request.colour = static_cast<std::uint32_t>(m_sample.fontColor.value_or(0));
    std::optional<FontChoice> choice = runFontDialog(this, request);
    if (!choice) return;
    m_sample.fontName = choice->face;
    // The chooser works in tenths of a point, while the sample keeps whole points: 115 tenths
    // gives 11.5, which rounds to 12.
    m_sample.fontSize = static_cast<float>(std::lround(choice->tenthsOfPoint / 10.0));
    m_sample.fontColor = static_cast<std::int32_t>(choice->colour);
    showSample();
}

void OptionsDialog::onChooseBackground() {
    // Sixteen custom colour slots, each filled with the same starting value. Cancelling leaves the
    // background unchanged.
    std::array<std::uint32_t, 16> custom{};
    custom.fill(0xFFFFFF);
    if (std::optional<std::uint32_t> colour = runColourDialog(this, custom)) {
        m_sample.background = static_cast<std::int32_t>(*colour);
        showSample();
    }
}

void OptionsDialog::onChooseWriteFile() {
    auto* file = named<QLineEdit>(this, "txtFile");
    SaveFileRequest request;
    request.defaultName = ss(file->text());
    request.filters = {{"Text files", "*.txt"}, {"All files", "*"}};
    // Cancelling leaves the file box as it was.
    if (std::optional<std::string> path = runSaveDialog(this, request)) file->setText(qs(*path));
}

}  // namespace cb
