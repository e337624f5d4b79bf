#pragma once
// frmOptions, "Preferences": five tabs of controls over the settings. The
// controls carry their design names as object names ("chkAOTop",
// "txtProxyPort"); OK and Apply hand their values to the core's
// ApplySettings, Cancel drops them.

#include <QDialog>

#include "app/options_feature.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QPlainTextEdit;

namespace cb {

class App;

class OptionsDialog final : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(App& app, QWidget* parent = nullptr);

    // The controls' values, and the controls set from values.
    OptionsForm form() const;
    void fill(const OptionsForm& form);
    // OK and Apply: false when the program is ending.
    bool apply();

    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* button(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildCacheTab();
    QWidget* buildKaraokeTab();
    QWidget* buildAdvancedTab();
    QWidget* buildAboutTab();
    // The texts that come from the language and the files' dates.
    void applyLanguageTexts();
    void updateEnabling();
    void showSample();
    QLabel* link(const char* name, const QString& caption, const std::string& servicePath);

    void onChooseCacheFolder();
    void onClearCache();
    void onTestLogin();
    void onUpdateKaraokeIndex();
    void onUpdateFilters();
    void onChooseFont();
    void onChooseBackground();
    void onChooseWriteFile();
    void onOk();
    void onApply();

    App& m_app;
    OptionsFeature& m_feature;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_sampleText = nullptr;
    QLabel* m_lblFont = nullptr;
    QLabel* m_lblKasUpdate = nullptr;
    QLabel* m_lblFiltersUpdate = nullptr;
    QLabel* m_lblDevelopment = nullptr;
    QLabel* m_lblAbout = nullptr;
    QPlainTextEdit* m_txtCredits = nullptr;
    QComboBox* m_keywordBox = nullptr;
    QComboBox* m_chkSave = nullptr;
    Appearance m_sample;  // TextTmp: the chosen look until it is applied
};

}  // namespace cb
