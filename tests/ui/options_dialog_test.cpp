// The options dialog over the real main window: every control reaches its
// setting through ApplySettings and settings.txt, the edge cases of the
// fields, Cancel, the service's stop word, a language switch, the cache
// clearing, and the keys.

#include "ui/options_dialog.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <functional>

#include "../platform/service_process.h"
#include "qt_wait.h"
#include "real_window.h"

#include "app/app.h"
#include "app/options_feature.h"
#include "base/files.h"
#include "base/strings.h"
#include "platform/curl/curl_http_client.h"
#include "settings/settings_file.h"
#include "ui/font_dialog.h"
#include "ui/main_window.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Finds a child widget by type and object name. A missing one records a non-fatal failure naming
// it and returns null, because gtest's fatal ASSERT macros only work in functions that return
// void.
template <typename T>
T* control(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Presses the message box's button whose caption is `caption` ("&Yes", "OK").
void pressMessageButton(QWidget* open, const QString& caption) {
    // The cast gives null when the modal that opened is not a message box, and the handler stops
    // there.
    auto* box = qobject_cast<QMessageBox*>(open);
    ASSERT_NE(box, nullptr);
    // Captions are compared with their mnemonic ampersand, so "Yes" on its own matches nothing.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == caption) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
    // With no matching button the box is still rejected, so its modal loop ends and the test
    // carries on instead of hanging on an open box.
    box->reject();
}

struct OptionsDialogTest : RealWindow {
    // The settings as the next start reads them.
    Options reread() const {
        // Defaults are set first and the file is read over them, so a key missing from
        // settings.txt reads as its default, as it would on the next start.
        Options stored;
        SetDefaults(stored, home.path());
        LoadOptions(stored, home.path());
        return stored;
    }
};

// One row per control: how the user changes it, and where the change must land.
struct ControlCase {
    // Used both as the control's object name and as the SCOPED_TRACE label.
    const char* name;
    // Changes the control away from its default without applying anything.
    std::function<void(QWidget* dialog)> change;
    // True once the change has landed. Several rows negate the field because that setting is on by
    // default and the change turns it off.
    std::function<bool(const Options&)> stored;
};

void tick(QWidget* dialog, const char* name) {
    QCheckBox* box = control<QCheckBox>(dialog, name);
    // Flips the box from whatever state it is in, so the same row works with either default.
    box->setChecked(!box->isChecked());
}
void type(QWidget* dialog, const char* name, const char* text) {
    // Sets the text directly, with no key events.
    control<QLineEdit>(dialog, name)->setText(QString::fromUtf8(text));
}
void pick(QWidget* dialog, const char* name, int index) {
    // Selects an entry by its position, not by its caption.
    control<QComboBox>(dialog, name)->setCurrentIndex(index);
}

const std::vector<ControlCase>& controlCases() {
    // Built once on first use and shared by every test in this file.
    static const std::vector<ControlCase> cases = {
        {"chkShowWithPlayer", [](QWidget* d) { tick(d, "chkShowWithPlayer"); },
         [](const Options& o) { return o.ShowWithPlayer; }},
        {"chkAOTop", [](QWidget* d) { tick(d, "chkAOTop"); },
         [](const Options& o) { return o.AlwaysOnTop; }},
        {"chkMinToTray", [](QWidget* d) { tick(d, "chkMinToTray"); },
         [](const Options& o) { return o.MinimizeToTray; }},
        {"chkMinimize", [](QWidget* d) { tick(d, "chkMinimize"); },
         [](const Options& o) { return o.MinimizeOnClose; }},
        {"chkWrap", [](QWidget* d) { tick(d, "chkWrap"); },
         [](const Options& o) { return o.WrapToolbar; }},
        {"chkKwdMain", [](QWidget* d) { tick(d, "chkKwdMain"); },
         [](const Options& o) { return o.KeywordOnMain; }},
        {"chkUnk", [](QWidget* d) { tick(d, "chkUnk"); },
         [](const Options& o) { return !o.AllowUnknown; }},
        {"chkLyricsApi", [](QWidget* d) { tick(d, "chkLyricsApi"); },
         [](const Options& o) { return !o.UseLyricsApi; }},
        {"chkBrackets", [](QWidget* d) { tick(d, "chkBrackets"); },
         [](const Options& o) { return !o.RemoveBrackets; }},
        {"KeywordsBox", [](QWidget* d) { type(d, "KeywordsBox", "live;remix"); },
         [](const Options& o) { return o.Ignored == "live;remix"; }},
        {"ComboNumbers", [](QWidget* d) { pick(d, "ComboNumbers", 2); },
         [](const Options& o) { return o.FilterDigits == 2; }},
        {"Combo2",
         [](QWidget* d) {
             // The combo is editable: a new keyword is typed in, and the expected KeyWord shows it
             // placed ahead of the four default keywords.
             control<QComboBox>(d, "Combo2")->setCurrentText(QStringLiteral("testo"));
         },
         [](const Options& o) { return o.KeyWord == "testo;lyrics;letras;songtexte;paroles;"; }},
        {"CachePathBox", [](QWidget* d) { type(d, "CachePathBox", "/tmp/elsewhere/"); },
         [](const Options& o) { return o.CachePath == "/tmp/elsewhere/"; }},
        {"cmbCacheStyle", [](QWidget* d) { pick(d, "cmbCacheStyle", 1); },
         [](const Options& o) { return o.SingleDir; }},
        {"chkAutoSave", [](QWidget* d) { tick(d, "chkAutoSave"); },
         [](const Options& o) { return !o.AutoReSave; }},
        {"chkRecheck", [](QWidget* d) { tick(d, "chkRecheck"); },
         [](const Options& o) { return o.ReCheck; }},
        {"chkUseProxy", [](QWidget* d) { tick(d, "chkUseProxy"); },
         [](const Options& o) { return o.UseProxy; }},
        {"txtProxyServer", [](QWidget* d) { type(d, "txtProxyServer", "127.0.0.1"); },
         [](const Options& o) { return o.ProxyServer == "127.0.0.1"; }},
        {"txtProxyPort", [](QWidget* d) { type(d, "txtProxyPort", "3128"); },
         [](const Options& o) { return o.ProxyPort == 3128; }},
        {"txtProxyUserName", [](QWidget* d) { type(d, "txtProxyUserName", "relay"); },
         [](const Options& o) { return o.ProxyUserName == "relay"; }},
        {"txtProxyPassword", [](QWidget* d) { type(d, "txtProxyPassword", "s3cret"); },
         [](const Options& o) { return o.ProxyPassword == "s3cret"; }},
        {"chkKBarAvailable", [](QWidget* d) { tick(d, "chkKBarAvailable"); },
         [](const Options& o) { return o.KBarAvailable; }},
        {"chkKarAlerts", [](QWidget* d) { tick(d, "chkKarAlerts"); },
         [](const Options& o) { return !o.KarAlerts; }},
        {"chkLRC", [](QWidget* d) { tick(d, "chkLRC"); },
         [](const Options& o) { return !o.SaveLRC; }},
        {"txtLogin", [](QWidget* d) { type(d, "txtLogin", "singer"); },
         [](const Options& o) { return o.Login == "singer"; }},
        {"txtPass", [](QWidget* d) { type(d, "txtPass", "la la la"); },
         [](const Options& o) { return o.Password == "la la la"; }},
        {"chkAutoItunes", [](QWidget* d) { tick(d, "chkAutoItunes"); },
         [](const Options& o) { return o.AutoTagITunes; }},
        {"chkEncoding", [](QWidget* d) { tick(d, "chkEncoding"); },
         [](const Options& o) { return !o.AutoCharset; }},
        {"chkMilk", [](QWidget* d) { tick(d, "chkMilk"); },
         [](const Options& o) { return o.MilkDrop; }},
        {"chkWinamp", [](QWidget* d) { tick(d, "chkWinamp"); },
         [](const Options& o) { return !o.StartWithWinamp; }},
        {"chkFeedback", [](QWidget* d) { tick(d, "chkFeedback"); },
         [](const Options& o) { return !o.Feedback; }},
        {"chkSave", [](QWidget* d) { pick(d, "chkSave", 2); },
         [](const Options& o) { return o.SaveCurrent == 2; }},
        {"txtPostUrl", [](QWidget* d) { type(d, "txtPostUrl", "http://127.0.0.1:9/now"); },
         [](const Options& o) { return o.PostURL == "http://127.0.0.1:9/now"; }},
        {"txtFile", [](QWidget* d) { type(d, "txtFile", "/tmp/now.txt"); },
         [](const Options& o) { return o.WriteFile == "/tmp/now.txt"; }},
    };
    return cases;
}

// Each control changed from its default, Apply, then the record and the file hold it.
TEST_F(OptionsDialogTest, EveryControlReachesItsSettingAndTheFile) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    OptionsDialog dialog(app, &window);
    dialog.show();
    for (const ControlCase& row : controlCases()) {
        SCOPED_TRACE(row.name);
        // Checked before any change: a row whose predicate already held at the default would pass
        // without proving anything.
        EXPECT_FALSE(row.stored(app.options())) << "the default already holds the change";
        row.change(&dialog);
    }
    // The font and background through their dialogs.
    modals.next([](QWidget* open) {
        auto* font = qobject_cast<FontDialog*>(open);
        ASSERT_NE(font, nullptr);
        font->sizeBox()->setValue(15);
        font->accept();
    });
    control<QPushButton>(&dialog, "cmdFont")->click();
    modals.next([](QWidget* open) {
        auto* colours = qobject_cast<QColorDialog*>(open);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(0x10, 0x20, 0x30));
        colours->accept();
    });
    control<QPushButton>(&dialog, "cmdBack")->click();
    // The changed organisation is explained before the cache moves.
    modals.next([](QWidget* open) { pressMessageButton(open, QStringLiteral("OK")); });
    control<QPushButton>(&dialog, "cmdApply")->click();

    // Every row is checked twice: in the live record and in the file as a fresh start would read
    // it.
    const Options stored = reread();
    for (const ControlCase& row : controlCases()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.stored(app.options()));
        EXPECT_TRUE(row.stored(stored));
    }
    EXPECT_EQ(stored.FontSize, 15.0F);
    // QColor(0x10, 0x20, 0x30) is stored as 0x302010, with red in the low byte and blue in the
    // high byte.
    EXPECT_EQ(stored.Background, 0x302010);
    // Applied to the windows at once.
    EXPECT_TRUE(window.menuEntry(QStringLiteral("postit"))->isVisible());
    EXPECT_TRUE(window.menuEntry(QStringLiteral("ontopm"))->isChecked());
    EXPECT_EQ(window.cmbQuickPick()->itemText(0), QStringLiteral("testo"));
    EXPECT_TRUE(dialog.isVisible());  // Apply keeps the dialog open
}

