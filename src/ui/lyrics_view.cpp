#include "ui/lyrics_view.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include "app/lyrics_view_host.h"
#include "settings/language.h"

namespace cb {

namespace {

constexpr int kFlashMs = 60;

// The document's text with "\n" for every line break; one QChar per document
// position.
QString documentText(const QTextDocument* document) {
    QString text = document->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    }
    return text;
}

// Document position -> code point index in the CR LF text.
std::size_t toCoreIndex(const QString& text, int position) {
    std::size_t index = 0;
    const int end = std::min(position, static_cast<int>(text.size()));
    for (int i = 0; i < end; ++i) {
        if (text[i] == QLatin1Char('\n'))
            index += 2;
        else if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            index += 1;
    }
    return index;
}

// Code point index in the CR LF text -> document position (an index between
// CR and LF gives the position before the line break).
int toDocumentPosition(const QString& text, std::size_t index) {
    std::size_t at = 0;
    int position = 0;
    while (position < text.size()) {
        const QChar c = text[position];
        const std::size_t step = c == QLatin1Char('\n') ? 2 : 1;
        if (at + step > index) break;
        at += step;
        position += (c.isHighSurrogate() && position + 1 < text.size() &&
                     text[position + 1].isLowSurrogate())
                        ? 2
                        : 1;
    }
    return position;
}

std::string toCoreText(const QString& text) { return toCrLf(text.toStdString()); }

QString fromCoreText(const std::string& text) {
    QString out = QString::fromStdString(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// The character code the text box would have delivered; 0 for keys without one.
char32_t characterCode(const QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) return kKeyCtrlA;
    if (event->matches(QKeySequence::Copy)) return kKeyCtrlC;
    if (event->matches(QKeySequence::Paste)) return kKeyCtrlV;
    if (event->key() == Qt::Key_Escape) return kKeyEscape;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QList<uint> codes = event->text().toUcs4();
    return codes.size() == 1 ? static_cast<char32_t>(codes.front()) : 0;
}

QAction* explainEntry(const QMenu* menu) {
    if (!menu) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("explain")) return action;
    }
    return nullptr;
}

Qt::Edges edgesFor(DragKind kind) {
    switch (kind) {
        case DragKind::ResizeWidth:
            return Qt::RightEdge;
        case DragKind::ResizeHeight:
            return Qt::BottomEdge;
        case DragKind::ResizeBoth:
            return Qt::RightEdge | Qt::BottomEdge;
        case DragKind::Move:
            break;
    }
    return {};
}

}  // namespace

LyricsView::LyricsView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("Text1"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Right presses belong to the word menu, delivered as mouse presses.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_flashTimer.setSingleShot(true);
    connect(&m_flashTimer, &QTimer::timeout, this, &LyricsView::endFlash);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_host) applyTextChange(isReadOnly(), *m_host);
    });
}

void LyricsView::setLyricsText(const std::string& text) { setPlainText(fromCoreText(text)); }

std::string LyricsView::lyricsText() const { return toCoreText(documentText(document())); }

Selection LyricsView::lyricsSelection() const {
    const QString text = documentText(document());
    const QTextCursor cursor = textCursor();
    const std::size_t start = toCoreIndex(text, cursor.selectionStart());
    return Selection{start, toCoreIndex(text, cursor.selectionEnd()) - start};
}

