/*
 * Puts language texts on the main window's controls. Fixed tables pair a language text number with
 * either a string key the view uses to find a control or a status panel, and applyInterfaceTexts
 * walks each table in turn, looking each number up in the language and handing the result to the
 * view. One menu caption is built outside the tables because it needs a suffix.
 */
#include "app/interface_texts.h"

namespace cb {

namespace {

// The key is passed to the view exactly as written, case included.
struct KeyedText {
    int number;
    const char* key;
};

constexpr KeyedText kButtonToolTips[] = {
    {72, "next"},        {73, "reload"},     {74, "stop"},    {265, "lock"},
    {76, "print"},       {77, "open"},       {78, "album"},   {79, "fulltext"},
    {80, "artist"},      {81, "blogger"},    {82, "karaoke"}, {83, "getkaraoke"},
    {84, "karaokeline"}, {58, "Properties"}, {86, "Help"},    {272, "mylyrics"},
};

constexpr KeyedText kDropdownItems[] = {
    {85, "google"},         {87, "Filter"},       {88, "fulltext"},
    {89, "amazon"},         {90, "olga"},         {91, "cover"},
    {92, "full"},           {93, "posters"},      {94, "allmusic"},
    {95, "submit"},         {96, "Tarnwick"},     {97, "Bug"},
    {99, "internetsearch"}, {100, "cachesearch"}, {101, "fetchkar"},
    {102, "delkar"},        {103, "subkar"},      {104, "karinstructions"},
    {277, "listkar"},
};

// Keyed by panel rather than by string; the Connection and Player panels share one text number, so
// they get the same tool tip.
constexpr struct {
    int number;
    StatusPanel panel;
} kPanelToolTips[] = {
    {105, StatusPanel::KaraokeAvailable},
    {106, StatusPanel::Connection},
    {106, StatusPanel::Player},
};

// Several numbers also appear in kButtonToolTips, so those menu entries and buttons show the same
// text.
constexpr KeyedText kMenuCaptions[] = {
    {107, "explain"},       {73, "mnureload"},   {81, "postit"},    {108, "mnuclean"},
    {109, "cacheinfo"},     {110, "compact"},    {111, "mnuedit"},  {7, "ontopm"},
    {112, "skarline"},      {113, "scrolling"},  {114, "mnucopy"},  {115, "mnupaste"},
    {116, "adds"},          {83, "getkaraoke"},  {92, "full"},      {94, "AMG"},
    {91, "cover"},          {93, "mnuposter"},   {90, "mnuChords"}, {256, "mnuExport"},
    {58, "mnupreferences"}, {117, "mnuexit"},    {118, "mFailed"},  {119, "mCantfind"},
    {120, "ivoting"},       {121, "kGood"},      {122, "kBad"},     {123, "statusbarhelp"},
    {124, "copypath"},      {42, "updateindex"}, {125, "karfetch"}, {126, "karlist"},
    {249, "mnuEncoding"},   {267, "mnucleanup"},
};

}  // namespace

// Tables are applied in order: button tool tips, drop-down items, panel tool tips, then menu
// captions.
void applyInterfaceTexts(const Language& language, MainWindowView& view) {
    for (const auto& t : kButtonToolTips) view.setButtonToolTip(t.key, language.LangText(t.number));
    for (const auto& t : kDropdownItems)
        view.setDropdownItemText(t.key, language.LangText(t.number));
    for (const auto& t : kPanelToolTips)
        view.setStatusToolTip(t.panel, language.LangText(t.number));
    for (const auto& t : kMenuCaptions) view.setMenuCaption(t.key, language.LangText(t.number));
    // Uses the same text as the "next" button, with the key hint appended, which is why it sits
    // outside the table.
    view.setMenuCaption("mnunext", language.LangText(72) + " [F5]");
}

}  // namespace cb