// The port keeps its digits; the login box left empty is the anonymous account;
// a sixth keyword keeps five, the new one first.
TEST_F(OptionsDialogTest, FieldsAreStoredInTheirOwnForms) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    struct PortCase {
        const char* typed;
        int stored;
    };
    // Only the digits are kept, in their order: "80a8x0" becomes 8080. An empty box, a box with no
    // digits, or a number too large for an int such as 99999999999 stores 0.
    for (const PortCase& row : {PortCase{"80a8x0", 8080}, PortCase{"", 0}, PortCase{"port", 0},
                                PortCase{"99999999999", 0}}) {
        SCOPED_TRACE(row.typed);
        // A fresh dialog for each case, so every apply starts from what the previous one stored.
        OptionsDialog dialog(app, &window);
        type(&dialog, "txtProxyPort", row.typed);
        // An emptied login is stored as "anonymous", and the same word is written back into the
        // box.
        type(&dialog, "txtLogin", "");
        ASSERT_TRUE(dialog.apply());
        EXPECT_EQ(reread().ProxyPort, row.stored);
        EXPECT_EQ(reread().Login, "anonymous");
        EXPECT_EQ(control<QLineEdit>(&dialog, "txtLogin")->text(), QStringLiteral("anonymous"));
    }
    for (const char* keyword : {"testo", "liedtext"}) {
        OptionsDialog dialog(app, &window);
        control<QComboBox>(&dialog, "Combo2")->setCurrentText(QString::fromLatin1(keyword));
        ASSERT_TRUE(dialog.apply());
    }
    // "testo" and then "liedtext" each go to the front. The list keeps five entries, so the last
    // of the old ones, "paroles", drops off.
    EXPECT_EQ(reread().KeyWord, "liedtext;testo;lyrics;letras;songtexte;");
    EXPECT_EQ(window.cmbQuickPick()->count(), 5);
    EXPECT_EQ(window.cmbQuickPick()->currentText(), QStringLiteral("liedtext"));
    // Choosing one already in the list moves it up without a copy.
    OptionsDialog dialog(app, &window);
    control<QComboBox>(&dialog, "Combo2")->setCurrentText(QStringLiteral("letras"));
    ASSERT_TRUE(dialog.apply());
    // "letras" moves from fourth place to the front, the others keep their order behind it, and
    // there are still five.
    EXPECT_EQ(reread().KeyWord, "letras;liedtext;testo;lyrics;songtexte;");
}