void LyricsView::selectLyrics(Selection selection) {
    const QString text = documentText(document());
    QTextCursor cursor(document());
    cursor.setPosition(toDocumentPosition(text, selection.start));
    cursor.setPosition(toDocumentPosition(text, selection.start + selection.length),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::string LyricsView::selectedLyricsText() const {
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return toCoreText(selected);
}

void LyricsView::CopyText() {
    // The system clipboard gets Linux line ends.
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(selected);
}

void LyricsView::PasteText() {
    const PasteResult pasted = cb::PasteText(lyricsText(), lyricsSelection(),
                                             QGuiApplication::clipboard()->text().toStdString());
    const int scroll = verticalScrollBar()->value();
    setLyricsText(pasted.text);
    verticalScrollBar()->setValue(scroll);
    selectLyrics(Selection{pasted.caret, 0});
}

void LyricsView::copyLyricsUrl() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (m_host) clipboard->setText(QString::fromStdString(m_host->lyricsSource()));
}

void LyricsView::say(int number, const std::string& param) {
    if (!m_host) return;
    const std::string_view p1 =
        param.empty() ? std::string_view(kNoParam) : std::string_view(param);
    m_host->Say(m_host->LangText(number, p1, kNoParam, kNoParam));
}

void LyricsView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu) {
        const QPoint at = cursorRect().center();
        showWordMenu(at, viewport()->mapToGlobal(at));
        return;
    }
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (arrow && m_logic.searching()) {
        // Each press moves a caret one character from the end of the match;
        // the release looks for the neighbouring match from there, which is
        // what makes "no other match" land back on the current one.
        if (!m_arrowCaret)
            m_arrowCaret = toCoreIndex(documentText(document()), textCursor().position());
        if (event->key() == Qt::Key_Right)
            ++*m_arrowCaret;
        else if (*m_arrowCaret > 0)
            --*m_arrowCaret;
        if (isReadOnly()) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }

    const char32_t code = characterCode(event);
    // Reading the clipboard may wait on another program, so only Ctrl+V does.
    const std::string clipboard =
        code == kKeyCtrlV ? QGuiApplication::clipboard()->text().toStdString() : std::string();
    const bool active = hasFocus() || window()->focusWidget() == this;
    switch (routeKeyPress(code, clipboard, active, isReadOnly(), m_recording)) {
        case KeyRoute::SelectAll:
            selectAll();
            return;
        case KeyRoute::Copy:
            CopyText();
            return;
        case KeyRoute::KaraokePaste:
            if (m_host) m_host->KarImport(clipboard, true);
            return;
        case KeyRoute::TypeAhead:
            if (typeAhead(code)) {
                event->accept();
                return;
            }
            break;
        case KeyRoute::Default:
            break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool LyricsView::typeAhead(char32_t key) {
    const TypeAheadResult result = m_logic.typeAhead(key, lyricsText());
    if (!result.handled) return false;
    if (result.statusText) say(result.statusText, result.statusParam);
    if (result.select) selectLyrics(*result.select);
    if (result.flash) flashRed();
    return true;
}

void LyricsView::keyReleaseEvent(QKeyEvent* event) {
    if (m_host) m_host->setTypingFlag();
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (arrow && !event->isAutoRepeat() && m_logic.searching()) {
        stepToMatch(event->key() == Qt::Key_Left ? Arrow::Left : Arrow::Right);
        event->accept();
        return;
    }
    QPlainTextEdit::keyReleaseEvent(event);
}

void LyricsView::stepToMatch(Arrow arrow) {
    setFocus();
    std::size_t caret = 0;
    if (m_arrowCaret) {
        caret = *m_arrowCaret;
    } else {
        // A release without its press (focus came in between): step from here.
        caret = toCoreIndex(documentText(document()), textCursor().position());
        if (arrow == Arrow::Right)
            ++caret;
        else if (caret > 0)
            --caret;
    }
    m_arrowCaret.reset();
    if (const std::optional<Selection> match = m_logic.stepToMatch(arrow, lyricsText(), caret))
        selectLyrics(*match);
}

void LyricsView::showWordMenu(const QPoint& viewportPos, const QPoint& globalPos) {
    const QString text = documentText(document());
    const std::size_t index = toCoreIndex(text, cursorForPosition(viewportPos).position());
    const WordMenu menu =
        m_logic.ShowWordMenu(wordAround(toCoreText(text), index), selectedLyricsText());
    if (!m_popupMenu) return;

    QAction* explain = explainEntry(m_popupMenu);
    if (explain) {
        const bool show = menu.showExplain && m_host;
        if (show) {
            QString caption = QString::fromStdString(
                m_host->LangText(107, menu.explainParam, kNoParam, kNoParam));
            explain->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        }
        explain->setVisible(show);
    }
    const QPointer<LyricsView> self(this);
    QAction* chosen = m_popupMenu->exec(globalPos);
    if (explain) explain->setVisible(false);
    if (self && chosen && chosen == explain && m_host) m_host->explain(m_logic.SelectedText());
}

void LyricsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        showWordMenu(event->position().toPoint(), event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (BorderlessMove(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

bool LyricsView::BorderlessMove(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ShiftModifier))
        return false;
    QWidget* top = window();
    const QPoint inView = viewport()->mapTo(this, event->position().toPoint());
    m_dragKind = dragKindAt(inView.x(), inView.y(), width(), height());

    // The window manager does it best where the platform lets it.
    if (QWindow* handle = top->windowHandle()) {
        const bool started = m_dragKind == DragKind::Move
                                 ? handle->startSystemMove()
                                 : handle->startSystemResize(edgesFor(m_dragKind));
        if (started) return true;
    }
    m_dragging = true;
    m_pressOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
    if (m_dragKind != DragKind::Move) {
        // Resizing starts with the pointer exactly on the dragged edge.
        const bool widthEdge = m_dragKind != DragKind::ResizeHeight;
        const bool heightEdge = m_dragKind != DragKind::ResizeWidth;
        QCursor::setPos(mapToGlobal(
            QPoint(widthEdge ? width() - 1 : inView.x(), heightEdge ? height() - 1 : inView.y())));
    }
    return true;
}

void LyricsView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    QWidget* top = window();
    const QPoint cursor = event->globalPosition().toPoint();
    if (m_dragKind == DragKind::Move) {
        top->move(cursor - m_pressOffset);
    } else {
        QSize size = top->size();
        const int newWidth = cursor.x() - top->geometry().left();
        const int newHeight = cursor.y() - top->geometry().top();
        if (m_dragKind != DragKind::ResizeHeight && dragSizeAllowed(newWidth))
            size.setWidth(newWidth);
        if (m_dragKind != DragKind::ResizeWidth && dragSizeAllowed(newHeight))
            size.setHeight(newHeight);
        top->resize(size);
    }
    event->accept();
}

void LyricsView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void LyricsView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    if (m_host) m_host->toggleCompactMode();
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    event->accept();
}

