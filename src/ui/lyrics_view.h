#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <string>

#include "app/drop_parser.h"
#include "app/lyrics_view_logic.h"

namespace cb {

class LyricsViewHost;

// Text1: the lyrics as plain text, and the main window's keyboard and mouse
// surface: type-ahead search, copy and paste, the word menu, Shift+drag to move
// or resize the window, and drops. The decisions live in LyricsViewLogic and
// the drop parser; this class translates between Qt and the core (Qt's line
// breaks and CR LF, document positions and code point indexes).
class LyricsView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LyricsView(QWidget* parent = nullptr);

    // The host must outlive the view; without one the view only shows text.
    void setHost(LyricsViewHost* host) { m_host = host; }
    // The lyrics view menu; an action named "explain" in it is the dictionary entry.
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    void setKaraokeRecording(bool on) { m_recording = on; }
    bool karaokeRecording() const { return m_recording; }

    // The text with CR LF line ends, as the core keeps it.
    void setLyricsText(const std::string& text);
    std::string lyricsText() const;
    // Selection in code points of lyricsText().
    Selection lyricsSelection() const;
    void selectLyrics(Selection selection);
    std::string selectedLyricsText() const;

    void CopyText();
    void PasteText();
    // The address the lyrics came from, as plain text on the clipboard.
    void copyLyricsUrl();

    const LyricsViewLogic& logic() const { return m_logic; }
    const std::string& SelectedText() const { return m_logic.SelectedText(); }
    bool isFlashing() const { return m_flashTimer.isActive(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool typeAhead(char32_t key);
    void stepToMatch(Arrow arrow);
    void showWordMenu(const QPoint& viewportPos, const QPoint& globalPos);
    bool BorderlessMove(QMouseEvent* event);
    void flashRed();
    void endFlash();
    void handleDrop(const DropInput& drop);
    void say(int number, const std::string& param);

    LyricsViewHost* m_host = nullptr;
    QPointer<QMenu> m_popupMenu;
    LyricsViewLogic m_logic;
    bool m_recording = false;
    QTimer m_flashTimer;
    // Where the caret stands once Left/Right has moved it, in code points.
    std::optional<std::size_t> m_arrowCaret;

    // A window drag done by hand where the platform offers no system move.
    bool m_dragging = false;
    DragKind m_dragKind = DragKind::Move;
    QPoint m_pressOffset;
};

}  // namespace cb