// Opened from the menu as the user does: off always-on-top while open, back
// after; Cancel after changes leaves the record and the file as they were.
TEST_F(OptionsDialogTest, CancelLeavesSettingsUntouched) {
    // Always-on-top starts on so that the dialog's lifting of it can be seen.
    home.write("settings.txt", "[AlwaysOnTop] 1\r\n");
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    const std::string fileBefore = home.read("settings.txt");
    // The file and the formatted record are both captured, so Cancel is checked against each of
    // them.
    const std::string recordBefore = formatSettings(app.options(), true);
    ASSERT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QAction* preferences = window.menuEntry(QStringLiteral("mnupreferences"));
    ASSERT_TRUE(preferences->isEnabled());
    // Starts true, so the expectation below fails if the handler never ran.
    bool onTopWhileOpen = true;
    modals.next([&](QWidget* open) {
        auto* dialog = qobject_cast<OptionsDialog*>(open);
        ASSERT_NE(dialog, nullptr);
        onTopWhileOpen = window.windowFlags() & Qt::WindowStaysOnTopHint;
        // Every row except the cache organisation is changed before Cancel is pressed.
        for (const ControlCase& row : controlCases())
            if (std::string_view(row.name) != "cmbCacheStyle") row.change(dialog);
        control<QPushButton>(dialog, "cmdCancel")->click();
    });
    // The dialog opens modally inside trigger; the queued handler changes the controls and
    // cancels, and trigger returns once the dialog has closed.
    preferences->trigger();
    EXPECT_FALSE(onTopWhileOpen);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(home.read("settings.txt"), fileBefore);
    EXPECT_EQ(formatSettings(app.options(), true), recordBefore);
    // After Cancel the app no longer counts a modal as open.
    EXPECT_FALSE(app.modal());
}