void LyricsView::flashRed() {
    // The viewport paints the background, so its palette carries the flash and
    // the view's own colours stay untouched.
    QPalette red;
    red.setColor(QPalette::Base, QColor(255, 0, 0));
    viewport()->setPalette(red);
    viewport()->repaint();
    m_flashTimer.start(kFlashMs);
}

void LyricsView::endFlash() {
    viewport()->setPalette(QPalette());
    viewport()->update();
}

void LyricsView::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (acceptDrops() && (mime->hasText() || mime->hasUrls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LyricsView::dragMoveEvent(QDragMoveEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (acceptDrops() && (mime->hasText() || mime->hasUrls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LyricsView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!acceptDrops()) {
        event->ignore();
        return;
    }
    DropInput drop;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            drop.filePath = url.toLocalFile().toStdString();
            break;
        }
    }
    if (drop.filePath.empty()) {
        if (mime->hasText()) {
            drop.hasText = true;
            drop.text = toCoreText(mime->text());
        } else if (mime->hasUrls() && !mime->urls().isEmpty()) {
            drop.hasText = true;
            drop.text = mime->urls().front().toString().toStdString();
        }
    }
    event->acceptProposedAction();
    // Questions and fetches wait until the drag has ended, so the program the
    // drag came from is not held up by them.
    QTimer::singleShot(0, this, [this, drop] { handleDrop(drop); });
}

void LyricsView::handleDrop(const DropInput& drop) {
    if (!m_host) return;
    cb::handleDrop(drop, *m_host);
}

}  // namespace cb