// The service's stop word ends the program when the dialog would open, and
// when settings are applied (before they are written).
TEST_F(OptionsDialogTest, StopWordEndsTheProgram) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    {
        OptionsDialog dialog(app, &window);
        type(&dialog, "txtProxyServer", "127.0.0.9");
        const std::string fileBefore = home.read("settings.txt");
        // The status text holds the stop word, so apply returns false and sets the exit flag
        // before writing: the file stays as read just above.
        app.serviceStatus().setStatusText("msg[hello]desist");
        EXPECT_FALSE(dialog.apply());
        EXPECT_TRUE(app.exitFlag());
        EXPECT_EQ(home.read("settings.txt"), fileBefore);
    }
    // The "Properties" button: no dialog opens (a dialog would stay open and fail the test).
    window.toolbarButton(QStringLiteral("Properties"))->trigger();
    // No active modal widget shows that the toolbar button opened no dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A second language file: choosing it re-captions the main window.
TEST_F(OptionsDialogTest, LanguageSwitchRecaptionsTheMainWindow) {
    std::string english;
    ASSERT_TRUE(readFile(std::string(CANTABOX_TEST_LANG_DIR) + "/LangEnglish.lng", english));
    // The language file's lines are split on CR LF and joined back the same way below, so only the
    // one replaced line differs.
    std::vector<std::string> lines = split(english, "\r\n");
    ASSERT_GT(lines.size(), 80U);
    lines[73] = "Next one, please";  // text 72
    std::string other;
    for (const std::string& line : lines) other += line + "\r\n";
    // Written into the home folder as LangPiglatin.lng; the language combo then lists it as
    // "Piglatin".
    home.write("LangPiglatin.lng", other);
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    // Before the switch the tooltip is still the English one, so the later match proves the switch
    // took effect.
    ASSERT_NE(window.toolbarButton(QStringLiteral("next"))->toolTip(),
              QStringLiteral("Next one, please"));
    OptionsDialog dialog(app, &window);
    auto* languages = control<QComboBox>(&dialog, "cmbLang");
    const int index = languages->findText(QStringLiteral("Piglatin"));
    ASSERT_GE(index, 0);
    languages->setCurrentIndex(index);
    ASSERT_TRUE(dialog.apply());
    EXPECT_EQ(window.toolbarButton(QStringLiteral("next"))->toolTip(),
              QStringLiteral("Next one, please"));
    // The menu entry puts the new caption in front of its key suffix.
    EXPECT_EQ(window.menuEntry(QStringLiteral("mnunext"))->text(),
              QStringLiteral("Next one, please [F5]"));
    EXPECT_EQ(reread().Language, "Piglatin");
}

// "Clear cache" removes the lyrics files and the folders they emptied, and
// nothing else: not the karaoke files, not what a link inside points at.
TEST_F(OptionsDialogTest, ClearCacheRemovesOnlyLyricsInsideTheCache) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    test::TempFolder outside;
    outside.write("keep.txt", "not in the cache");
    fs::create_directory(outside.file("folder"));
    outside.write("folder/inner.txt", "not in the cache either");
    // The cache root ends with a separator, since the paths below are made by appending names
    // directly to it.
    const std::string root = app.cache().cacheRoot();
    fs::create_directories(root + "A");
    fs::create_directories(root + "B");
    putPhile(root + "A/Alpha - One.txt", "lyrics");
    putPhile(root + "A/Alpha - One.kas", "karaoke");
    putPhile(root + "B/Bravo - Two.TXT", "lyrics");
    putPhile(root + "Loose - Three.txt", "lyrics");
    putPhile(root + "notes.md", "the user's own");
    // Two links inside the cache point outside it: a file link named like lyrics, and a directory
    // link to a folder that holds a .txt file.
    fs::create_symlink(outside.file("keep.txt"), root + "Linked - Song.txt");
    fs::create_directory_symlink(outside.file("folder"), root + "L");

    OptionsDialog dialog(app, &window);
    // The first click is answered No, and the lyrics stay.
    modals.next([](QWidget* open) { pressMessageButton(open, QStringLiteral("&No")); });
    control<QPushButton>(&dialog, "ClearCache")->click();
    EXPECT_TRUE(fileExists(root + "Loose - Three.txt"));

    modals.next([](QWidget* open) {
        EXPECT_EQ(open->windowTitle(), QStringLiteral("Clear cache"));
        pressMessageButton(open, QStringLiteral("&Yes"));
    });
    control<QPushButton>(&dialog, "ClearCache")->click();
    // After Yes, .txt files go whatever the case of the extension. Folder B, now empty, is
    // removed, while A stays because its .kas remains. The user's notes.md, the cache root, and
    // the directory link itself stay, and the files the links point to keep their content.
    EXPECT_FALSE(fs::exists(root + "A/Alpha - One.txt"));
    EXPECT_FALSE(fs::exists(root + "Loose - Three.txt"));
    EXPECT_FALSE(fs::exists(root + "B"));
    EXPECT_TRUE(fs::exists(root + "A/Alpha - One.kas"));
    EXPECT_TRUE(fs::exists(root + "notes.md"));
    EXPECT_EQ(outside.read("keep.txt"), "not in the cache");
    EXPECT_EQ(outside.read("folder/inner.txt"), "not in the cache either");
    EXPECT_TRUE(fs::is_symlink(root + "L"));
    EXPECT_TRUE(fs::exists(root));
}

// A change of organisation moves the cache's files, with the progress shown.
TEST_F(OptionsDialogTest, OrganisationChangeMovesTheCache) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    const std::string root = app.cache().cacheRoot();
    fs::create_directories(root + "A");
    fs::create_directories(root + "B");
    putPhile(root + "A/Alpha - One.txt", "lyrics");
    putPhile(root + "B/Bravo - Two.txt", "lyrics");
    OptionsDialog dialog(app, &window);
    dialog.show();
    // Index 1 of cmbCacheStyle is the single-folder style, the one the row table checks through
    // SingleDir.
    pick(&dialog, "cmbCacheStyle", 1);
    auto* progress = control<QProgressBar>(&dialog, "reorganiseProgress");
    // As in the full run, Apply shows an OK box before any file moves.
    modals.next([](QWidget* open) { pressMessageButton(open, QStringLiteral("OK")); });
    ASSERT_TRUE(dialog.apply());
    EXPECT_TRUE(fileExists(root + "Alpha - One.txt"));
    EXPECT_TRUE(fileExists(root + "Bravo - Two.txt"));
    // Both files end up directly in the cache root, and the emptied folder A is removed.
    EXPECT_FALSE(fs::exists(root + "A"));
    // The bar counts moved files, so for two files it reads 2 of 2, and it is hidden once the move
    // is done.
    EXPECT_EQ(progress->maximum(), 2);
    EXPECT_EQ(progress->value(), 2);
    EXPECT_FALSE(progress->isVisible());
}

// Ctrl+Tab from any control selects the next tab, the last back to the first;
// the proxy and posting fields follow their switches.
TEST_F(OptionsDialogTest, KeysAndEnabling) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    OptionsDialog dialog(app, &window);
    dialog.show();
    // The dialog is made the active window so that key clicks reach its focus widget.
    QApplication::setActiveWindow(&dialog);
    QWidget* start = control<QPushButton>(&dialog, "cmdCancel");
    start->setFocus();
    // The dialog has five tabs: starting from the first, Ctrl+Tab reaches 1 to 4 and then wraps to
    // 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        // The key goes to whichever widget holds the focus now, since switching tabs can move it;
        // the Cancel button is used when no widget has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : start,
                        Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dialog.tabs()->currentIndex(), expected);
    }

    auto* useProxy = control<QCheckBox>(&dialog, "chkUseProxy");
    // Checked on and then off, so the fields are seen to follow the box in both directions.
    for (bool on : {true, false}) {
        useProxy->setChecked(on);
        for (const char* name : {"txtProxyServer", "txtProxyPort", "txtProxyUserName",
                                 "txtProxyPassword", "lblProxyServer", "lblProxyPassword"})
            EXPECT_EQ(control<QWidget>(&dialog, name)->isEnabled(), on) << name;
    }
    struct PostingCase {
        int mode;
        bool enabled;
    };
    // Posting mode 0 disables the URL and file fields together with their labels; modes 1 and 2
    // enable them.
    for (const PostingCase& row :
         {PostingCase{0, false}, PostingCase{1, true}, PostingCase{2, true}}) {
        pick(&dialog, "chkSave", row.mode);
        for (const char* name : {"txtPostUrl", "lblPost", "txtFile", "lblWrite"})
            EXPECT_EQ(control<QWidget>(&dialog, name)->isEnabled(), row.enabled)
                << name << " in mode " << row.mode;
    }
}

// The preferences commands are enabled; those waiting for a later feature say so.
TEST_F(OptionsDialogTest, CommandsSayWhatTheyWaitFor) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("Properties"))->isEnabled());
    EXPECT_TRUE(window.menuEntry(QStringLiteral("mnupreferences"))->isEnabled());
    QAction* artist = window.toolbarButton(QStringLiteral("artist"));
    EXPECT_FALSE(artist->isEnabled());
    // The disabled command keeps its language caption at the start of the tooltip and adds a
    // notice after it.
    EXPECT_TRUE(artist->toolTip().startsWith(QString::fromStdString(app.LangText(80))));
    EXPECT_TRUE(artist->toolTip().contains(QStringLiteral("Not available yet")));
    EXPECT_TRUE(window.dropdownItem(QStringLiteral("internetsearch"))
                    ->toolTip()
                    .contains(QStringLiteral("Not available yet")));
}

// The login test and the karaoke index update ask the real service without
// waiting for it: each button stays disabled until its answer came.
TEST(OptionsDialogBesideService, ServiceButtonsWaitForTheirAnswers) {
    test::TempFolder data;
    test::ServiceProcess service(data.path());
    // A real service runs in its own data folder with one account, and the app finds it through
    // ServiceRoot in settings.txt, using a fake player and the real HTTP client.
    ASSERT_TRUE(service.start());
    service.admin({QStringLiteral("add-account"), QStringLiteral("singer")}, "la la la\n");
    WindowDesktop desktop;
    desktop.home.write("settings.txt", "[ServiceRoot] " + service.root() + "\r\n");
    test::FakePlayer player;
    CurlHttpClient http;
    App app(desktop.platformWith(player, http),
            Folders{desktop.home.path(), {CANTABOX_TEST_LANG_DIR}}, {});
    desktop.connect(app);
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    OptionsDialog dialog(app, &desktop.window);
    auto* test = control<QPushButton>(&dialog, "cmdTest");
    struct Case {
        const char* login;
        const char* password;
        int text;
    };
    for (const Case& c :
         {Case{"singer", "la la la", 247}, Case{"singer", "la la", 154}, Case{"nobody", "", 154}}) {
        SCOPED_TRACE(c.password);
        type(&dialog, "txtLogin", c.login);
        type(&dialog, "txtPass", c.password);
        QString shown;
        // A handler is queued each round, since each is used once; it keeps the message text and
        // then closes the box.
        desktop.modals.next([&shown](QWidget* open) {
            shown = qobject_cast<QMessageBox*>(open)->text();
            pressMessageButton(open, QStringLiteral("OK"));
        });
        test->click();
        // Disabled straight after the click, because the request is not awaited; ASSERT_SOON gives
        // the answer up to ten seconds to bring the button back.
        EXPECT_FALSE(test->isEnabled());
        ASSERT_SOON(test->isEnabled(), 10000);
        EXPECT_EQ(shown.toStdString(), app.LangText(c.text));
    }
    // The test applies nothing: the stored login stays.
    EXPECT_EQ(app.options().Login, "anonymous");

    // The karaoke index update: its own caption while it runs; the service has
    // no index worth keeping yet, so the label still says there is none.
    auto* update = control<QPushButton>(&dialog, "btnKasUpdate");
    EXPECT_EQ(update->text().toStdString(), app.LangText(42));
    update->click();
    EXPECT_FALSE(update->isEnabled());
    // While the update runs, the button shows text 59 filled in with "0" instead of its usual
    // caption, text 42.
    EXPECT_EQ(update->text().toStdString(), app.LangText(59, "0"));
    ASSERT_SOON(update->isEnabled(), 10000);
    EXPECT_EQ(update->text().toStdString(), app.LangText(42));
    EXPECT_EQ(control<QLabel>(&dialog, "lblKasupdate")->text().toStdString(), app.LangText(66));
}

// The links and the buttons that open pages, the settings file or end the program.
TEST_F(OptionsDialogTest, LinksAndButtonsThatActAtOnce) {
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    // Every expected link is built on the ServiceRoot from the settings.
    const std::string root = app.options().ServiceRoot;
    struct LinkCase {
        const char* name;
        int tab;  // the help link opens the current tab's help
        std::string opened;
    };
    const LinkCase links[] = {
        {"lblHelp", 0, root + "cantabox/faq/faq1.php?faqnr=64"},
        {"lblHelp", 3, root + "cantabox/faq/faq1.php?faqnr=72"},
        {"lblHelp5", 3, root + "cantabox/faq/faq1.php?faqnr=75"},
        {"lblRegister", 2, root + "cantabox/user/registration.php"},
        {"lblTrans", 0, root + "cantabox/transcenter.php"},
        {"lblHomepage", 4, root + "cantabox/"},
    };
    OptionsDialog dialog(app, &window);
    for (const LinkCase& row : links) {
        SCOPED_TRACE(row.name);
        dialog.tabs()->setCurrentIndex(row.tab);
        // The signal is sent directly with a placeholder "#": the page opened depends on the label
        // and, for the help links, on the current tab, not on the link text.
        emit control<QLabel>(&dialog, row.name)->linkActivated(QStringLiteral("#"));
        ASSERT_FALSE(shell.opened.empty());
        EXPECT_EQ(shell.opened.back(), row.opened);
    }
    control<QPushButton>(&dialog, "cmdCheckDev")->click();
    // The check page receives the version and build, formatted by versionForCheck.
    EXPECT_EQ(shell.opened.back(),
              root + "cantabox/checknew.php?vid=" +
                  versionForCheck(CANTABOX_VERSION_TEXT, CANTABOX_BUILD_NUMBER));
    QString plugin;
    modals.next([&plugin](QWidget* open) {
        plugin = qobject_cast<QMessageBox*>(open)->text();
        pressMessageButton(open, QStringLiteral("OK"));
    });
    // This button only shows a message, text 50, which the queued handler reads and closes.
    control<QPushButton>(&dialog, "btmWinamp")->click();
    EXPECT_EQ(plugin.toStdString(), app.LangText(50));

    // "Other options": settings.txt in the editor, then the program ends.
    dialog.show();
    control<QPushButton>(&dialog, "cmdExtras")->click();
    EXPECT_EQ(shell.opened.back(), home.file("settings.txt"));
    // The settings file is opened in the editor, the exit flag is set, and the dialog closes.
    EXPECT_TRUE(app.exitFlag());
    EXPECT_FALSE(dialog.isVisible());
    // "Set to default settings": the reset at close.
    OptionsDialog again(app, &window);
    control<QPushButton>(&again, "btnDefault")->click();
    EXPECT_TRUE(app.resetFlag());
}

// With CANTABOX_SCREENSHOTS set to a folder: a picture of each tab.
TEST_F(OptionsDialogTest, TabPictures) {
    const QString folder = qEnvironmentVariable("CANTABOX_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "CANTABOX_SCREENSHOTS names no folder";
    ASSERT_EQ(app.load(), App::LoadOutcome::Running);
    OptionsDialog dialog(app, &window);
    dialog.show();
    for (int i = 0; i < dialog.tabs()->count(); ++i) {
        dialog.tabs()->setCurrentIndex(i);
        // Lets the newly chosen tab lay out and paint before the dialog is grabbed.
        QApplication::processEvents();
        // Each picture is named after its tab page's object name, in lower case.
        const QString name = dialog.tabs()->widget(i)->objectName().toLower();
        EXPECT_TRUE(
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("options-%1.png").arg(name))));
    }
}

}  // namespace
}  // namespace cb
